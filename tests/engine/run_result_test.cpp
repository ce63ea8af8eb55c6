// The result object: what MakeRunResult takes from a project and the
// figures it works out per material.
#include "engine/run_result.h"

#include "engine_test_util.h"

namespace {

class RunResultTest : public EngineTest {};

// Steel: a 100 x 100 panel (stock 1, cost 4) cut twice with a 50 x 20
// part (one of 10 wanted) with a 10 x 10 hole; alu: a 40 x 40 panel once,
// empty, while its part (3 wanted) is placed nowhere.
TH_Project TwoMaterials() {
  TH_Project p;
  p.option.blade_width = 2;
  TH_Profile steel = RawProfile("S", {Rect(0, 0, 100, 100)}, "steel");
  steel.cost = 4;
  TH_Profile alu = RawProfile("L", {Rect(0, 0, 40, 40)}, "alu");
  TH_Profile part = RawProfile("P", {Rect(0, 0, 50, 20), Rect(5, 5, 15, 15)}, "steel");
  part.Num = 10;
  TH_Profile washer = RawProfile("W", {Rect(0, 0, 5, 5)}, "alu");
  washer.Num = 3;
  p.raw_sheets.profiles = {steel, alu};
  p.raw_parts.profiles = {part, washer};
  p.sheets.profiles = {Prepare(steel, true), Prepare(alu, true)};
  p.parts.profiles = {Prepare(part, false), Prepare(washer, false)};
  TH_Layout cut = PanelLayout(p.sheets[0]);
  cut.container_profile.Num = 2;
  cut.AddProfile(Moved(p.parts[0], 10, 10));
  p.BestResult.AddNewScheme(cut);
  TH_Layout empty = PanelLayout(p.sheets[1]);
  empty.container_profile.Num = 1;
  p.BestResult.AddNewScheme(empty);
  return p;
}

TEST_F(RunResultTest, FiguresPerMaterial) {
  TH_Project project = TwoMaterials();
  project.context.tolerance = 0.0005;
  project.Log().AppendRaw("before");
  const TRunResult r = MakeRunResult(project);
  // The result keeps the run's tolerance; measuring the outlines leaves the
  // run's tolerance and its messages alone.
  EXPECT_EQ(r.tolerance, 0.0005);
  EXPECT_EQ(project.context.tolerance, 0.0005);
  EXPECT_EQ(project.Log().Text(), "before");

  ASSERT_EQ(r.layouts.length(), 2);
  EXPECT_EQ(r.options.blade_width, 2);
  EXPECT_EQ(r.PartOrder(), (std::vector<std::string>{"P", "W"}));
  EXPECT_EQ(r.sheets_used, 3);
  EXPECT_EQ(r.parts_placed, 2);
  EXPECT_EQ(r.parts_wanted, 13);
  ASSERT_EQ(r.materials.size(), 2u);
  const TMaterialFigures& steel = r.materials[0];
  EXPECT_EQ(steel.material, "steel");
  EXPECT_EQ(steel.sheets, 2);
  EXPECT_NEAR(steel.Utilisation(), (1000.0 - 100) / 10000, 1e-12);  // the hole is not part of the part
  EXPECT_EQ(steel.cost, 8);
  EXPECT_EQ(steel.parts_not_placed, 8);
  EXPECT_EQ(steel.beyond_stock, 1);
  const TMaterialFigures& alu = r.materials[1];
  EXPECT_EQ(alu.sheets, 1);
  EXPECT_EQ(alu.Utilisation(), 0);
  EXPECT_EQ(alu.parts_not_placed, 3);
  ASSERT_EQ(r.shortfall.parts.size(), 2u);
  ASSERT_EQ(r.shortfall.panels.size(), 1u);
  EXPECT_EQ(r.shortfall.panels[0].label, "S");
}

// The result owns its layouts: later work on the project changes nothing
// in it, and its figures follow its own edits once refreshed.
TEST_F(RunResultTest, OwnsItsLayoutsAndRefreshesItsFigures) {
  TH_Project project = TwoMaterials();
  TRunResult r = MakeRunResult(project);
  project.BestResult.Removeall();
  project.raw_parts.RemoveAll();
  ASSERT_EQ(r.layouts.length(), 2);
  r.layouts[0]->container_profile.Num = 1;
  r.layouts.Delete_scheme_at(1);
  RefreshFigures(r);
  EXPECT_EQ(r.sheets_used, 1);
  ASSERT_EQ(r.materials.size(), 1u);
  EXPECT_EQ(r.materials[0].parts_not_placed, 9);
  EXPECT_TRUE(r.shortfall.panels.empty());
  ASSERT_EQ(r.shortfall.parts.size(), 2u);
  EXPECT_EQ(r.shortfall.parts[1].wanted, 3);
}

}  // namespace

// Arcs are measured as drawn, not as the engine's tangent pieces: a disc of
// radius 10 with a bore of radius 4 (two whole circles in one drawing) on a
// 100 x 100 panel, the same figures for the layout and for the material.
TEST_F(RunResultTest, FiguresMeasureArcsAsDrawn) {
  auto circle = [](double r) {
    TH_ATOM a;
    a.line_type = SHAPE_ARC;
    a.pt1 = a.pt2 = TH_XPOINT{50 + r, 50};
    a.pt_ori1 = TH_XPOINT{50, 50};
    a.radius1 = r;
    return a;
  };
  TH_Profile disc = RawProfile("D", {}, "steel");
  disc.lines_set.polys.clear();
  TH_1Poly drawing;
  drawing.AddLine(circle(10));
  drawing.AddLine(circle(4));
  disc.lines_set.AddPoly(drawing);
  TH_Project p;
  p.raw_sheets.Add(RawProfile("S", {Rect(0, 0, 100, 100)}, "steel"));
  p.raw_parts.Add(disc);
  TH_Layout layout = PanelLayout(Prepare(p.raw_sheets[0], true));
  layout.AddProfile(Prepare(disc, false));
  p.BestResult.AddNewScheme(layout);
  const TRunResult r = MakeRunResult(p);
  ASSERT_EQ(r.layout_figures.size(), 1u);
  const TLayoutFigures& f = r.layout_figures[0];
  EXPECT_NEAR(f.parts_area, PI * (100 - 16), 1e-9);
  EXPECT_NEAR(f.sheet_area, 10000, 1e-9);
  EXPECT_EQ(f.parts, 1);
  EXPECT_EQ(f.sheets, 1);
  EXPECT_EQ(r.materials[0].parts_area, f.parts_area);
}
