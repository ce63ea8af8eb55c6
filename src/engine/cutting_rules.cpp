// The cutting rules on the true outlines. Each drawing is chained once into
// closed rings (by its elements' ends, then its arcs cut into chords no
// farther than half the tolerance from them), with a grid of its edges for
// the distance queries and the point tests; the shape stays in the
// drawing's own frame for as long as the checker lives. A placed copy is
// that shape and the copy's turn, move and mirror: two copies are measured
// in the frame of one of them, and only the runs of edges whose box comes
// within reach of the other's edges are looked at, so a part's holes cost
// nothing unless something lies in or near them. Material is what lies
// inside an odd number of rings (a part's holes and a sheet's defects are
// free).
//
// Overlap is measured as depth: a part's material that reaches more than the
// tolerance into another's. The points tried are each part's corners and the
// middles of the stretches its edges are cut into by the other's edges, so
// two outlines that touch along an edge, as the engine lays them with no
// blade width, do not overlap, while two that cross do.
#include "engine/cutting_rules.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "base/numtext.h"
#include "geometry/chainpool.h"

namespace {

struct TSeg {
  TH_XPOINT a;
  TH_XPOINT b;
  int ring = 0;
};

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

double PointSegDistance2(const TH_XPOINT& p, const TH_XPOINT& a, const TH_XPOINT& b) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = p.X - (a.X + t * dx);
  const double ey = p.Y - (a.Y + t * dy);
  return ex * ex + ey * ey;
}

double PointSegDistance(const TH_XPOINT& p, const TH_XPOINT& a, const TH_XPOINT& b) {
  return std::sqrt(PointSegDistance2(p, a, b));
}

// Where segment s meets segment o, as parameters along s (0 to 1); nothing
// when they do not meet. Collinear segments give the ends of their common stretch.
void Meetings(const TSeg& s, const TSeg& o, std::vector<double>& at) {
  const double rx = s.b.X - s.a.X, ry = s.b.Y - s.a.Y;
  const double sx = o.b.X - o.a.X, sy = o.b.Y - o.a.Y;
  const double qx = o.a.X - s.a.X, qy = o.a.Y - s.a.Y;
  const double denom = Cross(rx, ry, sx, sy);
  const double scale = std::sqrt((rx * rx + ry * ry) * (sx * sx + sy * sy));
  if (std::fabs(denom) > 1e-12 * scale) {
    const double t = Cross(qx, qy, sx, sy) / denom;
    const double u = Cross(qx, qy, rx, ry) / denom;
    if (t >= 0 && t <= 1 && u >= 0 && u <= 1) at.push_back(t);
    return;
  }
  const double len2 = rx * rx + ry * ry;
  if (len2 <= 0) return;
  for (const TH_XPOINT& p : {o.a, o.b}) {
    const double t = ((p.X - s.a.X) * rx + (p.Y - s.a.Y) * ry) / len2;
    if (t > 0 && t < 1 && PointSegDistance(p, s.a, s.b) < 1e-9 * std::sqrt(len2)) at.push_back(t);
  }
}

// Whether the segments meet (touching or crossing), by the signs of the
// turns; collinear segments meet where their stretches overlap.
bool SegmentsMeet(const TSeg& s, const TSeg& o) {
  const double rx = s.b.X - s.a.X, ry = s.b.Y - s.a.Y;
  const double sx = o.b.X - o.a.X, sy = o.b.Y - o.a.Y;
  const double d1 = Cross(rx, ry, o.a.X - s.a.X, o.a.Y - s.a.Y);
  const double d2 = Cross(rx, ry, o.b.X - s.a.X, o.b.Y - s.a.Y);
  const double d3 = Cross(sx, sy, s.a.X - o.a.X, s.a.Y - o.a.Y);
  const double d4 = Cross(sx, sy, s.b.X - o.a.X, s.b.Y - o.a.Y);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  std::vector<double> at;
  if (d1 == 0 || d2 == 0 || d3 == 0 || d4 == 0) Meetings(s, o, at);
  return !at.empty();
}

// The distance of two segments, squared.
double SegSegDistance2(const TSeg& s, const TSeg& o) {
  const double d = std::min({PointSegDistance2(s.a, o.a, o.b), PointSegDistance2(s.b, o.a, o.b),
                             PointSegDistance2(o.a, s.a, s.b), PointSegDistance2(o.b, s.a, s.b)});
  if (d == 0) return 0;
  return SegmentsMeet(s, o) ? 0 : d;
}

bool BoxesMeet(const TH_XRect& a, const TH_XRect& b, double reach) {
  return a.Left <= b.Right + reach && b.Left <= a.Right + reach && a.Top <= b.Bottom + reach &&
         b.Top <= a.Bottom + reach;
}

TH_XRect SegBox(const TSeg& s) {
  return TH_XRect{std::min(s.a.X, s.b.X), std::min(s.a.Y, s.b.Y), std::max(s.a.X, s.b.X), std::max(s.a.Y, s.b.Y)};
}

