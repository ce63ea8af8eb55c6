// The improvement phase: plans compared by the selection's order, the same
// plan whatever the thread count, never a worse plan than the method's, and
// the time limit and a stop request keep the best complete plan.
#include <atomic>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>

#include "engine/improve/phase.h"
#include "engine/sheet_score.h"
#include "engine/engine_shapes.h"
#include "engine/engine_test_util.h"
#include "support/bench_instance.h"

namespace {

// A run's message less the time at which the plan kept was found, the one
// thing in it that differs from run to run.
std::string Timeless(const std::string& message) {
  return std::regex_replace(message, std::regex("found in [0-9.]+ s"), "found in");
}

class Improve : public EngineTest {
 protected:
  struct Run {
    std::string message;
    std::string plan;
    TH_PlanFigures figures;
  };

  static Run Solve(const std::string& instance, const TH_Options& o, TH_Project& project) {
    const std::string dir = std::string(TESSOR_INSTANCE_DIR) + "/" + instance;
    TH_Profiles sheets;
    TH_Profiles parts;
    std::string error;
    EXPECT_TRUE(bench_instance::LoadList(dir, "raw_panels.csv", true, sheets, error)) << error;
    EXPECT_TRUE(bench_instance::LoadList(dir, "profiles.csv", false, parts, error)) << error;
    Run r;
    r.message = RunText(project, -1, false, sheets, parts, o);
    r.plan = DescribePlacements(project.BestResult);
    r.figures = MeasurePlan(project.BestResult, TH_numbers());
    return r;
  }
  static Run Solve(const std::string& instance, const TH_Options& o) {
    TH_Project project;
    return Solve(instance, o, project);
  }
  static TH_Options Options(double seconds, int units, int threads) {
    TH_Options o;
    o.order_optimize = true;
    o.search_seconds = seconds;
    o.search_units = units;
    o.threads = threads;
    return o;
  }
};

TEST_F(Improve, PlansRankByStockThenCostOrSheetsThenUtilisation) {
  struct Case {
    TH_PlanFigures a, b;
    bool cost;
    bool a_better;
    bool b_better;
  };
  const Case cases[] = {
      {{4, 0, 4, 0.7}, {5, 0, 5, 0.6}, false, true, false},   // fewer sheets
      {{5, 0, 5, 0.7}, {5, 0, 5, 0.6}, false, true, false},   // same sheets, higher utilisation
      {{5, 0, 5, 0.6}, {5, 0, 5, 0.6}, false, false, false},  // equal: neither replaces the other
      {{4, 1, 4, 0.9}, {5, 0, 5, 0.6}, false, false, true},   // beyond stock counts first
      {{5, 0, 3, 0.6}, {4, 0, 4, 0.7}, true, true, false},    // with cost: the cheaper plan
      {{5, 0, 3, 0.6}, {4, 0, 4, 0.7}, false, false, true},   // without cost: the fewer sheets
      {{5, 0, 5, 0.6 + 1e-12}, {5, 0, 5, 0.6}, false, false, false},  // rounding is no improvement
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BetterPlan(c.a, c.b, c.cost), c.a_better) << c.a.sheets << " " << c.a.utilisation;
    EXPECT_EQ(BetterPlan(c.b, c.a, c.cost), c.b_better) << c.b.sheets << " " << c.b.utilisation;
  }
}

// The units' results are taken in unit order, so neither the thread count
// nor a second run changes the plan; and the phase saves a sheet here.
TEST_F(Improve, SamePlanOnOneAndTwoThreadsAndNeverWorse) {
  const Run method = Solve("trousers", Options(0, 0, 1));
  const Run one = Solve("trousers", Options(1000, 4, 1));
  const Run two = Solve("trousers", Options(1000, 4, 2));
  const Run again = Solve("trousers", Options(1000, 4, 2));
  EXPECT_EQ(one.plan, two.plan);
  EXPECT_EQ(two.plan, again.plan);
  EXPECT_EQ(Timeless(one.message), Timeless(two.message));
  EXPECT_LT(one.figures.sheets, method.figures.sheets);
  // Ended by its budget of units, as a phase that ends by itself: when and
  // by which unit the plan kept was found.
  EXPECT_NE(one.message.find("Search finished: the best plan found in "), std::string::npos) << one.message;
  EXPECT_NE(one.message.find(" by work unit "), std::string::npos) << one.message;
  EXPECT_EQ(method.message.find("Search"), std::string::npos) << method.message;
}

