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
#include "engine/improve/strategies.h"
#include "engine/sheet_score.h"

namespace {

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

TH_Schemes SheetBySheet(TUnitWork& u, const TUnitSettings& s) {
  TH_Project& w = u.w;
  const int panels = s.panels;
  const std::uint32_t pick_seed = s.pick_seed;
  TH_Schemes plan;
  std::mt19937 rng(pick_seed);
  const std::string trimmed = Trim(u.material);
  // The material's panels, largest first (the first of equals in table order).
  std::vector<const TH_Profile*> order;
  for (const TH_Profile& p : w.sheets.profiles) {
    if (Trim(p.Material_type) == trimmed) order.push_back(&p);
  }
  std::stable_sort(order.begin(), order.end(), [](const TH_Profile* a, const TH_Profile* b) { return a->Area > b->Area; });
  TH_numbers rest(u.wanted);
  TH_numbers stock(u.stock);
  while (rest.not_all_is_negative()) {
    if (w.Stopping()) {
      plan.Removeall();
      return plan;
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
          const double score =
              SheetScore(c->Util * c->container_profile.Area, c->container_profile, w.option.cost_optimize, beyond);
          if (score > 0) scored.push_back({score, std::move(c)});
        }
      }
    }
    if (scored.empty()) {
      plan.Removeall();
      return plan;
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    const size_t rank = PickRank(rng, scored.size(), pick_seed != 0);
    std::unique_ptr<TH_Layout> best = std::move(scored[rank].layout);
    // The search stops where its last placed profiles find no more room:
    // a wider search from the whole sheet adds what still fits.
    for (const TH_ID_QTY& e : best->numbers.guids_qty) rest.plus_quantity(e.GUID, -e.quanity);
    TH_Schemes one;
    one.AddNewScheme(*best);
    while (rest.not_all_is_negative() && !w.Stopping() && FillSheet(u, one, 0, rest)) {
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
  return plan;
}
