// The improvement phase: plans compared by the selection's order, the same
// plan whatever the thread count, never a worse plan than the method's, and
// the time limit and a stop request keep the best complete plan.
#include <atomic>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "engine/improve.h"
#include "engine_test_util.h"
#include "support/bench_instance.h"

namespace {

// Everything the export reads of a result, bit for bit.
std::string Describe(const TH_Schemes& result) {
  std::string out;
  auto bits = [](double v) { return IntToStr(static_cast<long long>(std::bit_cast<std::uint64_t>(v) >> 1)); };
  for (const auto& l : result.schemes) {
    out += l->container_profile.GUID + " x" + IntToStr(l->container_profile.Num) + "\n";
    for (const TH_Profile& p : l->profiles.profiles) {
      out += "  " + p.GUID;
      for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) out += " " + bits(p.my_matrix.M[r][c]);
      }
      out += "\n";
    }
  }
  return out;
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
    error_text::Clear();
    Run r;
    r.message = project.GetSolution(-1, false, sheets, parts, o);
    r.plan = Describe(project.BestResult);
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
  EXPECT_EQ(one.message, two.message);
  EXPECT_LT(one.figures.sheets, method.figures.sheets);
  // Ended by the list of units, not by the time: nothing to say.
  EXPECT_EQ(one.message.find("Search"), std::string::npos) << one.message;
}

TEST_F(Improve, TimeLimitKeepsTheBestPlanAndSaysSo) {
  const Run method = Solve("jakobs1", Options(0, 0, 1));
  const Run cut = Solve("jakobs1", Options(1e-6, 0, 2));
  EXPECT_EQ(cut.plan, method.plan);
  EXPECT_NE(cut.message.find("Search time reached: the best plan found in"), std::string::npos) << cut.message;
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
    const Run method = Solve("jakobs1", Options(0, 0, 1));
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

}  // namespace
