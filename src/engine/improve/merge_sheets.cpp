// A finishing step: the least-filled sheet and one other nested together
// onto one sheet of either's panel, while that saves a sheet.
#include <algorithm>
#include <vector>

#include "engine/improve/strategies.h"
#include "engine/sheet_score.h"

namespace {

// Speeds at which two sheets' parts are nested together: few parts, so the
// search can afford to be wide.
constexpr int kMergeSpeeds[] = {3, 6, 10};

// All parts of a and b on one sheet of b's or a's panel (merged).
bool NestTogether(TH_Project& w, const TH_Layout& a, const TH_Layout& b, TH_Layout& merged) {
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

}  // namespace

bool MergeTwoSheets(TUnitWork& u, TH_Schemes& plan) {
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
    if (u.w.Stopping()) return false;
    if (other == least && plan[least]->container_profile.Num < 2) continue;
    TH_Layout merged;
    if (!NestTogether(u.w, *plan[least], *plan[other], merged)) continue;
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
