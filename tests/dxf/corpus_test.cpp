// The DXF reader against real files from many CAD programs (the shared
// corpus, with expected figures computed independently in its INDEX.md).
//
// Each file is read as the tabs read it, then chained as a run prepares a
// profile (the engine's angle, blade width 0); the even-odd area is measured
// with every arc taken as its true circle (MeasureAsRun), so that it compares
// with INDEX's figures, which follow the true curves.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "dxf/dxfcheck.h"
#include "dxf/dxfread.h"
#include "model/model_test_util.h"
#include "model/profile.h"

namespace {

class Corpus : public ModelTest {};

const std::string kDir = TESSOR_SHARED_DIR "/corpus/dxf/";

// The corpus lies in the shared folder beside the clone; a clone on its own
// runs without it, and its tests say so instead of failing.
#define SKIP_WITHOUT_SHARED_CORPUS()                                                             \
  if (!std::filesystem::is_directory(kDir))                                                      \
  GTEST_SKIP() << "the shared DXF corpus is not beside the clone (" << kDir << "): not checked"

struct FileCase {
  const char* file;
  int elements;         // read with the BLOCKS sections skipped
  int elements_blocks;  // read with them
  bool closes;          // every element ends up in a closed contour
  int loops;            // closed contours
  double area;          // expected even-odd area (INDEX.md), when it closes
  double rel_tol;       // relative tolerance of the area
};

// Areas and loops: INDEX.md, with SPLINE/ELLIPSE flattened and INSERTs
// expanded where it gives those figures. Element counts: the subset entities,
// a polyline counting its segments (LINEs shorter than the tolerance in both
// directions give none); curves count the lines and arcs that replace them.
const std::vector<FileCase> kFiles = {
    {"voron2__250_Deck_Panel.dxf", 65, 65, true, 6, 132332.8855, 1e-3},
    {"voron2__Back_Panel_250.DXF", 16, 16, true, 1, 148811.5664, 1e-3},
    {"ttop__base_disk.DXF", 35, 35, true, 35, 63485.689, 1e-3},
    // The tenth loop is a SPLINE (INDEX: 3625.5711 with it).
    {"d2gp__Wiele.DXF", 125, 125, true, 10, 3625.5711, 1e-3},
    {"penguin__test_part.dxf", 9, 9, true, 6, 7725.5988, 1e-3},
    {"spoti__edge-cuts.dxf", 10, 10, true, 3, 1481.1894, 1e-3},
    {"gunmetal__plate.dxf", 49, 65, true, 13, 3958.624, 1e-3},
    // Construction lines on frozen layers are read as well (layers are not filtered).
    {"nema34__plate.dxf", 34, 50, false, 12, 0, 0},
    // The thread arc is open.
    {"qcad__M4_DIN934_t.dxf", 9, 9, false, 3, 0, 0},
    {"qcad__rect.dxf", 4, 4, true, 1, 600, 1e-9},
    {"zwerg__plate.dxf", 108, 108, true, 26, 5266.4835, 1e-6},
    {"bdlc__drive_gear.dxf", 169, 169, true, 2, 1410.8371, 1e-6},
    // 164 R12 polylines; five closed ones repeat their first vertex, so their
    // closing lines have zero length and each becomes a contour of its own
    // (area 0): 46 contours where INDEX counts 41 loops.
    {"redox__redox_rev1-brd.dxf", 284, 284, true, 46, 12.7408, 1e-5},
    // 269 vertices; steps shorter than the tolerance (in inches) are skipped.
    {"d2gw__SchlittenBack.dxf", 236, 236, true, 1, 2.4278, 1e-4},
    // 186 of the 2222 LINEs are shorter than the tolerance. The stroke outlines
    // are rings only a little wider than the coincidence distance (sqrt(20)
    // times the tolerance, 0.0045), and the rings close over the dropped short
    // pieces. Chaining keeps the start tolerance although the kerf offset of
    // the first rings lowers the process-wide one.
    {"crkbd__crkbd-Edge.Cuts.dxf", 2036, 2036, true, 86, 128.4186, 1e-3},
    // Touching and overlapping cut-outs: INDEX calls the 5 non-simple
    // components open; the chaining runs through the branch points and closes
    // them. The even-odd area equals INDEX's area of the clean loops.
    {"ai03__plate.dxf", 572, 576, true, 59, 32669.4464, 1e-3},
    // The geometry lives in blocks placed by 60 INSERTs (nested, scaled),
    // the plate outlines are SPLINEs (INDEX: 68 loops, 39.4714 with both).
    {"crkbd__top-bottom.dxf", 554, 554, true, 68, 39.4714, 1e-3},
    // All in nested, rotated blocks: arcs, lines, polylines and partial
    // ellipses, which stay open. INDEX's "15 loops, 41906.1777" leaves out the
    // entities that its library cannot copy out of their blocks (they carry
    // a writer's extension data); scripts/dxf_figures.py, which keeps them,
    // finds 30 open ends, as DescribeOutlineProblem does (below). Read as
    // its parts, it is 60 parts with the ellipses set aside (dxf_parts_test).
    {"d2gw__Bogen_Ellipsen_Polylinien_Block.dxf", 990, 990, false, 44, 0, 0},
    // Lettering strokes on the part's layer.
    {"d2g__Frontplatte_Netzgeraet.DXF", 104, 104, false, 8, 0, 0},
    // Part of the outline is a SPLINE (INDEX: 41 loops, 11881.3714 with it).
    {"redox__RedoxRev2Top_2d.dxf", 210, 222, true, 41, 11881.3714, 1e-3},
    // A full ELLIPSE 200 x 100 (INDEX: 15707.7885 from chords; pi 5000 = 15707.963).
    {"oscad__ellipse.dxf", 92, 92, true, 1, 15707.7885, 1e-3},
    // 179 SPLINEs and 8 open polylines; 17 polylines of a single vertex are
    // points, which give nothing (INDEX: 17 loops, 84.6143 with the splines).
    {"dxfplot__branche.dxf", 1212, 1212, true, 17, 84.6143, 1e-3},
    // A page rectangle around the plate: even-odd and INDEX's depth signs agree.
    {"iris__plate.dxf", 154, 154, true, 12, 3949.4238, 1e-6},
    {"dxfplot__openpath.dxf", 3, 3, false, 0, 0, 0},
    // 22 of the 40 ARCs are seen from below (extrusion 0, 0, -1).
    {"d2gw__Stir_1.dxf", 73, 76, true, 14, 6501.3667, 1e-3},
    {"smsk__plate.dxf", 788, 788, true, 99, 28129.1882, 1e-3},
    {"oscad__far-out-shape.dxf", 22, 22, true, 1, 31.3734, 1e-6},
    {"d2gp__Spanten_sp2_01_2004.dxf", 433, 526, true, 42, 7212.5479, 1e-3},
    // Every path ends where it starts only within 1.1e-4.
    {"bdlc__bottom_panel_1.dxf", 1960, 1960, true, 63, 383557.7148, 1e-6},
};

int Elements(const TH_Profile& p) { return p.lines_set.length() == 0 ? 0 : p.lines_set[0].length(); }

TEST_F(Corpus, EveryFileAsTheSystemReadsIt) {
  SKIP_WITHOUT_SHARED_CORPUS();
  int files = 0;
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.file);
    ctx.log.Clear();
    ctx.tol = DEFAULT_TOLERANCE;
    ctx.dxf_read = TDxfReadSettings{};
    TH_Profile p;
    ASSERT_TRUE(ReadDXFFile(p, true, kDir + c.file, ctx.dxf_read, &ctx.log)) << ctx.log.Text();
    EXPECT_EQ(ctx.log.Text(), "");
    EXPECT_EQ(Elements(p), c.elements);

