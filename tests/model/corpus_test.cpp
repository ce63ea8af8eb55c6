// The DXF reader against real files from many CAD programs (the shared
// corpus, with expected figures computed independently in its INDEX.md).
//
// Each file is read as the tabs read it, then prepared as a run prepares a
// profile (contours chained, oriented, blade width 0) and measured by the
// strips. Arcs are converted with the views' fine angle (PI / 32), so that the
// tangent polygons stay within about 1e-3 of the true curves; the engine's
// coarser angle would add up to 5 % on a circle, which is the engine's own
// approximation and not the reader's concern.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/profile.h"
#include "model_test_util.h"

namespace {

class Corpus : public ModelTest {};

const std::string kDir = TESSOR_SHARED_DIR "/corpus/dxf/";

enum class Closes {
  Yes,  // every element ends up in a closed contour
  No,   // some elements stay open: "DXF file is not a closed curve"
  // Nothing readable: an empty outline and no message.
  Nothing,
};

struct FileCase {
  const char* file;
  bool accepted;
  int elements;         // read with the BLOCKS sections skipped
  int elements_blocks;  // read with them
  Closes closes;
  double area;          // expected even-odd area (INDEX.md), when it closes
  double rel_tol;       // relative tolerance of the area
};

// Areas: INDEX.md. Element counts: the subset entities, a polyline counting
// its segments; LINEs shorter than the tolerance in both directions give none.
const std::vector<FileCase> kFiles = {
    {"voron2__250_Deck_Panel.dxf", true, 65, 65, Closes::Yes, 132332.8855, 1e-3},
    {"voron2__Back_Panel_250.DXF", true, 16, 16, Closes::Yes, 148811.5664, 1e-3},
    {"ttop__base_disk.DXF", true, 35, 35, Closes::Yes, 63485.689, 1e-3},
    {"d2gp__Wiele.DXF", true, 42, 42, Closes::Yes, 3856.4683, 1e-3},
    {"penguin__test_part.dxf", true, 9, 9, Closes::Yes, 7725.5988, 1e-3},
    {"spoti__edge-cuts.dxf", true, 10, 10, Closes::Yes, 1481.1894, 1e-3},
    {"gunmetal__plate.dxf", true, 49, 65, Closes::Yes, 3958.624, 1e-3},
    // Construction lines on frozen layers are read as well (layers are not filtered).
    {"nema34__plate.dxf", true, 34, 50, Closes::No, 0, 0},
    // The thread arc is open.
    {"qcad__M4_DIN934_t.dxf", true, 9, 9, Closes::No, 0, 0},
    {"qcad__rect.dxf", true, 4, 4, Closes::Yes, 600, 1e-9},
    {"zwerg__plate.dxf", true, 108, 108, Closes::Yes, 5266.4835, 1e-6},
    {"bdlc__drive_gear.dxf", true, 169, 169, Closes::Yes, 1410.8371, 1e-6},
    // 164 R12 polylines; five closed ones repeat their first vertex, so their
    // closing lines have zero length and each becomes a contour of its own
    // (area 0): 46 contours where INDEX counts 41 loops.
    {"redox__redox_rev1-brd.dxf", true, 284, 284, Closes::Yes, 12.7408, 1e-5},
    // 269 vertices; steps shorter than the tolerance (in inches) are skipped.
    {"d2gw__SchlittenBack.dxf", true, 236, 236, Closes::Yes, 2.4278, 1e-4},
    // 186 of the 2222 LINEs are shorter than the tolerance. The stroke outlines
    // are rings only a little wider than the coincidence distance (sqrt(20)
    // times the tolerance, 0.0045), so the rings close over the dropped short
    // pieces and the even-odd area comes out 0.23 % above INDEX's (which
    // chains within 1e-3). Chaining keeps the start tolerance although the
    // kerf offset of the first rings lowers the process-wide one.
    {"crkbd__crkbd-Edge.Cuts.dxf", true, 2036, 2036, Closes::Yes, 128.4186, 3e-3},
    // Touching and overlapping cut-outs: INDEX calls the 5 non-simple
    // components open; the chaining runs through the branch points and closes
    // them. The even-odd area equals INDEX's area of the clean loops.
    {"ai03__plate.dxf", true, 572, 576, Closes::Yes, 32669.4464, 1e-3},
    // All geometry is in BLOCKS (INSERTs are not expanded) and SPLINEs.
    {"crkbd__top-bottom.dxf", true, 0, 144, Closes::Nothing, 0, 0},
    {"d2gw__Bogen_Ellipsen_Polylinien_Block.dxf", true, 0, 7, Closes::Nothing, 0, 0},
    // Lettering strokes on the part's layer.
    {"d2g__Frontplatte_Netzgeraet.DXF", true, 104, 104, Closes::No, 0, 0},
    // Part of the outline is a SPLINE.
    {"redox__RedoxRev2Top_2d.dxf", true, 156, 168, Closes::No, 0, 0},
    {"oscad__ellipse.dxf", true, 0, 0, Closes::Nothing, 0, 0},
    // 17 LWPOLYLINEs with a single vertex: "DXF file format error".
    {"dxfplot__branche.dxf", false, 0, 0, Closes::No, 0, 0},
    // A page rectangle around the plate: even-odd and INDEX's depth signs agree.
    {"iris__plate.dxf", true, 154, 154, Closes::Yes, 3949.4238, 1e-6},
    {"dxfplot__openpath.dxf", true, 3, 3, Closes::No, 0, 0},
    // 22 of the 40 ARCs are seen from below (extrusion 0, 0, -1).
    {"d2gw__Stir_1.dxf", true, 73, 76, Closes::Yes, 6501.3667, 1e-3},
    {"smsk__plate.dxf", true, 788, 788, Closes::Yes, 28129.1882, 1e-3},
    {"oscad__far-out-shape.dxf", true, 22, 22, Closes::Yes, 31.3734, 1e-6},
    {"d2gp__Spanten_sp2_01_2004.dxf", true, 433, 526, Closes::Yes, 7212.5479, 1e-3},
    // Every path ends where it starts only within 1.1e-4.
    {"bdlc__bottom_panel_1.dxf", true, 1960, 1960, Closes::Yes, 383557.7148, 1e-6},
};

int Elements(const TH_Profile& p) { return p.lines_set.length() == 0 ? 0 : p.lines_set[0].length(); }

int OpenChainMessages(const std::string& text) {
  int n = 0;
  for (size_t pos = text.find("DXF file is not a closed curve"); pos != std::string::npos;
       pos = text.find("DXF file is not a closed curve", pos + 1))
    ++n;
  return n;
}

TEST_F(Corpus, EveryFileAsTheSystemReadsIt) {
  int files = 0;
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.file);
    Reset();
    TH_Profile p;
    ASSERT_EQ(p.ReadDXFFile(true, kDir + c.file), c.accepted);
    if (!c.accepted) {
      EXPECT_EQ(error_text::Take(), "\r\nDXF file format error");
      ++files;
      continue;
    }
    EXPECT_EQ(error_text::Get(), "");
    EXPECT_EQ(Elements(p), c.elements);

