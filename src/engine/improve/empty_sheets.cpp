// A finishing step: the least-filled sheet emptied into the free areas of
// the others, while one empties completely.
#include <algorithm>
#include <vector>

#include "engine/improve/strategies.h"

void EmptySheets(TUnitWork& u, TH_Schemes& plan) {
  while (plan.length() > 0 && !u.w.Stopping()) {
    TH_Schemes trial = plan;
    int least = -1;
    for (int i = 0; i < trial.length(); ++i) {
      trial[i]->GetUtil();
      if (least < 0 || trial[i]->Util <= trial[least]->Util) least = i;
    }
    TH_numbers rest(trial[least]->numbers);
    if (trial[least]->container_profile.Num > 1) trial[least]->container_profile.Num -= 1;
    else trial.Delete_scheme_at(least);
    // The sheets with the most room first (a split keeps the layout
    // where it is and inserts the filled sheet after it).
    std::vector<const TH_Layout*> order;
    for (const auto& l : trial.schemes) order.push_back(l.get());
    std::stable_sort(order.begin(), order.end(), [](const TH_Layout* a, const TH_Layout* b) { return a->Util < b->Util; });
    for (const TH_Layout* l : order) {
      if (!rest.not_all_is_negative() || u.w.Stopping()) break;
      for (int i = 0; i < trial.length(); ++i) {
        if (trial[i] == l) {
          FillSheet(u, trial, i, rest);
          break;
        }
      }
    }
    if (rest.not_all_is_negative()) return;
    plan = std::move(trial);
  }
}
