// The cutting rules on the true outlines. Each drawing is chained once into
// closed rings (arcs as chords no farther than half the tolerance from
// them); a placed shape is the rings moved by the placement, with a grid of
// its edges for the distance queries and the point tests. Material is what
// lies inside an odd number of rings (a part's holes and a sheet's defects
// are free).
//
// Overlap is measured as depth: a part's material that reaches more than the
// tolerance into another's. The points tried are each part's corners and the
// middles of the stretches its edges are cut into by the other's edges, so
// two outlines that touch along an edge, as the engine lays them with no
// blade width, do not overlap, while two that cross do.
#include "engine/cutting_rules.h"

#include <algorithm>
#include <cmath>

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

struct TRuleChecker::TRings {
  std::vector<std::vector<TH_XPOINT>> rings;
};

struct TRuleChecker::TShape {
  std::vector<TSeg> segs;
  int outer = -1;  // the ring of the largest area: the outline
  TH_XRect box = EmptyBlock();
  // Grid of the edges' boxes.
  double x0 = 0, y0 = 0, cw = 1, ch = 1;
  int nx = 1, ny = 1;
  std::vector<std::vector<int>> cells;
  mutable std::vector<unsigned> stamp;
  mutable unsigned serial = 0;

  bool Empty() const { return segs.empty(); }

  int CellX(double x) const { return std::clamp(static_cast<int>(std::floor((x - x0) / cw)), 0, nx - 1); }
  int CellY(double y) const { return std::clamp(static_cast<int>(std::floor((y - y0) / ch)), 0, ny - 1); }

