#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/captions.h"
#include "engine_test_util.h"
#include "support/bench_instance.h"

namespace {

class Driver : public EngineTest {
 protected:
  TH_Project project;
  TH_Profiles sheets;
  TH_Profiles parts;
  TH_Options options;

  void SetUp() override {
    EngineTest::SetUp();
    options.order_optimize = true;
  }
  // Table entries as the loaders leave them: raw outlines, a GUID, a quantity.
  void AddSheet(const std::string& guid, const Ring& r, int num, const std::string& material = "M") {
    TH_Profile p = RawProfile(guid, {r}, material);
    p.Num = num;
    sheets.Add(p);
  }
  void AddPart(const std::string& guid, const Ring& r, int num, const std::string& material = "M") {
    TH_Profile p = RawProfile(guid, {r}, material);
    p.Num = num;
    p.bCanMirror = false;
    parts.Add(p);
  }
  std::string Run(int auto_fill = -1) { return RunText(project, auto_fill, false, sheets, parts, options); }
  // How many of each part the result cuts.
  std::map<std::string, int> Cut() const {
    std::map<std::string, int> cut;
    for (const auto& l : project.BestResult.schemes) {
      for (const TH_ID_QTY& e : l->numbers.guids_qty) cut[e.GUID] += e.quanity * l->container_profile.Num;
    }
    return cut;
  }
};

TEST_F(Driver, EmptyTablesAndPreparationOnly) {
  // A run's text holds its own messages only, none from before it.
  project.messages.Append("earlier");
  EXPECT_EQ(Run(), "Raw panels database is empty");
  AddSheet("P", Rect(0, 0, 4, 4), 1);
  EXPECT_EQ(Run(), "Porfiles database is empty");
  EXPECT_EQ(project.sheets.length(), 1);  // the panels were prepared before the parts were looked at

  AddPart("A", Rect(0, 0, 1, 1), 2);
  project.context.tolerance = 0.5;
  EXPECT_EQ(RunText(project, -1, true, sheets, parts, options), "");
  // Reset at the start; the kerf offset may lower it after short elements
  // (to a ten-thousandth of the shortest).
  EXPECT_EQ(project.context.tolerance, 0.0001);
  ASSERT_EQ(project.parts.length(), 1);
  EXPECT_DOUBLE_EQ(project.parts[0].Area, 1.0);
  EXPECT_DOUBLE_EQ(project.parts[0].hold_radius, std::sqrt(2.0) / 2);
  EXPECT_EQ(project.BestResult.length(), 0);
  EXPECT_EQ(project.seeds.length(), 0);
  // The caller's tables stay raw: one pool contour each.
  EXPECT_EQ(parts[0].lines_set.length(), 1);
  EXPECT_FALSE(parts[0].b_sheet);
  EXPECT_TRUE(sheets[0].b_sheet);
}

TEST_F(Driver, TrimmedMaterialsMatchAndOtherMaterialsReport) {
  AddSheet("OAK", Rect(0, 0, 4, 4), 1, "Oak");
  AddSheet("PINE", Rect(0, 0, 4, 4), 1, "Pine ");
  AddPart("A", Rect(0, 0, 1, 1), 3, " Oak");
  EXPECT_EQ(Run(), ModelCaptions().MSG_NOT_ENOUGH_PROFILES);  // nothing wanted of Pine
  EXPECT_EQ(parts[0].Material_type, "Oak");                   // trimmed in the caller's table
  EXPECT_EQ(sheets[1].Material_type, "Pine");
  EXPECT_EQ(project.raw_parts[0].Material_type, "Oak");
  ASSERT_EQ(project.BestResult.length(), 1);
  EXPECT_EQ(project.BestResult[0]->container_profile.GUID, "OAK");
  EXPECT_EQ(Cut()["A"], 3);
  EXPECT_EQ(project.BestResult[0]->profiles.length(), 3);
}

TEST_F(Driver, PanelsWithoutStock) {
  // The big part fits only the panel that has no stock: with order_optimize
  // that panel still receives candidates and the selection uses it.
  AddSheet("EMPTY", Rect(0, 0, 3, 3), 0);
  AddSheet("STOCK", Rect(0, 0, 1, 1), 1);
  AddPart("A", Rect(0, 0, 1, 1), 1);
  AddPart("B", Rect(0, 0, 3, 3), 1);
  EXPECT_EQ(Run(), ModelCaptions().MSG_DEFICIT_RAW_PANELS);
  ASSERT_EQ(project.BestResult.length(), 2);
  EXPECT_EQ(project.BestResult[0]->container_profile.GUID, "STOCK");
  EXPECT_EQ(project.BestResult[1]->container_profile.GUID, "EMPTY");
  EXPECT_EQ(Cut()["B"], 1);

  // Without it that panel is not used, and B is named and left out.
  options.order_optimize = false;
  project.BestResult.Removeall();  // as the shell does before a run
  EXPECT_EQ(Run(), "Part 'B' (M) has no raw panel of that material left in stock: left out");
  ASSERT_EQ(project.BestResult.length(), 1);
  EXPECT_EQ(Cut()["A"], 1);
  EXPECT_EQ(Cut()["B"], 0);
}

TEST_F(Driver, AutoFillCompletesOnlyItsLayout) {
  AddSheet("PA", Rect(0, 0, 4, 1), 1, "A");
  AddSheet("PB", Rect(0, 0, 4, 1), 1, "B");
  AddSheet("PC", Rect(0, 0, 4, 1), 1, "C");
  AddPart("SA", Rect(0, 0, 1, 1), 1, "A");
  AddPart("SB", Rect(0, 0, 1, 1), 1, "B");
  AddPart("SC", Rect(0, 0, 1, 1), 0, "C");
  EXPECT_EQ(Run(), ModelCaptions().MSG_NOT_ENOUGH_PROFILES);  // for C
  ASSERT_EQ(project.BestResult.length(), 2);
  ASSERT_EQ(project.BestResult[1]->container_profile.GUID, "PB");
  const TH_Layout first_before(*project.BestResult[0]);
  const double fill_before = project.BestResult[1]->profiles[0].GetJiaoYanCode();

  parts[1].Num = 3;  // two more of SB wanted
  // The panel of A comes first and has no stock left: its message is
  // appended; C, after the panel completed, is not reached.
  EXPECT_EQ(Run(1), ModelCaptions().MSG_NOT_ENOUGH_RAWPANELS);
  ASSERT_EQ(project.BestResult.length(), 2);
  const TH_Layout& filled = *project.BestResult[1];
  EXPECT_EQ(filled.numbers.Quantity("SB"), 3);
  EXPECT_EQ(filled.profiles.length(), 3);
  EXPECT_EQ(filled.profiles[0].GetJiaoYanCode(), fill_before);  // the profile it held stays in place
  EXPECT_TRUE(project.BestResult[0]->compare(first_before));
  EXPECT_EQ(project.BestResult[0]->profiles[0].GetJiaoYanCode(), first_before.profiles[0].GetJiaoYanCode());
}

TEST_F(Driver, CuttingOrderLeftToRightThenBottomToTop) {
  // A result layout from an earlier run; the run finds nothing more to do
  // and orders the profiles of every result layout. (Elements of at least
  // 10 keep the tolerance at its start value.)
  AddSheet("P", Rect(0, 0, 200, 200), 2);
  AddPart("A", Rect(0, 0, 10, 10), 4);
  const double half = DEFAULT_TOLERANCE / 2;
  TH_Layout old = PanelLayout(Panel("P", {Rect(0, 0, 200, 200)}));
  old.AddProfile(Part("A", {Rect(95, 45, 105, 55)}));                // centre (100, 50)
  old.AddProfile(Part("A", {Rect(95 + half, 20, 105 + half, 30)}));  // centre (100 + tol/2, 25)
  old.AddProfile(Part("A", {Rect(25, 85, 35, 95)}));                 // centre (30, 90)
  old.AddProfile(Part("A", {Rect(135, 5, 145, 15)}));                // centre (140, 10)
  old.container_profile.Num = 1;
  project.BestResult.AddNewScheme(old);
  EXPECT_EQ(Run(), ModelCaptions().MSG_NOT_ENOUGH_PROFILES);
  EXPECT_EQ(project.context.tolerance, DEFAULT_TOLERANCE);
  ASSERT_EQ(project.BestResult.length(), 1);
  const TH_Profiles& p = project.BestResult[0]->profiles;
  ASSERT_EQ(p.length(), 4);
  EXPECT_DOUBLE_EQ(p[0].hold_origin.X, 30);
  EXPECT_DOUBLE_EQ(p[1].hold_origin.Y, 25);  // within the tolerance: the lower one first
  EXPECT_DOUBLE_EQ(p[2].hold_origin.Y, 50);
  EXPECT_DOUBLE_EQ(p[3].hold_origin.X, 140);
}

TEST_F(Driver, StopRequestKeepsWhatFinishedPanelsProduced) {
  // The small panel is the better one; a stop while the run reaches it
  // leaves only the candidates of the first panel.
  AddSheet("BIG", Rect(0, 0, 3, 3), 5);
  AddSheet("SMALL", Rect(0, 0, 1, 1), 5);
  AddPart("S", Rect(0, 0, 1, 1), 2);
  EXPECT_EQ(Run(), "");
  ASSERT_EQ(project.BestResult.length(), 1);
  EXPECT_EQ(project.BestResult[0]->container_profile.GUID, "SMALL");
  EXPECT_EQ(project.BestResult[0]->container_profile.Num, 2);

  project.BestResult.Removeall();
  project.context.stop = &ctx.stop;
  project.on_progress = [this](const TH_Progress& p) {
    if (p.panel_index == 1) ctx.stop.store(true);
  };
  EXPECT_EQ(Run(), "");
  ASSERT_EQ(project.BestResult.length(), 1);
  EXPECT_EQ(project.BestResult[0]->container_profile.GUID, "BIG");
  EXPECT_EQ(Cut()["S"], 2);
}

TEST_F(Driver, ProgressReportsWithoutChangingTheResult) {
  AddSheet("P1", Rect(0, 0, 5, 3), 2, "A");
  AddSheet("P2", Rect(0, 0, 4, 4), 2, "B");
  AddPart("S", {Pt(0, 0), Pt(2, 0), Pt(2, 1), Pt(1, 1), Pt(1, 2), Pt(0, 2)}, 5, "A");
  AddPart("T", Rect(0, 0, 3, 1), 4, "B");
  const std::string plain = Run();
  const TH_Schemes quiet = project.BestResult;

  std::vector<TH_Progress> seen;
  project.BestResult.Removeall();
  project.on_progress = [&](const TH_Progress& p) { seen.push_back(p); };
  EXPECT_EQ(Run(), plain);
  ASSERT_EQ(project.BestResult.length(), quiet.length());
  for (int i = 0; i < quiet.length(); ++i) {
    EXPECT_TRUE(project.BestResult[i]->compare(*quiet[i]));
    EXPECT_EQ(project.BestResult[i]->container_profile.Num, quiet[i]->container_profile.Num);
  }
  ASSERT_FALSE(seen.empty());
  int generations = 0;
  for (const TH_Progress& p : seen) {
    EXPECT_EQ(p.material_count, 2);
    EXPECT_EQ(p.panel_count, 2);
    EXPECT_EQ(p.material, p.material_index == 0 ? "A" : "B");
    EXPECT_EQ(p.panel_index, p.material_index);  // each material has its own panel
    generations = std::max(generations, p.generation);
  }
  EXPECT_GT(generations, 1);
  EXPECT_GT(seen.back().candidates, 0);
  EXPECT_EQ(seen.back().material_index, 1);
}

// Whole runs on benchmark instances, checked by the independent polygon test.
struct InstanceCase {
  const char* name;
  int panel_limit;  // list lines read (-1: all)
  int part_limit;
};

TEST_F(Driver, BenchmarkInstancesGiveValidCompleteResults) {
  const std::vector<InstanceCase> cases = {{"jakobs1", -1, -1}, {"shapes0", -1, -1}, {"baldacci1", 2, 8}};
  for (const InstanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = std::string(TESSOR_INSTANCE_DIR) + "/" + c.name;
    TH_Profiles panels;
    TH_Profiles items;
    std::string error;
    ASSERT_TRUE(bench_instance::LoadList(dir, "raw_panels.csv", true, panels, error, c.panel_limit)) << error;
    ASSERT_TRUE(bench_instance::LoadList(dir, "profiles.csv", false, items, error, c.part_limit)) << error;
    TH_Project run;
    options.speed = 0;
    const std::string message = RunText(run, -1, false, panels, items, options);
    EXPECT_TRUE(message.empty() || message == ModelCaptions().MSG_DEFICIT_RAW_PANELS) << message;
    ASSERT_GT(run.BestResult.length(), 0);

    const bench_instance::Check check = bench_instance::CheckResult(run.BestResult, panels, items, 1e-6);
    for (const std::string& f : check.faults) ADD_FAILURE() << f;
    int asked = 0;
    int cut = 0;
    for (const TH_Profile& p : items.profiles) {
      const int n = check.cut.count(p.GUID) ? check.cut.at(p.GUID) : 0;
      EXPECT_LE(n, p.Num) << p.Name;
      asked += p.Num;
      cut += n;
    }
    int placed = 0;
    for (const auto& l : run.BestResult.schemes) placed += l->profiles.length() * l->container_profile.Num;
    EXPECT_EQ(cut, placed);
    EXPECT_EQ(cut, asked);  // these instances can be cut completely
  }
}

}  // namespace
