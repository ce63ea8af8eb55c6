// The pixel strip fill (see strip_fill.h): bottom-left placement on the
// grid of the strip, with the strip's length running along the grid's rows,
// and a local search over the order of the parts and their turns.
#include "engine/improve/strip_fill.h"

#include <algorithm>
#include <cmath>
#include <memory>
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

// The strip's grid as the blocked intervals of each row (sorted, apart),
// a fixed number per row so that a copy is one block of memory; a row with
// more blocks the narrowest free gap between two of them (blocking free
// pixels only ever loses room). Placing a part costs its own runs, not the
// width of the strip.
class TIntervalSheet {
 public:
  static constexpr int kCapacity = 40;

  explicit TIntervalSheet(const TRasterSheet& grid) : w_(grid.W()), h_(grid.H()) {
    count_.assign(static_cast<size_t>(h_), 0);
    cells_.assign(static_cast<size_t>(h_) * kCapacity, TRasterRun{});
    widest_.assign(static_cast<size_t>(h_), 0);
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_;) {
        if (!grid.Blocked(x, y)) {
          ++x;
          continue;
        }
        int e = x;
        while (e + 1 < w_ && grid.Blocked(e + 1, y)) ++e;
        Block(y, x, e);
        x = e + 1;
      }
      Widen(y);
    }
  }

  int W() const { return w_; }
  int H() const { return h_; }

  // Where the shape at (x, y) meets a blocked pixel, the next column worth
  // trying; -1 when it meets none.
  int Collision(const TRasterShape& s, int x, int y) const {
    for (int r = 0; r < s.h; ++r) {
      const int row = y + r;
      const TRasterRun* iv = cells_.data() + static_cast<size_t>(row) * kCapacity;
      const int n = count_[static_cast<size_t>(row)];
      for (int k = s.row_start[r]; k < s.row_start[r + 1]; ++k) {
        const TRasterRun& run = s.runs[static_cast<size_t>(k)];
        const int a = x + run.b0;
        const int b = x + run.b1;
        // The first interval that ends at or after a.
        int lo = 0;
        int hi = n;
        while (lo < hi) {
          const int mid = (lo + hi) / 2;
          if (iv[mid].b1 < a) lo = mid + 1;
          else hi = mid;
        }
        if (lo < n && iv[lo].b0 <= b) return iv[lo].b1 + 1 - run.b0;
      }
    }
    return -1;
  }

  bool FindLowest(const TRasterShape& s, int y_from, int y_to, int& x, int& y, long long* steps) const {
    return FindLowestOnGrid(
        s, w_, h_, widest_, [this](const TRasterShape& shape, int cx, int cy) { return Collision(shape, cx, cy); },
        y_from, y_to, x, y, steps);
  }

  void Place(const TRasterShape& s, int x, int y) {
    for (int r = 0; r < s.h; ++r) {
      for (int k = s.row_start[r]; k < s.row_start[r + 1]; ++k) {
        const TRasterRun& run = s.runs[static_cast<size_t>(k)];
        Block(y + r, x + run.b0, x + run.b1);
      }
      Widen(y + r);
    }
  }

 private:
  // Blocks columns a..b of a row, merging with the intervals it meets or touches.
  void Block(int y, int a, int b) {
    TRasterRun* iv = cells_.data() + static_cast<size_t>(y) * kCapacity;
    int& n = count_[static_cast<size_t>(y)];
    int i = 0;
    while (i < n && iv[i].b1 + 1 < a) ++i;
    int j = i;
    while (j < n && iv[j].b0 <= b + 1) {
      a = std::min(a, iv[j].b0);
      b = std::max(b, iv[j].b1);
      ++j;
    }
    // Intervals i..j-1 become one.
    if (j > i) {
      iv[i] = TRasterRun{a, b};
      std::copy(iv + j, iv + n, iv + i + 1);
      n -= j - i - 1;
      return;
    }
    if (n == kCapacity) {
      // Full: the narrowest gap is closed first.
      int g = 0;
      for (int k = 1; k + 1 < n; ++k) {
        if (iv[k + 1].b0 - iv[k].b1 < iv[g + 1].b0 - iv[g].b1) g = k;
      }
      iv[g].b1 = iv[g + 1].b1;
      std::copy(iv + g + 2, iv + n, iv + g + 1);
      --n;
      Block(y, a, b);
      return;
    }
    std::copy_backward(iv + i, iv + n, iv + n + 1);
    iv[i] = TRasterRun{a, b};
    ++n;
  }

  void Widen(int y) {
    const TRasterRun* iv = cells_.data() + static_cast<size_t>(y) * kCapacity;
    const int n = count_[static_cast<size_t>(y)];
    int widest = 0;
    int prev = -1;
    for (int k = 0; k < n; ++k) {
      widest = std::max(widest, iv[k].b0 - prev - 1);
      prev = iv[k].b1;
    }
    widest_[static_cast<size_t>(y)] = std::max(widest, w_ - prev - 1);
  }

  int w_ = 0;
  int h_ = 0;
  std::vector<int> count_;
  std::vector<TRasterRun> cells_;
  std::vector<int> widest_;
};

