#include "dxf/dxfout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/user_numtext.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

const Lines kHeader0To100x50 = {
    "0", "SECTION", "2", "HEADER",                                                //
    "9", "$LIMMIN", "10", "0.0000", "20", "0.0000",                               //
    "9", "$LIMMAX", "10", "100.0000", "20", "50.0000",                            //
    "0", "ENDSEC",                                                                //
    "0", "SECTION", "2", "TABLES",                                                //
    "0", "TABLE", "2", "LAYER", "70", "1",                                        //
    "0", "LAYER", "2", "0", "70", "64", "62", "7", "6", "CONTINUOUS",             //
    "0", "ENDTAB", "0", "ENDSEC",                                                 //
    "0", "SECTION", "2", "ENTITIES"};

TDXFOut Writer() { return TDXFOut(0, 0, 200, 100, 0, 0, 100, 50, 2.5, 4); }

// The lines written by `action` on a fresh writer after its header.
template <class F>
Lines Written(F action, bool export_line = false) {
  TDXFOut d = Writer();
  d.bExportLine = export_line;
  d.Header();
  std::size_t n = d.StringList.size();
  action(d);
  return Lines(d.StringList.begin() + static_cast<std::ptrdiff_t>(n), d.StringList.end());
}

TEST(DXFOut, NumbersHaveFixedDecimalsAndAPoint) {
  char saved = DecimalSeparator();
  for (char sep : {'.', ','}) {
    SetDecimalSeparator(sep);
    TDXFOut d = Writer();
    EXPECT_EQ(d.FToA(2.5), "2.5000");
    EXPECT_EQ(d.FToA(-0.00004), "0.0000");
    EXPECT_EQ(d.FToA(-1234.56789), "-1234.5679");
    EXPECT_EQ(d.FToA(1e20), "1E20");
    d.Decimals = 0;
    EXPECT_EQ(d.FToA(2.4), "2");
  }
  SetDecimalSeparator(saved);
}

TEST(DXFOut, ScalingWithoutOffset) {
  TDXFOut d(10, 0, 30, 0, 0, 0, 100, 50, 1, 4);  // source 20 wide, no height
  EXPECT_DOUBLE_EQ(d.ToX(2), 10);
  EXPECT_DOUBLE_EQ(d.ToY(7), 7);  // source height 0: unchanged
}

TEST(DXFOut, EmptyDrawingIsComplete) {
  TDXFOut d = Writer();
  d.Header();
  d.Trailer();
  Lines expected = kHeader0To100x50;
  expected.insert(expected.end(), {"0", "ENDSEC", "0", "EOF"});
  EXPECT_EQ(d.StringList, expected);
  EXPECT_EQ(d.LayerName, "0");
}

TEST(DXFOut, EntityLines) {
  EXPECT_EQ(Written([](TDXFOut& d) {
              d.SetLayer("CUT");
              d.Line(1, 2, 0, 3.5, -4, 0);
            }),
            (Lines{"0", "LINE", "8", "CUT", "10", "1.0000", "20", "2.0000", "30", "0.0000", "11", "3.5000", "21",
                   "-4.0000", "31", "0.0000"}));
  EXPECT_EQ(Written([](TDXFOut& d) { d.Arc(1, 2, 0, 5, 350, 10); }),
            (Lines{"0", "ARC", "8", "0", "10", "1.0000", "20", "2.0000", "30", "0.0000", "40", "5.0000", "50",
                   "350.0000", "51", "10.0000"}));
  EXPECT_EQ(Written([](TDXFOut& d) { d.Circle(1500, -2000, 0, 250); }),
            (Lines{"0", "CIRCLE", "8", "0", "10", "1500.0000", "20", "-2000.0000", "30", "0.0000", "40", "250.0000"}));
  // DCircle takes thousandths.
  EXPECT_EQ(Written([](TDXFOut& d) { d.DCircle(1500, -2000, 0, 250); }),
            (Lines{"0", "CIRCLE", "8", "0", "10", "1.5000", "20", "-2.0000", "30", "0.0000", "40", "0.2500"}));
  EXPECT_EQ(Written([](TDXFOut& d) { d.DText(1, 2, 0, 8, 90, "Part A"); }),
            (Lines{"0", "TEXT", "8", "0", "10", "1.0000", "20", "2.0000", "30", "0.0000", "40", "8.0000", "1",
                   "Part A", "50", "90.0000"}));
  EXPECT_EQ(Written([](TDXFOut& d) { d.Point(1, 2, 3); }),
            (Lines{"0", "POINT", "8", "0", "10", "1.0000", "20", "2.0000", "30", "3.0000"}));
  // The polyline is flagged closed even when asked for an open one.
  EXPECT_EQ(Written([](TDXFOut& d) {
              d.StartPolyLine(false);
              d.Vertex(1, 2, 0);
              d.DCPolyLineArc(3, 4, 0, -0.5);
              d.EndPolyLine();
            }),
            (Lines{"0",  "POLYLINE", "8",      "0",  "66",     "1",  "10",     "0.0000", "20",     "0.0000",
                   "30", "0.0000",   "70",     "1",  "0",      "VERTEX", "8",  "0",      "10",     "1.0000",
                   "20", "2.0000",   "30",     "0.0000", "70", "1",      "0",  "VERTEX", "8",      "0",
                   "10", "3.0000",   "20",     "4.0000", "30", "0.0000", "42", "-0.5000", "0",     "SEQEND",
                   "8",  "0"}));
}

