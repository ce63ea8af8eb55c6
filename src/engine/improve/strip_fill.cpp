// The pixel strip fill (see strip_fill.h): bottom-left placement on the
// grid of the strip, with the strip's length running along the grid's rows,
// and a local search over the order of the parts and their turns.
#include "engine/improve/strip_fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "engine/thread_pool.h"

namespace {

struct TOrient {
  bool mirror = false;
  double turn = 0;
  TRasterShape shape;
};

struct TKindGrid {
  std::vector<TOrient> orients;
  double area = 0;  // pixels of its first turn: the size the first order sorts by
};

TH_XPOINT Turned(const TH_XPOINT& p, bool mirror, double c, double s) {
  const double x = mirror ? -p.X : p.X;
  return TH_XPOINT{c * x - s * p.Y, s * x + c * p.Y};
}

std::vector<TRasterSegment> TurnedSegments(const std::vector<TRasterSegment>& in, bool mirror, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  std::vector<TRasterSegment> out;
  out.reserve(in.size());
  for (const TRasterSegment& g : in) out.push_back({Turned(g.a, mirror, c, s), Turned(g.b, mirror, c, s)});
  return out;
}

bool SameShape(const TRasterShape& a, const TRasterShape& b) {
  if (a.w != b.w || a.h != b.h || a.row_start != b.row_start || a.runs.size() != b.runs.size()) return false;
  for (size_t i = 0; i < a.runs.size(); ++i) {
    if (a.runs[i].b0 != b.runs[i].b0 || a.runs[i].b1 != b.runs[i].b1) return false;
  }
  return true;
}

// One instance of the order: its kind and the turn it is given (-1: the
// turn whose position lies lowest).
struct TItem {
  int kind = 0;
  int orient = -1;
};

struct TPlaced {
  int kind = 0;
  int orient = 0;
  int x = 0;
  int y = 0;
};

struct TFill {
  bool complete = false;
  int length = 0;      // rows up to the furthest pixel
  double spread = 0;   // the parts' centres along the length, area-weighted: lower is tighter
  std::vector<TPlaced> placed;
};

bool Better(const TFill& a, const TFill& b) {
  if (a.complete != b.complete) return a.complete;
  if (!a.complete) return a.placed.size() > b.placed.size();
  if (a.length != b.length) return a.length < b.length;
  return a.spread < b.spread - 1e-9;
}

class TStripGrid {
 public:
  TStripGrid(const std::vector<TKindGrid>& kinds, const TRasterSheet& empty) : kinds_(kinds), empty_(empty) {}

  TFill Fill(const std::vector<TItem>& order, long long& steps) const {
    TRasterSheet sheet(empty_);
    steps += static_cast<long long>(empty_.W()) * empty_.H() / 16;
    // Per kind and turn the lowest row still worth searching: the free room
    // only shrinks as parts are placed.
    std::vector<std::vector<int>> from(kinds_.size());
    for (size_t k = 0; k < kinds_.size(); ++k) from[k].assign(kinds_[k].orients.size(), 0);
    TFill f;
    f.complete = true;
    for (const TItem& item : order) {
      const TKindGrid& kind = kinds_[static_cast<size_t>(item.kind)];
      int best = -1;
      int bx = 0;
      int by = 0;
      double best_key = 0;
      for (size_t o = 0; o < kind.orients.size(); ++o) {
        if (item.orient >= 0 && static_cast<int>(o) != item.orient) continue;
        int& start = from[static_cast<size_t>(item.kind)][o];
        if (start < 0) continue;
        const TRasterShape& s = kind.orients[o].shape;
        // Rows whose key cannot beat the best turn so far are not searched.
        const int limit = best < 0 ? sheet.H() : static_cast<int>(std::floor(best_key - s.cy + 1e-9));
        int x = 0;
        int y = 0;
        if (!sheet.FindLowest(s, start, limit, x, y, &steps)) {
          start = limit >= sheet.H() - s.h ? -1 : std::max(start, limit + 1);
          continue;
        }
        start = y;
        const double key = y + s.cy;
        if (best < 0 || key < best_key - 1e-9) {
          best = static_cast<int>(o);
          bx = x;
          by = y;
          best_key = key;
        }
      }
      if (best < 0) {
        f.complete = false;
        return f;
      }
      const TRasterShape& s = kind.orients[static_cast<size_t>(best)].shape;
      sheet.Place(s, bx, by);
      f.placed.push_back(TPlaced{item.kind, best, bx, by});
      f.length = std::max(f.length, by + s.h);
      f.spread += (by + s.cy) * s.pixels;
    }
    return f;
  }

 private:
  const std::vector<TKindGrid>& kinds_;
  const TRasterSheet& empty_;
};

// A neighbour of an order: two instances of different kinds swapped, one
// moved elsewhere, or one given another turn (or its choice back).
void Move(std::vector<TItem>& order, const std::vector<TKindGrid>& kinds, std::mt19937& rng) {
  const size_t n = order.size();
  if (n == 0) return;
  const unsigned r = rng() % 10;
  const size_t i = rng() % n;
  if (r < 3) {
    TItem& it = order[i];
    const int turns = static_cast<int>(kinds[static_cast<size_t>(it.kind)].orients.size());
    it.orient = static_cast<int>(rng() % static_cast<unsigned>(turns + 1)) - 1;
    return;
  }
  if (n < 2) return;
  const size_t j = rng() % n;
  if (r < 6) {
    std::swap(order[i], order[j]);
  } else {
    const TItem v = order[i];
    order.erase(order.begin() + static_cast<long>(i));
    order.insert(order.begin() + static_cast<long>(j), v);
  }
}


}  // namespace

