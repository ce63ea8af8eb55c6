// A smaller or cheaper panel for the least-filled sheets: each sheet, the
// least filled first, has its parts nested anew on the other panels of its
// material that are still in stock and would make the plan better, the
// smallest (or cheapest) first; the first that holds them all takes the
// sheet, and as many more cuts of the same layout as its stock allows.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "engine/improve/smaller_panels.h"
#include "engine/improve/strategies.h"
#include "engine/sheet_score.h"

namespace {

// What MeasurePlan reads of a plan, without the outlines: per layout its
// panel's GUID, count, cost and area and one profile of the placed area.
TH_Schemes Skeleton(const TH_Schemes& plan) {
  TH_Schemes s;
  for (const auto& l : plan.schemes) {
    TH_Layout k;
    k.container_profile.GUID = l->container_profile.GUID;
    k.container_profile.Num = l->container_profile.Num;
    k.container_profile.cost = l->container_profile.cost;
    k.container_profile.Area = l->container_profile.Area;
    TH_Profile placed;
    placed.Area = PlacedArea(*l);
    k.profiles.Add(placed);
    s.schemes.push_back(std::make_unique<TH_Layout>(std::move(k)));
  }
  return s;
}

// Panels the plan cuts, by GUID, repeated layouts counted.
std::map<std::string, int> UsedPanels(const TH_Schemes& plan) {
  std::map<std::string, int> used;
  for (const auto& l : plan.schemes) used[l->container_profile.GUID] += l->container_profile.Num;
  return used;
}

int InStock(const TH_Schemes& plan, const TH_numbers& stock, const std::string& guid) {
  const auto used = UsedPanels(plan);
  const auto it = used.find(guid);
  return stock.Quantity(guid) - (it == used.end() ? 0 : it->second);
}

// Speeds at which a sheet's parts are nested on another panel: the unit's
// own, then a wider search (few parts, so it can afford it).
constexpr int kPanelSpeeds[] = {0, 3};

// All parts of `sheet` on one sheet of `panel` (nested), as NestTogether
// nests two sheets' parts; false when no layout the search grows holds them.
bool NestSheetOn(TH_Project& w, const TH_Layout& sheet, const TH_Profile& panel, TH_Layout& nested) {
  TH_numbers wanted(sheet.numbers);
  const int total = wanted.GetTotal();
  const int speed = w.option.speed;
  bool found = false;
  int last_speed = -1;
  for (int s : kPanelSpeeds) {
    const int use = std::max(speed, s);
    if (found || use == last_speed) continue;
    last_speed = use;
    TH_Layout W;
    W.container_profile = panel;
    W.container_profile.Num = 1;
    TH_Schemes grown;
    w.option.speed = use;
    w.GenerateSchemes(W, wanted, w.seeds, grown);
    for (auto& c : grown.schemes) {
      if (c && c->numbers.GetTotal() == total && c->numbers.bSubset(wanted)) {
        nested = *c;
        found = true;
        break;
      }
    }
  }
  w.option.speed = speed;
  return found;
}

// Moves `count` cuts of layout `index` to `moved` (which holds the same
// parts on another panel): in place when they are all its cuts, otherwise
// split off after it.
void MoveCuts(TH_Schemes& plan, int index, TH_Layout moved, int count) {
  moved.container_profile.Num = count;
  TH_Layout& from = *plan[index];
  if (from.container_profile.Num > count) {
    from.container_profile.Num -= count;
    plan.Insert_Scheme_At(index + 1, moved);
  } else {
    from = moved;
  }
}

}  // namespace

std::vector<const TH_Profile*> SmallerPanelsFor(const TH_Schemes& plan, int index, const TH_Profiles& panels,
                                                const TH_numbers& stock, bool cost_optimize) {
  const TH_Layout& sheet = *plan[index];
  const std::string material = Trim(sheet.container_profile.Material_type);
  const double placed = PlacedArea(sheet);
  const TH_Schemes skeleton = Skeleton(plan);
  const TH_PlanFigures now = MeasurePlan(skeleton, stock);
  const auto used = UsedPanels(plan);
  std::vector<const TH_Profile*> found;
  for (const TH_Profile& p : panels.profiles) {
    if (p.GUID == sheet.container_profile.GUID || Trim(p.Material_type) != material) continue;
    const auto it = used.find(p.GUID);
    if (stock.Quantity(p.GUID) - (it == used.end() ? 0 : it->second) < 1 || p.Area < placed) continue;
    // The plan as it would be with one cut of the sheet on p.
    TH_Schemes trial(skeleton);
    trial[index]->container_profile.Num -= 1;
    TH_Layout on_p(*trial[index]);
    on_p.container_profile.GUID = p.GUID;
    on_p.container_profile.Num = 1;
    on_p.container_profile.cost = ScoredCost(p, cost_optimize);
    on_p.container_profile.Area = p.Area;
    trial.schemes.push_back(std::make_unique<TH_Layout>(std::move(on_p)));
    if (BetterPlan(MeasurePlan(trial, stock), now, cost_optimize)) found.push_back(&p);
  }
  std::stable_sort(found.begin(), found.end(), [cost_optimize](const TH_Profile* a, const TH_Profile* b) {
    if (cost_optimize) {
      const double ca = ScoredCost(*a, true);
      const double cb = ScoredCost(*b, true);
      if (ca != cb) return ca < cb;
    }
    return a->Area < b->Area;
  });
  return found;
}

void SmallerPanels(TUnitWork& u, TH_Schemes& plan, const TH_numbers& S_t, const TH_Schemes& method_plan) {
  TH_Project& w = u.w;
  // Moving sheets does not change their number: without cost optimisation,
  // when the method's plan is within stock, a plan of more sheets stays
  // worse than it (and is not kept) whatever panels its sheets move to.
  const TH_PlanFigures method = MeasurePlan(method_plan, S_t);
  if (!w.option.cost_optimize && method.beyond_stock == 0 && MeasurePlan(plan, S_t).sheets > method.sheets) return;
  std::vector<const TH_Layout*> order;
  for (int i = 0; i < plan.length(); ++i) {
    plan[i]->GetUtil();
    order.push_back(plan[i]);
  }
  std::stable_sort(order.begin(), order.end(), [](const TH_Layout* a, const TH_Layout* b) { return a->Util < b->Util; });
  for (const TH_Layout* l : order) {
    int index = 0;
    while (index < plan.length() && plan[index] != l) ++index;
    // A layout cut several times may move to several panels, as far as
    // their stock goes; a panel that did not hold the parts is not tried
    // again.
    std::set<std::string> failed;
    bool moved_all = false;
    while (!moved_all) {
      const TH_Profile* taken = nullptr;
      for (const TH_Profile* panel : SmallerPanelsFor(plan, index, w.sheets, S_t, w.option.cost_optimize)) {
        if (w.Stopping()) return;
        if (failed.count(panel->GUID)) continue;
        TH_Layout nested;
        if (!NestSheetOn(w, *plan[index], *panel, nested)) {
          failed.insert(panel->GUID);
          continue;
        }
        nested.container_profile.cost = ScoredCost(*panel, w.option.cost_optimize);
        nested.GetUtil();
        // One cut on the panel makes the plan better (the panel was chosen
        // so), and every further cut that its stock allows does so again.
        const int cuts = plan[index]->container_profile.Num;
        const int count = std::min(cuts, InStock(plan, S_t, panel->GUID));
        MoveCuts(plan, index, std::move(nested), count);
        moved_all = count == cuts;
        taken = panel;
        break;
      }
      if (!taken) break;
    }
  }
}