class TStripGrid {
 public:
  TStripGrid(const std::vector<TKindGrid>& kinds, const TIntervalSheet& empty) : kinds_(kinds), empty_(empty) {}

  // A fill that would reach beyond `bound` rows is given up as soon as it
  // does (incomplete).
  TFill Fill(const std::vector<TItem>& order, long long& steps, int bound = 1 << 30) const {
    TIntervalSheet sheet(empty_);
    steps += static_cast<long long>(empty_.H()) * TIntervalSheet::kCapacity / 64;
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
      if (f.length > bound) {
        f.complete = false;
        return f;
      }
      f.spread += (by + s.cy) * s.pixels;
    }
    return f;
  }

 private:
  const std::vector<TKindGrid>& kinds_;
  const TIntervalSheet& empty_;
};

// A neighbour of an order: two instances of different kinds swapped, one
// moved elsewhere, or one given another turn (or its choice back).
void Move(std::vector<TItem>& order, const std::vector<TKindGrid>& kinds, std::mt19937& rng) {
  const size_t n = order.size();
  if (n == 0) return;
  // A move that changes nothing (two of a kind swapped, a part with one
  // turn given it) is drawn again, a few times at most.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const unsigned r = rng() % 10;
    const size_t i = rng() % n;
    const int turns = static_cast<int>(kinds[static_cast<size_t>(order[i].kind)].orients.size());
    if (r < 3) {
      if (turns < 2) continue;
      TItem& it = order[i];
      const int before = it.orient;
      while (it.orient == before) it.orient = static_cast<int>(rng() % static_cast<unsigned>(turns + 1)) - 1;
      return;
    }
    if (n < 2) return;
    const size_t j = rng() % n;
    if (order[i].kind == order[j].kind && order[i].orient == order[j].orient) continue;
    if (r < 6) {
      std::swap(order[i], order[j]);
    } else {
      const TItem v = order[i];
      order.erase(order.begin() + static_cast<long>(i));
      order.insert(order.begin() + static_cast<long>(j), v);
    }
    return;
  }
}

// A placed part's outline in the strip's coordinates, with its bounds.
struct TPoly {
  std::vector<TH_XPOINT> p;  // the end of each element in turn (a closed ring)
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;

  void Bound() {
    x0 = y0 = HUGE_VAL;
    x1 = y1 = -HUGE_VAL;
    for (const TH_XPOINT& q : p) {
      x0 = std::min(x0, q.X);
      x1 = std::max(x1, q.X);
      y0 = std::min(y0, q.Y);
      y1 = std::max(y1, q.Y);
    }
  }
  void Shift(double dx, double dy) {
    for (TH_XPOINT& q : p) {
      q.X += dx;
      q.Y += dy;
    }
    x0 += dx;
    x1 += dx;
    y0 += dy;
    y1 += dy;
  }
};

TPoly PlacedPoly(const TStripKind& kind, const TStripPlacement& q) {
  TPoly r;
  const double c = std::cos(q.turn);
  const double s = std::sin(q.turn);
  for (const TRasterSegment& g : kind.outline) {
    const TH_XPOINT t = Turned(g.b, q.mirror, c, s);
    r.p.push_back(TH_XPOINT{t.X + q.dx, t.Y + q.dy});
  }
  r.Bound();
  return r;
}