    const Measured m = MeasureAsRun(p);
    EXPECT_EQ(m.loops, c.loops);
    EXPECT_EQ(DescribeOutlineProblem(p.lines_set).empty(), c.closes) << DescribeOutlineProblem(p.lines_set);
    if (c.closes) {
      EXPECT_EQ(m.open, 0);
      EXPECT_NEAR(m.area, c.area, c.area * c.rel_tol);
      // As a run prepares it, the strip sweep gives the very bits of the
      // plain strip-by-strip pass.
      TH_Profile run;
      double tol = ctx.tol;
      run.lines_set.GenRealRawProfile(false, 2, p.lines_set, true, ENGINE_TANGENT_ANGLE, tol, &ctx.log);
      ctx.tol = tol;
      EXPECT_EQ(run.GetArea(ctx.tol), PlainArea(run, ctx.tol));
    } else {
      EXPECT_GT(m.open, 0);
    }
    ++files;
  }
  EXPECT_EQ(files, 29);
}

TEST_F(Corpus, BlocksSectionsWhenAllowed) {
  SKIP_WITHOUT_SHARED_CORPUS();
  ctx.dxf_read.ignore_blocks_sections = false;
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.file);
    ctx.log.Clear();
    TH_Profile p;
    ASSERT_TRUE(ReadDXFFile(p, true, kDir + c.file, ctx.dxf_read, &ctx.log));
    EXPECT_EQ(Elements(p), c.elements_blocks);
  }
}

// The drawing whose expansion the corpus index does not give in full: its
// open ends and the total length of its elements against the figures of
// scripts/dxf_figures.py (ezdxf), which expands every block.
TEST_F(Corpus, NestedRotatedBlocksAgainstAnIndependentExpansion) {
  SKIP_WITHOUT_SHARED_CORPUS();
  TH_Profile p;
  ASSERT_TRUE(ReadDXFFile(p, true, kDir + "d2gw__Bogen_Ellipsen_Polylinien_Block.dxf", ctx.dxf_read, &ctx.log));
  EXPECT_EQ(DescribeOutlineProblem(p.lines_set), "does not close: 30 open ends, the first at (51.1878, -77.8462)");
  EXPECT_NEAR(TotalLength(p.lines_set[0]), 11452.5296, 11452.5296 * 1e-4);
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
      // The block's square is placed by the INSERT; with BLOCKS sections read,
      // a block that a reference places is not read a second time.
      {"blocks_and_insert.dxf", false, 2, 124},
      {"blocks_and_insert.dxf", true, 2, 124},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ctx.log.Clear();
    ctx.tol = DEFAULT_TOLERANCE;
    ctx.dxf_read = TDxfReadSettings{};
    ctx.dxf_read.ignore_blocks_sections = !c.blocks;
    TH_Profile p;
    ASSERT_TRUE(ReadDXFFile(p, false, TESSOR_FIXTURE_DIR "/dxf/" + std::string(c.file), ctx.dxf_read, &ctx.log));
    TH_Profile real;
    double tol = ctx.tol;
    real.lines_set.GenRealRawProfile(false, 0, p.lines_set, true, PI / 32, tol, &ctx.log);
    ctx.tol = tol;
    EXPECT_EQ(ctx.log.Text(), "");
    EXPECT_EQ(real.lines_set.length(), c.contours);
    EXPECT_NEAR(real.GetArea(ctx.tol), c.area, c.area * 1e-3);
  }
}

}  // namespace