    TH_Profile real;
    real.lines_set.GenRealRawProfile(false, 0, p.lines_set, true, PI / 32);
    const int open = OpenChainMessages(error_text::Take());
    if (c.closes == Closes::Yes) {
      EXPECT_EQ(open, 0);
      ASSERT_GT(real.lines_set.length(), 0);
      EXPECT_NEAR(real.GetArea(), c.area, c.area * c.rel_tol);
      // As a run prepares it (the engine's angle), the strip sweep gives the
      // very bits of the plain strip-by-strip pass.
      SetTolerance(DEFAULT_TOLERANCE);
      TH_Profile run;
      run.lines_set.GenRealRawProfile(false, 2, p.lines_set, true);
      EXPECT_EQ(run.GetArea(), PlainArea(run));
    } else if (c.closes == Closes::Nothing) {
      EXPECT_EQ(open, 0);
      EXPECT_EQ(real.lines_set.length(), 0);
    } else {
      EXPECT_GT(open, 0);
    }
    ++files;
  }
  EXPECT_EQ(files, 29);
}

TEST_F(Corpus, BlocksSectionsWhenAllowed) {
  b_ignore_blocks_sections.store(false);
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.file);
    error_text::Clear();
    TH_Profile p;
    ASSERT_EQ(p.ReadDXFFile(true, kDir + c.file), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(Elements(p), c.elements_blocks);
    }
  }
}

}  // namespace

namespace {

// The small hand-written files of the dialects the reader mends: every one
// must close, with the area of its true outline.
TEST_F(Corpus, HandWrittenDialects) {
  struct Case {
    const char* file;
    bool blocks;
    int contours;
    double area;
  };
  const std::vector<Case> cases = {
      // Closed by the POLYLINE header; every VERTEX carries flags 0.
      {"r12_closed_polyline.dxf", false, 1, 200 + 50 * PI},
      // Flags 129: closed, with linetype generation; rounded corners by bulges.
      {"lwpolyline_bulges.dxf", false, 2, 1100 + 9 * PI},
      // One end arc is written seen from below.
      {"mirrored_arc.dxf", false, 1, 200 + 25 * PI},
      {"blocks_and_insert.dxf", false, 1, 24},
      {"blocks_and_insert.dxf", true, 2, 124},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Reset();
    b_ignore_blocks_sections.store(!c.blocks);
    TH_Profile p;
    ASSERT_TRUE(p.ReadDXFFile(false, TESSOR_FIXTURE_DIR "/dxf/" + std::string(c.file)));
    TH_Profile real;
    real.lines_set.GenRealRawProfile(false, 0, p.lines_set, true, PI / 32);
    EXPECT_EQ(error_text::Get(), "");
    EXPECT_EQ(real.lines_set.length(), c.contours);
    EXPECT_NEAR(real.GetArea(), c.area, c.area * 1e-3);
  }
}

}  // namespace
