// The pixel placer unit: the parts' and panels' prepared contours on
// conservative pixel grids (engine/raster_grid.h), all sheets at once or one
// sheet at a time, the order of the parts improved by a local search with a
// fixed seed and a budget counted in grid steps (so the result does not
// depend on the machine), and the sheets kept turned into exact layouts.
#include "engine/improve/pixel_placer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "base/numtext.h"
#include "engine/improve/strategies.h"
#include "engine/raster_grid.h"
#include "engine/sheet_score.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

struct TOrient {
  double angle = 0;  // turn in the grid's frame
  bool mirror = false;
  TRasterShape shape;
};

struct TKind {
  std::string guid;
  const TH_Profile* part = nullptr;
  double area = 0;
  std::vector<TOrient> orients;
};

struct TPlacement {
  int kind = 0;
  int orient = 0;
  int x = 0;
  int y = 0;
};

// A point of the prepared contour as the grid sees it: mirrored in x = 0
// (as TH_Profile::Mirror does), then turned.
TH_XPOINT Turned(const TH_XPOINT& p, bool mirror, double c, double s) {
  const double x = mirror ? -p.X : p.X;
  return TH_XPOINT{c * x - s * p.Y, s * x + c * p.Y};
}

bool StraightOnly(const TH_1Polys& set) {
  for (const TH_1Poly& k : set.polys) {
    for (const TH_ATOM& a : k.atoms) {
      if (a.line_type == SHAPE_ARC) return false;
    }
  }
  return true;
}

std::vector<TRasterSegment> Segments(const TH_1Poly& k, bool mirror, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  std::vector<TRasterSegment> out;
  out.reserve(k.atoms.size());
  for (const TH_ATOM& a : k.atoms) out.push_back({Turned(a.pt1, mirror, c, s), Turned(a.pt2, mirror, c, s)});
  return out;
}

// The turns tried: the quarter turns, and those that lay one of the
// outline's longest edges flat, with their quarter turns.
std::vector<double> Angles(const TH_1Poly& outline, int flat_edges) {
  std::vector<double> base{0};
  std::vector<std::pair<double, double>> edges;
  for (const TH_ATOM& a : outline.atoms) {
    const double dx = a.pt2.X - a.pt1.X;
    const double dy = a.pt2.Y - a.pt1.Y;
    edges.push_back({std::hypot(dx, dy), std::atan2(dy, dx)});
  }
  std::stable_sort(edges.begin(), edges.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& e : edges) {
    if (static_cast<int>(base.size()) > flat_edges) break;
    double a = std::fmod(-e.second, kHalfPi);
    if (a < 0) a += kHalfPi;
    bool known = false;
    for (double b : base) {
      const double d = std::fabs(a - b);
      known = known || d < 1e-3 || kHalfPi - d < 1e-3;
    }
    if (!known) base.push_back(a);
  }
  std::vector<double> out;
  for (double b : base) {
    for (int q = 0; q < 4; ++q) out.push_back(b + q * kHalfPi);
  }
  return out;
}

bool SameShape(const TRasterShape& a, const TRasterShape& b) {
  if (a.w != b.w || a.h != b.h || a.runs.size() != b.runs.size() || a.row_start != b.row_start) return false;
  for (size_t i = 0; i < a.runs.size(); ++i) {
    if (a.runs[i].b0 != b.runs[i].b0 || a.runs[i].b1 != b.runs[i].b1) return false;
  }
  return true;
}

// The frame of the grids: the panel as it is, or a quarter turn
// (counter-clockwise) so that filling from the bottom fills the panel from
// its left edge.
double FrameAngle(const TH_RasterSettings& s) { return s.from_left ? kHalfPi : 0.0; }

// A sheet being filled: its grid, and per part kind and turn the lowest row
// found so far (the free room only shrinks, so a later search starts there;
// -1 marks a turn that fits nowhere any more).
struct TSheetState {
  TRasterSheet sheet;
  std::vector<std::vector<int>> from;
  long long* steps;