double Cross(const TH_XPOINT& o, const TH_XPOINT& a, const TH_XPOINT& b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

double PointSegment2(const TH_XPOINT& p, const TH_XPOINT& a, const TH_XPOINT& b) {
  const double vx = b.X - a.X;
  const double vy = b.Y - a.Y;
  const double l2 = vx * vx + vy * vy;
  double t = l2 > 0 ? ((p.X - a.X) * vx + (p.Y - a.Y) * vy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = a.X + t * vx - p.X;
  const double dy = a.Y + t * vy - p.Y;
  return dx * dx + dy * dy;
}

// Whether segments ab and cd come nearer each other than sqrt(d2).
bool Near(const TH_XPOINT& a, const TH_XPOINT& b, const TH_XPOINT& c, const TH_XPOINT& d, double d2) {
  const double c1 = Cross(a, b, c);
  const double c2 = Cross(a, b, d);
  const double c3 = Cross(c, d, a);
  const double c4 = Cross(c, d, b);
  if (((c1 > 0 && c2 < 0) || (c1 < 0 && c2 > 0)) && ((c3 > 0 && c4 < 0) || (c3 < 0 && c4 > 0))) return true;
  return PointSegment2(a, c, d) < d2 || PointSegment2(b, c, d) < d2 || PointSegment2(c, a, b) < d2 ||
         PointSegment2(d, a, b) < d2;
}

bool Inside(const TH_XPOINT& q, const TPoly& poly) {
  bool in = false;
  const size_t n = poly.p.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const TH_XPOINT& a = poly.p[i];
    const TH_XPOINT& b = poly.p[j];
    if ((a.Y > q.Y) != (b.Y > q.Y) && q.X < (b.X - a.X) * (q.Y - a.Y) / (b.Y - a.Y) + a.X) in = !in;
  }
  return in;
}

// The two outlines keep at least sqrt(d2) apart: no elements nearer, and
// neither inside the other.
bool Apart(const TPoly& a, const TPoly& b, double gap, double d2) {
  if (a.x1 + gap <= b.x0 || b.x1 + gap <= a.x0 || a.y1 + gap <= b.y0 || b.y1 + gap <= a.y0) return true;
  const size_t n = a.p.size();
  const size_t m = b.p.size();
  for (size_t i = 0; i < n; ++i) {
    const TH_XPOINT& p1 = a.p[i];
    const TH_XPOINT& p2 = a.p[(i + 1) % n];
    if (std::max(p1.X, p2.X) + gap <= b.x0 || std::min(p1.X, p2.X) - gap >= b.x1 ||
        std::max(p1.Y, p2.Y) + gap <= b.y0 || std::min(p1.Y, p2.Y) - gap >= b.y1)
      continue;
    for (size_t j = 0; j < m; ++j) {
      if (Near(p1, p2, b.p[j], b.p[(j + 1) % m], d2)) return false;
    }
  }
  return !Inside(a.p[0], b) && !Inside(b.p[0], a);
}

// Exact compaction of a plan: each part in turn moved as far towards the
// start end as it goes (then towards the lower side, and again along), on
// the true outlines, keeping `gap` from every other part and inside the
// rectangle [lo, hi]. Each move keeps the plan valid, so the plan only gets
// shorter. The grid's conservative pixels leave room that this takes up.
// With `repair`, the parts reaching furthest are then dropped again (below).
void Compact(const std::vector<TStripKind>& kinds, std::vector<TStripPlacement>& placed, bool along_x,
             const TH_XPOINT& lo, const TH_XPOINT& hi, double gap, bool repair, const std::function<bool()>& stopping) {
  std::vector<TPoly> polys;
  for (const TStripPlacement& q : placed) polys.push_back(PlacedPoly(kinds[static_cast<size_t>(q.kind)], q));
  const double d2 = gap * gap;
  auto fits = [&](size_t i, const TPoly& moved) {
    if (moved.x0 < lo.X + gap || moved.x1 > hi.X - gap || moved.y0 < lo.Y + gap || moved.y1 > hi.Y - gap) return false;
    for (size_t j = 0; j < polys.size(); ++j) {
      if (j != i && !Apart(moved, polys[j], gap, d2)) return false;
    }
    return true;
  };
  auto shifted = [](const TPoly& p, int axis, double t) {
    TPoly m = p;
    m.Shift(axis == 0 ? t : 0, axis == 0 ? 0 : t);
    return m;
  };
  // How far part i, laid as `from`, moves along the axis (0: x, 1: y)
  // towards its lower (sign -1) or upper end: the whole way where that
  // fits, else the longest a bisection finds.
  auto reach = [&](size_t i, const TPoly& from, int axis, int sign) {
    const double room = axis == 0 ? (sign < 0 ? from.x0 - lo.X : hi.X - from.x1)
                                  : (sign < 0 ? from.y0 - lo.Y : hi.Y - from.y1);
    const double most = room - gap;
    if (!(most > gap)) return 0.0;
    if (fits(i, shifted(from, axis, sign * most))) return most;
    double good = 0;
    double bad = most;
    for (int n = 0; n < 24 && bad - good > 0.25 * gap; ++n) {
      const double t = (good + bad) / 2;
      if (fits(i, shifted(from, axis, sign * t))) good = t;
      else bad = t;
    }
    return good;
  };
  auto commit = [&](size_t i, int axis, double t) {
    polys[i].Shift(axis == 0 ? t : 0, axis == 0 ? 0 : t);
    (axis == 0 ? placed[i].dx : placed[i].dy) += t;
  };
  const int along = along_x ? 0 : 1;
  const int across = 1 - along;
  const double width = along == 0 ? hi.Y - lo.Y : hi.X - lo.X;
  // Part i towards the start end; where a step to the side first lets it
  // go further, with that step.
  auto push_along = [&](size_t i) {
    double best = reach(i, polys[i], along, -1);
    double side = 0;
    for (double f : {0.005, 0.01, 0.02, 0.04}) {
      for (int sign : {-1, 1}) {
        const double off = sign * f * width;
        const TPoly moved = shifted(polys[i], across, off);
        if (!fits(i, moved)) continue;
        const double d = reach(i, moved, along, -1);
        if (d > best + gap) {
          best = d;
          side = off;
        }
      }
    }
    if (side != 0) commit(i, across, side);
    if (best > 0) commit(i, along, -best);
  };
  auto by_along = [&](std::vector<size_t>& order) {
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return along == 0 ? polys[a].x0 < polys[b].x0 : polys[a].y0 < polys[b].y0;
    });
  };
  std::vector<size_t> order(polys.size());
  for (int round = 0; round < 3 && !stopping(); ++round) {
    by_along(order);
    for (size_t i : order) push_along(i);
    // Across, to the lower side in even rounds and the upper in odd ones.
    const int sign = round % 2 == 0 ? -1 : 1;
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      const double ka = across == 0 ? polys[a].x0 : polys[a].y0;
      const double kb = across == 0 ? polys[b].x0 : polys[b].y0;
      return sign < 0 ? ka < kb : ka > kb;
    });
    for (size_t i : order) {
      const double d = reach(i, polys[i], across, sign);
      if (d > 0) commit(i, across, sign * d);
    }
  }
  by_along(order);
  for (size_t i : order) push_along(i);
  if (!repair) return;

  // Repair: a part among those reaching furthest is taken out and dropped
  // again, at each allowed turn and at steps across the roll, from behind
  // the plan towards the start end; where it then ends nearer the start it
  // stays there, and the plan is compacted again.
  auto end_of = [&](const TPoly& p) { return along == 0 ? p.x1 : p.y1; };
  auto start_of = [&](const TPoly& p) { return along == 0 ? p.x0 : p.y0; };
  auto side_of = [&](const TPoly& p) { return across == 0 ? p.x0 : p.y0; };
  auto extent = [&](const TPoly& p, int axis) { return axis == 0 ? p.x1 - p.x0 : p.y1 - p.y0; };
  const double far_end = along == 0 ? hi.X : hi.Y;
  const double low_side = across == 0 ? lo.X : lo.Y;
  auto reinsert = [&](size_t i) {
    const TStripKind& kind = kinds[static_cast<size_t>(placed[i].kind)];
    double plan_end = -HUGE_VAL;
    for (const TPoly& p : polys) plan_end = std::max(plan_end, end_of(p));
    double best_end = end_of(polys[i]) - gap;
    bool found = false;
    TStripPlacement best_q;
    TPoly best_poly;
    for (double turn : kind.turns) {
      for (int m = 0; m < (kind.mirror ? 2 : 1); ++m) {
        TStripPlacement q = placed[i];
        q.turn = turn;
        q.mirror = m == 1;
        q.dx = q.dy = 0;
        const TPoly base = PlacedPoly(kind, q);
        const double room = width - 2 * gap - extent(base, across);
        if (room < 0) continue;
        // Dropped from just behind the plan (or the strip's end).
        const double from = std::min(plan_end + gap, far_end - gap - extent(base, along)) - start_of(base);
        constexpr int kSteps = 96;
        for (int k = 0; k <= kSteps && !stopping(); ++k) {
          const double side = low_side + gap + room * k / kSteps - side_of(base);
          TPoly moved = shifted(shifted(base, along, from), across, side);
          if (!fits(i, moved)) continue;
          const double d = reach(i, moved, along, -1);
          if (end_of(moved) - d < best_end - 1e-12) {
            best_end = end_of(moved) - d;
            moved.Shift(along == 0 ? -d : 0, along == 0 ? 0 : -d);
            best_poly = moved;
            best_q = q;
            best_q.dx = moved.x0 - base.x0;
            best_q.dy = moved.y0 - base.y0;
            found = true;
          }
        }
      }
    }
    if (!found) return false;
    polys[i] = best_poly;
    placed[i] = best_q;
    return true;
  };
  for (int iteration = 0; iteration < 2 * static_cast<int>(polys.size()) && !stopping(); ++iteration) {
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return end_of(polys[a]) > end_of(polys[b]); });
    bool moved = false;
    for (size_t k = 0; k < std::min<size_t>(order.size(), 6) && !moved; ++k) moved = reinsert(order[k]);
    if (!moved) break;
    by_along(order);
    for (size_t i : order) push_along(i);
  }
}

