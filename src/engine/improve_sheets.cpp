// One sheet at a time: the largest panel still in stock gets the fullest
// layout the search grows on it for the parts still wanted, then the next
// sheet, until every part is placed. Where the method's selection prefers
// layouts of many small parts and leaves the large ones to the last sheets,
// this unit fills each sheet by area; on panels of different sizes (hides)
// it uses the largest first, which takes the fewest panels.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "base/numtext.h"
#include "engine/improve_unit.h"

namespace {

// A candidate's placed area, divided by the cost when cost counts and by 99
// for a panel beyond its stock, as the selection scores.
double SheetScore(const TH_Layout& c, bool cost_optimize, bool beyond_stock) {
  double s = c.Util * c.container_profile.Area;
  if (cost_optimize) s /= c.container_profile.cost > 0 ? c.container_profile.cost : 0.0000001;
  if (beyond_stock) s /= 99;
  return s;
}

struct Scored {
  double score;
  std::unique_ptr<TH_Layout> layout;
};

// Which of n candidates, best first, a sheet takes: the best without a
// generator; with one, the best in half of the draws and otherwise one of
// the next two (where there are so many).
size_t PickRank(std::mt19937& rng, size_t n, bool random) {
  if (!random || n < 2) return 0;
  const std::uint32_t draw = rng() % 4;
  return std::min<size_t>(draw < 2 ? 0 : draw - 1, n - 1);
}

}  // namespace