  TSheetState(const TRasterSheet& empty, const std::vector<TKind>& kinds, long long* work)
      : sheet(empty), from(kinds.size()), steps(work) {
    // Copying the grid counts as work too.
    if (steps) *steps += static_cast<long long>(empty.W()) * empty.H() / 16;
    for (size_t k = 0; k < kinds.size(); ++k) from[k].assign(kinds[k].orients.size(), 0);
  }

  // Places one part of kind k at the lowest, then leftmost position of the
  // turn whose centre lies lowest; false when no turn fits.
  bool PlaceBest(const std::vector<TKind>& kinds, int k, TPlacement& out) {
    const TKind& kind = kinds[static_cast<size_t>(k)];
    int best = -1;
    int bx = 0;
    int by = 0;
    double best_key = 0;
    double best_tie = 0;
    for (size_t o = 0; o < kind.orients.size(); ++o) {
      int& start = from[static_cast<size_t>(k)][o];
      if (start < 0) continue;
      const TRasterShape& s = kind.orients[o].shape;
      int x = 0;
      int y = 0;
      // Only rows whose centre key can beat the best turn so far are searched.
      const int limit = best < 0 ? sheet.H() : static_cast<int>(std::floor(best_key - s.cy + 1e-9));
      if (!sheet.FindLowest(s, start, limit, x, y, steps)) {
        start = limit >= sheet.H() - s.h ? -1 : std::max(start, limit + 1);
        continue;
      }
      start = y;
      const double key = y + s.cy;
      const double tie = x + s.cx;
      if (best < 0 || key < best_key - 1e-9 || (key <= best_key + 1e-9 && tie < best_tie)) {
        best = static_cast<int>(o);
        bx = x;
        by = y;
        best_key = key;
        best_tie = tie;
      }
    }
    if (best < 0) return false;
    sheet.Place(kind.orients[static_cast<size_t>(best)].shape, bx, by);
    out = TPlacement{k, best, bx, by};
    return true;
  }
};

// One sheet filled in one order; parts that fit nowhere are passed over.
struct TFill {
  std::vector<TPlacement> placed;
  double area = 0;
};

TFill FillOnce(const TRasterSheet& empty, const std::vector<TKind>& kinds, const std::vector<int>& order,
              long long* steps) {
  TSheetState state(empty, kinds, steps);
  TFill f;
  for (int k : order) {
    TPlacement q;
    if (!state.PlaceBest(kinds, k, q)) continue;
    f.placed.push_back(q);
    f.area += kinds[static_cast<size_t>(k)].area;
  }
  return f;
}

// The instances still wanted, largest first.
std::vector<int> FirstOrder(const std::vector<TKind>& kinds, const TH_numbers& rest) {
  std::vector<int> order;
  for (size_t k = 0; k < kinds.size(); ++k) {
    for (int q = rest.Quantity(kinds[k].guid); q > 0; --q) order.push_back(static_cast<int>(k));
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return kinds[a].area > kinds[b].area; });
  return order;
}

// A neighbour of an order: two instances of different kinds swapped, or one
// moved to another place.
void Move(std::vector<int>& order, std::mt19937& rng) {
  const size_t n = order.size();
  if (n < 2) return;
  const size_t i = rng() % n;
  const size_t j = rng() % n;
  if (rng() % 2 == 0) {
    std::swap(order[i], order[j]);
  } else {
    const int v = order[i];
    order.erase(order.begin() + static_cast<long>(i));
    order.insert(order.begin() + static_cast<long>(j), v);
  }
}

// The best fill of one sheet the local search finds within `evaluations` orders.
TFill BestFill(const TRasterSheet& empty, const std::vector<TKind>& kinds, const TH_numbers& rest,
               const TH_RasterSettings& settings, std::mt19937& rng, const std::function<bool()>& stopping) {
  std::vector<int> order = FirstOrder(kinds, rest);
  long long steps = 0;
  TFill best = FillOnce(empty, kinds, order, &steps);
  // One sheet of several: a share of the unit's work.
  int improved = 0;
  for (int e = 1; e < settings.evaluations && e - improved <= settings.patience && steps < settings.work / 8 && !stopping();
       ++e) {
    std::vector<int> next = order;
    const int moves = 1 + static_cast<int>(rng() % 3);
    for (int m = 0; m < moves; ++m) Move(next, rng);
    TFill f = FillOnce(empty, kinds, next, &steps);
    // Ties move on: the search walks across plateaus of equal area.
    if (f.area >= best.area - 1e-12) {
      if (f.area > best.area + 1e-12 || f.placed.size() >= best.placed.size()) {
        if (f.area > best.area + 1e-12) improved = e;
        best = std::move(f);
        order = std::move(next);
      }
    }
  }
  return best;
}

