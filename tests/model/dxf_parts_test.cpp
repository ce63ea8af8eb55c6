// A drawing read as its parts: the shared corpus against the independent
// figures of its INDEX.md, and the fixtures of scripts/make_dxf_fixtures.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/dxf_import.h"
#include "model/dxfcheck.h"
#include "model/profile.h"
#include "model_test_util.h"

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
    {"d2g__Frontplatte_Netzgeraet.DXF", 1, 7378.3287, "left out 64 open elements", {"Docu"}},
    {"redox__RedoxRev2Top_2d.dxf", 1, 11881.3714, ""},
    {"oscad__ellipse.dxf", 1, 15707.7885, ""},
    {"dxfplot__branche.dxf", 1, 84.6143, ""},
    {"iris__plate.dxf", 11, 3949.4238, ""},
    {"d2gw__Stir_1.dxf", 1, 6501.3667, ""},
    {"smsk__plate.dxf", 1, 28129.1882, ""},
    {"oscad__far-out-shape.dxf", 1, 31.3734, ""},
    {"d2gp__Spanten_sp2_01_2004.dxf", 9, 7212.5479, ""},
    {"bdlc__bottom_panel_1.dxf", 27, 383557.7148, ""},
};

// Drawings that are no clean part: refused, with where they stay open.
const std::vector<std::pair<const char*, const char*>> kRefused = {
    // Cut-outs cross the outline and each other.
    {"ai03__plate.dxf", "is 2 separate outlines"},
    // The 3/4 thread arc surrounds the bore.
    {"qcad__M4_DIN934_t.dxf", "does not close: 2 open ends"},
    {"dxfplot__openpath.dxf", "does not close: 2 open ends"},
    // Construction lines on frozen layers cross the plate.
    {"nema34__plate.dxf", "does not close"},
    // Partial ellipses in nested blocks touch the outlines.
    {"d2gw__Bogen_Ellipsen_Polylinien_Block.dxf", ""},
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

}  // namespace
