// Ellipses, splines and block references against figures computed
// independently of the program (scripts/make_dxf_fixtures.py writes the
// drawings with ezdxf and their figures with ezdxf and shapely into
// expected.txt), and the refusals of drawings that cannot be read.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/dxfcheck.h"
#include "dxf/dxfread.h"
#include "model/model_test_util.h"
#include "model/profile.h"

namespace {

class DxfCurves : public ModelTest {
 protected:
  TTempDir dir;
};

const std::string kCurves = TESSOR_FIXTURE_DIR "/dxf/curves/";

struct Expected {
  std::string file;
  int loops = 0;
  int open_ends = 0;
  double area = 0;
  double length = 0;
};

std::vector<Expected> ReadExpected() {
  std::vector<Expected> out;
  std::ifstream in(kCurves + "expected.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Expected e;
    fields >> e.file >> e.loops >> e.open_ends >> e.area >> e.length;
    out.push_back(e);
  }
  return out;
}

TEST_F(DxfCurves, EachEntityKindAndTransformAgainstIndependentFigures) {
  const std::vector<Expected> cases = ReadExpected();
  ASSERT_EQ(cases.size(), 22u);
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.file);
    ctx.log.Clear();
    TH_Profile p;
    ASSERT_TRUE(ReadDXFFile(p, true, kCurves + c.file, ctx.dxf_read, &ctx.log)) << ctx.log.Text();
    EXPECT_EQ(DescribeOutlineProblem(p.lines_set), "");
    const Measured m = MeasureAsRun(p);
    EXPECT_EQ(m.loops, c.loops);
    EXPECT_EQ(m.open, 0);
    EXPECT_NEAR(m.area, c.area, c.area * 1e-4);
    EXPECT_NEAR(TotalLength(p.lines_set[0]), c.length, c.length * 1e-4);
  }
}

// Groups of an entity or a section, one per line pair.
std::string Dxf(const std::vector<std::string>& groups) {
  std::string text;
  for (const std::string& g : groups) text += g + "\n";
  return text;
}

std::string Section(const std::string& name, const std::vector<std::string>& body) {
  std::vector<std::string> g{"0", "SECTION", "2", name};
  g.insert(g.end(), body.begin(), body.end());
  g.insert(g.end(), {"0", "ENDSEC"});
  return Dxf(g);
}

std::vector<std::string> Block(const std::string& name, const std::vector<std::string>& body) {
  std::vector<std::string> g{"0", "BLOCK", "8", "0", "2", name, "70", "0", "10", "0", "20", "0"};
  g.insert(g.end(), body.begin(), body.end());
  g.insert(g.end(), {"0", "ENDBLK"});
  return g;
}