struct TH_RasterPanel {
  const TH_Profile* panel = nullptr;
  TRasterSheet grid;
};

// All sheets at once: each part goes into the first open sheet where it
// fits, else onto a new sheet of the first panel (in the list's order) with
// stock left, then, where the run allows it, beyond the stock.
struct TPlanBin {
  int panel = 0;
  bool beyond = false;
  double area = 0;
  std::vector<TPlacement> placed;
};

struct TPlanFill {
  bool complete = false;
  std::vector<TPlanBin> bins;
  TH_PlanFigures figures;
  double spread = 0;  // sum of the squared fill of the sheets: higher leaves an emptier last sheet
};

TPlanFill FillPlan(const std::vector<TH_RasterPanel>& grids, const TH_numbers& stock, bool beyond_ok,
                   const std::vector<TKind>& kinds, const std::vector<int>& order, long long* steps) {
  TPlanFill f;
  std::vector<TSheetState> states;
  TH_numbers used;
  for (int k : order) {
    TPlacement q;
    bool placed = false;
    for (size_t b = 0; b < states.size() && !placed; ++b) {
      if (states[b].PlaceBest(kinds, k, q)) {
        f.bins[b].placed.push_back(q);
        f.bins[b].area += kinds[static_cast<size_t>(k)].area;
        placed = true;
      }
    }
    for (int pass = 0; pass < 2 && !placed; ++pass) {
      if (pass == 1 && !beyond_ok) break;
      for (size_t g = 0; g < grids.size() && !placed; ++g) {
        const std::string& guid = grids[g].panel->GUID;
        if ((used.Quantity(guid) < stock.Quantity(guid)) != (pass == 0)) continue;
        TSheetState state(grids[g].grid, kinds, steps);
        if (!state.PlaceBest(kinds, k, q)) continue;
        states.push_back(std::move(state));
        f.bins.push_back(TPlanBin{static_cast<int>(g), pass == 1, kinds[static_cast<size_t>(k)].area, {q}});
        used.plus_quantity(guid, 1);
        placed = true;
      }
    }
    if (!placed) return f;
  }
  f.complete = true;
  TPlanTally tally;
  int beyond = 0;
  for (const TPlanBin& b : f.bins) {
    const TH_Profile& p = *grids[static_cast<size_t>(b.panel)].panel;
    tally.Add(1, p.cost, p.Area, b.area);
    beyond += b.beyond ? 1 : 0;
    const double fill = p.Area > 0 ? b.area / p.Area : 0;
    f.spread += fill * fill;
  }
  f.figures = tally.Figures(beyond);
  return f;
}

// a is worse than b: incomplete, or worse by the plan order, or equal and
// with a less uneven fill.
bool WorsePlan(const TPlanFill& a, const TPlanFill& b, bool cost_optimize) {
  if (a.complete != b.complete) return !a.complete;
  if (BetterPlan(b.figures, a.figures, cost_optimize)) return true;
  if (BetterPlan(a.figures, b.figures, cost_optimize)) return false;
  return a.spread < b.spread - 1e-12;
}

// The exact layout of one filled sheet: each part as prepared, turned over
// and turned as its pixels were, moved onto its pixel position.
TH_Layout SheetLayout(const TH_RasterPanel& g, const std::vector<TKind>& kinds, const std::vector<TPlacement>& placed,
                      double h, double frame) {
  TH_Layout sheet;
  sheet.container_profile = *g.panel;
  sheet.container_profile.Num = 1;
  for (const TPlacement& q : placed) {
    const TKind& kind = kinds[static_cast<size_t>(q.kind)];
    const TOrient& o = kind.orients[static_cast<size_t>(q.orient)];
    TH_Profile part(*kind.part);
    if (o.mirror) part.Mirror();
    TH_XFORM m;
    MatrixRotate(m, o.angle);
    MatrixMove(m, g.grid.Origin().X + q.x * h - o.shape.origin.X, g.grid.Origin().Y + q.y * h - o.shape.origin.Y);
    MatrixRotate(m, -frame);
    part.ConvMatrix(m);
    sheet.AddProfile(part);
  }
  sheet.GetUtil();
  return sheet;
}

