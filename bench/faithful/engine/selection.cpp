// Result selection: greedy picking of candidate layouts against the remaining
// panels and parts of one material, with new candidates generated for what
// is left when nothing fits any more.
#include "base/captions.h"
#include "engine/project.h"

namespace {

// A candidate fits when it asks for no more of any part than is still wanted.
bool Fits(TH_Layout& c, TH_numbers& rest_parts) { return c.numbers.bSubset(rest_parts); }

}  // namespace

std::string TH_Project::PickUpBestResult(const TH_numbers& p_rest_sheets, const TH_numbers& p_rest_parts,
                                         TH_Schemes& p_schemes, TH_Schemes& p_best_solution) {
  const TH_Caption_List& cap = ModelCaptions();
  if (!p_rest_sheets.not_all_is_negative()) return cap.MSG_NOT_ENOUGH_RAWPANELS;
  if (!p_rest_parts.not_all_is_negative()) return cap.MSG_NOT_ENOUGH_PROFILES;
  if (p_schemes.length() == 0) return cap.MSG_CANT_GET_SOLUTION;

  for (auto& c : p_schemes.schemes) {
    c->container_profile.Num = 1;
    c->GetUtil();
  }
  TH_numbers R_S(p_rest_sheets);
  TH_numbers R_P(p_rest_parts);
  TH_Schemes K;
  TH_Schemes B;
  std::string text;

  // Steps 1 to 3 of the score; the main picking multiplies by the number of profiles.
  auto score = [&](TH_Layout& c) {
    double s = c.Util;
    if (option.cost_optimize) {
      if (c.container_profile.cost == 0) c.container_profile.cost = 0.0000001;
      s = s / c.container_profile.cost;
    }
    if (option.order_optimize && R_S.find_node(c.container_profile.GUID).quanity < 1) s = s / 99;
    return s;
  };
  auto pick = [&](const TH_Layout& c) {
    K.AddPickupSolution(c);
    R_S.plus_quantity(c.container_profile.GUID, -1);
    R_P.Minus(c.numbers);
  };

  bool fallback = false;
  bool collect = false;  // step 7: the picks in K are complete
  // Main picking.
  for (;;) {
    TH_Layout* best = nullptr;
    double best_score = 0;
    for (auto& c : p_schemes.schemes) {
      // A layout without profiles would be picked for ever without using up anything.
      if (c->profiles.length() == 0) continue;
      if (!Fits(*c, R_P)) continue;
      if (!option.order_optimize && R_S.find_node(c->container_profile.GUID).quanity < 1) continue;
      const double s = score(*c) * c->numbers.GetTotal();
      if (!best || s > best_score) {
        best = c.get();
        best_score = s;
      }
    }
    if (best) {
      pick(*best);
      if (R_P.not_all_is_negative()) continue;
      collect = true;
      break;
    }
    if (K.length() == 0) {
      text = cap.MSG_CANT_GET_SOLUTION;
    } else {
      fallback = true;
    }
    break;
  }

  // Fallback: new candidates for exactly what is left, on every usable panel.
  TH_Schemes X;
  while (fallback) {
    X.Removeall();
    for (const TH_Profile& p : sheets.profiles) {
      if (!(R_S.find_node(p.GUID).quanity > 0 || option.order_optimize)) continue;
      TH_Layout W;
      W.container_profile = p;
      GenerateSchemes(W, R_P, seeds, X);
      X.Filter_better_schemes(1000, true);
      X.clear_empty_Layouts();
    }
    if (X.length() == 0) {
      text = cap.MSG_CANT_GET_SOLUTION;
      break;
    }
    int picked = 0;
    for (;;) {
      TH_Layout* best = nullptr;
      double best_score = 0;
      for (auto& c : X.schemes) {
        if (!Fits(*c, R_P)) continue;
        c->container_profile.Num = 1;
        c->GetUtil();
        const double s = score(*c);
        if (s > 0 && s > best_score) {
          best = c.get();
          best_score = s;
        }
      }
      if (!best) break;
      pick(*best);
      ++picked;
    }
    if (!R_P.not_all_is_negative()) {
      collect = true;
      break;
    }
    // New candidates that yield no pick would come out the same next time.
    if (picked == 0) {
      text = cap.MSG_CANT_GET_SOLUTION;
      break;
    }
  }

  if (collect) {
    K.GetUtil();
    if (K.Util > B.Util) B = K;
  }
  if (B.length() == 0) {
    text = cap.MSG_CANT_GET_SOLUTION;
  } else {
    p_best_solution.AppendSchemes(B);
    for (const TH_ID_QTY& e : R_S.guids_qty) {
      if (e.quanity < 0) {
        text = cap.MSG_DEFICIT_RAW_PANELS;
        break;
      }
    }
  }
  return text;
}