// The points of an arc element from pt1 to pt2 (both included), no chord
// farther than `flat` from the arc.
std::vector<TH_XPOINT> ArcPoints(const TH_ATOM& a, double flat) {
  const TH_XPOINT& c = a.pt_ori1;
  const double r = a.radius1;
  // Counter-clockwise from `from` to `to`; a clockwise arc is that run backwards.
  const TH_XPOINT& from = a.clockwise ? a.pt2 : a.pt1;
  const TH_XPOINT& to = a.clockwise ? a.pt1 : a.pt2;
  const double a1 = std::atan2(from.Y - c.Y, from.X - c.X);
  const double a2 = std::atan2(to.Y - c.Y, to.X - c.X);
  double sweep = std::fmod(a2 - a1 + 4 * PI, 2 * PI);
  if (sweep < 1e-12) sweep = GetDistance(from, to) <= CHAIN_TOLERANCE ? 2 * PI : 0;
  int n = 1;
  if (r > flat && sweep > 0) {
    const double step = std::max(2 * std::acos(1 - flat / r), 2 * PI / 4096);
    n = std::max(1, static_cast<int>(std::ceil(sweep / step)));
  } else if (sweep > 0) {
    n = std::max(1, static_cast<int>(std::ceil(sweep / (PI / 2))));
  }
  std::vector<TH_XPOINT> pts;
  pts.reserve(static_cast<size_t>(n) + 1);
  pts.push_back(from);
  for (int k = 1; k < n; ++k) {
    const double t = a1 + sweep * k / n;
    pts.push_back(TH_XPOINT{c.X + r * std::cos(t), c.Y + r * std::sin(t)});
  }
  pts.push_back(to);
  if (a.clockwise) std::reverse(pts.begin(), pts.end());
  return pts;
}

}  // namespace

// ---------------------------------------------------------------- shapes

namespace {

// An affine map of the plane: x' = a x + b y + tx, y' = c x + d y + ty.
struct TMap {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  TH_XPOINT operator()(const TH_XPOINT& p) const { return TH_XPOINT{a * p.X + b * p.Y + tx, c * p.X + d * p.Y + ty}; }
};

TMap MapOf(const TH_XFORM& m) {
  return TMap{m.M[0][0], m.M[0][1], m.M[1][0], m.M[1][1], m.M[0][2], m.M[1][2]};
}

TMap Inverse(const TMap& m) {
  const double det = m.a * m.d - m.b * m.c;
  TMap r{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
  r.tx = -(r.a * m.tx + r.b * m.ty);
  r.ty = -(r.c * m.tx + r.d * m.ty);
  return r;
}

// `first`, then `second`.
TMap Then(const TMap& first, const TMap& second) {
  return TMap{second.a * first.a + second.b * first.c, second.a * first.b + second.b * first.d,
              second.c * first.a + second.d * first.c, second.c * first.b + second.d * first.d,
              second.a * first.tx + second.b * first.ty + second.tx, second.c * first.tx + second.d * first.ty + second.ty};
}

// Turns, moves and mirrors keep every distance: a shape placed by one is
// measured in its own frame.
bool KeepsDistances(const TH_XFORM& m) {
  const TMap t = MapOf(m);
  const double e = 1e-9;
  for (double v : {t.a, t.b, t.c, t.d, t.tx, t.ty})
    if (!std::isfinite(v)) return false;
  return std::fabs(t.a * t.a + t.c * t.c - 1) < e && std::fabs(t.b * t.b + t.d * t.d - 1) < e &&
         std::fabs(t.a * t.b + t.c * t.d) < e;
}

// The box, in the frame m maps to, of box r: the box of its mapped corners.
TH_XRect MappedBox(const TH_XRect& r, const TMap& m) {
  TH_XRect out = EmptyBlock();
  if (r.Left > r.Right || r.Top > r.Bottom) return out;
  for (const TH_XPOINT& p : {TH_XPOINT{r.Left, r.Top}, TH_XPOINT{r.Right, r.Top}, TH_XPOINT{r.Left, r.Bottom},
                             TH_XPOINT{r.Right, r.Bottom}}) {
    const TH_XPOINT q = m(p);
    out.Left = std::min(out.Left, q.X);
    out.Top = std::min(out.Top, q.Y);
    out.Right = std::max(out.Right, q.X);
    out.Bottom = std::max(out.Bottom, q.Y);
  }
  return out;
}

TH_XRect Widened(TH_XRect r, double by) {
  r.Left -= by;
  r.Top -= by;
  r.Right += by;
  r.Bottom += by;
  return r;
}

}  // namespace

// A drawing's rings as edges, in the frame they were built in, with a grid
// of the edges' boxes for the distance queries and the point tests.
struct TRuleChecker::TShape {
  // A run of consecutive edges, segs[begin, end), and its box.
  struct TRun {
    int begin = 0;
    int end = 0;
    TH_XRect box = EmptyBlock();
  };
  // A ring: its edges, and its edges in runs of at most kRun, runs[first_run, last_run).
  struct TRing : TRun {
    int first_run = 0;
    int last_run = 0;
  };
  static constexpr int kRun = 16;
  std::vector<TSeg> segs;
  std::vector<TRing> rings;
  std::vector<TRun> runs;
  int outer = -1;  // the ring of the largest area: the outline
  TH_XRect box = EmptyBlock();
  // Grid of the edges' boxes.
  double x0 = 0, y0 = 0, cw = 1, ch = 1;
  int nx = 1, ny = 1;
  // The edges of cell c: items[start[c], start[c + 1]).
  std::vector<int> start;
  std::vector<int> items;
  mutable std::vector<unsigned> stamp;
  mutable unsigned serial = 0;