// The grids of one resolution: every kind's shapes at its turns and the strip.
struct TGridSet {
  double h = 0;
  std::vector<TKindGrid> grids;
  std::unique_ptr<TRasterSheet> empty;
  std::unique_ptr<TIntervalSheet> intervals;
};

bool BuildGrids(const std::vector<TStripKind>& kinds, const std::vector<TRasterSegment>& panel, double frame, double h,
                double eps, TGridSet& set) {
  set.h = h;
  set.grids.assign(kinds.size(), TKindGrid{});
  for (size_t k = 0; k < kinds.size(); ++k) {
    const TStripKind& kind = kinds[k];
    for (double turn : kind.turns) {
      for (int m = 0; m < (kind.mirror ? 2 : 1); ++m) {
        TOrient o;
        o.mirror = m == 1;
        o.turn = turn;
        o.shape = RasterCover(TurnedSegments(kind.outline, o.mirror, turn + frame), h, eps);
        bool known = o.shape.pixels == 0;
        for (const TOrient& q : set.grids[k].orients) known = known || SameShape(q.shape, o.shape);
        if (!known) set.grids[k].orients.push_back(std::move(o));
      }
    }
    if (set.grids[k].orients.empty()) return false;  // a part without a shape: no plan
    set.grids[k].area = set.grids[k].orients[0].shape.pixels;
  }
  set.empty = std::make_unique<TRasterSheet>(panel, h, eps);
  set.intervals = std::make_unique<TIntervalSheet>(*set.empty);
  return true;
}