TEST_F(Improve, TimeLimitKeepsTheBestPlanAndSaysSo) {
  // The least-filled sheet's compaction searches where the run does; left
  // out here, the plan kept is the method's own.
  TH_Options quick = Options(0, 0, 1);
  quick.compact_last_sheet = false;
  TH_Options cut_short = Options(1e-6, 0, 2);
  cut_short.compact_last_sheet = false;
  const Run method = Solve("jakobs1", quick);
  const Run cut = Solve("jakobs1", cut_short);
  EXPECT_EQ(cut.plan, method.plan);
  EXPECT_NE(cut.message.find("Search time reached: the best plan found in"), std::string::npos) << cut.message;
}

// With the stock as a limit, parts the method left out for want of stock
// are nested on the panels that a better plan of the phase leaves unused:
// on baldacci6 the method uses all fifteen hides and leaves two parts out,
// the phase's plans need fewer hides for the rest.
TEST_F(Improve, PartsLeftOutForWantOfStockGetThePanelsAPlanFrees) {
  TH_Options o = Options(1000, 3, 2);
  o.stock_is_limit = true;
  TH_Project project;
  const Run run = Solve("baldacci6", o, project);
  TH_numbers placed;
  TH_numbers used;
  project.BestResult.Get_used_profiles_and_panels_number(placed, used);
  EXPECT_EQ(placed.GetTotal(), 43) << run.message;
  for (const TH_ID_QTY& e : used.guids_qty) EXPECT_LE(e.quanity, 1);  // each hide once
  EXPECT_EQ(run.message.find("left out"), std::string::npos) << run.message;
}

// A stop while the phase works keeps the best complete plan; a stop before
// any plan exists says so once.
TEST_F(Improve, StopKeepsTheBestCompletePlan) {
  {
    std::atomic<bool> stop{false};
    TH_Project project;
    project.context.stop = &stop;
    project.on_progress = [&stop](const TH_Progress& p) {
      if (p.improving) stop.store(true);
    };
    const Run stopped = Solve("jakobs1", Options(1000, 0, 2), project);
    // A stopped run leaves its last sheet as the plan has it.
    TH_Options uncompacted = Options(0, 0, 1);
    uncompacted.compact_last_sheet = false;
    const Run method = Solve("jakobs1", uncompacted);
    EXPECT_EQ(stopped.plan, method.plan);
    EXPECT_NE(stopped.message.find("Search stopped: the best plan found in"), std::string::npos) << stopped.message;
  }
  {
    std::atomic<bool> stop{false};
    TH_Project project;
    project.context.stop = &stop;
    project.on_progress = [&stop](const TH_Progress&) { stop.store(true); };
    const Run stopped = Solve("jakobs1", Options(1000, 0, 2), project);
    EXPECT_EQ(stopped.plan, "");
    EXPECT_EQ(stopped.message, "Stopped before a complete plan was found");
  }
}