  bool Empty() const { return segs.empty(); }
  // The run edge i belongs to.
  int RunOf(int i) const {
    const TRing& ring = rings[static_cast<size_t>(segs[static_cast<size_t>(i)].ring)];
    return ring.first_run + (i - ring.begin) / kRun;
  }

  int CellX(double x) const { return std::clamp(static_cast<int>(std::floor((x - x0) / cw)), 0, nx - 1); }
  int CellY(double y) const { return std::clamp(static_cast<int>(std::floor((y - y0) / ch)), 0, ny - 1); }
  std::span<const int> Cell(int ix, int iy) const {
    const size_t c = static_cast<size_t>(iy) * nx + ix;
    return std::span<const int>(items.data() + start[c], items.data() + start[c + 1]);
  }

  void Index() {
    auto widen = [](TH_XRect& r, const TH_XRect& b) {
      r.Left = std::min(r.Left, b.Left);
      r.Top = std::min(r.Top, b.Top);
      r.Right = std::max(r.Right, b.Right);
      r.Bottom = std::max(r.Bottom, b.Bottom);
    };
    runs.clear();
    for (TRing& ring : rings) {
      ring.first_run = static_cast<int>(runs.size());
      for (int i = ring.begin; i < ring.end; i += kRun) {
        TRun run;
        run.begin = i;
        run.end = std::min(i + kRun, ring.end);
        for (int j = run.begin; j < run.end; ++j) widen(run.box, SegBox(segs[static_cast<size_t>(j)]));
        widen(ring.box, run.box);
        runs.push_back(run);
      }
      ring.last_run = static_cast<int>(runs.size());
    }
    for (const TRing& ring : rings) {
      box.Left = std::min(box.Left, ring.box.Left);
      box.Top = std::min(box.Top, ring.box.Top);
      box.Right = std::max(box.Right, ring.box.Right);
      box.Bottom = std::max(box.Bottom, ring.box.Bottom);
    }
    if (segs.empty()) return;
    const double w = std::max(box.Right - box.Left, 1e-9);
    const double h = std::max(box.Bottom - box.Top, 1e-9);
    const int n = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(segs.size()))), 1, 256);
    nx = std::clamp(static_cast<int>(n * std::sqrt(w / h)), 1, 256);
    ny = std::clamp(static_cast<int>(n * std::sqrt(h / w)), 1, 256);
    x0 = box.Left;
    y0 = box.Top;
    cw = w / nx;
    ch = h / ny;
    start.assign(static_cast<size_t>(nx) * ny + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < static_cast<int>(segs.size()); ++i) {
        const TH_XRect b = SegBox(segs[static_cast<size_t>(i)]);
        for (int iy = CellY(b.Top); iy <= CellY(b.Bottom); ++iy)
          for (int ix = CellX(b.Left); ix <= CellX(b.Right); ++ix) {
            const size_t c = static_cast<size_t>(iy) * nx + ix;
            if (pass == 0) ++start[c + 1];
            else items[static_cast<size_t>(start[c]++)] = i;
          }
      }
      if (pass == 0) {
        for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        items.assign(static_cast<size_t>(start.back()), 0);
      } else {
        // Each cell's start moved to the next one's: move them back.
        for (size_t c = start.size() - 1; c > 0; --c) start[c] = start[c - 1];
        start[0] = 0;
      }
    }
    stamp.assign(segs.size(), 0);
    // A point well inside the material: the middle of the widest stretch of
    // material on the line across the middle of the box.
    const double y = (box.Top + box.Bottom) / 2 + 1e-7 * h;
    std::vector<double> xs;
    for (const TSeg& sg : segs)
      if ((sg.a.Y > y) != (sg.b.Y > y)) xs.push_back(sg.a.X + (y - sg.a.Y) * (sg.b.X - sg.a.X) / (sg.b.Y - sg.a.Y));
    std::sort(xs.begin(), xs.end());
    double widest = 0;
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      if (xs[k + 1] - xs[k] > widest) {
        widest = xs[k + 1] - xs[k];
        interior = TH_XPOINT{(xs[k] + xs[k + 1]) / 2, y};
        has_interior = true;
      }
  }

  TH_XPOINT interior;
  bool has_interior = false;

  // Calls f(index) once for every edge whose box meets r, until f returns true.
  template <class F>
  void Near(const TH_XRect& r, F&& f) const {
    if (segs.empty() || !BoxesMeet(r, box, 0)) return;
    if (++serial == 0) {
      std::fill(stamp.begin(), stamp.end(), 0);
      serial = 1;
    }
    for (int iy = CellY(r.Top); iy <= CellY(r.Bottom); ++iy)
      for (int ix = CellX(r.Left); ix <= CellX(r.Right); ++ix)
        for (int i : Cell(ix, iy)) {
          if (stamp[static_cast<size_t>(i)] == serial) continue;
          stamp[static_cast<size_t>(i)] = serial;
          if (f(i)) return;
        }
  }

  // Whether the box of an edge meets r.
  bool AnyEdgeIn(const TH_XRect& r) const {
    bool found = false;
    Near(r, [&](int i) { return found = BoxesMeet(SegBox(segs[static_cast<size_t>(i)]), r, 0); });
    return found;
  }

  // Even-odd: inside an odd number of rings.
  bool InMaterial(const TH_XPOINT& p) const {
    if (segs.empty() || p.X < box.Left || p.X > box.Right || p.Y < box.Top || p.Y > box.Bottom) return false;
    const int iy = CellY(p.Y);
    bool inside = false;
    for (int ix = CellX(p.X); ix < nx; ++ix)
      for (int i : Cell(ix, iy)) {
        const TSeg& s = segs[static_cast<size_t>(i)];
        if ((s.a.Y > p.Y) == (s.b.Y > p.Y)) continue;
        const double x = s.a.X + (p.Y - s.a.Y) * (s.b.X - s.a.X) / (s.b.Y - s.a.Y);
        // Each edge counts in the cell its crossing lies in, once.
        if (x > p.X && CellX(x) == ix) inside = !inside;
      }
    return inside;
  }

  // Whether an edge lies within r of p.
  bool EdgeWithin(const TH_XPOINT& p, double r) const {
    bool found = false;
    Near(TH_XRect{p.X - r, p.Y - r, p.X + r, p.Y + r}, [&](int i) {
      return found = PointSegDistance2(p, segs[static_cast<size_t>(i)].a, segs[static_cast<size_t>(i)].b) <= r * r;
    });
    return found;
  }
};