// A fill's placements in the strip's coordinates: a point p of a part lies
// on the grid at R(turn + frame) M p + d, in the strip at R(-frame) of that.
TStripPlan PlanOf(const TGridSet& set, const TFill& fill, double frame) {
  TStripPlan r;
  r.complete = true;
  r.length = fill.length * set.h;
  const double c = std::cos(-frame);
  const double sn = std::sin(-frame);
  for (const TPlaced& q : fill.placed) {
    const TOrient& o = set.grids[static_cast<size_t>(q.kind)].orients[static_cast<size_t>(q.orient)];
    const TH_XPOINT d{set.empty->Origin().X + q.x * set.h - o.shape.origin.X,
                      set.empty->Origin().Y + q.y * set.h - o.shape.origin.Y};
    r.placed.push_back(TStripPlacement{q.kind, o.mirror, o.turn, c * d.X - sn * d.Y, sn * d.X + c * d.Y});
  }
  return r;
}

}  // namespace

std::vector<TStripPlan> PackStrip(const std::vector<TStripKind>& kinds, const std::vector<TRasterSegment>& strip,
                                  bool along_x, double tol, const TStripSettings& settings,
                                  const std::function<bool()>& stopping) {
  std::vector<TStripPlan> plan;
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
  const int rounds = std::max(1, settings.rounds);
  // Each search's grids, built in its first round, and where it stands.
  struct TSearch : TGridSet {
    bool ready = false;
    std::mt19937 rng;
    long long steps = 0;
    std::vector<TItem> order;      // the order it walks on
    TFill current;
    std::vector<TItem> best_order;  // the best it found
    TFill best;
  };
  std::vector<TSearch> state(static_cast<size_t>(searches));
  // The best order of the last round, as its search left it.
  std::vector<TItem> shared;
  double shared_length = HUGE_VAL;

  const double eps = std::max(1e-6 * (hi - lo), tol);
  auto prepare = [&](int task, TSearch& st) {
    // Each search sees the grid a little finer or coarser than the last.
    static constexpr double kScale[] = {1.0, 1.15, 0.9, 1.3};
    if (!BuildGrids(kinds, panel, frame, (hi - lo) / (settings.pixels_across * kScale[task % 4]), eps, st)) return;
    for (size_t k = 0; k < kinds.size(); ++k) {
      for (int q = 0; q < kinds[k].count; ++q) st.order.push_back(TItem{static_cast<int>(k), -1});
    }
    std::stable_sort(st.order.begin(), st.order.end(), [&](const TItem& a, const TItem& b) {
      return st.grids[static_cast<size_t>(a.kind)].area > st.grids[static_cast<size_t>(b.kind)].area;
    });
    st.rng.seed(settings.seed + 7919u * static_cast<std::uint32_t>(task));
    st.ready = true;
  };

  TOrderedTasks tasks;
  tasks.tasks = searches;
  tasks.threads = std::max(1, settings.threads);
  auto searching_ends = [&] { return stopping() || (settings.searches_done && settings.searches_done()); };
  for (int round = 0; round < rounds && !searching_ends(); ++round) {
    // The searches read the last round's best while take() gathers this one's.
    const std::vector<TItem> start = shared;
    tasks.work = [&](int task, int) {
      TSearch& st = state[static_cast<size_t>(task)];
      if (round == 0) prepare(task, st);
      if (!st.ready) return;
      const TStripGrid grid(st.grids, *st.intervals);
      // From the second round on, every other search starts from the best
      // order of the round before; the others go on where they were.
      if (round > 0 && task % 2 == 0 && !start.empty()) st.order = start;
      st.current = grid.Fill(st.order, st.steps);
      if (round == 0 || Better(st.current, st.best)) {
        st.best = st.current;
        st.best_order = st.order;
      }
      const long long end = settings.work * (round + 1) / rounds;
      // A descent on the used length that walks on across plateaus of equal
      // length; a neighbour that goes beyond the current length is given up
      // as soon as it does.
      while (st.steps < end && !searching_ends()) {
        std::vector<TItem> next = st.order;
        const int moves = 1 + static_cast<int>(st.rng() % 2);
        for (int m = 0; m < moves; ++m) Move(next, st.grids, st.rng);
        TFill f = grid.Fill(next, st.steps, st.current.complete ? st.current.length : 1 << 30);
        if (!Better(st.current, f) || (f.complete && f.length <= st.current.length)) {
          if (Better(f, st.best)) {
            st.best = f;
            st.best_order = next;
          }
          st.current = std::move(f);
          st.order = std::move(next);
        }
      }
    };
    tasks.take = [&](int task) {
      const TSearch& st = state[static_cast<size_t>(task)];
      if (task == 0) {
        shared.clear();
        shared_length = HUGE_VAL;
      }
      if (st.ready && st.best.complete && st.best.length * st.h < shared_length) {
        shared = st.best_order;
        shared_length = st.best.length * st.h;
      }
    };
    tasks.Run();
  }

  std::vector<TStripPlan> results;
  for (int task = 0; task < searches; ++task) {
    const TSearch& st = state[static_cast<size_t>(task)];
    if (st.ready && st.best.complete) results.push_back(PlanOf(st, st.best, frame));
  }
  // The best orders filled again on finer grids: the same order often
  // packs shorter where the pixels lose less room.
  for (int fine = 2; fine <= 3 && !stopping(); ++fine) {
    TGridSet set;
    if (!BuildGrids(kinds, panel, frame, (hi - lo) / (settings.pixels_across * fine), eps, set)) break;
    const TStripGrid grid(set.grids, *set.intervals);
    for (const TSearch& st : state) {
      if (!st.ready || !st.best.complete || stopping()) continue;
      long long steps = 0;
      // The turns the coarse grid chose, kept.
      std::vector<TItem> order;
      for (const TPlaced& q : st.best.placed) {
        const TOrient& was = st.grids[static_cast<size_t>(q.kind)].orients[static_cast<size_t>(q.orient)];
        const std::vector<TOrient>& now = set.grids[static_cast<size_t>(q.kind)].orients;
        int o = -1;
        for (size_t n = 0; n < now.size() && o < 0; ++n) {
          if (now[n].mirror == was.mirror && std::fabs(now[n].turn - was.turn) < 1e-12) o = static_cast<int>(n);
        }
        order.push_back(TItem{q.kind, o});
      }
      const TFill f = grid.Fill(order, steps);
      if (f.complete) results.push_back(PlanOf(set, f, frame));
    }
  }
  // The strip's bounds: the compaction keeps the parts inside them, which
  // is the usable region where that is a rectangle.
  TH_XPOINT slo{HUGE_VAL, HUGE_VAL};
  TH_XPOINT shi{-HUGE_VAL, -HUGE_VAL};
  for (const TRasterSegment& g : strip) {
    for (const TH_XPOINT& p : {g.a, g.b}) {
      slo.X = std::min(slo.X, p.X);
      slo.Y = std::min(slo.Y, p.Y);
      shi.X = std::max(shi.X, p.X);
      shi.Y = std::max(shi.Y, p.Y);
    }
  }
  bool rectangle = strip.size() == 4;
  for (const TRasterSegment& g : strip) {
    for (const TH_XPOINT& p : {g.a, g.b}) {
      const bool on_x = std::fabs(p.X - slo.X) <= tol || std::fabs(p.X - shi.X) <= tol;
      const bool on_y = std::fabs(p.Y - slo.Y) <= tol || std::fabs(p.Y - shi.Y) <= tol;
      rectangle = rectangle && on_x && on_y;
    }
  }
  for (TStripPlan& r : results) {
    if (!r.complete) continue;
    r.grid_placed = r.placed;
    if (!rectangle) continue;
    Compact(kinds, r.placed, along_x, slo, shi, 10 * tol, false, stopping);
    double end = -HUGE_VAL;
    for (const TStripPlacement& q : r.placed) {
      const TPoly poly = PlacedPoly(kinds[static_cast<size_t>(q.kind)], q);
      end = std::max(end, along_x ? poly.x1 : poly.y1);
    }
    r.length = end - (along_x ? slo.X : slo.Y);
  }
  for (TStripPlan& r : results) {
    if (r.complete) plan.push_back(std::move(r));
  }
  auto by_length = [](const TStripPlan& a, const TStripPlan& b) { return a.length < b.length; };
  std::stable_sort(plan.begin(), plan.end(), by_length);
  // The shortest few repaired: their furthest parts dropped again.
  if (rectangle) {
    for (size_t n = 0; n < std::min<size_t>(plan.size(), 3) && !stopping(); ++n) {
      TStripPlan& r = plan[n];
      Compact(kinds, r.placed, along_x, slo, shi, 10 * tol, true, stopping);
      double end = -HUGE_VAL;
      for (const TStripPlacement& q : r.placed) {
        const TPoly poly = PlacedPoly(kinds[static_cast<size_t>(q.kind)], q);
        end = std::max(end, along_x ? poly.x1 : poly.y1);
      }
      r.length = end - (along_x ? slo.X : slo.Y);
    }
    std::stable_sort(plan.begin(), plan.end(), by_length);
  }
  return plan;
}