  void Index() {
    for (const TSeg& s : segs) {
      const TH_XRect b = SegBox(s);
      box.Left = std::min(box.Left, b.Left);
      box.Top = std::min(box.Top, b.Top);
      box.Right = std::max(box.Right, b.Right);
      box.Bottom = std::max(box.Bottom, b.Bottom);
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
    cells.assign(static_cast<size_t>(nx) * ny, {});
    for (int i = 0; i < static_cast<int>(segs.size()); ++i) {
      const TH_XRect b = SegBox(segs[i]);
      for (int iy = CellY(b.Top); iy <= CellY(b.Bottom); ++iy)
        for (int ix = CellX(b.Left); ix <= CellX(b.Right); ++ix) cells[static_cast<size_t>(iy) * nx + ix].push_back(i);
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

  // Calls f(index) once for every edge whose box meets r.
  template <class F>
  void Near(const TH_XRect& r, F&& f) const {
    if (segs.empty() || !BoxesMeet(r, box, 0)) return;
    if (++serial == 0) {
      std::fill(stamp.begin(), stamp.end(), 0);
      serial = 1;
    }
    for (int iy = CellY(r.Top); iy <= CellY(r.Bottom); ++iy)
      for (int ix = CellX(r.Left); ix <= CellX(r.Right); ++ix)
        for (int i : cells[static_cast<size_t>(iy) * nx + ix]) {
          if (stamp[static_cast<size_t>(i)] == serial) continue;
          stamp[static_cast<size_t>(i)] = serial;
          f(i);
        }
  }

  // Even-odd: inside an odd number of rings.
  bool InMaterial(const TH_XPOINT& p) const {
    if (segs.empty() || p.X < box.Left || p.X > box.Right || p.Y < box.Top || p.Y > box.Bottom) return false;
    const int iy = CellY(p.Y);
    bool inside = false;
    for (int ix = CellX(p.X); ix < nx; ++ix)
      for (int i : cells[static_cast<size_t>(iy) * nx + ix]) {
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
      if (!found && PointSegDistance2(p, segs[static_cast<size_t>(i)].a, segs[static_cast<size_t>(i)].b) <= r * r)
        found = true;
    });
    return found;
  }
};

namespace {

using TShape = TRuleChecker::TShape;

// The distances from a's edges to b's outline ring and to b's other rings
// (each capped at `cap`), and where their edges meet (parameters along each
// edge of a and of b).
struct TProximity {
  double to_outer;
  double to_holes;
  double from_holes;  // the least distance found from a's holes
  std::vector<std::vector<double>> cuts_a;
  std::vector<std::vector<double>> cuts_b;
  double Min() const { return std::min(to_outer, to_holes); }
};

TProximity Proximity(const TShape& a, const TShape& b, double cap) {
  TProximity p{cap * 2 + 1, cap * 2 + 1, cap * 2 + 1, {}, {}};
  p.cuts_a.resize(a.segs.size());
  p.cuts_b.resize(b.segs.size());
  for (size_t i = 0; i < a.segs.size(); ++i) {
    const TSeg& s = a.segs[i];
    TH_XRect r = SegBox(s);
    r.Left -= cap;
    r.Top -= cap;
    r.Right += cap;
    r.Bottom += cap;
    const double cap2 = cap * cap;
    b.Near(r, [&](int j) {
      const TSeg& o = b.segs[static_cast<size_t>(j)];
      if (!BoxesMeet(SegBox(s), SegBox(o), cap)) return;
      const double d2 = SegSegDistance2(s, o);
      if (d2 > cap2) return;
      const double d = std::sqrt(d2);
      double& slot = o.ring == b.outer ? p.to_outer : p.to_holes;
      slot = std::min(slot, d);
      if (s.ring != a.outer) p.from_holes = std::min(p.from_holes, d);
      if (d == 0) {
        Meetings(s, o, p.cuts_a[i]);
        Meetings(o, s, p.cuts_b[static_cast<size_t>(j)]);
      }
    });
  }
  return p;
}

// Whether a point of a's outline (a corner, or the middle of a stretch
// between two places where b's edges cut it) lies in b's material (`inside`)
// or outside it (not `inside`) by more than tol from b's edges.
bool ReachesBeyond(const TShape& a, const TShape& b, const std::vector<std::vector<double>>& cuts, bool inside,
                   double tol) {
  auto deep = [&](const TH_XPOINT& p) { return b.InMaterial(p) == inside && !b.EdgeWithin(p, tol); };
  TH_XRect reach = b.box;
  reach.Left -= tol;
  reach.Top -= tol;
  reach.Right += tol;
  reach.Bottom += tol;
  std::vector<double> at;
  for (size_t i = 0; i < a.segs.size(); ++i) {
    const TSeg& s = a.segs[i];
    // Outside b's box nothing is in b's material.
    if (inside && !BoxesMeet(SegBox(s), reach, 0)) continue;
    if (deep(s.a)) return true;
    if (cuts[i].empty()) continue;
    at = cuts[i];
    at.push_back(0);
    at.push_back(1);
    std::sort(at.begin(), at.end());
    for (size_t k = 0; k + 1 < at.size(); ++k) {
      const double t = (at[k] + at[k + 1]) / 2;
      if (at[k + 1] - at[k] <= 1e-12) continue;
      if (deep(TH_XPOINT{s.a.X + t * (s.b.X - s.a.X), s.a.Y + t * (s.b.Y - s.a.Y)})) return true;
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

const TRuleChecker::TShape& TRuleChecker::Placed(const TH_Profile& placed, bool b_sheet, int slot) {
  auto found = shapes_.find(slot);
  if (found != shapes_.end()) return *found->second;

  const TH_Profile* row = (b_sheet ? raw_sheets_ : raw_parts_).Get_with_guid(placed.GUID);
  // The drawing's rings, chained once per GUID; a placed copy without a
  // table row is taken as drawn where it lies.
  TRings own;
  const TRings* rings = &own;
  auto chain = [this](const TH_Profile& p) {
    auto out = std::make_unique<TRings>();
    TH_1Poly pool;
    // Chords of concave arcs lie on the free side: a distance measured to
    // them is short by up to `flat`, well within the tolerance.
    const double flat = rules_.tolerance / 2;
    for (const TH_1Poly& poly : p.lines_set.polys)
      for (const TH_ATOM& a : poly.atoms) {
        if (a.line_type == SHAPE_NONE) continue;
        std::vector<TH_XPOINT> pts;
        if (a.line_type == SHAPE_ARC) pts = ArcPoints(a, flat);
        else pts = {a.pt1, a.pt2};
        for (size_t k = 0; k + 1 < pts.size(); ++k) {
          TH_ATOM line;
          line.line_type = SHAPE_LINE;
          line.pt1 = pts[k];
          line.pt2 = pts[k + 1];
          line.distance = GetDistance(line.pt1, line.pt2);
          pool.AddLine(line);
        }
      }
    TH_ChainPool chains(pool, CHAIN_TOLERANCE, nullptr);
    TH_1Poly k;
    while (chains.Remaining() > 0) {
      const int before = chains.Remaining();
      k.RemoveAll();
      chains.FindOneClosed(k, true);
      if (k.length() >= 2) {
        std::vector<TH_XPOINT> ring;
        ring.reserve(k.atoms.size());
        for (const TH_ATOM& a : k.atoms) ring.push_back(a.pt1);
        out->rings.push_back(std::move(ring));
      }
      if (chains.Remaining() >= before) break;
    }
    return out;
  };
  if (row != nullptr) {
    auto& cache = rings_[b_sheet ? 0 : 1];
    auto it = cache.find(placed.GUID);
    if (it == cache.end()) it = cache.emplace(placed.GUID, chain(*row)).first;
    rings = it->second.get();
  } else {
    own = std::move(*chain(placed));
  }

  auto shape = std::make_unique<TShape>();
  double best_area = -1;
  for (size_t r = 0; r < rings->rings.size(); ++r) {
    // A drawing from the table is moved as the placed copy was.
    std::vector<TH_XPOINT> ring = rings->rings[r];
    if (row != nullptr)
      for (TH_XPOINT& p : ring) p = ConvPoint(placed.my_matrix, p);
    double area = 0;
    shape->segs.reserve(shape->segs.size() + ring.size());
    for (size_t i = 0; i < ring.size(); ++i) {
      const TH_XPOINT& p = ring[i];
      const TH_XPOINT& q = ring[(i + 1) % ring.size()];
      area += Cross(p.X, p.Y, q.X, q.Y) / 2;
      shape->segs.push_back(TSeg{p, q, static_cast<int>(r)});
    }
    if (std::fabs(area) > best_area) {
      best_area = std::fabs(area);
      shape->outer = static_cast<int>(r);
    }
  }
  shape->Index();
  return *shapes_.emplace(slot, std::move(shape)).first->second;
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
  const TShape& sheet = Placed(layout.container_profile, true, -1);
  if (sheet.Empty()) return;
  const double tol = rules_.tolerance;
  const double margin = std::max(rules_.edge_margin, 0.0);
  const double gap = 2 * std::max(rules_.blade_width, 0.0);
  const double hole_distance = std::max(margin, gap);
  // The prepared outline holds the true one: when no edge of the sheet
  // comes near its box, the whole box lies in the sheet's material or
  // wholly outside it, and one point tells which.
  TH_XRect reach = layout.profiles[index].GetBlock();
  if (reach.Left <= reach.Right && reach.Top <= reach.Bottom) {
    const double cap = std::max(margin, hole_distance) + tol;
    reach.Left -= cap;
    reach.Top -= cap;
    reach.Right += cap;
    reach.Bottom += cap;
    bool edge_near = false;
    sheet.Near(reach, [&](int i) {
      if (!edge_near && BoxesMeet(SegBox(sheet.segs[static_cast<size_t>(i)]), reach, 0)) edge_near = true;
    });
    if (!edge_near) {
      if (!sheet.InMaterial(TH_XPOINT{(reach.Left + reach.Right) / 2, (reach.Top + reach.Bottom) / 2})) {
        TRuleBreach b;
        b.rule = TCuttingRule::Outside;
        b.part = index;
        out.push_back(b);
      }
      return;
    }
  }
  const TShape& part = Placed(layout.profiles[index], false, index);
  if (part.Empty()) return;
  const TProximity near = Proximity(part, sheet, std::max(margin, hole_distance) + tol);
  bool outside;
  if (near.Min() > tol) {
    // No edge of the sheet near the part: it lies wholly inside the sheet's
    // material or wholly outside it, or a whole ring of the sheet lies under it.
    outside = !sheet.InMaterial(part.segs.front().a);
    for (size_t i = 0; i < sheet.segs.size() && !outside; ++i)
      outside = BoxesMeet(SegBox(sheet.segs[i]), part.box, 0) && part.InMaterial(sheet.segs[i].a);
  } else {
    outside = ReachesBeyond(part, sheet, near.cuts_a, false, tol) || ReachesBeyond(sheet, part, near.cuts_b, true, tol);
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
  const TShape& a = Placed(layout.profiles[index], false, index);
  const TShape& b = Placed(layout.profiles[other], false, other);
  if (a.Empty() || b.Empty() || !BoxesMeet(a.box, b.box, gap + tol)) return;
  const TProximity near = Proximity(a, b, gap + tol);
  bool overlap;
  if (near.Min() <= tol) {
    // Outlines that coincide cut nothing: a point deep in each is tried too.
    auto deep_in = [tol](const TShape& x, const TShape& y) {
      return x.has_interior && y.InMaterial(x.interior) && !y.EdgeWithin(x.interior, tol);
    };
    overlap = ReachesBeyond(a, b, near.cuts_a, true, tol) || ReachesBeyond(b, a, near.cuts_b, true, tol) ||
              deep_in(a, b) || deep_in(b, a);
  } else {
    // Apart from each other, or one wholly in the other's material.
    overlap = b.InMaterial(a.segs.front().a) || a.InMaterial(b.segs.front().a);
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
  shapes_.clear();
  std::vector<TRuleBreach> out;
  if (index < 0 || index >= layout.profiles.length()) return out;
  CheckOwnRules(layout, index, out);
  CheckAgainstSheet(layout, index, out);
  for (int other = 0; other < layout.profiles.length(); ++other)
    if (other != index) CheckPair(layout, index, other, out);
  shapes_.clear();
  return out;
}

std::vector<TRuleBreach> TRuleChecker::CheckLayout(const TH_Layout& layout) {
  shapes_.clear();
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
  shapes_.clear();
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