// A shape where a placed copy put it: the map from the shape's frame to the
// sheet's and back, and the shape's box on the sheet.
struct TRuleChecker::TPlaced {
  const TShape* shape = nullptr;
  TMap to_sheet;
  TMap from_sheet;
  TH_XRect box = EmptyBlock();

  bool Empty() const { return shape == nullptr || shape->Empty(); }
  // The map from this shape's frame to the frame of `other`'s shape.
  TMap Onto(const TPlaced& other) const { return Then(to_sheet, other.from_sheet); }
};

namespace {

using TShape = TRuleChecker::TShape;
using TPlaced = TRuleChecker::TPlaced;

// The distances from a's edges to b's outline ring and to b's other rings
// (each capped at `cap`), the least distance of each run of edges of
// either shape to the other shape's edges, and where their edges meet (edge index and
// parameter along the edge, for the edges of a and of b).
struct TProximity {
  double to_outer;
  double to_holes;
  double from_holes;  // the least distance found from a's holes
  std::vector<double> run_a;  // by run of edges (TShape::runs)
  std::vector<double> run_b;
  std::vector<std::pair<int, double>> cuts_a;
  std::vector<std::pair<int, double>> cuts_b;
  double Min() const { return std::min(to_outer, to_holes); }
};

// Only edges of a whose box comes within `cap` of b's box are looked at, in
// b's frame; the others are farther than `cap` from every edge of b.
TProximity Proximity(const TPlaced& pa, const TPlaced& pb, double cap) {
  const TShape& a = *pa.shape;
  const TShape& b = *pb.shape;
  const double far = cap * 2 + 1;
  TProximity p{far, far, far, std::vector<double>(a.runs.size(), far), std::vector<double>(b.runs.size(), far), {}, {}};
  const TMap onto = pa.Onto(pb);
  const TH_XRect b_in_a = Widened(MappedBox(b.box, pb.Onto(pa)), cap);
  const double cap2 = cap * cap;
  std::vector<double> at;
  // Whether an edge of b comes within cap of box r of a.
  auto b_near = [&](const TH_XRect& r) { return b.AnyEdgeIn(Widened(MappedBox(r, onto), cap)); };
  for (const TShape::TRing& ring : a.rings) {
    if (!BoxesMeet(ring.box, b_in_a, 0) || !b_near(ring.box)) continue;
    for (int run = ring.first_run; run < ring.last_run; ++run) {
      const TShape::TRun& stretch = a.runs[static_cast<size_t>(run)];
      if (!BoxesMeet(stretch.box, b_in_a, 0) || !b_near(stretch.box)) continue;
      for (int i = stretch.begin; i < stretch.end; ++i) {
        const TSeg& own = a.segs[static_cast<size_t>(i)];
        if (!BoxesMeet(SegBox(own), b_in_a, 0)) continue;
        const TSeg s{onto(own.a), onto(own.b), own.ring};
        const TH_XRect r = Widened(SegBox(s), cap);
        b.Near(r, [&](int j) {
          const TSeg& o = b.segs[static_cast<size_t>(j)];
          if (!BoxesMeet(SegBox(s), SegBox(o), cap)) return false;
          const double d2 = SegSegDistance2(s, o);
          if (d2 > cap2) return false;
          const double d = std::sqrt(d2);
          double& slot = o.ring == b.outer ? p.to_outer : p.to_holes;
          slot = std::min(slot, d);
          if (s.ring != a.outer) p.from_holes = std::min(p.from_holes, d);
          double& near_a = p.run_a[static_cast<size_t>(run)];
          near_a = std::min(near_a, d);
          double& near_b = p.run_b[static_cast<size_t>(b.RunOf(j))];
          near_b = std::min(near_b, d);
          if (d == 0) {
            at.clear();
            Meetings(s, o, at);
            for (double t : at) p.cuts_a.emplace_back(i, t);
            at.clear();
            Meetings(o, s, at);
            for (double t : at) p.cuts_b.emplace_back(j, t);
          }
          return false;
        });
      }
    }
  }
  std::sort(p.cuts_a.begin(), p.cuts_a.end());
  std::sort(p.cuts_b.begin(), p.cuts_b.end());
  return p;
}

// Whether a point of a's outline (a corner, or the middle of a stretch
// between two places where b's edges cut it) lies in b's material (`inside`)
// or outside it (not `inside`) by more than tol from b's edges. A run of a's
// edges farther than tol from every edge of b lies wholly on one side of
// b's edges, and its first corner tells which.
bool ReachesBeyond(const TPlaced& pa, const TPlaced& pb, const std::vector<double>& run_distance,
                   const std::vector<std::pair<int, double>>& cuts, bool inside, double tol) {
  const TShape& a = *pa.shape;
  const TShape& b = *pb.shape;
  const TMap onto = pa.Onto(pb);
  auto deep = [&](const TH_XPOINT& p) { return b.InMaterial(p) == inside && !b.EdgeWithin(p, tol); };
  // Outside b's box nothing is in b's material.
  const TH_XRect reach = Widened(MappedBox(b.box, pb.Onto(pa)), tol);
  std::vector<double> at;
  auto cut = cuts.begin();
  for (const TShape::TRing& ring : a.rings) {
    if (inside && !BoxesMeet(ring.box, reach, 0)) continue;
    for (int run = ring.first_run; run < ring.last_run; ++run) {
      const TShape::TRun& stretch = a.runs[static_cast<size_t>(run)];
      if (inside && !BoxesMeet(stretch.box, reach, 0)) continue;
      if (run_distance[static_cast<size_t>(run)] > tol) {
        if (b.InMaterial(onto(a.segs[static_cast<size_t>(stretch.begin)].a)) == inside) return true;
        continue;
      }
      for (int i = stretch.begin; i < stretch.end; ++i) {
        const TSeg& own = a.segs[static_cast<size_t>(i)];
        while (cut != cuts.end() && cut->first < i) ++cut;
        if (inside && !BoxesMeet(SegBox(own), reach, 0)) continue;
        const TSeg s{onto(own.a), onto(own.b), own.ring};
        if (deep(s.a)) return true;
        if (cut == cuts.end() || cut->first != i) continue;
        at.clear();
        for (auto c = cut; c != cuts.end() && c->first == i; ++c) at.push_back(c->second);
        at.push_back(0);
        at.push_back(1);
        std::sort(at.begin(), at.end());
        for (size_t k = 0; k + 1 < at.size(); ++k) {
          const double t = (at[k] + at[k + 1]) / 2;
          if (at[k + 1] - at[k] <= 1e-12) continue;
          if (deep(TH_XPOINT{s.a.X + t * (s.b.X - s.a.X), s.a.Y + t * (s.b.Y - s.a.Y)})) return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

TCuttingRules CuttingRulesOf(const TRunResult& result) {
  TCuttingRules rules;
  rules.blade_width = result.options.blade_width;
  rules.edge_margin = result.options.edge_margin;
  rules.job_rotation = result.options.rotation;
  // A run whose kerf offset lowered its tolerance for very short elements
  // still measures distances to a thousandth of a drawing unit at least.
  rules.tolerance = std::max(5 * result.tolerance, 1e-3);
  return rules;
}

TRuleChecker::TRuleChecker(const TCuttingRules& rules, const TH_Profiles& raw_sheets, const TH_Profiles& raw_parts)
    : rules_(rules), raw_sheets_(raw_sheets), raw_parts_(raw_parts) {}

TRuleChecker::TRuleChecker(const TRunResult& result)
    : TRuleChecker(CuttingRulesOf(result), result.raw_sheets, result.raw_parts) {}

TRuleChecker::~TRuleChecker() = default;

const TH_Profile* TRuleChecker::Row(const TH_Profile& placed, bool b_sheet) const {
  const TH_Profile* row = (b_sheet ? raw_sheets_ : raw_parts_).Get_with_guid(placed.GUID);
  return row != nullptr ? row : &placed;
}

void TRuleChecker::ForgetPlaced() {
  placed_.clear();
  own_.clear();
}

const TRuleChecker::TPlaced& TRuleChecker::Placed(const TH_Profile& placed, bool b_sheet, int slot) {
  auto found = placed_.find(slot);
  if (found != placed_.end()) return *found->second;

  // The drawing chained into closed rings, each ring moved by `move`. The
  // elements are chained by their ends, an arc standing in as the line
  // between its ends; each ring's arcs are then cut into chords (a full
  // circle is a ring of its own).
  auto build = [this](const TH_Profile& p, const TMap* move) {
    auto shape = std::make_unique<TShape>();
    // Chords of concave arcs lie on the free side: a distance measured to
    // them is short by up to `flat`, well within the tolerance.
    const double flat = rules_.tolerance / 2;
    double best_area = -1;
    auto add_ring = [&](const std::vector<TH_XPOINT>& pts) {
      if (pts.size() < 2) return;
      const int r = static_cast<int>(shape->rings.size());
      TShape::TRing ring;
      ring.begin = static_cast<int>(shape->segs.size());
      double area = 0;
      const size_t n = pts.size();
      for (size_t i = 0; i < n; ++i) {
        TH_XPOINT a = pts[i];
        TH_XPOINT b = pts[(i + 1) % n];
        if (move != nullptr) {
          a = (*move)(a);
          b = (*move)(b);
        }
        area += Cross(a.X, a.Y, b.X, b.Y) / 2;
        shape->segs.push_back(TSeg{a, b, r});
      }
      ring.end = static_cast<int>(shape->segs.size());
      shape->rings.push_back(ring);
      if (std::fabs(area) > best_area) {
        best_area = std::fabs(area);
        shape->outer = r;
      }
    };
    std::vector<const TH_ATOM*> arcs;
    TH_1Poly pool;
    for (const TH_1Poly& poly : p.lines_set.polys)
      for (const TH_ATOM& a : poly.atoms) {
        if (a.line_type == SHAPE_NONE) continue;
        if (a.line_type == SHAPE_ARC && GetDistance(a.pt1, a.pt2) <= CHAIN_TOLERANCE) {
          std::vector<TH_XPOINT> pts = ArcPoints(a, flat);
          pts.pop_back();
          if (pts.size() >= 2) add_ring(pts);
          continue;
        }
        TH_ATOM line;
        line.line_type = SHAPE_LINE;
        line.pt1 = a.pt1;
        line.pt2 = a.pt2;
        line.distance = GetDistance(line.pt1, line.pt2);
        line.layer.clear();
        if (a.line_type == SHAPE_ARC) {
          line.layer = "#" + std::to_string(arcs.size());
          arcs.push_back(&a);
        }
        pool.AddLine(line);
      }
    TH_ChainPool chains(pool, CHAIN_TOLERANCE, nullptr);
    TH_1Poly k;
    std::vector<TH_XPOINT> ring;
    while (chains.Remaining() > 0) {
      const int before = chains.Remaining();
      k.RemoveAll();
      chains.FindOneClosed(k, true);
      if (k.length() >= 1) {
        ring.clear();
        for (const TH_ATOM& e : k.atoms) {
          ring.push_back(e.pt1);
          if (e.layer.empty() || e.layer[0] != '#') continue;
          const TH_ATOM& arc = *arcs[static_cast<size_t>(std::stoi(e.layer.substr(1)))];
          std::vector<TH_XPOINT> pts = ArcPoints(arc, flat);
          // The chain runs the arc from pt1 to pt2 or the other way round.
          if (GetDistance(e.pt1, arc.pt1) > GetDistance(e.pt1, arc.pt2)) std::reverse(pts.begin(), pts.end());
          ring.insert(ring.end(), pts.begin() + 1, pts.end() - 1);
        }
        if (ring.size() >= 3 || (ring.size() == 2 && k.length() >= 2)) add_ring(ring);
      }
      if (chains.Remaining() >= before) break;
    }
    shape->Index();
    return shape;
  };

  const TH_Profile* row = (b_sheet ? raw_sheets_ : raw_parts_).Get_with_guid(placed.GUID);
  auto at = std::make_unique<TPlaced>();
  if (row != nullptr && KeepsDistances(placed.my_matrix)) {
    // A drawing from the table is measured in its own frame, where the
    // placed copy's turn, move and mirror take it from.
    auto& cache = drawn_[b_sheet ? 0 : 1];
    auto it = cache.find(placed.GUID);
    if (it == cache.end()) it = cache.emplace(placed.GUID, build(*row, nullptr)).first;
    at->shape = it->second.get();
    at->to_sheet = MapOf(placed.my_matrix);
    at->from_sheet = Inverse(at->to_sheet);
  } else if (row != nullptr) {
    // Moved as the placed copy was, by a map that does not keep distances.
    const TMap move = MapOf(placed.my_matrix);
    own_.push_back(build(*row, &move));
    at->shape = own_.back().get();
  } else {
    // A placed copy without a table row is taken as drawn where it lies.
    own_.push_back(build(placed, nullptr));
    at->shape = own_.back().get();
  }
  at->box = MappedBox(at->shape->box, at->to_sheet);
  return *placed_.emplace(slot, std::move(at)).first->second;
}

void TRuleChecker::CheckOwnRules(const TH_Layout& layout, int index, std::vector<TRuleBreach>& out) const {
  const TH_Profile& placed = layout.profiles[index];
  const TH_Profile& row = *Row(placed, false);
  const TRotationRule rule = EffectiveRotationRule(row.rotation_rule, rules_.job_rotation);
  const double turn = TurnOfMatrix(placed.my_matrix);
  if (!IsTurnAllowed(rule, turn, 1e-6)) {
    TRuleBreach b;
    b.rule = TCuttingRule::Rotation;
    b.part = index;
    b.measured = turn;
    b.rotation = rule;
    out.push_back(b);
  }
  if (MatrixReflects(placed.my_matrix) && !row.bCanMirror) {
    TRuleBreach b;
    b.rule = TCuttingRule::Mirror;
    b.part = index;
    out.push_back(b);
  }
  if (Trim(placed.Material_type) != Trim(layout.container_profile.Material_type)) {
    TRuleBreach b;
    b.rule = TCuttingRule::Material;
    b.part = index;
    out.push_back(b);
  }
}

void TRuleChecker::CheckAgainstSheet(const TH_Layout& layout, int index, std::vector<TRuleBreach>& out) {
  const TPlaced& sheet = Placed(layout.container_profile, true, -1);
  if (sheet.Empty()) return;
  const double tol = rules_.tolerance;
  const double margin = std::max(rules_.edge_margin, 0.0);
  const double gap = 2 * std::max(rules_.blade_width, 0.0);
  const double hole_distance = std::max(margin, gap);
  const double cap = std::max(margin, hole_distance) + tol;
  // The prepared outline holds the true one: when no edge of the sheet
  // comes near its box, the whole box lies in the sheet's material or
  // wholly outside it, and one point tells which.
  const TH_XRect block = layout.profiles[index].GetBlock();
  if (block.Left <= block.Right && block.Top <= block.Bottom) {
    const TH_XRect reach = MappedBox(Widened(block, cap), sheet.from_sheet);
    if (!sheet.shape->AnyEdgeIn(reach)) {
      if (!sheet.shape->InMaterial(TH_XPOINT{(reach.Left + reach.Right) / 2, (reach.Top + reach.Bottom) / 2})) {
        TRuleBreach b;
        b.rule = TCuttingRule::Outside;
        b.part = index;
        out.push_back(b);
      }
      return;
    }
  }
  const TPlaced& part = Placed(layout.profiles[index], false, index);
  if (part.Empty()) return;
  const TProximity near = Proximity(part, sheet, cap);
  bool outside;
  if (near.Min() > tol) {
    // No edge of the sheet near the part: it lies wholly inside the sheet's
    // material or wholly outside it, or a whole ring of the sheet lies under it.
    const TShape& s = *sheet.shape;
    const TMap sheet_onto_part = sheet.Onto(part);
    const TH_XRect part_box = MappedBox(part.shape->box, part.Onto(sheet));
    outside = !s.InMaterial(part.Onto(sheet)(part.shape->segs.front().a));
    for (size_t i = 0; i < s.segs.size() && !outside; ++i)
      outside = BoxesMeet(SegBox(s.segs[i]), part_box, 0) && part.shape->InMaterial(sheet_onto_part(s.segs[i].a));
  } else {
    outside = ReachesBeyond(part, sheet, near.run_a, near.cuts_a, false, tol) ||
              ReachesBeyond(sheet, part, near.run_b, near.cuts_b, true, tol);
  }
  if (outside) {
    TRuleBreach b;
    b.rule = TCuttingRule::Outside;
    b.part = index;
    out.push_back(b);
    return;
  }
  if (margin > 0 && near.to_outer < margin - tol) {
    TRuleBreach b;
    b.rule = TCuttingRule::EdgeMargin;
    b.part = index;
    b.measured = near.to_outer;
    b.required = margin;
    out.push_back(b);
  }
  if (hole_distance > 0 && near.to_holes < hole_distance - tol) {
    TRuleBreach b;
    b.rule = margin >= gap ? TCuttingRule::EdgeMargin : TCuttingRule::Gap;
    b.part = index;
    b.in_hole = true;
    b.measured = near.to_holes;
    b.required = hole_distance;
    out.push_back(b);
  }
}

void TRuleChecker::CheckPair(const TH_Layout& layout, int index, int other, std::vector<TRuleBreach>& out) {
  const double tol = rules_.tolerance;
  const double gap = 2 * std::max(rules_.blade_width, 0.0);
  // The prepared outlines hold the true ones: a pair whose prepared boxes lie
  // farther apart than the gap keeps every rule between them.
  if (!BoxesMeet(layout.profiles[index].GetBlock(), layout.profiles[other].GetBlock(), gap + tol)) return;
  const TPlaced& a = Placed(layout.profiles[index], false, index);
  const TPlaced& b = Placed(layout.profiles[other], false, other);
  if (a.Empty() || b.Empty() || !BoxesMeet(a.box, b.box, gap + tol)) return;
  const TProximity near = Proximity(a, b, gap + tol);
  bool overlap;
  if (near.Min() <= tol) {
    // Outlines that coincide cut nothing: a point deep in each is tried too.
    auto deep_in = [tol](const TPlaced& x, const TPlaced& y) {
      if (!x.shape->has_interior) return false;
      const TH_XPOINT p = x.Onto(y)(x.shape->interior);
      return y.shape->InMaterial(p) && !y.shape->EdgeWithin(p, tol);
    };
    overlap = ReachesBeyond(a, b, near.run_a, near.cuts_a, true, tol) ||
              ReachesBeyond(b, a, near.run_b, near.cuts_b, true, tol) || deep_in(a, b) || deep_in(b, a);
  } else {
    // Apart from each other, or one wholly in the other's material.
    overlap = b.shape->InMaterial(a.Onto(b)(a.shape->segs.front().a)) ||
              a.shape->InMaterial(b.Onto(a)(b.shape->segs.front().a));
  }
  TRuleBreach breach;
  breach.part = index;
  breach.other = other;
  if (overlap) {
    breach.rule = TCuttingRule::Overlap;
    out.push_back(breach);
  } else if (gap > 0 && near.Min() < gap - tol) {
    breach.rule = TCuttingRule::Gap;
    breach.measured = near.Min();
    breach.required = gap;
    // Nearest to a hole of one of them: the other one lies in it.
    if (near.to_holes < near.to_outer) breach.holder = other;
    else if (near.from_holes <= near.Min()) breach.holder = index;
    breach.in_hole = breach.holder >= 0;
    out.push_back(breach);
  }
}

std::vector<TRuleBreach> TRuleChecker::CheckPart(const TH_Layout& layout, int index) {
  ForgetPlaced();
  std::vector<TRuleBreach> out;
  if (index < 0 || index >= layout.profiles.length()) return out;
  CheckOwnRules(layout, index, out);
  CheckAgainstSheet(layout, index, out);
  for (int other = 0; other < layout.profiles.length(); ++other)
    if (other != index) CheckPair(layout, index, other, out);
  ForgetPlaced();
  return out;
}

std::vector<TRuleBreach> TRuleChecker::CheckLayout(const TH_Layout& layout) {
  ForgetPlaced();
  std::vector<TRuleBreach> out;
  const int n = layout.profiles.length();
  for (int i = 0; i < n; ++i) {
    CheckOwnRules(layout, i, out);
    CheckAgainstSheet(layout, i, out);
  }
  // Pairs by their prepared boxes, sorted by left edge.
  const double reach = 2 * std::max(rules_.blade_width, 0.0) + rules_.tolerance;
  std::vector<std::pair<TH_XRect, int>> boxes;
  boxes.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) boxes.emplace_back(layout.profiles[i].GetBlock(), i);
  std::sort(boxes.begin(), boxes.end(), [](const auto& x, const auto& y) {
    return x.first.Left != y.first.Left ? x.first.Left < y.first.Left : x.second < y.second;
  });
  std::vector<std::pair<int, int>> pairs;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size() && boxes[j].first.Left <= boxes[i].first.Right + reach; ++j)
      if (BoxesMeet(boxes[i].first, boxes[j].first, reach))
        pairs.emplace_back(std::min(boxes[i].second, boxes[j].second), std::max(boxes[i].second, boxes[j].second));
  std::sort(pairs.begin(), pairs.end());
  for (const auto& [i, j] : pairs) CheckPair(layout, i, j, out);
  ForgetPlaced();
  // Part by part, in the order of the layout.
  std::stable_sort(out.begin(), out.end(), [](const TRuleBreach& x, const TRuleBreach& y) { return x.part < y.part; });
  return out;
}

std::string CuttingRuleName(TCuttingRule rule) {
  switch (rule) {
    case TCuttingRule::Overlap: return "overlap";
    case TCuttingRule::Gap: return "gap";
    case TCuttingRule::EdgeMargin: return "edge margin";
    case TCuttingRule::Outside: return "usable region";
    case TCuttingRule::Rotation: return "rotation rule";
    case TCuttingRule::Mirror: return "mirror flag";
    case TCuttingRule::Material: return "material";
  }
  return "";
}