TStripPlan PackStrip(const std::vector<TStripKind>& kinds, const std::vector<TRasterSegment>& strip, bool along_x,
                     double tol, const TStripSettings& settings, const std::function<bool()>& stopping) {
  TStripPlan plan;
  if (kinds.empty() || strip.empty()) return plan;
  // The grid's rows run along the strip's length: a strip along x is seen
  // turned a quarter counter-clockwise.
  const double frame = along_x ? std::numbers::pi / 2 : 0.0;
  const std::vector<TRasterSegment> panel = TurnedSegments(strip, false, frame);
  double lo = HUGE_VAL;
  double hi = -HUGE_VAL;
  for (const TRasterSegment& g : panel) {
    lo = std::min({lo, g.a.X, g.b.X});
    hi = std::max({hi, g.a.X, g.b.X});
  }
  if (!(hi > lo)) return plan;

  const int searches = std::max(1, settings.searches);
  std::vector<TStripPlan> results(static_cast<size_t>(searches));
  TOrderedTasks tasks;
  tasks.tasks = searches;
  tasks.threads = std::max(1, settings.threads);
  tasks.work = [&](int task, int) {
    // Each search sees the grid a little finer or coarser than the last.
    static constexpr double kScale[] = {1.0, 1.15, 0.9, 1.3};
    const double h = (hi - lo) / (settings.pixels_across * kScale[task % 4]);
    const double eps = std::max(1e-6 * (hi - lo), tol);
    std::vector<TKindGrid> grids(kinds.size());
    for (size_t k = 0; k < kinds.size(); ++k) {
      const TStripKind& kind = kinds[k];
      for (double turn : kind.turns) {
        for (int m = 0; m < (kind.mirror ? 2 : 1); ++m) {
          TOrient o;
          o.mirror = m == 1;
          o.turn = turn;
          o.shape = RasterCover(TurnedSegments(kind.outline, o.mirror, turn + frame), h, eps);
          bool known = o.shape.pixels == 0;
          for (const TOrient& q : grids[k].orients) known = known || SameShape(q.shape, o.shape);
          if (!known) grids[k].orients.push_back(std::move(o));
        }
      }
      if (!grids[k].orients.empty()) grids[k].area = grids[k].orients[0].shape.pixels;
    }
    const TRasterSheet empty(panel, h, eps);
    const TStripGrid grid(grids, empty);
    std::vector<TItem> order;
    for (size_t k = 0; k < kinds.size(); ++k) {
      if (grids[k].orients.empty()) return;  // a part without a shape: no plan
      for (int q = 0; q < kinds[k].count; ++q) order.push_back(TItem{static_cast<int>(k), -1});
    }
    std::stable_sort(order.begin(), order.end(), [&](const TItem& a, const TItem& b) {
      return grids[static_cast<size_t>(a.kind)].area > grids[static_cast<size_t>(b.kind)].area;
    });
    std::mt19937 rng(settings.seed + 7919u * static_cast<std::uint32_t>(task));
    long long steps = 0;
    TFill current = grid.Fill(order, steps);
    TFill best = current;
    while (steps < settings.work && !stopping()) {
      std::vector<TItem> next = order;
      const int moves = 1 + static_cast<int>(rng() % 2);
      for (int m = 0; m < moves; ++m) Move(next, grids, rng);
      TFill f = grid.Fill(next, steps);
      // Equal lengths move on: the search walks across plateaus.
      if (!Better(current, f) || (f.complete && current.complete && f.length <= current.length)) {
        if (Better(f, best)) best = f;
        current = std::move(f);
        order = std::move(next);
      }
    }
    if (!best.complete) return;
    // The placements in the strip's coordinates: a point p of a part lies
    // on the grid at R(turn + frame) M p + d, in the strip at R(-frame) of that.
    TStripPlan& r = results[static_cast<size_t>(task)];
    r.complete = true;
    r.length = best.length * h;
    const double c = std::cos(-frame);
    const double sn = std::sin(-frame);
    for (const TPlaced& q : best.placed) {
      const TOrient& o = grids[static_cast<size_t>(q.kind)].orients[static_cast<size_t>(q.orient)];
      const TH_XPOINT d{empty.Origin().X + q.x * h - o.shape.origin.X, empty.Origin().Y + q.y * h - o.shape.origin.Y};
      r.placed.push_back(TStripPlacement{q.kind, o.mirror, o.turn, c * d.X - sn * d.Y, sn * d.X + c * d.Y});
    }
  };
  tasks.take = [](int) {};
  tasks.Run();
  for (TStripPlan& r : results) {
    if (r.complete && (!plan.complete || r.length < plan.length)) plan = std::move(r);
  }
  return plan;
}