std::vector<std::string> Insert(const std::string& name, const std::vector<std::string>& more = {}) {
  std::vector<std::string> g{"0", "INSERT", "8", "0", "2", name, "10", "0", "20", "0"};
  g.insert(g.end(), more.begin(), more.end());
  return g;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const std::vector<std::string> kSquare = {"0", "LWPOLYLINE", "8", "0", "90", "4", "70", "1", "10", "0", "20", "0",
                                          "10", "10", "20", "0", "10", "10", "20", "10", "10", "0", "20", "10"};

// Drawings that cannot be read end with a message naming the fault, and
// before any work that the fault would make endless or huge.
TEST_F(DxfCurves, BrokenBlocksAndSplinesAreRefused) {
  std::vector<std::string> many;  // a block of 1000 squares
  for (int i = 0; i < 1000; ++i) many.insert(many.end(), kSquare.begin(), kSquare.end());
  std::vector<std::string> chain;  // blocks nested 150 deep
  for (int i = 0; i < 150; ++i) {
    const std::vector<std::string> b = Block("N" + std::to_string(i), i == 149 ? kSquare : Insert("N" + std::to_string(i + 1)));
    chain.insert(chain.end(), b.begin(), b.end());
  }
  auto spline = [](const std::vector<std::string>& counts_and_knots) {
    std::vector<std::string> g{"0", "SPLINE", "70", "8", "71", "3"};
    g.insert(g.end(), counts_and_knots.begin(), counts_and_knots.end());
    for (int i = 0; i < 4; ++i) g.insert(g.end(), {"10", std::to_string(i * 10), "20", std::to_string(i % 2 * 10)});
    return g;
  };
  struct Case {
    const char* name;
    std::string text;
    std::string cause;
  };
  const std::vector<Case> cases = {
      {"a block inserting itself", Section("BLOCKS", Block("A", Join({kSquare, Insert("A")}))) +
                                       Section("ENTITIES", Insert("A")),
       "line 5: block 'A' inserts itself"},
      {"two blocks inserting each other",
       Section("BLOCKS", Join({Block("A", Insert("B")), Block("B", Join({kSquare, Insert("a")}))})) +
           Section("ENTITIES", Insert("A")),
       "line 5: block 'A' inserts itself"},
      {"a huge array", Section("BLOCKS", Block("S", kSquare)) +
                           Section("ENTITIES", Insert("S", {"70", "32767", "71", "32767", "44", "20", "45", "20"})),
       "line 49: the block references expand to more than 1000000 entities, which is more than is read"},
      {"a huge array of an empty block",
       Section("BLOCKS", {"0", "BLOCK", "2", "E", "10", "0", "20", "0", "0", "ENDBLK"}) +
           Section("ENTITIES", Insert("E", {"70", "32767", "71", "32767"})),
       "line 21: the block references expand to more than 1000000 entities, which is more than is read"},
      {"an array of a large block", Section("BLOCKS", Block("M", many)) +
                                        Section("ENTITIES", Insert("M", {"70", "40", "71", "40", "44", "20"})),
       "line 24025: the block references expand to more than 1000000 entities, which is more than is read"},
      {"an array of a spline that makes many elements",
       Section("BLOCKS", Block("C", spline({"40", "0", "40", "0", "40", "0", "40", "0", "40", "1", "40", "1", "40",
                                            "1", "40", "1"}))) +
           Section("ENTITIES", Insert("C", {"70", "32767", "71", "10", "44", "50", "45", "50"})),
       "line 63: the drawing expands to more than 1000000 elements, which is more than is read"},
      {"nesting beyond 100 levels", Section("BLOCKS", chain) + Section("ENTITIES", Insert("N0")),
       "line 2429: block references nested deeper than 100 levels"},
      {"a block that is not defined", Section("ENTITIES", Insert("GONE")),
       "line 5: INSERT of block 'GONE', which the drawing does not define"},
      {"a reference to another drawing",
       Section("BLOCKS", {"0", "BLOCK", "2", "X", "70", "4", "10", "0", "20", "0", "0", "ENDBLK"}) +
           Section("ENTITIES", Insert("X")),
       "line 23: block 'X' is a reference to another drawing, which is not read"},
      {"a scale of 0", Section("BLOCKS", Block("S", kSquare)) + Section("ENTITIES", Insert("S", {"41", "0"})),
       "line 49: INSERT of block 'S' with a scale of 0"},
      {"knot count that does not match the knots",
       Section("ENTITIES", spline({"72", "8", "73", "4", "40", "0", "40", "0", "40", "0", "40", "0", "40", "1", "40",
                                   "1", "40", "1"})),
       "line 5: SPLINE cannot be read: 8 knots announced, 7 given"},
      {"knots that do not fit the control points",
       Section("ENTITIES", spline({"40", "0", "40", "0", "40", "0", "40", "1", "40", "1", "40", "1"})),
       "line 5: SPLINE cannot be read: 6 knots given, 8 expected for 4 control points of degree 3"},
      {"knots that decrease",
       Section("ENTITIES", spline({"40", "0", "40", "0", "40", "0", "40", "0", "40", "1", "40", "0.5", "40", "1",
                                   "40", "1"})),
       "line 5: SPLINE cannot be read: the knots decrease"},
      {"weights that do not fit",
       Section("ENTITIES", spline({"40", "0", "40", "0", "40", "0", "40", "0", "40", "1", "40", "1", "40", "1", "40",
                                   "1", "41", "1", "41", "2"})),
       "line 5: SPLINE cannot be read: 2 weights given for 4 control points"},
      {"a spline without points", Section("ENTITIES", {"0", "SPLINE", "71", "3"}),
       "line 5: SPLINE cannot be read: no control points and no fit points"},
      {"an ellipse without axis ratio",
       Section("ENTITIES", {"0", "ELLIPSE", "10", "0", "20", "0", "11", "5", "21", "0"}),
       "line 5: DXF file is invalid: ELLIPSE without a positive axis ratio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TH_Profile p = ProfileOf({RectOf(0, 0, 1, 1)});
    ctx.log.Clear();
    const std::string file = dir.Write("b.dxf", c.text);
    EXPECT_FALSE(ReadDXFFile(p, true, file, ctx.dxf_read, &ctx.log));
    EXPECT_EQ(ctx.log.Take(), "\r\nDXF file \"" + file + "\" " + c.cause);
    EXPECT_EQ(p.lines_set[0].length(), 4);
  }
}

// The copies of an array differ only by a translation: a curve is fitted once
// per array and its elements moved to every copy, so every copy has the same
// elements, and an array of thousands of copies of a spline reads at once.
TEST_F(DxfCurves, ArrayCopiesOfACurveAreTheFirstCopyMoved) {
  const std::vector<std::string> spline = {
      "0",  "SPLINE", "8",  "CUT", "71", "3",  "40", "0",   "40", "1",   "40", "3",   "40", "3",   "40",
      "4",  "40",     "5",  "40",  "6",  "40", "7",  "40",  "8",  "40",  "9",  "40",  "10", "40",  "11",
      "40", "12",     "40", "13",  "10", "30", "20", "0.4", "10", "12",  "20", "15",  "10", "-5",  "20",
      "18", "10",     "-18", "20", "8",  "10", "-18", "20", "-8", "10",  "-5", "20",  "-18", "10", "12",
      "20", "-15",    "10", "20",  "20", "0",  "10", "35",  "20", "10",  "10", "30",  "20", "20"};
  const std::vector<std::string> ellipse = {"0",  "ELLIPSE", "8",  "CUT", "10", "5", "20", "5",
                                            "11", "7",       "21", "2",   "40", "0.4"};
  struct Case {
    const char* name;
    std::vector<std::string> body;
    int columns, rows;
  };
  const std::vector<Case> cases = {{"spline, 4 x 3", spline, 4, 3},
                                   {"ellipse, 3 x 2", ellipse, 3, 2},
                                   {"spline, 10000 x 1", spline, 10000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Section("BLOCKS", Block("S", c.body)) +
                             Section("ENTITIES", Insert("S", {"10", "7", "20", "-3", "50", "30", "70",
                                                              std::to_string(c.columns), "71", std::to_string(c.rows),
                                                              "44", "100", "45", "80"}));
    TH_Profile p;
    ASSERT_TRUE(ReadDXFFile(p, true, dir.Write("array.dxf", text), ctx.dxf_read, &ctx.log))
        << ctx.log.Text();
    const std::vector<TH_ATOM>& a = p.lines_set[0].atoms;
    const size_t copies = static_cast<size_t>(c.columns) * static_cast<size_t>(c.rows);
    ASSERT_EQ(a.size() % copies, 0u);
    const size_t n = a.size() / copies;
    ASSERT_GT(n, 4u);
    const double cs = std::cos(PI / 6), sn = std::sin(PI / 6);
    for (size_t k = 1; k < copies; k += std::max<size_t>(1, copies / 50)) {
      const double ox = static_cast<double>(k % c.columns) * 100, oy = static_cast<double>(k / c.columns) * 80;
      const TH_XPOINT move{cs * ox - sn * oy, sn * ox + cs * oy};
      for (size_t i = 0; i < n; ++i) {
        const TH_ATOM& first = a[i];
        const TH_ATOM& copy = a[k * n + i];
        ASSERT_EQ(copy.line_type, first.line_type);
        EXPECT_NEAR(copy.pt1.X, first.pt1.X + move.X, 1e-9);
        EXPECT_NEAR(copy.pt1.Y, first.pt1.Y + move.Y, 1e-9);
        EXPECT_NEAR(copy.pt2.X, first.pt2.X + move.X, 1e-9);
        EXPECT_NEAR(copy.pt2.Y, first.pt2.Y + move.Y, 1e-9);
        if (first.line_type == SHAPE_ARC) {
          EXPECT_NEAR(copy.pt_ori1.X, first.pt_ori1.X + move.X, 1e-9);
          EXPECT_EQ(copy.radius1, first.radius1);
        }
        EXPECT_EQ(copy.layer, "CUT");
      }
    }
  }
}

// "Ignore BLOCKS sections" keeps its meaning for block definitions read in
// their own coordinates; references are expanded either way, and a block
// that a reference places is never read a second time. Entities of a block
// on layer "0" take the layer of the reference.
TEST_F(DxfCurves, BlockDefinitionsAreReadOnce) {
  const std::string text =
      Section("BLOCKS", Join({Block("PLACED", kSquare),
                              Block("LOOSE", {"0", "LINE", "8", "KEEP", "10", "0", "20", "0", "11", "5", "21", "5"})})) +
      Section("ENTITIES", Insert("PLACED", {"8", "CUT", "10", "100", "20", "0"}));
  const std::string file = dir.Write("blocks.dxf", text);
  for (const bool ignore : {true, false}) {
    SCOPED_TRACE(ignore);
    ctx.dxf_read.ignore_blocks_sections = ignore;
    TH_Profile p;
    ASSERT_TRUE(ReadDXFFile(p, true, file, ctx.dxf_read, &ctx.log));
    const std::vector<TH_ATOM>& a = p.lines_set[0].atoms;
    ASSERT_EQ(a.size(), ignore ? 4u : 5u);
    // The loose block's line, in its own coordinates, comes with the BLOCKS section.
    const size_t square = ignore ? 0 : 1;
    if (!ignore) {
      EXPECT_EQ(a[0].layer, "KEEP");
    }
    EXPECT_EQ(a[square].pt1.X, 100);
    EXPECT_EQ(a[square].layer, "CUT");
  }
}

}  // namespace

namespace {

class DxfChecks : public ModelTest {
 protected:
  TTempDir dir;
};

TEST_F(DxfChecks, OpenEndsAreCountedAndPlaced) {
  struct Case {
    const char* name;
    TH_1Poly raw;
    std::string problem;
  };
  TH_1Poly open_square = PolygonOf({Pt(0, 0), Pt(10, 0), Pt(10, 10), Pt(0, 10)});
  open_square.DeleteAt(3);
  TH_1Poly tee = RectOf(0, 0, 10, 10);
  tee.AddDirectLine("", 5, 0, 5, -7.25);  // a stroke hanging from a side: 3 ends meet at (5, 0)
  TH_1Poly stroke;
  stroke.AddDirectLine("", 120.5, 33, 140, 33);
  TH_1Poly gap = RectOf(0, 0, 10, 10);
  gap[2].pt2.X += 0.01;  // wider than the chaining distance
  TH_1Poly near = RectOf(0, 0, 10, 10);
  near[2].pt2.X += 0.004;  // within it
  const std::vector<Case> cases = {
      {"closed", RectOf(0, 0, 10, 10), ""},
      {"joints within the chaining distance", near, ""},
      {"a side missing", open_square, "does not close: 2 open ends, the first at (0.0, 0.0)"},
      {"a stroke hanging from the outline", tee, "does not close: 2 open ends, the first at (5.0, 0.0)"},
      {"a lone stroke", stroke, "does not close: 2 open ends, the first at (120.5, 33.0)"},
      {"a gap", gap, "does not close: 2 open ends, the first at (0.01, 10.0)"},
      {"nothing", TH_1Poly(), "no usable geometry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TH_1Polys raw;
    raw.AddPoly(c.raw);
    ctx.tol = DEFAULT_TOLERANCE / 100;  // as a run's offset may leave it: no effect
    EXPECT_EQ(DescribeOutlineProblem(raw), c.problem);
    EXPECT_EQ(ctx.log.Text(), "");
    EXPECT_EQ(ctx.tol, DEFAULT_TOLERANCE / 100);
  }
}

TEST_F(DxfChecks, DrawingsThatDeclareDifferentUnits) {
  auto drawing = [this](const std::string& name, const std::string& units) {
    std::string header;
    if (!units.empty()) header = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n" + units + "\n0\nENDSEC\n";
    return dir.Write(name, header + "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n10\n0\n20\n0\n40\n5\n0\nENDSEC\n0\nEOF\n");
  };
  const std::string mm = drawing("sheet.dxf", "4"), mm2 = drawing("part_mm.dxf", "4"),
                    inch = drawing("part_inch.dxf", "1"), none = drawing("plain.dxf", ""),
                    unitless = drawing("unitless.dxf", "0");
  EXPECT_EQ(DxfDeclaredUnits(mm), 4);
  EXPECT_EQ(DxfDeclaredUnits(none), -1);
  EXPECT_EQ(DxfDeclaredUnits(dir.File("missing.dxf")), -1);
  auto table = [](std::initializer_list<std::string> files) {
    TH_Profiles t;
    for (const std::string& f : files) {
      TH_Profile p;
      p.SourceFile = f;
      t.Add(p);
    }
    return t;
  };
  // Only drawings that declare a unit count; each file is named once.
  EXPECT_EQ(DescribeMixedUnits(table({mm, none}), table({mm2, unitless, mm2})), "");
  EXPECT_EQ(DescribeMixedUnits(table({mm}), table({inch, mm2, none})),
            "The drawings declare different units and are read as drawn, without conversion: 1 in inches, "
            "2 in millimetres" " (Units on the Setting tab, key DXF_UNITS, scales them as they are added)");
}

// The import tells the units only where the header read from the file's
// start would find the same; elsewhere the check reads the header itself.
TEST_F(DxfChecks, UnitsFromTheImportAreThoseTheHeaderReadFinds) {
  const std::string header4 = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n";
  const std::string header1 = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n";
  const std::string entities = "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n10\n0\n20\n0\n40\n5\n0\nENDSEC\n";
  std::string long_header = "0\nSECTION\n2\nHEADER\n";
  while (long_header.size() < (size_t{1} << 18)) long_header += "999\npadding the header past the units read\n";
  long_header += "9\n$INSUNITS\n70\n4\n0\nENDSEC\n";
  struct Case {
    const char* name;
    std::string text;
    bool told;  // whether the import tells the units
  };
  const std::vector<Case> cases = {
      {"millimetres", header4 + entities, true},
      {"no header", entities, true},
      {"a header without units", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n" + entities, true},
      {"unitless", "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n0\n0\nENDSEC\n" + entities, true},
      {"a comment first, CR LF", "999\r\nmade by hand\r\n0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$INSUNITS\r\n70\r\n1\r\n0\r\nENDSEC\r\n" + entities, true},
      {"a byte-order mark", "\xEF\xBB\xBF" + header4 + entities, true},
      {"two headers", header1 + header4 + entities, true},
      {"the header after the entities", entities + header1, false},
      {"a layer named HEADER, no header", "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\nHEADER\n10\n0\n20\n0\n40\n5\n0\nENDSEC\n", false},
      {"units past the bytes the check reads", long_header + entities, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.Write("units.dxf", c.text + "0\nEOF\n");
    TH_Profile p;
    std::optional<int> units = 99;
    ASSERT_TRUE(ReadDXFFile(p, false, file, {}, nullptr, &units));
    EXPECT_EQ(units.has_value(), c.told);
    if (units) {
      EXPECT_EQ(*units, DxfDeclaredUnits(file));
    }
  }
  // A drawing that is refused tells nothing.
  std::optional<int> units = 4;
  TH_Profile p;
  EXPECT_FALSE(ReadDXFFile(p, false, dir.Write("empty.dxf", header4 + "0\nEOF\n"), {}, nullptr, &units));
  EXPECT_FALSE(units.has_value());
}

}  // namespace