TEST(DXFOut, RectangleAsLinesOrPolyline) {
  TRectInt r{1000, 2000, 4000, 6000};  // thousandths: L 1, T 2, R 4, B 6
  Lines lines = Written([&](TDXFOut& d) { d.DRect(r); }, true);
  Lines expected;
  auto line = [&](const char* x1, const char* y1, const char* x2, const char* y2) {
    expected.insert(expected.end(), {"0", "LINE", "8", "0", "10", x1, "20", y1, "30", "0.0000", "11", x2, "21", y2,
                                     "31", "0.0000"});
  };
  line("1.0000", "2.0000", "4.0000", "2.0000");
  line("4.0000", "2.0000", "4.0000", "6.0000");
  line("4.0000", "6.0000", "1.0000", "6.0000");
  line("1.0000", "6.0000", "1.0000", "2.0000");
  EXPECT_EQ(lines, expected);

  Lines poly = Written([&](TDXFOut& d) { d.DRect(r); }, false);
  Lines vertices;
  for (std::size_t i = 0; i + 1 < poly.size(); ++i) {
    if (poly[i] == "10") vertices.push_back(poly[i + 1] + "," + poly[i + 3]);
  }
  EXPECT_EQ(poly[1], "POLYLINE");
  EXPECT_EQ(poly[poly.size() - 3], "SEQEND");
  EXPECT_EQ(vertices, (Lines{"0.0000,0.0000", "1.0000,2.0000", "4.0000,2.0000", "4.0000,6.0000", "1.0000,6.0000"}));
}

// Vertices of the first polyline written.
std::vector<std::pair<double, double>> PolylineVertices(const Lines& lines) {
  std::vector<std::pair<double, double>> pts;
  for (std::size_t i = 0; i + 6 < lines.size(); ++i) {
    if (lines[i] == "VERTEX") {
      double x = 0, y = 0;
      EXPECT_TRUE(TryDxfStrToFloat(lines[i + 4], x)) << lines[i + 4];
      EXPECT_TRUE(TryDxfStrToFloat(lines[i + 6], y)) << lines[i + 6];
      pts.emplace_back(x, y);
    }
  }
  return pts;
}

TEST(DXFOut, EllipseFollowsTheInscribedCurve) {
  Lines lines = Written([](TDXFOut& d) { d.DEllipse(0, 0, 0, 20000, 10000, 0); });
  auto pts = PolylineVertices(lines);
  ASSERT_GT(pts.size(), 100u);
  EXPECT_EQ(pts.front(), std::make_pair(0.0, 5.0));
  EXPECT_EQ(pts.back(), std::make_pair(0.0, 5.0));
  double max_x = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    auto [x, y] = pts[i];
    double u = (x - 10) / 10, v = (y - 5) / 5;
    EXPECT_NEAR(u * u + v * v, 1, 1e-3) << i;
    if (i > 0) {  // chords no longer than a hundredth of the width (0.2), plus rounding
      EXPECT_LE(std::hypot(x - pts[i - 1].first, y - pts[i - 1].second), 0.2 + 1e-4) << i;
    }
    max_x = std::max(max_x, x);
  }
  EXPECT_NEAR(max_x, 20, 1e-3);
  std::size_t half = pts.size() / 2;  // upper half left to right, then lower right to left
  EXPECT_GT(pts[1].second, 5);
  EXPECT_LT(pts[half + 1].second, 5);

  // A box without width is only its start point, written twice.
  Lines flat = Written([](TDXFOut& d) { d.DEllipse(5000, 0, 0, 5000, 8000, 0); });
  auto flat_pts = PolylineVertices(flat);
  EXPECT_EQ(flat_pts, (std::vector<std::pair<double, double>>{{5, 4}, {5, 4}}));
}

class DXFFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tessor_dxf_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string ReadAll(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  fs::path dir_;
};

TEST_F(DXFFileTest, SaveWritesCrLfAfterEveryLine) {
  TDXFOut d = Writer();
  d.StringList = {"0", "LINE", "\xB0 8-bit", ""};
  fs::path path = dir_ / "a.dxf";
  d.SaveToFile(path.string());
  EXPECT_EQ(ReadAll(path), std::string("0\r\nLINE\r\n\xB0 8-bit\r\n\r\n"));

  std::string bad = (dir_ / "missing" / "b.dxf").string();
  try {
    d.SaveToFile(bad);
    FAIL() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
  }
}

