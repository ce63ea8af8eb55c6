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
  const TH_Project project = TwoMaterials();
  SetTolerance(0.0005);
  error_text::AppendRaw("before");
  const TRunResult r = MakeRunResult(project);
  // Measuring the outlines leaves the tolerance and the messages alone.
  EXPECT_EQ(Tol(), 0.0005);
  EXPECT_EQ(error_text::Get(), "before");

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
