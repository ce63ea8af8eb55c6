// The improvement step that moves a sheet to a smaller or cheaper panel of
// its material: which panels it tries and in what order, and whole runs with
// a budget of one work unit, where the method alone leaves the sheet on the
// large panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/improve/smaller_panels.h"
#include "engine/improve/unit.h"
#include "engine/engine_test_util.h"
#include "support/bench_instance.h"

namespace {

class SmallerPanel : public EngineTest {};

TH_Profile Panel(const std::string& guid, const std::string& material, double area, double cost, int num = 1) {
  TH_Profile p;
  p.GUID = guid;
  p.Material_type = material;
  p.Area = area;
  p.cost = cost;
  p.Num = num;
  return p;
}

// Only the figures matter to the choice of panels: a plan of one layout on
// `panel`, cut `cuts` times, whose parts cover `placed`.
TH_Schemes PlanOn(const TH_Profile& panel, int cuts, double placed) {
  TH_Layout l;
  l.container_profile = panel;
  l.container_profile.Num = cuts;
  TH_Profile part;
  part.GUID = "part";
  part.Area = placed;
  l.profiles.Add(part);
  TH_Schemes plan;
  plan.AddNewScheme(l);
  return plan;
}

TEST_F(SmallerPanel, PanelsTriedAreInStockOfTheMaterialAndBetterSmallestOrCheapestFirst) {
  TH_Profiles panels;
  panels.Add(Panel("big", "steel", 6000, 10));
  panels.Add(Panel("wide", "steel", 5000, 7));
  panels.Add(Panel("even", "steel", 4500, 10));  // as dear as big, smaller
  panels.Add(Panel("mid", "steel", 4000, 12));   // smaller, dearer
  panels.Add(Panel("tiny", "steel", 3000, 1));   // less than the placed area
  panels.Add(Panel("oak", "oak", 3500, 1));      // another material
  panels.Add(Panel("gone", "steel", 3600, 2));   // out of stock
  panels.Add(Panel("huge", "steel", 8000, 20));  // larger and dearer
  TH_numbers stock;
  for (const char* g : {"big", "wide", "even", "mid", "tiny", "oak", "huge"}) stock.assing_Item(g, 3);
  auto names = [](const std::vector<const TH_Profile*>& list) {
    std::vector<std::string> out;
    for (const TH_Profile* p : list) out.push_back(p->GUID);
    return out;
  };
  struct Case {
    const char* what;
    int cuts;  // of big, whose stock is 3
    bool cost;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"smaller panels, smallest first", 1, false, {"mid", "even", "wide"}},
      {"cheaper panels, cheapest first; as dear but smaller after", 1, true, {"wide", "even"}},
      // A cut beyond stock is worse than any panel in stock, larger or dearer.
      {"beyond stock: every panel in stock", 4, false, {"mid", "even", "wide", "huge"}},
      {"beyond stock with cost: every panel in stock, cheapest first", 4, true, {"wide", "even", "mid", "huge"}},
  };
  for (const Case& c : cases) {
    const TH_Schemes plan = PlanOn(panels.profiles[0], c.cuts, 3240);
    EXPECT_EQ(names(SmallerPanelsFor(plan, 0, panels, stock, c.cost)), c.expected) << c.what;
  }
  // A panel the plan already uses up is out of stock too.
  TH_Schemes plan = PlanOn(panels.profiles[0], 1, 3240);
  TH_Layout on_mid(*plan[0]);
  on_mid.container_profile = panels.profiles[3];
  on_mid.container_profile.Num = 3;
  plan.AddNewScheme(on_mid);
  EXPECT_EQ(names(SmallerPanelsFor(plan, 0, panels, stock, false)), (std::vector<std::string>{"even", "wide"}));
}

struct PanelRow {
  const char* guid;
  double w, h;
  int stock;
  double cost;
};

// Eight parts of three kinds: the method puts them all on the 100 x 60
// panel (54 %); a search on the 80 x 50 panel holds them too (81 %).
void Job(const std::vector<PanelRow>& rows, int times, TH_Profiles& sheets, TH_Profiles& parts) {
  auto add = [](TH_Profiles& list, const std::string& label, const Ring& r, int num, double cost) {
    TH_Profile p = RawProfile(label, {r}, "steel");
    p.Num = num;
    p.cost = cost;
    p.bCanMirror = false;
    list.Add(p);
  };
  for (const PanelRow& r : rows) add(sheets, r.guid, Rect(0, 0, r.w, r.h), r.stock, r.cost);
  add(parts, "a", Rect(0, 0, 10, 11), 2 * times, 0);
  add(parts, "b", Rect(0, 0, 20, 24), 4 * times, 0);
  add(parts, "c", Rect(0, 0, 35, 9), 2 * times, 0);
}