// The pixel shapes of every turn of the parts wanted and the grids of the
// material's panels (the best panels first); false when one has an element
// that is not straight.
bool BuildGrids(const TH_Project& w, const std::string& t, const TH_numbers& P_t, const TH_RasterSettings& settings,
                std::vector<TKind>& kinds, std::vector<TH_RasterPanel>& grids, double& h) {
  const std::string trimmed = Trim(t);
  std::vector<const TH_Profile*> panels;
  double longest = 0;
  for (const TH_Profile& p : w.sheets.profiles) {
    if (Trim(p.Material_type) != trimmed || p.lines_set.length() == 0) continue;
    if (!StraightOnly(p.lines_set)) return false;
    panels.push_back(&p);
    const TH_XRect b = p.GetBlock();
    longest = std::max({longest, b.Right - b.Left, b.Bottom - b.Top});
  }
  if (panels.empty() || !(longest > 0)) return false;
  // The largest first; with cost optimisation, the most area for the cost.
  auto worth = [&](const TH_Profile* p) { return SheetScore(p->Area, *p, w.option.cost_optimize, false); };
  std::stable_sort(panels.begin(), panels.end(), [&](const TH_Profile* a, const TH_Profile* b) { return worth(a) > worth(b); });
  h = longest / settings.pixels;
  const double eps = std::max(1e-6 * longest, w.context.tolerance);
  const double frame = FrameAngle(settings);
  for (const TH_ID_QTY& e : P_t.guids_qty) {
    const TH_Profile* p = w.parts.Get_with_guid(e.GUID);
    if (e.quanity <= 0) continue;
    if (!p || p->lines_set.length() == 0 || !StraightOnly(p->lines_set)) return false;
    TKind k;
    k.guid = e.GUID;
    k.part = p;
    k.area = p->Area;
    const TH_1Poly& outline = p->lines_set.polys[0];
    // A part with a rotation rule only at the turns it allows (a sheet
    // layout turns every part back by the frame's angle).
    std::vector<double> angles = AllowedTurns(EffectiveRotationRule(p->rotation_rule, w.option.rotation));
    if (angles.empty()) angles = Angles(outline, settings.flat_edges);
    else for (double& a : angles) a += frame;
    for (double a : angles) {
      for (int m = 0; m < (p->bCanMirror ? 2 : 1); ++m) {
        TOrient o;
        o.angle = a;
        o.mirror = m == 1;
        // A part's holes count as filled: it never needs them free.
        o.shape = RasterCover(Segments(outline, o.mirror, a), h, eps);
        bool known = false;
        for (const TOrient& q : k.orients) known = known || SameShape(q.shape, o.shape);
        if (!known) k.orients.push_back(std::move(o));
      }
    }
    kinds.push_back(std::move(k));
  }
  for (const TH_Profile* p : panels) {
    std::vector<TRasterSegment> segments;
    for (const TH_1Poly& k : p->lines_set.polys) {
      std::vector<TRasterSegment> s = Segments(k, false, frame);
      segments.insert(segments.end(), s.begin(), s.end());
    }
    grids.push_back({p, TRasterSheet(segments, h, eps)});
  }
  return true;
}

// No part of the plan crosses another part or its panel's outline.
bool ExactlyClear(const TH_Project& w, TH_Schemes& plan) {
  // The grids keep the parts apart by construction; the engine's own
  // overlap test on the exact outlines guards against rounding all the same.
  for (auto& l : plan.schemes) {
    for (int i = 0; i < l->profiles.length(); ++i) {
      if (w.Stopping() || l->is_overlap(i, w.context.tolerance)) return false;
    }
  }
  return true;
}

}  // namespace

