#include "output/export.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/globals.h"
#include "base/numtext.h"
#include "dxf/dxfcheck.h"
#include "dxf/dxfread.h"
#include "output_test_util.h"
#include "support/test_context.h"

namespace {

// Counter-clockwise rectangle on one layer.
TH_1Poly Rect(const std::string& layer, double x0, double y0, double x1, double y1) {
  TH_1Poly p;
  p.AddDirectLine(layer, x0, y0, x1, y0);
  p.AddDirectLine(layer, x1, y0, x1, y1);
  p.AddDirectLine(layer, x1, y1, x0, y1);
  p.AddDirectLine(layer, x0, y1, x0, y0);
  return p;
}

// Half disc of radius r over the segment (cx - r, cy)-(cx + r, cy): the
// straight edge, then the arc below it (from 180 to 360 degrees).
TH_1Poly HalfDisc(const std::string& layer, double cx, double cy, double r) {
  TH_1Poly p;
  p.AddDirectLine(layer, cx + r, cy, cx - r, cy);
  p.AddArc(layer, cx, cy, r, PI, 2 * PI);
  return p;
}

TH_Profile Profile(const std::string& guid, const std::string& name, const TH_1Poly& outline) {
  TH_Profile p;
  p.GUID = guid;
  p.Name = name;
  p.lines_set.AddPoly(outline);
  return p;
}

TH_XFORM Move(double dx, double dy) {
  TH_XFORM m;
  MatrixInit(m);
  MatrixMove(m, dx, dy);
  return m;
}

TH_Profile Placed(const TH_Profile& profile, const TH_XFORM& m) {
  TH_Profile p(profile);
  p.ConvMatrix(m);
  return p;
}

// An element as text, its end points in ascending order (pieces cut by the
// offcut conversion may run either way).
std::string Seg(const TH_ATOM& a) {
  auto pt = [](const TH_XPOINT& p) { return "(" + FloatToStr(std::round(p.X * 1000) / 1000, '.') + " " +
                                            FloatToStr(std::round(p.Y * 1000) / 1000, '.') + ")"; };
  std::string s1 = pt(a.pt1), s2 = pt(a.pt2);
  const bool swap = a.pt2.X < a.pt1.X - 1e-9 || (std::fabs(a.pt2.X - a.pt1.X) <= 1e-9 && a.pt2.Y < a.pt1.Y);
  if (a.line_type == SHAPE_LINE && swap) std::swap(s1, s2);
  return (a.line_type == SHAPE_ARC ? "arc " : "line ") + s1 + s2;
}

Lines Segs(const TH_Profile& p) {
  Lines out;
  for (const TH_1Poly& poly : p.lines_set.polys)
    for (const TH_ATOM& a : poly.atoms) out.push_back(Seg(a));
  return out;
}

// The raw tables of the drawing tests: a 2000 x 1000 sheet, a 300 x 100
// rectangle and a half disc of radius 50, each on its own layer.
struct DrawingJob {
  TH_Profiles sheets, parts;
  TH_Layout layout;