// With one work unit (the method's plan, then the steps that improve it) on
// one thread and on two: the panels the plan cuts, every part placed, the
// blade width kept, nothing beyond stock.
TEST_F(SmallerPanel, LastSheetMovesToASmallerOrCheaperPanelInStock) {
  struct Case {
    const char* what;
    std::vector<PanelRow> panels;
    int times;
    bool cost;
    std::map<std::string, int> method;
    std::map<std::string, int> improved;
  };
  const Case cases[] = {
      {"smaller panel in stock", {{"big", 100, 60, 3, 10}, {"mid", 80, 50, 2, 12}}, 1, false, {{"big", 1}}, {{"mid", 1}}},
      {"with cost: the cheaper panel", {{"big", 100, 60, 3, 10}, {"mid", 80, 50, 2, 9}}, 1, true, {{"big", 1}}, {{"mid", 1}}},
      {"with cost: not a dearer one", {{"big", 100, 60, 3, 10}, {"mid", 80, 50, 2, 12}}, 1, true, {{"big", 1}}, {{"big", 1}}},
      {"smaller panel out of stock", {{"big", 100, 60, 3, 10}, {"mid", 80, 50, 0, 9}}, 1, false, {{"big", 1}}, {{"big", 1}}},
  };
  const double blade = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TH_Profiles sheets;
    TH_Profiles parts;
    Job(c.panels, c.times, sheets, parts);
    auto solve = [&](int units, int threads, TH_Project& project) {
      TH_Options o;
      o.order_optimize = true;
      o.blade_width = blade;
      o.cost_optimize = c.cost;
      o.search_seconds = units > 0 ? 1000 : 0;
      o.search_units = units;
      o.threads = threads;
      TH_Profiles s(sheets);
      TH_Profiles p(parts);
      RunText(project, -1, false, s, p, o);
      std::map<std::string, int> used;
      for (const auto& l : project.BestResult.schemes) used[l->container_profile.GUID] += l->container_profile.Num;
      return used;
    };
    TH_Project method_project;
    EXPECT_EQ(solve(0, 1, method_project), c.method);
    TH_Project one;
    EXPECT_EQ(solve(1, 1, one), c.improved);
    TH_Project two;
    solve(1, 2, two);
    EXPECT_EQ(DescribePlacements(one.BestResult), DescribePlacements(two.BestResult));

    const TH_Schemes& result = one.BestResult;
    const bench_instance::Check check = bench_instance::CheckResult(result, sheets, parts, 1e-6);
    for (const std::string& f : check.faults) ADD_FAILURE() << f;
    const std::map<std::string, int> wanted = {{"a", 2 * c.times}, {"b", 4 * c.times}, {"c", 2 * c.times}};
    EXPECT_EQ(check.cut, wanted);
    for (const auto& l : result.schemes) {
      EXPECT_LE(l->container_profile.Num, sheets.Get_with_guid(l->container_profile.GUID)->Num);
      std::vector<poly_check::Shape> placed;
      for (const TH_Profile& p : l->profiles.profiles) {
        placed.push_back(bench_instance::Placed(bench_instance::RawShape(*parts.Get_with_guid(p.GUID)), p.my_matrix));
      }
      for (size_t i = 0; i < placed.size(); ++i) {
        for (size_t j = i + 1; j < placed.size(); ++j) EXPECT_GE(Gap(placed[i], placed[j]), blade - 1e-6);
      }
    }
  }
}

// A layout cut twice moves as far as the smaller panel's stock goes: one cut
// (split off after the layout) with one in stock, both with two.
TEST_F(SmallerPanel, ALayoutCutSeveralTimesMovesAsFarAsTheStockGoes) {
  for (int mid_stock : {1, 2}) {
    SCOPED_TRACE(mid_stock);
    TH_Profiles sheets;
    TH_Profiles parts;
    Job({{"big", 100, 60, 3, 10}, {"mid", 80, 50, mid_stock, 12}}, 1, sheets, parts);
    TH_Options o;
    o.order_optimize = true;
    o.blade_width = 1;
    o.threads = 1;
    TH_Project base;
    RunText(base, -1, true, sheets, parts, o);
    base.GenerateSeed(base.seeds);
    std::atomic<bool> stop{false};
    TH_numbers wanted;
    TH_Project::GetNumbers(base.parts, wanted, "steel");
    TH_numbers stock;
    TH_Project::GetNumbers(base.sheets, stock, "steel");
    const TH_Schemes none;
    TUnitWork u{base.UnitCopy(&stop, nullptr), "steel", stock, wanted, none};
    SetUpUnit(u, base, UnitSchedule(0, o.speed));
    // The eight parts on the large panel, cut twice.
    TH_Layout W;
    W.container_profile = *base.sheets.Get_with_guid("big");
    TH_Schemes grown;
    u.w.GenerateSchemes(W, wanted, u.w.seeds, grown);
    TH_Schemes plan;
    for (const auto& c : grown.schemes) {
      if (c->numbers.GetTotal() == wanted.GetTotal()) {
        plan.AddNewScheme(*c);
        break;
      }
    }
    ASSERT_EQ(plan.length(), 1);
    plan[0]->container_profile.Num = 2;
    TH_Schemes one_cut(plan);
    one_cut[0]->container_profile.Num = 1;

    // Against a method's plan of fewer sheets the plan could not be kept:
    // it is left as it is.
    const std::string two_cuts = DescribePlacements(plan);
    SmallerPanels(u, plan, stock, one_cut);
    EXPECT_EQ(DescribePlacements(plan), two_cuts);

    SmallerPanels(u, plan, stock, TH_Schemes(plan));
    std::vector<std::string> cuts;
    for (const auto& l : plan.schemes) cuts.push_back(l->container_profile.GUID + " x" + IntToStr(l->container_profile.Num));
    if (mid_stock == 1) {
      EXPECT_EQ(cuts, (std::vector<std::string>{"big x1", "mid x1"}));
      // The cut left on the large panel is the layout as it was.
      TH_Schemes left;
      left.AddNewScheme(*plan[0]);
      EXPECT_EQ(DescribePlacements(left), DescribePlacements(one_cut));
    } else {
      EXPECT_EQ(cuts, (std::vector<std::string>{"mid x2"}));
    }
    EXPECT_EQ(plan[plan.length() - 1]->numbers.GetTotal(), 8);
  }
}

}  // namespace
