// A drawing read as its parts: the shared corpus against the independent
// figures of its INDEX.md, and the fixtures of scripts/make_dxf_fixtures.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/dxf_import.h"
#include "dxf/dxfcheck.h"
#include "model/layer_list.h"
#include "model/model_test_util.h"
#include "model/profile.h"

namespace {

const std::string kCorpus = TESSOR_SHARED_DIR "/corpus/dxf/";
const std::string kFixtures = TESSOR_FIXTURE_DIR "/dxf/";

// The even-odd area of a part as a run prepares it, arcs as true circles.
double PartArea(const TH_1Polys& part) {
  TH_Profile p;
  p.lines_set = part;
  return MeasureAsRun(p).area;
}

double TotalArea(const TDxfImport& import) {
  double area = 0;
  for (const TH_1Polys& part : import.parts) area += PartArea(part);
  return area;
}

struct CorpusCase {
  const char* file;
  int parts;
  double area;  // INDEX.md (with SPLINE/ELLIPSE flattened and INSERTs expanded where it gives that)
  const char* left_out;  // what the note names, "" for none
  std::vector<std::string> skip_layers = {};
};

// Every drawing of the corpus that is one part, a sheet of parts or a part
// with annotation. Sheets count their outlines; a contour within a hole is a
// part of its own (the page frame of iris__plate, the stroke rings of the
// KiCad plot).
const std::vector<CorpusCase> kReadable = {
    {"voron2__250_Deck_Panel.dxf", 1, 132332.8855, ""},
    {"voron2__Back_Panel_250.DXF", 1, 148811.5664, ""},
    {"ttop__base_disk.DXF", 1, 63485.689, ""},
    {"d2gp__Wiele.DXF", 1, 3625.5711, ""},
    {"penguin__test_part.dxf", 1, 7725.5988, ""},
    {"spoti__edge-cuts.dxf", 1, 1481.1894, ""},
    {"gunmetal__plate.dxf", 1, 3958.624, ""},
    {"qcad__rect.dxf", 1, 600, ""},
    {"zwerg__plate.dxf", 1, 5266.4835, ""},
    {"bdlc__drive_gear.dxf", 1, 1410.8371, ""},
    {"redox__redox_rev1-brd.dxf", 1, 12.7408, ""},
    {"d2gw__SchlittenBack.dxf", 1, 2.4278, ""},
    {"crkbd__crkbd-Edge.Cuts.dxf", 24, 128.4186, ""},
    {"crkbd__top-bottom.dxf", 6, 39.4714, ""},
    // Lettering strokes on the part's layer are set aside; the cross-hairs
    // through the holes lie on layer Docu, which is unticked.
    // Construction lines on the frozen layers (offered unticked) cross the plate.
    {"nema34__plate.dxf", 1, 15.1156, "", {"contruction", "contruction2"}},
    {"d2g__Frontplatte_Netzgeraet.DXF", 1, 7378.3287, "left out 64 open elements", {"Docu"}},
    {"redox__RedoxRev2Top_2d.dxf", 1, 11881.3714, ""},
    {"oscad__ellipse.dxf", 1, 15707.7885, ""},
    {"dxfplot__branche.dxf", 1, 84.6143, ""},
    {"iris__plate.dxf", 11, 3949.4238, ""},
    // Its page frame on "Layer 1" unticked: the plate with its 10 cut-outs
    // (scripts/dxf_figures.py parts() on the plate's layer: 1 part, 9218.1177).
    {"iris__plate.dxf", 1, 9218.1177, "", {"Layer 1"}},
    {"d2gw__Stir_1.dxf", 1, 6501.3667, ""},
    {"smsk__plate.dxf", 1, 28129.1882, ""},
    {"oscad__far-out-shape.dxf", 1, 31.3734, ""},
    {"d2gp__Spanten_sp2_01_2004.dxf", 9, 7212.5479, ""},
    {"bdlc__bottom_panel_1.dxf", 27, 383557.7148, ""},
    // All in nested, rotated blocks: 15 polyline outlines, 45 sectors (arc and
    // two radii), some tip to tip, some four around a centre sharing their
    // radii, and 15 open partial ellipses touching nothing (795 pieces).
    // INDEX's "15 loops, 41906.1777" is the polylines alone: its library
    // leaves the blocks' arcs, lines and ellipses out of the expansion (they
    // carry extension dictionaries). shapely's polygonize of the expansion
    // of scripts/dxf_figures.py: 60 regions, 63995.4842.
    {"d2gw__Bogen_Ellipsen_Polylinien_Block.dxf", 60, 63995.4842, "left out 795 open elements that touch no closed outline"},
};

// Drawings that are no clean part: refused, with where they stay open.
const std::vector<std::pair<const char*, const char*>> kRefused = {
    // Cut-outs cross the outline and each other.
    {"ai03__plate.dxf", "is 2 separate outlines"},
    // The 3/4 thread arc surrounds the bore.
    {"qcad__M4_DIN934_t.dxf", "does not close: 2 open ends"},
    {"dxfplot__openpath.dxf", "does not close: 2 open ends"},
    // Construction lines on frozen layers cross the plate (read without them above).
    {"nema34__plate.dxf", "does not close"},
};

TEST(DrawingParts, CorpusDrawingsReadAsTheirParts) {
  if (!std::filesystem::is_directory(kCorpus)) GTEST_SKIP() << "the shared DXF corpus is not beside the clone (" << kCorpus << "): not checked";
  for (const CorpusCase& c : kReadable) {
    SCOPED_TRACE(c.file);
    TDxfImport import;
    TMessages log;
    ASSERT_TRUE(ImportDxfParts(kCorpus + c.file, TDxfReadSettings{}, c.skip_layers, import, &log)) << log.Text();
    EXPECT_EQ(import.problem, "");
    EXPECT_EQ(static_cast<int>(import.parts.size()), c.parts);
    EXPECT_NEAR(TotalArea(import), c.area, c.area * 1e-3);
    if (*c.left_out == 0) EXPECT_EQ(import.left_out, "");
    else EXPECT_EQ(import.left_out.rfind(c.left_out, 0), 0u) << import.left_out;
  }
}

TEST(DrawingParts, CorpusLayersFrozenInTheDrawingAreTold) {
  if (!std::filesystem::is_directory(kCorpus)) GTEST_SKIP() << "the shared DXF corpus is not beside the clone (" << kCorpus << "): not checked";
  TDxfImport import;
  TMessages log;
  ASSERT_TRUE(ImportDxfParts(kCorpus + "nema34__plate.dxf", TDxfReadSettings{}, {}, import, &log));
  std::string hidden;
  for (const TDxfLayer& l : import.layers) hidden += l.name + (l.hidden ? "+ " : "- ");
  EXPECT_EQ(hidden, "0- boundary- contruction+ contruction2+ ");
}

TEST(DrawingParts, CorpusDrawingsThatAreNoCleanPart) {
  if (!std::filesystem::is_directory(kCorpus)) GTEST_SKIP() << "the shared DXF corpus is not beside the clone (" << kCorpus << "): not checked";
  for (const auto& [file, why] : kRefused) {
    SCOPED_TRACE(file);
    TDxfImport import;
    TMessages log;
    ASSERT_TRUE(ImportDxfParts(kCorpus + file, TDxfReadSettings{}, {}, import, &log)) << log.Text();
    EXPECT_NE(import.problem.find(why), std::string::npos) << import.problem;
    // Kept whole, as read, for whoever reports it.
    EXPECT_EQ(import.parts.size(), 1u);
  }
}

// The fixtures of scripts/make_dxf_fixtures.py --drawings: every layer read
// (less the row's unticked ones), the parts and their area as shapely finds
// them on the parts' layers alone.
struct DrawingCase {
  std::string file;
  int parts = 0;
  double area = 0;
  std::vector<std::string> skip;
  double join_gap = 0.001;
};

std::vector<DrawingCase> DrawingCases() {
  std::vector<DrawingCase> cases;
  std::ifstream in(kFixtures + "drawings/expected.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    DrawingCase c;
    std::string skip, gap, units;
    fields >> c.file >> c.parts >> c.area >> skip >> gap >> units;
    if (skip != "-") c.skip = SplitLayerList(skip);
    c.join_gap = StrToFloat(gap, '.');
    cases.push_back(c);
  }
  return cases;
}

TDxfImport Import(const std::string& file, const TDxfReadSettings& settings, const std::vector<std::string>& skip = {}) {
  TDxfImport import;
  TMessages log;
  EXPECT_TRUE(ImportDxfParts(kFixtures + "drawings/" + file, settings, skip, import, &log)) << log.Text();
  return import;
}

TEST(DrawingParts, FixturesReadAsTheirParts) {
  const std::vector<DrawingCase> cases = DrawingCases();
  ASSERT_EQ(cases.size(), 9u);
  for (const DrawingCase& c : cases) {
    SCOPED_TRACE(c.file);
    TDxfReadSettings settings;
    settings.join_gap = c.join_gap;
    const TDxfImport import = Import(c.file, settings, c.skip);
    EXPECT_EQ(import.problem, "");
    EXPECT_EQ(static_cast<int>(import.parts.size()), c.parts);
    EXPECT_NEAR(TotalArea(import), c.area, c.area * 1e-4);
  }
}

TEST(DrawingParts, AnnotationSetAsideWithOneNote) {
  const TDxfImport titled = Import("plate_with_title_block_and_symbols.dxf", {});
  // 4 frame sides, 4 rows and columns; 4 lamps of 3, 4 cameras of 4.
  EXPECT_EQ(titled.left_out, "left out 36 open elements that touch no closed outline (layers ASHADE, TITLE; "
                             "blocks CAMERA, LAMP)");
  const TDxfImport dimensioned = Import("dimensioned_plate.dxf", {});
  EXPECT_EQ(dimensioned.left_out, "left out 4 open elements that touch no closed outline (layers CENTER, DIM)");
}

TEST(DrawingParts, GapsJoinedOnlyWithinTheJoinDistance) {
  // At the chaining distance the outline stays open around its hole: refused, the gap named with its place.
  const TDxfImport open = Import("outline_with_a_gap_of_0_01.dxf", {});
  EXPECT_EQ(open.problem.substr(open.problem.find(": ") + 2),
            "does not close: 2 open ends, the first at (0.0, 0.0); the narrowest gap is 0.01 wide, at (0.0, 0.0), "
            "wider than the join distance 0.001");
  TDxfReadSettings wide;
  wide.join_gap = 0.009;
  EXPECT_NE(Import("outline_with_a_gap_of_0_01.dxf", wide).problem, "");
  wide.join_gap = 0.011;
  const TDxfImport joined = Import("outline_with_a_gap_of_0_01.dxf", wide);
  EXPECT_EQ(joined.problem, "");
  ASSERT_EQ(joined.parts.size(), 1u);
  // The joining line is an element of the part, on its outline's layer.
  EXPECT_EQ(joined.parts[0][0].length(), 6);
}

TEST(DrawingParts, UnitsScaledToTheChosenOnes) {
  const double in2 = 25.4 * 25.4;
  struct Case {
    const char* file;
    int units;
    double area;
    double scale;
  };
  const std::vector<Case> cases = {
      {"part_in_inches.dxf", 0, 7.803661, 1},
      {"part_in_inches.dxf", 4, 7.803661 * in2, 25.4},
      {"part_in_inches.dxf", 1, 7.803661, 1},
      {"sheet_in_millimetres.dxf", 1, 60000 / in2, 1 / 25.4},
      {"sheet_in_millimetres.dxf", 4, 60000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " to units " + std::to_string(c.units));
    TDxfReadSettings settings;
    settings.units = c.units;
    const TDxfImport import = Import(c.file, settings);
    EXPECT_DOUBLE_EQ(import.scale, c.scale);
    EXPECT_NEAR(TotalArea(import), c.area, c.area * 1e-4);
  }
}

TEST(DrawingParts, LayersLeftOutByTheRowAndTheJob) {
  // Read, the engraved frame is cut as a hole of the plate.
  EXPECT_NEAR(TotalArea(Import("layer_to_untick.dxf", {})), 6998.938405 - 2400, 1);
  EXPECT_NEAR(TotalArea(Import("layer_to_untick.dxf", {}, {"engrave"})), 6998.938405, 1);
  TDxfReadSettings job;
  job.ignore_layers = {"ENG*"};
  EXPECT_NEAR(TotalArea(Import("layer_to_untick.dxf", job)), 6998.938405, 1);
  // Every layer with its entities.
  const TDxfImport import = Import("plate_with_title_block_and_symbols.dxf", {});
  std::string layers;
  for (const TDxfLayer& l : import.layers) layers += l.name + " " + std::to_string(l.entities) + "; ";
  // (The references' 8 attributes lie on layer 0.)
  EXPECT_EQ(layers, "0 8; ASHADE 28; CUT 3; TITLE 6; ");
  // Nothing left to read.
  job.ignore_layers = {"*"};
  TDxfImport none;
  TMessages log;
  EXPECT_FALSE(ImportDxfParts(kFixtures + "drawings/layer_to_untick.dxf", job, {}, none, &log));
  EXPECT_NE(log.Text().find("every element lies on a layer not read: CUT, ENGRAVE"), std::string::npos) << log.Text();
}

TEST(DrawingParts, LayerPatterns) {
  EXPECT_TRUE(LayerPatternMatches("DIM*", "dim_linear"));
  EXPECT_TRUE(LayerPatternMatches("*text*", "MyTextLayer"));
  EXPECT_TRUE(LayerPatternMatches("a*b*c", "abxbc"));
  EXPECT_FALSE(LayerPatternMatches("DIM*", "ADIM"));
  EXPECT_FALSE(LayerPatternMatches("CUT", "CUT2"));
}

// Open geometry against the outlines, on small drawings made here.
TEST(DrawingParts, OpenGeometryTouchingAnOutlineRefuses) {
  auto square = [](TH_1Poly& p, double x, double y, double w, const char* layer = "0") {
    p.AddDirectLine(layer, x, y, x + w, y);
    p.AddDirectLine(layer, x + w, y, x + w, y + w);
    p.AddDirectLine(layer, x + w, y + w, x, y + w);
    p.AddDirectLine(layer, x, y + w, x, y);
  };
  struct Case {
    const char* what;
    double x1, y1, x2, y2;  // a line besides the 10 x 10 square at the origin
    const char* problem;    // "" when the line is set aside
  };
  const std::vector<Case> cases = {
      {"apart", 20, 0, 30, 5, ""},
      {"ending on the outline", 10, 5, 20, 5, "does not close: 2 open ends, the first at (10.0, 5.0)"},
      {"crossing the outline", 5, 5, 15, 5, "does not close: 2 open ends, the first at (5.0, 5.0)"},
      {"within the outline", 2, 2, 4, 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TH_1Poly drawing;
    square(drawing, 0, 0, 10);
    drawing.AddDirectLine("DIM", c.x1, c.y1, c.x2, c.y2);
    const TDrawingParts parts = SplitDrawingIntoParts(drawing, {}, {}, 0.001);
    EXPECT_EQ(parts.problem, c.problem);
    EXPECT_EQ(parts.parts.size(), *c.problem == 0 ? 1u : 0u);
    if (*c.problem == 0) {
      EXPECT_EQ(parts.left_out, "left out 1 open element that touches no closed outline (layer DIM)");
    }
  }
  // A flange with a washer in its hole: two parts, each with its hole.
  TH_1Poly flange;
  square(flange, 0, 0, 100);
  square(flange, 20, 20, 60);
  square(flange, 40, 40, 20);
  square(flange, 45, 45, 10);
  const TDrawingParts two = SplitDrawingIntoParts(flange, {}, {}, 0.001);
  ASSERT_EQ(two.parts.size(), 2u);
  EXPECT_EQ(two.parts[0][0].length(), 8);
  EXPECT_EQ(two.parts[1][0].length(), 8);
  EXPECT_EQ(two.parts[1][0].atoms[0].pt1.X, 40);
}

// Closed loops that meet at their ends: each is a part of its own when they
// bound regions side by side, and the group stays as it was read otherwise.
TEST(DrawingParts, LoopsMeetingAtTheirEnds) {
  auto polygon = [](TH_1Poly& p, std::vector<std::pair<double, double>> at) {
    for (size_t i = 0; i < at.size(); ++i) {
      const auto& [x1, y1] = at[i];
      const auto& [x2, y2] = at[(i + 1) % at.size()];
      p.AddDirectLine("0", x1, y1, x2, y2);
    }
  };
  struct Case {
    const char* what;
    std::vector<std::vector<std::pair<double, double>>> loops;
    size_t parts;
    double area;  // -1: not judged here
  };
  const std::vector<Case> cases = {
      {"squares corner to corner", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}, 2, 200},
      {"three triangles around a point, one side drawn twice",
       {{{0, 0}, {10, 0}, {0, 10}}, {{0, 0}, {0, 10}, {-10, 0}}, {{0, 0}, {0, -10}, {10, -10}}}, 3, 150},
      {"triangles over each other from one tip", {{{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {10, 5}, {0, 10}}}, 1, -1},
      {"a hole touching the outline at a corner", {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {5, 2}, {2, 5}}}, 1, 100 - 10.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TH_1Poly drawing;
    for (const auto& loop : c.loops) polygon(drawing, loop);
    const TDrawingParts parts = SplitDrawingIntoParts(drawing, {}, {}, 0.001);
    EXPECT_EQ(parts.parts.size(), c.parts) << parts.problem;
    double area = 0;
    for (const TH_1Polys& part : parts.parts) area += PartArea(part);
    if (c.area >= 0) {
      EXPECT_NEAR(area, c.area, 1e-6);
    }
  }
}

}  // namespace
