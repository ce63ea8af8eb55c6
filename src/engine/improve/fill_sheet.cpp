// More parts on one sheet of a plan: the search grows the sheet's layout
// for the parts still wanted.
#include <algorithm>

#include "engine/improve/strategies.h"

namespace {

// Few parts go onto a sheet already filled: the search can afford to
// anchor at more of its placed profiles than the method does.
constexpr int kFillSpeed = 3;

}  // namespace

bool FillSheet(TUnitWork& u, TH_Schemes& plan, int index, TH_numbers& rest) {
  TH_Project& w = u.w;
  TH_Layout W(*plan[index]);
  W.container_profile.Num = 1;
  // Memos of searches that found nothing for the parts wanted then say
  // nothing about the parts wanted now.
  for (TH_Profile& p : W.profiles.profiles) p.no_found_range = 0;
  TH_Schemes grown;
  const int speed = w.option.speed;
  w.option.speed = std::max(speed, kFillSpeed);
  w.GenerateSchemes(W, rest, w.seeds, grown);
  w.option.speed = speed;
  grown.Filter_better_schemes(1000, true);
  grown.clear_empty_Layouts();
  if (grown.length() == 0 || grown[0]->profiles.length() <= W.profiles.length()) return false;
  TH_Layout filled(*grown[0]);
  filled.container_profile.Num = 1;
  filled.GetUtil();
  for (const TH_ID_QTY& e : filled.numbers.guids_qty) rest.plus_quantity(e.GUID, -e.quanity);
  for (const TH_ID_QTY& e : W.numbers.guids_qty) rest.plus_quantity(e.GUID, e.quanity);
  if (plan[index]->container_profile.Num > 1) {
    plan[index]->container_profile.Num -= 1;
    plan.Insert_Scheme_At(index + 1, filled);
  } else {
    *plan[index] = filled;
  }
  return true;
}