// Lists the entities of a DXF file as text, one per line, read by ezdxf.
const char* kReadBack = R"PY(
import sys
import ezdxf
doc = ezdxf.readfile(sys.argv[1])
f = lambda v: "%.4f" % v
for e in doc.modelspace():
    t = e.dxftype()
    out = [t, e.dxf.layer]
    if t == "LINE":
        out += [f(e.dxf.start.x), f(e.dxf.start.y), f(e.dxf.end.x), f(e.dxf.end.y)]
    elif t == "ARC":
        out += [f(e.dxf.center.x), f(e.dxf.center.y), f(e.dxf.radius), f(e.dxf.start_angle), f(e.dxf.end_angle)]
    elif t == "CIRCLE":
        out += [f(e.dxf.center.x), f(e.dxf.center.y), f(e.dxf.radius)]
    elif t == "TEXT":
        out += [f(e.dxf.insert.x), f(e.dxf.insert.y), f(e.dxf.height), e.dxf.text]
    elif t == "POLYLINE":
        vs = list(e.vertices)
        out += ["closed" if e.is_closed else "open", str(len(vs))]
        for v in vs[:5]:
            out += [f(v.dxf.location.x), f(v.dxf.location.y), f(v.dxf.bulge)]
    print(" ".join(out))
)PY";

TEST_F(DXFFileTest, ReadBackByAnotherReader) {
  std::string python = TESSOR_PYTHON;
  if (std::system((python + " -c 'import ezdxf' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "ezdxf is not importable by " << python;

  TDXFOut d(0, 0, 100, 100, 0, 0, 100, 100, 2.5, 4);
  d.Header();
  d.SetLayer("Raw Panels");
  d.Line(0, 0, 0, 100, 0, 0);
  d.Line(100, 0, 0, 100.125, 50.5, 0);
  d.SetLayer("Profiles_1");
  d.Arc(10, 20, 0, 5, 0, 90);
  d.Arc(10, 20, 0, 5, 315, 45);  // crosses 0 degrees
  d.DCircle(50000, 60000, 0, 2500);
  d.DText(1, 2, 0, 8, 0, "Label 1");
  d.StartPolyLine(true);
  d.Vertex(0, 0, 0);
  d.DCPolyLineArc(10, 0, 0, 1);
  d.DCPolyLineArc(10, 10, 0, -0.414214);
  d.EndPolyLine();
  d.DRect(TRectInt{0, 0, 30000, 20000});
  d.bExportLine = true;
  d.DRect(TRectInt{0, 0, 30000, 20000});
  d.SetLayer("E");
  d.DEllipse(0, 0, 0, 20000, 10000, 0);
  d.Trailer();
  fs::path dxf = dir_ / "all entities.dxf";
  d.SaveToFile(dxf.string());
  fs::path script = dir_ / "list.py";
  std::ofstream(script) << kReadBack;
  fs::path out = dir_ / "out.txt";
  std::string cmd = python + " '" + script.string() + "' '" + dxf.string() + "' > '" + out.string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(out);

  std::istringstream in(ReadAll(out));
  Lines got;
  for (std::string line; std::getline(in, line);) got.push_back(line);
  ASSERT_EQ(got.size(), 13u) << ReadAll(out);
  EXPECT_EQ(got[0], "LINE Raw Panels 0.0000 0.0000 100.0000 0.0000");
  EXPECT_EQ(got[1], "LINE Raw Panels 100.0000 0.0000 100.1250 50.5000");
  EXPECT_EQ(got[2], "ARC Profiles_1 10.0000 20.0000 5.0000 0.0000 90.0000");
  EXPECT_EQ(got[3], "ARC Profiles_1 10.0000 20.0000 5.0000 315.0000 45.0000");
  EXPECT_EQ(got[4], "CIRCLE Profiles_1 50.0000 60.0000 2.5000");
  EXPECT_EQ(got[5], "TEXT Profiles_1 1.0000 2.0000 8.0000 Label 1");
  EXPECT_EQ(got[6],
            "POLYLINE Profiles_1 closed 3 0.0000 0.0000 0.0000 10.0000 0.0000 1.0000 10.0000 10.0000 -0.4142");
  EXPECT_EQ(got[7],
            "POLYLINE Profiles_1 closed 4 0.0000 0.0000 0.0000 30.0000 0.0000 0.0000 30.0000 20.0000 0.0000 "
            "0.0000 20.0000 0.0000");
  EXPECT_EQ(got[8], "LINE Profiles_1 0.0000 0.0000 30.0000 0.0000");
  EXPECT_EQ(got[9], "LINE Profiles_1 30.0000 0.0000 30.0000 20.0000");
  EXPECT_EQ(got[10], "LINE Profiles_1 30.0000 20.0000 0.0000 20.0000");
  EXPECT_EQ(got[11], "LINE Profiles_1 0.0000 20.0000 0.0000 0.0000");
  EXPECT_EQ(got[12].rfind("POLYLINE E closed ", 0), 0u) << got[12];
  EXPECT_NE(got[12].find(" 0.0000 5.0000 0.0000"), std::string::npos) << got[12];
}

}  // namespace