  DrawingJob() {
    sheets.Add(Profile("S_ST_sheet.dxf", "Sheet", Rect("SHEET", 0, 0, 2000, 1000)));
    parts.Add(Profile("A_ST_a.dxf", "A", Rect("CUT", 0, 0, 300, 100)));
    parts.Add(Profile("B_ST_b.dxf", "B", HalfDisc("MARK", 50, 0, 50)));
    // The placed copies are the engine's widened outlines; the drawing must
    // show the table outlines instead.
    TH_Profile wide_a = Profile("A_ST_a.dxf", "A", Rect("CUT", -1.5, -1.5, 301.5, 101.5));
    TH_Profile wide_b = Profile("B_ST_b.dxf", "B", HalfDisc("MARK", 50, 0, 51.5));
    layout.container_profile = sheets[0];
    layout.AddProfile(Placed(wide_a, Move(200, 0)));
    TH_XFORM turn;
    MatrixInit(turn);
    MatrixRotate(turn, PI / 2);  // the half disc turned a quarter, its flat edge on x = 1000
    MatrixMove(turn, 1000, 500);
    layout.AddProfile(Placed(wide_b, turn));
    layout.ConvMatrix(Move(100, 50));  // the sheet's box becomes (100, 50)-(2100, 1050)
  }
};

class OutputFiles : public ::testing::Test {
 protected:
  TTestContext ctx;
  void SetUp() override {
    writing_.dxf.keep_dxf_layer = false;
    writing_.messages = &ctx.log;
    dir_ = fs::temp_directory_path() / ("tessor_output_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
  }

  Lines ReadBack(const fs::path& dxf) { return ReadBackDxf(dxf, dir_); }

  // Layers as the caller names them; the messages in the test log.
  TLayoutWriting writing_;
  fs::path dir_;
};

// The drawing holds the table outlines moved to the layout's places and then
// by (-100, -50); the header limits keep the sheet's box; the layers are
// "Raw Panels" and Profiles_<i+1>_<i>; the file has CR LF line ends.
TEST_F(OutputFiles, LayoutDrawingReadsBackMovedToTheOrigin) {
  DrawingJob job;
  const fs::path dxf = dir_ / "job_1.dxf";
  std::ofstream(dxf) << "an older, longer file that must be replaced entirely\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n";
  ExportDXF(job.layout, true, dxf.string(), job.sheets, job.parts, writing_);

  const std::string text = ReadAll(dxf);
  EXPECT_EQ(text.rfind("0\r\nSECTION\r\n2\r\nHEADER\r\n", 0), 0u);
  EXPECT_TRUE(text.ends_with("0\r\nENDSEC\r\n0\r\nEOF\r\n"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));

  const Lines expected = {
      "LIMITS 100.0000 50.0000 2100.0000 1050.0000",
      "LINE Raw Panels 0.0000 0.0000 2000.0000 0.0000",
      "LINE Raw Panels 2000.0000 0.0000 2000.0000 1000.0000",
      "LINE Raw Panels 2000.0000 1000.0000 0.0000 1000.0000",
      "LINE Raw Panels 0.0000 1000.0000 0.0000 0.0000",
      "LINE Profiles_1_0 200.0000 0.0000 500.0000 0.0000",
      "LINE Profiles_1_0 500.0000 0.0000 500.0000 100.0000",
      "LINE Profiles_1_0 500.0000 100.0000 200.0000 100.0000",
      "LINE Profiles_1_0 200.0000 100.0000 200.0000 0.0000",
      "LINE Profiles_2_1 1000.0000 600.0000 1000.0000 500.0000",
      "ARC Profiles_2_1 1000.0000 550.0000 50.0000 270.0000 90.0000",
      // Each part's label on the part's own layer.
      "TEXT Profiles_1_0 A 8.0000",
      "TEXT Profiles_2_1 B 8.0000",
  };
  EXPECT_EQ(ReadBack(dxf), expected);
  EXPECT_EQ(ctx.log.Text(), "");
}

TEST_F(OutputFiles, KeptLayersComeFromTheElements) {
  writing_.dxf.keep_dxf_layer = true;
  DrawingJob job;
  const fs::path dxf = dir_ / "kept.dxf";
  ExportDXF(job.layout, true, dxf.string(), job.sheets, job.parts, writing_);
  std::set<std::string> layers;
  const Lines got = ReadBack(dxf);
  for (size_t i = 1; i < got.size(); ++i) {
    std::istringstream fields(got[i]);
    std::string type, layer;
    fields >> type >> layer;
    layers.insert(layer);
  }
  EXPECT_EQ(got.size(), 13u);
  // The sheet always on the raw panel layer ("Raw Panels"), the parts on
  // their own, the labels on theirs.
  EXPECT_EQ(layers, (std::set<std::string>{"Raw", "CUT", "MARK", "Labels"}));
}

// Without the table outlines only the placed parts are drawn, as they are
// (not moved); the sheet is left out and the tables are not needed.
TEST_F(OutputFiles, PlacedPartsOnlyAreDrawnUnmoved) {
  DrawingJob job;
  const fs::path dxf = dir_ / "placed.dxf";
  ExportDXF(job.layout, false, dxf.string(), TH_Profiles(), TH_Profiles(), writing_);
  const Lines got = ReadBack(dxf);
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0], "LIMITS 100.0000 50.0000 2100.0000 1050.0000");
  EXPECT_EQ(got[1], "LINE Profiles_1_0 298.5000 48.5000 601.5000 48.5000");
  EXPECT_EQ(got[6], "ARC Profiles_2_1 1100.0000 600.0000 51.5000 270.0000 90.0000");
  EXPECT_EQ(ctx.log.Text(), "");
}