namespace {

// The placer on the parts of P_t: a plan that places them all, or none.
TH_Schemes PlaceByPixels(TUnitWork& u, const TUnitSettings& unit_settings, const TH_numbers& P_t) {
  const TH_Project& w = u.w;
  const TH_RasterSettings& settings = unit_settings.raster;
  const std::string& t = u.material;
  const TH_numbers& S_t = u.stock;
  TH_Schemes plan;
  std::vector<TKind> kinds;
  std::vector<TH_RasterPanel> grids;
  double h = 0;
  if (!BuildGrids(w, t, P_t, settings, kinds, grids, h)) return plan;
  const double frame = FrameAngle(settings);
  std::mt19937 rng(settings.seed);
  if (settings.whole_plan) {
    std::vector<int> order = FirstOrder(kinds, P_t);
    long long steps = 0;
    TPlanFill best = FillPlan(grids, S_t, w.BeyondStock(), kinds, order, &steps);
    int e = 1;
    int improved = 0;
    for (; e < settings.evaluations && e - improved <= settings.patience && steps < settings.work && !w.Stopping();
         ++e) {
      std::vector<int> next = order;
      const int moves = 1 + static_cast<int>(rng() % 3);
      for (int m = 0; m < moves; ++m) Move(next, rng);
      TPlanFill f = FillPlan(grids, S_t, w.BeyondStock(), kinds, next, &steps);
      // Ties move on: the search walks across plateaus.
      if (!WorsePlan(f, best, w.option.cost_optimize)) {
        if (WorsePlan(best, f, w.option.cost_optimize)) improved = e;
        best = std::move(f);
        order = std::move(next);
      }
    }
    if (!best.complete || w.Stopping()) return plan;
    for (const TPlanBin& b : best.bins) {
      plan.AddPickupSolution(SheetLayout(grids[static_cast<size_t>(b.panel)], kinds, b.placed, h, frame));
    }
    if (!ExactlyClear(w, plan)) plan.Removeall();
    return plan;
  }
  const std::function<bool()> stopping = [&w] { return w.Stopping(); };
  TH_numbers rest(P_t);
  TH_numbers stock(S_t);
  while (rest.not_all_is_negative()) {
    if (w.Stopping()) {
      plan.Removeall();
      return plan;
    }
    const TH_RasterPanel* chosen = nullptr;
    TFill chosen_fill;
    double chosen_score = 0;
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
      const bool beyond = pass == 1;
      if (beyond && !w.BeyondStock()) break;
      int tried = 0;
      std::vector<std::string> seen;
      for (const TH_RasterPanel& g : grids) {
        if (tried >= settings.panels) break;
        if ((stock.Quantity(g.panel->GUID) >= 1) == beyond) continue;
        if (std::find(seen.begin(), seen.end(), g.panel->GUID) != seen.end()) continue;
        seen.push_back(g.panel->GUID);
        ++tried;
        TFill f = BestFill(g.grid, kinds, rest, settings, rng, stopping);
        const double score = SheetScore(f.area, *g.panel, w.option.cost_optimize, beyond);
        if (!f.placed.empty() && (!chosen || score > chosen_score)) {
          chosen = &g;
          chosen_fill = std::move(f);
          chosen_score = score;
        }
      }
    }
    if (!chosen) {
      plan.Removeall();
      return plan;
    }
    const TH_Layout sheet = SheetLayout(*chosen, kinds, chosen_fill.placed, h, frame);
    for (const TPlacement& q : chosen_fill.placed) rest.plus_quantity(kinds[static_cast<size_t>(q.kind)].guid, -1);
    plan.AddPickupSolution(sheet);
    stock.plus_quantity(sheet.container_profile.GUID, -1);
  }
  if (!ExactlyClear(w, plan)) plan.Removeall();
  return plan;
}

}  // namespace

TH_Schemes PixelPlacer(TUnitWork& u, const TUnitSettings& unit_settings) {
  // Parts the method left out for want of stock are tried too: a plan of
  // every wanted part within stock, failing that one of the method's parts.
  if (u.all_wanted) {
    TH_Schemes plan = PlaceByPixels(u, unit_settings, *u.all_wanted);
    if (plan.length() > 0 || u.w.Stopping()) return plan;
  }
  return PlaceByPixels(u, unit_settings, u.wanted);
}
