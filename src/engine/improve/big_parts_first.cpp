// The largest parts first: the largest parts, which make up a share of the
// wanted area, are nested by the method; the rest fill those sheets' free
// areas, and what still is left goes on new sheets.
#include <algorithm>
#include <vector>

#include "engine/improve/strategies.h"

TH_Schemes BigPartsFirst(TUnitWork& u, const TUnitSettings& s) {
  TH_Project& w = u.w;
  // Parts the method left out for want of stock are among those tried:
  // the largest first may find the room for them.
  const TH_numbers& P_t = u.all_wanted ? *u.all_wanted : u.wanted;
  struct Kind {
    std::string guid;
    int qty;
    double area;
  };
  std::vector<Kind> kinds;
  double total = 0;
  for (const TH_ID_QTY& e : P_t.guids_qty) {
    const TH_Profile* p = w.parts.Get_with_guid(e.GUID);
    if (e.quanity <= 0 || !p) continue;
    kinds.push_back({e.GUID, e.quanity, p->Area});
    total += e.quanity * p->Area;
  }
  std::stable_sort(kinds.begin(), kinds.end(), [](const Kind& a, const Kind& b) { return a.area > b.area; });
  TH_numbers big(P_t);
  for (TH_ID_QTY& e : big.guids_qty) e.quanity = 0;
  TH_numbers rest(P_t);
  double taken = 0;
  for (const Kind& k : kinds) {
    if (taken >= s.share * total) break;
    big.assing_Item(k.guid, k.qty);
    rest.assing_Item(k.guid, 0);
    taken += k.qty * k.area;
  }
  TH_Schemes plan;
  w.NestMaterial(u.material, u.stock, big, plan);
  if (plan.length() == 0) return plan;
  std::vector<const TH_Layout*> order;
  for (const auto& l : plan.schemes) order.push_back(l.get());
  for (const TH_Layout* l : order) {
    if (!rest.not_all_is_negative() || w.Stopping()) break;
    for (int i = 0; i < plan.length(); ++i) {
      if (plan[i] == l) {
        while (rest.not_all_is_negative() && FillSheet(u, plan, i, rest)) {
          if (plan[i] != l) break;
        }
        break;
      }
    }
  }
  if (!rest.not_all_is_negative()) return plan;
  TH_numbers stock(u.stock);
  for (const auto& l : plan.schemes) stock.plus_quantity(l->container_profile.GUID, -l->container_profile.Num);
  TH_Schemes extra;
  w.NestMaterial(u.material, stock, rest, extra);
  if (extra.length() == 0) {
    plan.Removeall();
    return plan;
  }
  plan.AppendSchemes(extra);
  return plan;
}
