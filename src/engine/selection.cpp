// Result selection: greedy picking of candidate layouts against the remaining
// panels and parts of one material, with new candidates generated for what
// is left when nothing fits any more. Parts that fit no usable panel are
// named and left out; the rest of the material is nested as usual.
//
// A layout that is picked is often picked again and again (a large quantity
// of one part). Picking it k times in one step gives the same result as k
// single picks as long as nothing that decides the picks changes meanwhile:
// it keeps fitting for k picks (k within what is still wanted of each of its
// parts), its panel's stock stays at 1 or more for all of them (or was below
// 1 from the start), so its score, which reads only that stock, does not
// change; the other candidates' scores read their own panels' stock, which
// the picks leave alone, or the same stock; and the candidates that fit can
// only become fewer. The best of a list is the first one with the greatest
// score, so a best candidate stays the best while others drop out. Only a
// score that is not a number breaks that order; then one pick at a time.
#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "base/captions.h"
#include "base/numtext.h"
#include "engine/project.h"
#include "engine/sheet_score.h"

namespace {

// A candidate fits when it asks for no more of any part than is still wanted.
bool Fits(TH_Layout& c, TH_numbers& rest_parts) { return c.numbers.bSubset(rest_parts); }

// How many picks of c in a row leave everything that decides them as it was.
int RepeatCount(const TH_Layout& c, const TH_numbers& rest_parts, int stock) {
  long long k = INT_MAX;
  for (const TH_ID_QTY& e : c.numbers.guids_qty) {
    if (e.quanity < 0) return 1;  // a ledger in debt (not one the engine makes): one pick at a time
    if (e.quanity > 0) k = std::min<long long>(k, rest_parts.Quantity(e.GUID) / e.quanity);
  }
  if (stock >= 1) k = std::min<long long>(k, stock);
  return static_cast<int>(std::max<long long>(k, 1));
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) {
    if (l.empty()) continue;
    if (!text.empty()) text += "\r\n";
    text += l;
  }
  return text;
}

bool HasNegative(const TH_numbers& n) {
  return std::any_of(n.guids_qty.begin(), n.guids_qty.end(), [](const TH_ID_QTY& e) { return e.quanity < 0; });
}

}  // namespace

bool TH_Project::LeavingOut() const {
  return b_leave_out_parts && !Stopping();
}

// The score of one layout: its utilisation as a sheet's score, beyond its
// stock when its panel has no stock left and the order counts. The main
// picking multiplies it by the number of profiles.
double TH_Project::PickScore(const TH_Layout& c, const TH_Picking& w) const {
  const bool beyond = option.order_optimize && w.rest_sheets.Quantity(c.container_profile.GUID) < 1;
  return SheetScore(c.Util, c.container_profile, option.cost_optimize, beyond);
}

void TH_Project::Pick(const TH_Layout& c, bool b_repeat, TH_Picking& w) {
  TH_ID_QTY& stock = w.rest_sheets.find_node(c.container_profile.GUID);
  const int times = b_repeat ? RepeatCount(c, w.rest_parts, stock.quanity) : 1;
  if (option.cost_optimize && c.container_profile.cost == 0) {
    // A layout picked carries its panel's cost as the scores count it.
    TH_Layout priced(c);
    priced.container_profile.cost = ScoredCost(c.container_profile, true);
    w.picked.AddPickupSolution(priced, times);
  } else {
    w.picked.AddPickupSolution(c, times);
  }
  stock.quanity = stock.quanity < INT_MIN + times ? INT_MIN : stock.quanity - times;
  for (const TH_ID_QTY& e : c.numbers.guids_qty) w.rest_parts.plus_quantity(e.GUID, -e.quanity * times);
}

// The first eligible candidate, replaced by a later one only with a strictly
// greater score; b_repeat tells whether every score was a number.
TH_Layout* TH_Project::BestToPick(TH_Schemes& p_candidates, TH_Picking& w, bool& b_repeat) {
  TH_Layout* best = nullptr;
  double best_score = 0;
  b_repeat = true;
  for (auto& c : p_candidates.schemes) {
    // A layout without profiles would be picked for ever without using up anything.
    if (c->profiles.length() == 0) continue;
    if (!Fits(*c, w.rest_parts)) continue;
    if (StockOnly(w) && w.rest_sheets.find_node(c->container_profile.GUID).quanity < 1) continue;
    const double s = PickScore(*c, w) * c->numbers.GetTotal();
    b_repeat = b_repeat && s == s;
    if (!best || s > best_score) {
      best = c.get();
      best_score = s;
    }
  }
  return best;
}

// The candidate that fits with the greatest score above 0 (the first of equals).
TH_Layout* TH_Project::BestOfTheRest(TH_Schemes& p_candidates, TH_Picking& w) {
  TH_Layout* best = nullptr;
  double best_score = 0;
  for (auto& c : p_candidates.schemes) {
    if (!Fits(*c, w.rest_parts)) continue;
    if ((option.stock_is_limit || w.within_stock) && w.rest_sheets.find_node(c->container_profile.GUID).quanity < 1) {
      continue;
    }
    c->container_profile.Num = 1;
    c->GetUtil();
    const double s = PickScore(*c, w);
    if (s > 0 && s > best_score) {
      best = c.get();
      best_score = s;
    }
  }
  return best;
}