void TH_ImproveUnit::SheetBySheet(const std::string& t, const TH_numbers& S_t, const TH_numbers& P_t, int panels,
                                  std::uint32_t pick_seed, TH_Schemes& plan) {
  std::mt19937 rng(pick_seed);
  const std::string trimmed = Trim(t);
  // The material's panels, largest first (the first of equals in table order).
  std::vector<const TH_Profile*> order;
  for (const TH_Profile& p : w.sheets.profiles) {
    if (Trim(p.Material_type) == trimmed) order.push_back(&p);
  }
  std::stable_sort(order.begin(), order.end(), [](const TH_Profile* a, const TH_Profile* b) { return a->Area > b->Area; });
  TH_numbers rest(P_t);
  TH_numbers stock(S_t);
  while (rest.not_all_is_negative()) {
    if (w.Stopping()) {
      plan.Removeall();
      return;
    }
    // Panels in stock first; beyond the stock only when the run allows it
    // and no panel in stock takes any part.
    std::vector<Scored> scored;
    for (int pass = 0; pass < 2 && scored.empty(); ++pass) {
      const bool beyond = pass == 1;
      if (beyond && !w.BeyondStock()) break;
      int tried = 0;
      for (const TH_Profile* p : order) {
        if (tried >= panels && !scored.empty()) break;
        if ((stock.Quantity(p->GUID) >= 1) == beyond) continue;
        TH_Layout W;
        W.container_profile = *p;
        TH_Schemes grown;
        w.GenerateSchemes(W, rest, w.seeds, grown);
        grown.clear_empty_Layouts();
        ++tried;
        for (auto& c : grown.schemes) {
          if (!c->numbers.bSubset(rest)) continue;
          c->container_profile.Num = 1;
          c->GetUtil();
          const double score = SheetScore(*c, w.option.cost_optimize, beyond);
          if (score > 0) scored.push_back({score, std::move(c)});
        }
      }
    }
    if (scored.empty()) {
      plan.Removeall();
      return;
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    const size_t rank = PickRank(rng, scored.size(), pick_seed != 0);
    std::unique_ptr<TH_Layout> best = std::move(scored[rank].layout);
    // The search stops where its last placed profiles find no more room:
    // a wider search from the whole sheet adds what still fits.
    for (const TH_ID_QTY& e : best->numbers.guids_qty) rest.plus_quantity(e.GUID, -e.quanity);
    TH_Schemes one;
    one.AddNewScheme(*best);
    while (rest.not_all_is_negative() && !w.Stopping() && FillSheet(one, 0, rest)) {
    }
    TH_Layout& sheet = *one[0];
    plan.AddPickupSolution(sheet);
    stock.plus_quantity(sheet.container_profile.GUID, -1);
    // The same sheet again while it fits and its panel's stock lasts.
    while (rest.not_all_is_negative() && sheet.numbers.bSubset(rest) &&
           stock.Quantity(sheet.container_profile.GUID) >= 1) {
      plan.AddPickupSolution(sheet);
      stock.plus_quantity(sheet.container_profile.GUID, -1);
      for (const TH_ID_QTY& e : sheet.numbers.guids_qty) rest.plus_quantity(e.GUID, -e.quanity);
    }
  }
}

namespace {

// Speeds at which two sheets' parts are nested together: few parts, so the
// search can afford to be wide.
constexpr int kMergeSpeeds[] = {3, 6, 10};

double PlacedArea(const TH_Layout& l) {
  double area = 0;
  for (const TH_Profile& p : l.profiles.profiles) area += p.Area;
  return area;
}

}  // namespace

bool TH_ImproveUnit::NestTogether(const TH_Layout& a, const TH_Layout& b, TH_Layout& merged) {
  TH_numbers both(a.numbers);
  both.Plus(b.numbers);
  const int total = both.GetTotal();
  const double area = PlacedArea(a) + PlacedArea(b);
  const TH_Profile* panels[] = {&b.container_profile, &a.container_profile};
  const int speed = w.option.speed;
  bool found = false;
  for (const TH_Profile* panel : panels) {
    if (found || area > panel->Area) continue;
    if (panel == &a.container_profile && a.container_profile.GUID == b.container_profile.GUID) continue;
    for (int s : kMergeSpeeds) {
      if (found || w.Stopping()) break;
      TH_Layout W;
      W.container_profile = *panel;
      W.container_profile.Num = 1;
      TH_Schemes grown;
      w.option.speed = std::max(speed, s);
      w.GenerateSchemes(W, both, w.seeds, grown);
      for (auto& c : grown.schemes) {
        if (c && c->numbers.GetTotal() == total && c->numbers.bSubset(both)) {
          merged = *c;
          found = true;
          break;
        }
      }
    }
  }
  w.option.speed = speed;
  if (!found) return false;
  merged.container_profile.Num = 1;
  merged.GetUtil();
  return true;
}

bool TH_ImproveUnit::MergeTwoSheets(TH_Schemes& plan) {
  const int n = plan.length();
  std::vector<int> order(n);
  for (int i = 0; i < n; ++i) {
    plan[i]->GetUtil();
    order[i] = i;
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return plan[a]->Util < plan[b]->Util; });
  // The least-filled sheet with each other sheet in turn, the emptiest first
  // (a layout cut several times pairs with itself as well).
  const int least = order[0];
  for (int other : order) {
    if (w.Stopping()) return false;
    if (other == least && plan[least]->container_profile.Num < 2) continue;
    TH_Layout merged;
    if (!NestTogether(*plan[least], *plan[other], merged)) continue;
    // Both sheets give up one cut; the merged sheet comes in the other's place.
    const TH_Layout* keep_least = plan[least];
    const TH_Layout* keep_other = plan[other];
    TH_Schemes next;
    for (int i = 0; i < n; ++i) {
      TH_Layout l(*plan[i]);
      int cut = 0;
      if (plan[i] == keep_least) ++cut;
      if (plan[i] == keep_other) ++cut;
      l.container_profile.Num -= cut;
      if (plan[i] == keep_other) {
        if (l.container_profile.Num > 0) next.AddNewScheme(l);
        next.AddPickupSolution(merged);
      } else if (l.container_profile.Num > 0) {
        next.AddNewScheme(l);
      }
    }
    plan = std::move(next);
    return true;
  }
  return false;
}