// Two materials, a blade width and panels of two sizes, with a budget of
// units instead of a time: every kind of unit runs, on one thread and on
// two, and the plan kept is the same, no worse than the method's, complete,
// each part on a panel of its material and the blade width apart.
TEST_F(Improve, UnitsKeepMaterialsBladeWidthAndStockWhateverTheThreads) {
  TH_Profiles sheets;
  TH_Profiles parts;
  auto add = [](TH_Profiles& list, const std::string& label, const std::vector<Ring>& r, int num,
                const std::string& material) {
    TH_Profile p = RawProfile(label, r, material);
    p.Num = num;
    p.bCanMirror = false;
    list.Add(p);
  };
  add(sheets, "steel_big", {Rect(0, 0, 120, 60)}, 2, "steel");
  add(sheets, "steel_small", {Rect(0, 0, 60, 60)}, 2, "steel");
  add(sheets, "wood", {Rect(0, 0, 80, 80)}, 3, "wood");
  add(parts, "plate", {Rect(0, 0, 50, 25)}, 4, "steel");
  add(parts, "wedge", {{Pt(0, 0), Pt(40, 0), Pt(0, 30)}}, 5, "steel");
  add(parts, "strip", {Rect(0, 0, 55, 8)}, 3, "steel");
  add(parts, "board", {Rect(0, 0, 35, 35)}, 5, "wood");
  add(parts, "ell", {{Pt(0, 0), Pt(30, 0), Pt(30, 10), Pt(10, 10), Pt(10, 30), Pt(0, 30)}}, 4, "wood");
  const double blade = 2;

  auto solve = [&](double seconds, int units, int threads, TH_Project& project) {
    TH_Options o = Options(seconds, units, threads);
    o.blade_width = blade;
    TH_Profiles s(sheets);
    TH_Profiles p(parts);
    Run r;
    r.message = RunText(project, -1, false, s, p, o);
    r.plan = DescribePlacements(project.BestResult);
    r.figures = MeasurePlan(project.BestResult, TH_numbers());
    return r;
  };
  TH_Project method_project;
  const Run method = solve(0, 0, 1, method_project);
  TH_Project one_project;
  const Run one = solve(1000, 12, 1, one_project);
  TH_Project two_project;
  const Run two = solve(1000, 12, 2, two_project);
  EXPECT_EQ(one.plan, two.plan);
  EXPECT_EQ(Timeless(one.message), Timeless(two.message));
  EXPECT_FALSE(BetterPlan(method.figures, one.figures, false));

  const TH_Schemes& result = two_project.BestResult;
  const bench_instance::Check check = bench_instance::CheckResult(result, sheets, parts, 1e-6);
  for (const std::string& f : check.faults) ADD_FAILURE() << f;
  const std::map<std::string, int> wanted = {{"plate", 4}, {"wedge", 5}, {"strip", 3}, {"board", 5}, {"ell", 4}};
  EXPECT_EQ(check.cut, wanted);
  std::map<std::string, int> used;
  for (const auto& l : result.schemes) {
    used[l->container_profile.GUID] += l->container_profile.Num;
    std::vector<poly_check::Shape> placed;
    for (const TH_Profile& p : l->profiles.profiles) {
      EXPECT_EQ(parts.Get_with_guid(p.GUID)->Material_type, l->container_profile.Material_type) << p.GUID;
      placed.push_back(bench_instance::Placed(bench_instance::RawShape(*parts.Get_with_guid(p.GUID)), p.my_matrix));
    }
    for (size_t i = 0; i < placed.size(); ++i) {
      for (size_t j = i + 1; j < placed.size(); ++j) EXPECT_GE(Gap(placed[i], placed[j]), blade - 1e-6);
    }
  }
  // Within the stock: the method needs no panel beyond it either.
  for (const auto& [panel, n] : used) EXPECT_LE(n, sheets.Get_with_guid(panel)->Num) << panel;
}

// A plan of `sheets` sheets of one panel (area 100), each holding `placed`.
TH_Schemes PlanOf(int sheets, double placed) {
  TH_Layout l;
  l.container_profile.GUID = "P";
  l.container_profile.Area = 100;
  l.container_profile.Num = sheets;
  TH_Profile p;
  p.Area = placed;
  l.profiles.Add(p);
  TH_Schemes plan;
  plan.AddNewScheme(l);
  return plan;
}