// A sheet or part missing from its table is drawn from its placed copy,
// moved like the others, and the miss is reported in the error text.
TEST_F(OutputFiles, MissingTableEntryFallsBackToThePlacedCopy) {
  DrawingJob job;
  TH_Profiles parts;
  parts.Add(job.parts[0]);  // B is missing
  const fs::path dxf = dir_ / "missing.dxf";
  ExportDXF(job.layout, true, dxf.string(), TH_Profiles(), parts, writing_);
  const Lines got = ReadBack(dxf);
  ASSERT_EQ(got.size(), 13u);
  EXPECT_EQ(got[1], "LINE Raw Panels 0.0000 0.0000 2000.0000 0.0000");
  EXPECT_EQ(got[5], "LINE Profiles_1_0 200.0000 0.0000 500.0000 0.0000");
  EXPECT_EQ(got[9], "LINE Profiles_2_1 1000.0000 601.5000 1000.0000 498.5000");
  const std::string errors = ctx.log.Text();
  EXPECT_NE(errors.find("S_ST_sheet.dxf"), std::string::npos) << errors;
  EXPECT_NE(errors.find("B_ST_b.dxf"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("A_ST_a.dxf"), std::string::npos) << errors;
}

TEST_F(OutputFiles, UnwritableFilesThrowNamingTheFile) {
  DrawingJob job;
  const std::string bad = (dir_ / "no such folder" / "x.dxf").string();
  try {
    ExportDXF(job.layout, true, bad, job.sheets, job.parts, writing_);
    FAIL() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
  }
  try {
    WriteTextLines({"a"}, bad);
    FAIL() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
  }
}

TEST_F(OutputFiles, TextLinesEndWithCrLfAndReplaceTheFile) {
  const fs::path out = dir_ / "lines.csv";
  std::ofstream(out) << "a much longer previous content of the file\n";
  WriteTextLines({" ", "a,b,", "", "\xE4\xF6"}, out.string());
  EXPECT_EQ(ReadAll(out), " \r\na,b,\r\n\r\n\xE4\xF6\r\n");
}

TEST(OffcutFileName, FolderIndexAndContainerName) {
  EXPECT_EQ(OffcutFileName("/data/panels", 0, "Sheet 1.dxf"), "/data/panels/Offcuts_0_Sheet 1.dxf");
  EXPECT_EQ(OffcutFileName("/data/panels/", 12, "S"), "/data/panels/Offcuts_12_S.dxf");
  EXPECT_EQ(PartLayerName(0), "Profiles_1_0");
  EXPECT_EQ(PartLayerName(9), "Profiles_10_9");
}

// A 1000 x 500 sheet holding A on its lower edge (over 300 units), P1 and P2
// sharing part of an edge, P2's lower edge ending where P1's begins, and a
// half disc whose flat edge lies on the sheet's upper edge.
TH_Layout OffcutLayout() {
  TH_Layout layout;
  layout.container_profile = Profile("S_ST_s.dxf", "Sheet", Rect("0", 0, 0, 1000, 500));
  layout.container_profile.Num = 4;
  layout.AddProfile(Profile("A", "A", Rect("0", 200, 0, 500, 100)));
  layout.AddProfile(Profile("P1", "P1", Rect("0", 100, 200, 300, 300)));
  layout.AddProfile(Profile("P2", "P2", Rect("0", 300, 200, 400, 250)));
  TH_1Poly half = HalfDisc("0", 800, 500, 50);
  layout.AddProfile(Profile("C", "C", half));
  return layout;
}

const Lines kOffcutSegs = {
    // the sheet: its lower edge less A's, its upper edge less the half disc's
    "line (0 0)(200 0)", "line (500 0)(1000 0)", "line (1000 0)(1000 500)", "line (0 500)(750 500)",
    "line (850 500)(1000 500)", "line (0 0)(0 500)",
    // A without its lower edge
    "line (500 0)(500 100)", "line (200 100)(500 100)", "line (200 0)(200 100)",
    // P1, its right edge less the stretch it shares with P2
    "line (100 200)(300 200)", "line (300 250)(300 300)", "line (100 300)(300 300)", "line (100 200)(100 300)",
    // P2 without its left edge
    "line (300 200)(400 200)", "line (400 200)(400 250)", "line (300 250)(400 250)",
    // the half disc's arc
    "arc (750 500)(850 500)"};

TEST(Offcuts, SharedStretchesVanishFromBothOutlines) {
  TH_Profiles result;
  result.Add(Profile("old", "old", Rect("0", 0, 0, 1, 1)));
  Convert_layout_to_profile(OffcutLayout(), result);
  ASSERT_EQ(result.length(), 2);
  const TH_Profile& offcut = result[1];
  EXPECT_EQ(offcut.GUID, "S_ST_s.dxf");
  EXPECT_EQ(offcut.Name, "Sheet");
  EXPECT_EQ(offcut.Num, 4);
  ASSERT_EQ(offcut.lines_set.length(), 1);
  EXPECT_EQ(Segs(offcut), kOffcutSegs);
}

// Only the first contour of a part takes part; every contour of the sheet does.
TEST(Offcuts, SheetHolesTakePartPartHolesDoNot) {
  TH_Layout layout;
  TH_Profile sheet = Profile("S", "S", Rect("0", 0, 0, 100, 100));
  sheet.lines_set.AddPoly(Rect("0", 40, 40, 60, 60));  // a hole
  layout.container_profile = sheet;
  TH_Profile part = Profile("P", "P", Rect("0", 10, 40, 40, 50));  // against the hole's left edge
  part.lines_set.AddPoly(Rect("0", 20, 42, 25, 48));
  layout.AddProfile(part);
  TH_Profiles result;
  Convert_layout_to_profile(layout, result);
  ASSERT_EQ(result.length(), 1);
  const Lines expected = {"line (0 0)(100 0)",  "line (100 0)(100 100)", "line (0 100)(100 100)",
                          "line (0 0)(0 100)",  "line (40 40)(60 40)",   "line (60 40)(60 60)",
                          "line (40 60)(60 60)", "line (40 50)(40 60)",  "line (10 40)(40 40)",
                          "line (10 50)(40 50)", "line (10 40)(10 50)"};
  EXPECT_EQ(Segs(result[0]), expected);
}

// The offcut is built from the table outlines in the layout's coordinates:
// the sheet less the parts, one outline (opened where A and the half disc
// stand on the sheet's edges) with one hole (P1 and P2, which share an
// edge); its drawing (the offcut alone as the only part, without the tables'
// outlines) reads back on layer Profiles_1_0, unmoved, with the sheet's
// limits, as one raw panel of that area.
TEST_F(OutputFiles, OffcutDrawingReadsBack) {
  TH_Layout layout = OffcutLayout();
  TH_Profiles sheets, parts;
  sheets.Add(layout.container_profile);
  sheets[0].Num = 9;
  for (const TH_Profile& p : layout.profiles.profiles) parts.Add(p);
  // The placed copies carry widened outlines; the offcut must not.
  TH_Layout placed;
  placed.container_profile = layout.container_profile;
  for (const TH_Profile& p : layout.profiles.profiles) {
    TH_Profile wide = p;
    TH_XFORM grow;
    MatrixInit(grow);
    MatrixScale(grow, 1.01);
    wide.lines_set.ConvMatrix(grow);
    placed.AddProfile(wide);
  }
  placed.ConvMatrix(Move(100, 50));

  TH_Profiles offcuts;
  Retrieve_offcuts(placed, offcuts, sheets, parts, writing_);
  ASSERT_EQ(offcuts.length(), 1);
  EXPECT_EQ(offcuts[0].Num, 9);  // the table's sheet
  EXPECT_EQ(DescribeShapeProblem(offcuts[0].lines_set), "");
  const double area = 1000 * 500 - 300 * 100 - 200 * 100 - 100 * 50 - PI * 50 * 50 / 2;

  TH_Layout drawing(placed);
  drawing.profiles.RemoveAll();
  drawing.profiles.Add(offcuts[0]);
  const fs::path dxf = dir_ / "Offcuts_0_Sheet";
  ExportDXF(drawing, false, dxf.string(), sheets, parts, writing_);
  const Lines got = ReadBack(dxf);
  ASSERT_GT(got.size(), 1u);
  EXPECT_EQ(got[0], "LIMITS 100.0000 50.0000 1100.0000 550.0000");
  for (size_t i = 1; i < got.size(); ++i) EXPECT_TRUE(got[i].starts_with("LINE Profiles_1_0 ")) << got[i];
  TH_Profile back;
  ASSERT_TRUE(ReadDXFFile(back, true, dxf.string(), TDxfReadSettings{}));
  EXPECT_EQ(DescribeShapeProblem(back.lines_set), "");
  back.GetArea(DEFAULT_TOLERANCE);
  EXPECT_NEAR(back.Area, area, 1e-3 * area);

  // Read back as CAD programs read it: ezdxf's audit finds nothing and every
  // layer used is declared (scripts/check_dxf_readback.py; ezdxf adds
  // Defpoints itself), and the unit the drawings were read in is declared.
  writing_.insunits = 4;
  ExportDXF(drawing, false, dxf.string(), sheets, parts, writing_);
  const fs::path report = dir_ / "readback.txt";
  const std::string cmd = std::string(TESSOR_PYTHON) + " '" + TESSOR_SOURCE_DIR + "/scripts/check_dxf_readback.py' '" +
                          dxf.string() + "' > '" + report.string() + "' 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadAll(report);
  EXPECT_NE(ReadAll(report).find("0 audit problems, units 4, layers ['0', 'Defpoints', 'Profiles_1_0']"), std::string::npos)
      << ReadAll(report);
}

}  // namespace