void TH_Project::GenerateForTheRest(TH_Picking& w, TH_Schemes& p_candidates) {
  std::set<std::string> materials;
  for (const TH_Profile& p : parts.profiles) {
    if (w.rest_parts.Quantity(p.GUID) > 0) materials.insert(Trim(p.Material_type));
  }
  p_candidates.Removeall();
  std::vector<int> panels;
  for (int k = 0; k < sheets.length(); ++k) {
    const TH_Profile& p = sheets[k];
    if (!materials.count(Trim(p.Material_type))) continue;
    if (!(w.rest_sheets.find_node(p.GUID).quanity > 0 || !StockOnly(w))) continue;
    panels.push_back(k);
  }
  // The panels are searched side by side; their layouts join the list in
  // panel order, each panel's followed by the filter, as one after the other.
  TH_PanelRound r(panels.size());
  TOrderedTasks tasks = PanelTasks(static_cast<int>(panels.size()));
  const bool parallel = tasks.Parallel();
  tasks.before = [&](int i) {
    // The progress display moves from panel to panel in every round as well.
    run_progress.panel_index = panels[static_cast<size_t>(i)];
    run_progress.generation = 0;
    run_progress.candidates = p_candidates.length();
    ReportProgress();
  };
  tasks.work = [&](int i, int slot) {
    const size_t u = static_cast<size_t>(i);
    TH_Layout W;
    W.container_profile = sheets[panels[u]];
    r.stopped[u] = GrowOnPanel(W, w.rest_parts, seeds,
                               TH_PanelWork{&slide_memos.Slot(slot), parallel ? &r.generation[u] : nullptr}, r.found[u]);
  };
  tasks.waiting = [&](int i) { ReportRoundGeneration(r, i); };
  tasks.take = [&](int i) {
    const size_t u = static_cast<size_t>(i);
    if (parallel) ReportRoundGeneration(r, i);
    // A stop request empties the list, as it does the panel's own search.
    if (r.stopped[u] || (parallel && Stopping())) p_candidates.Removeall();
    else p_candidates.AppendSchemes(r.found[u]);
    r.found[u].Removeall();
    p_candidates.Filter_better_schemes(1000, true);
    p_candidates.clear_empty_Layouts();
  };
  tasks.Run();
}

bool TH_Project::PickForTheRest(TH_Picking& w, std::vector<std::string>& left_out) {
  TH_Schemes X;
  for (;;) {
    GenerateForTheRest(w, X);
    // Within the stock, a round that finds nothing ends it: the caller goes
    // on beyond the stock.
    if (X.length() == 0 && w.within_stock) return false;
    if (X.length() == 0) {
      if (!LeavingOut()) return false;
      // Nothing that is left fits any usable panel, not even one part alone.
      left_out = LeaveOutTheRest(w.rest_parts, w.rest_sheets, BeyondStock());
      return true;
    }
    int picked = 0;
    while (TH_Layout* best = BestOfTheRest(X, w)) {
      Pick(*best, true, w);  // a score that is not a number is never the best here
      ++picked;
    }
    if (!w.rest_parts.not_all_is_negative()) return true;
    // New candidates that yield no pick would come out the same next time.
    if (picked == 0) return false;
  }
}

bool TH_Project::MainPicking(TH_Schemes& p_candidates, TH_Picking& w) {
  bool repeat = true;
  while (TH_Layout* best = BestToPick(p_candidates, w, repeat)) {
    Pick(*best, repeat, w);
    if (!w.rest_parts.not_all_is_negative()) return true;
  }
  return false;
}

std::string TH_Project::PickUpBestResult(const TH_numbers& p_rest_sheets, const TH_numbers& p_rest_parts,
                                         TH_Schemes& p_schemes, TH_Schemes& p_best_solution) {
  const TH_Caption_List& cap = ModelCaptions();
  if (!p_rest_sheets.not_all_is_negative()) {
    if (!LeavingOut()) return cap.MSG_NOT_ENOUGH_RAWPANELS;
    TH_numbers wanted(p_rest_parts);
    return Lines({Lines(LeaveOutTheRest(wanted, p_rest_sheets, false)), cap.MSG_NOT_ENOUGH_RAWPANELS});
  }
  if (!p_rest_parts.not_all_is_negative()) return cap.MSG_NOT_ENOUGH_PROFILES;
  if (p_schemes.length() == 0) {
    if (!LeavingOut()) return cap.MSG_CANT_GET_SOLUTION;
    TH_numbers wanted(p_rest_parts);
    return Lines({Lines(LeaveOutTheRest(wanted, p_rest_sheets, BeyondStock())), cap.MSG_CANT_GET_SOLUTION});
  }

  for (auto& c : p_schemes.schemes) {
    c->container_profile.Num = 1;
    c->GetUtil();
  }
  TH_Picking w{p_rest_sheets, p_rest_parts, TH_Schemes(), BeyondStock()};
  std::vector<std::string> left_out;
  // Main picking, then the fallback for what no candidate covers. Stock is
  // used first: the candidates and new ones on the panels in stock, and only
  // then, for what is left, the same two with panels beyond their stock at
  // the score penalty.
  bool complete = MainPicking(p_schemes, w);
  if (!complete && w.within_stock && w.picked.length() > 0) complete = PickForTheRest(w, left_out);
  if (!complete && w.within_stock) {
    w.within_stock = false;
    complete = MainPicking(p_schemes, w);
  }
  if (!complete && w.picked.length() > 0) complete = PickForTheRest(w, left_out);

  TH_Schemes B;
  if (complete) {
    w.picked.GetUtil();
    if (w.picked.Util > B.Util) B = w.picked;
  }
  std::string text;
  if (B.length() == 0) {
    text = cap.MSG_CANT_GET_SOLUTION;
  } else {
    p_best_solution.AppendSchemes(B);
    if (HasNegative(w.rest_sheets)) text = cap.MSG_DEFICIT_RAW_PANELS;
  }
  return Lines({Lines(left_out), text});
}