// A unit that throws ends the phase at its turn, on one thread and on
// several: the better plan found before it is kept, none after it, and the
// run's message names the unit and its failure.
TEST(ImprovePhase, AFailingUnitEndsThePhaseAndIsReported) {
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    std::vector<TH_MaterialPlan> plans(1);
    plans[0].material = "M";
    plans[0].stock.assing_Item("P", 9);
    plans[0].plan = PlanOf(3, 50);
    TPhaseSettings settings;
    settings.units = 8;
    settings.threads = threads;
    settings.start = std::chrono::steady_clock::now();
    settings.deadline = settings.start + std::chrono::hours(1);
    const TUnitRunner run = [](const TUnitTask& t) {
      if (t.unit == 3) throw std::runtime_error("no room");
      TH_UnitResult r;
      r.complete = true;
      r.plan = t.unit == 0 ? t.method_plan : PlanOf(t.unit == 2 ? 2 : 1, t.unit == 2 ? 75 : 99);
      if (t.unit == 1) r.plan = PlanOf(3, 60);  // better by utilisation
      return r;
    };
    TH_SearchOutcome outcome;
    ImprovePlans(plans, settings, run, outcome);
    EXPECT_EQ(plans[0].found_by, 2);
    EXPECT_EQ(MeasurePlan(plans[0].plan, plans[0].stock).sheets, 2);
    EXPECT_EQ(outcome.failed_unit, 3);
    EXPECT_EQ(outcome.failure, "no room");
    const std::string text = SearchOutcomeText(outcome, '.');
    EXPECT_EQ(Timeless(text), "Search ended: work unit 3 failed (no room); the best plan found in by work unit 2 was kept")
        << text;
  }
}

}  // namespace

namespace {

// A plan of `sheets` layouts of panel P (area 100 each, each cut once), the
// first placing the parts of `placed`, by GUID, with the area given.
TH_Schemes PlanPlacing(int sheets, double area, const std::map<std::string, int>& placed) {
  TH_Schemes plan = PlanOf(1, area);
  for (const auto& [guid, qty] : placed) plan[0]->numbers.assing_Item(guid, qty);
  for (int i = 1; i < sheets; ++i) plan.AppendSchemes(PlanOf(1, area));
  return plan;
}

// With the stock as a limit and parts the method left out for want of
// stock, the units are also given every wanted part; the plan placing the
// most of them (then the better figures) is kept aside as the fuller plan,
// and the best plan is the one of the best figures among those placing at
// least the method's parts. Without the limit there is no fuller plan.
TEST(ImprovePhase, WithStockAsALimitAPlanOfMorePartsWinsFirst) {
  for (const bool limit : {true, false}) {
    SCOPED_TRACE(limit);
    std::vector<TH_MaterialPlan> plans(1);
    plans[0].material = "M";
    plans[0].stock.assing_Item("P", 9);
    plans[0].parts.assing_Item("X", 2);
    plans[0].parts.assing_Item("Y", 3);
    plans[0].plan = PlanPlacing(2, 60, {{"Y", 3}});
    TPhaseSettings settings;
    settings.units = 5;
    settings.threads = 1;
    settings.stock_is_limit = limit;
    settings.start = std::chrono::steady_clock::now();
    settings.deadline = settings.start + std::chrono::hours(1);
    std::vector<int> all_wanted_x;
    const TUnitRunner run = [&](const TUnitTask& t) {
      all_wanted_x.push_back(t.all_wanted ? t.all_wanted->Quantity("X") : -1);
      EXPECT_EQ(t.wanted.Quantity("X"), 0);  // every unit must place what the method placed
      TH_UnitResult r;
      r.complete = true;
      switch (t.unit) {
        case 0: r.plan = t.method_plan; break;
        case 1: r.plan = PlanPlacing(4, 60, {{"X", 2}, {"Y", 3}}); break;  // all parts, more sheets
        case 2: r.plan = PlanPlacing(3, 60, {{"X", 2}, {"Y", 3}}); break;  // as many, fewer sheets
        case 3: r.plan = PlanPlacing(1, 60, {{"X", 1}, {"Y", 3}}); break;  // fewer parts, one sheet
        default: r.plan = PlanPlacing(1, 60, {{"Y", 3}}); break;           // the method's parts, one sheet
      }
      return r;
    };
    TH_SearchOutcome outcome;
    ImprovePlans(plans, settings, run, outcome);
    EXPECT_EQ(all_wanted_x, std::vector<int>(5, limit ? 2 : -1));
    EXPECT_EQ(plans[0].found_by, 3);
    EXPECT_EQ(MeasurePlan(plans[0].plan, plans[0].stock).sheets, 1);
    EXPECT_EQ(plans[0].fuller_found_by, limit ? 2 : 0);
    EXPECT_EQ(MeasurePlan(plans[0].fuller_plan, plans[0].stock).sheets, limit ? 3 : 0);
  }
}

}  // namespace
