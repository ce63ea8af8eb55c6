// Outline shapes: pieces, chaining, exact box and area, the label point.
#include "app/report/outline_shape.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Ends meet where the engine's chaining takes them as one point.
const double kReach = SamePointReach(CHAIN_TOLERANCE);

bool Meet(const QPointF& p, const QPointF& q) {
  return IsSamePoint(TH_XPOINT{p.x(), p.y()}, TH_XPOINT{q.x(), q.y()}, CHAIN_TOLERANCE);
}

// One straight or circular piece, a -> b. An arc starts at angle `start`
// (radians, counter-clockwise from +x) and turns by `sweep` (negative:
// clockwise).
struct TPiece {
  bool arc = false;
  QPointF a, b;
  QPointF c;
  double r = 0;
  double start = 0;
  double sweep = 0;

  TPiece Reversed() const {
    TPiece p = *this;
    std::swap(p.a, p.b);
    if (arc) {
      p.start = start + sweep;
      p.sweep = -sweep;
    }
    return p;
  }
  // Twice the contribution to the area of a closed contour (x dy - y dx).
  double Area2() const {
    if (!arc) return a.x() * b.y() - b.x() * a.y();
    const double s2 = start + sweep;
    return r * r * sweep + c.x() * r * (std::sin(s2) - std::sin(start)) - c.y() * r * (std::cos(s2) - std::cos(start));
  }
  // Continues the path from its current point (this piece's start, up to
  // the joining distance) to b. An arc goes as cubic curves of at most a
  // quarter turn each, from the current point itself: no stray line of no
  // length, whose join would stick out of the outline.
  void AddTo(QPainterPath& path) const {
    if (!arc) {
      if (path.currentPosition() != b) path.lineTo(b);
      return;
    }
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-6)));
    const double step = sweep / n;
    const double k = 4.0 / 3.0 * std::tan(step / 4) * r;
    QPointF from = path.currentPosition();
    for (int i = 0; i < n; ++i) {
      const double a0 = start + i * step;
      const double a1 = a0 + step;
      const QPointF to = i + 1 == n ? b : QPointF(c.x() + r * std::cos(a1), c.y() + r * std::sin(a1));
      path.cubicTo(from + k * QPointF(-std::sin(a0), std::cos(a0)), to - k * QPointF(-std::sin(a1), std::cos(a1)), to);
      from = to;
    }
  }
};

// A box that also holds degenerate extents (QRectF drops empty ones).
struct TBox {
  double l = std::numeric_limits<double>::infinity(), b = l, r = -l, t = -l;
  void Add(const QPointF& p) {
    l = std::min(l, p.x());
    r = std::max(r, p.x());
    b = std::min(b, p.y());
    t = std::max(t, p.y());
  }
};

void WidenBox(const TPiece& p, TBox& box) {
  box.Add(p.a);
  box.Add(p.b);
  if (!p.arc) return;
  const double lo = std::min(p.start, p.start + p.sweep);
  const double hi = std::max(p.start, p.start + p.sweep);
  for (int k = static_cast<int>(std::floor(lo / (kPi / 2))); k <= static_cast<int>(std::ceil(hi / (kPi / 2))); ++k) {
    const double angle = k * kPi / 2;
    if (angle > lo && angle < hi) box.Add(QPointF(p.c.x() + p.r * std::cos(angle), p.c.y() + p.r * std::sin(angle)));
  }
}

double Angle(const QPointF& c, const QPointF& p) { return std::atan2(p.y() - c.y(), p.x() - c.x()); }

bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// The pieces of the elements; elements that cannot be drawn are left out.
std::vector<TPiece> Pieces(const std::vector<const TH_ATOM*>& atoms) {
  std::vector<TPiece> pieces;
  pieces.reserve(atoms.size());
  for (const TH_ATOM* atom : atoms) {
    TPiece p;
    p.a = QPointF(atom->pt1.X, atom->pt1.Y);
    p.b = QPointF(atom->pt2.X, atom->pt2.Y);
    if (!Finite(p.a) || !Finite(p.b)) continue;
    if (atom->line_type == SHAPE_ARC) {
      p.arc = true;
      p.c = QPointF(atom->pt_ori1.X, atom->pt_ori1.Y);
      p.r = atom->radius1;
      if (!Finite(p.c) || !std::isfinite(p.r) || !(p.r > 0)) continue;
      // Counter-clockwise from pt1 to pt2; a clockwise arc runs backwards.
      const double a1 = Angle(p.c, p.a);
      const double a2 = Angle(p.c, p.b);
      double ccw = std::fmod(a2 - a1, 2 * kPi);
      if (ccw < 0) ccw += 2 * kPi;
      // Ends that coincide make a whole circle, as the exported drawing
      // has it; ends apart stay an arc however small its sweep.
      if (IsSamePoint(atom->pt1, atom->pt2, DEFAULT_TOLERANCE)) ccw = 2 * kPi;
      p.start = a1;
      if (!atom->clockwise) p.sweep = ccw;
      else p.sweep = ccw == 2 * kPi ? -2 * kPi : -(2 * kPi - ccw);
      // The ends as the circle puts them, so that chained arcs meet exactly.
      p.a = QPointF(p.c.x() + p.r * std::cos(p.start), p.c.y() + p.r * std::sin(p.start));
      p.b = QPointF(p.c.x() + p.r * std::cos(p.start + p.sweep), p.c.y() + p.r * std::sin(p.start + p.sweep));
    } else if (atom->line_type == SHAPE_NONE) {
      continue;
    }
    pieces.push_back(p);
  }
  return pieces;
}

double Distance(const QPointF& p, const QPointF& q) { return std::hypot(p.x() - q.x(), p.y() - q.y()); }

// Ends near each other, found through a grid of cells twice the join distance wide.
class TEndIndex {
 public:
  explicit TEndIndex(const std::vector<TPiece>& pieces) : pieces_(pieces) {
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
      cells_[Key(pieces[i].a)].push_back(2 * i);
      cells_[Key(pieces[i].b)].push_back(2 * i + 1);
    }
  }
  // An unused piece with an end at p: its index and whether it must be
  // reversed; -1 when there is none.
  int Find(const QPointF& p, const std::vector<bool>& used, bool& reversed) const {
    const auto [cx, cy] = Cell(p);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const auto it = cells_.find(Pack(cx + dx, cy + dy));
        if (it == cells_.end()) continue;
        for (int end : it->second) {
          const int i = end / 2;
          if (used[static_cast<size_t>(i)]) continue;
          const TPiece& piece = pieces_[static_cast<size_t>(i)];
          if (Meet(end % 2 == 0 ? piece.a : piece.b, p)) {
            reversed = end % 2 == 1;
            return i;
          }
        }
      }
    return -1;
  }

 private:
  static std::pair<std::int64_t, std::int64_t> Cell(const QPointF& p) {
    return {static_cast<std::int64_t>(std::floor(p.x() / (2 * kReach))),
            static_cast<std::int64_t>(std::floor(p.y() / (2 * kReach)))};
  }
  static std::int64_t Pack(std::int64_t x, std::int64_t y) { return x * 1000003 + y; }
  static std::int64_t Key(const QPointF& p) {
    const auto [x, y] = Cell(p);
    return Pack(x, y);
  }
  const std::vector<TPiece>& pieces_;
  std::unordered_map<std::int64_t, std::vector<int>> cells_;
};

struct TChain {
  std::vector<TPiece> pieces;
  bool closed = false;
};

std::vector<TChain> Chain(const std::vector<TPiece>& pieces) {
  std::vector<TChain> chains;
  std::vector<bool> used(pieces.size(), false);
  const TEndIndex index(pieces);
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    TChain chain;
    chain.pieces.push_back(pieces[i]);
    const QPointF start = pieces[i].a;
    // A full circle closes by itself; a piece of no length does not.
    if (pieces[i].arc && std::fabs(pieces[i].sweep) >= 2 * kPi - 1e-12) {
      chain.closed = true;
      chains.push_back(std::move(chain));
      continue;
    }
    while (true) {
      const QPointF end = chain.pieces.back().b;
      if (chain.pieces.size() > 1 && Meet(end, start)) {
        chain.closed = true;
        break;
      }
      bool reversed = false;
      const int next = index.Find(end, used, reversed);
      if (next < 0) break;
      used[static_cast<size_t>(next)] = true;
      chain.pieces.push_back(reversed ? pieces[static_cast<size_t>(next)].Reversed() : pieces[static_cast<size_t>(next)]);
    }
    chains.push_back(std::move(chain));
  }
  return chains;
}

QPainterPath PathOf(const TChain& chain) {
  QPainterPath path;
  path.moveTo(chain.pieces.front().a);
  for (const TPiece& p : chain.pieces) p.AddTo(path);
  if (chain.closed) path.closeSubpath();
  return path;
}

double SignedArea(const TChain& chain) {
  double twice = 0;
  for (const TPiece& p : chain.pieces) twice += p.Area2();
  return twice / 2;
}

double SegmentDistance(const QPointF& p, const QPointF& a, const QPointF& b) {
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return Distance(p, QPointF(a.x() + t * dx, a.y() + t * dy));
}

double EdgeDistance(const QPointF& p, const QList<QPolygonF>& polygons) {
  double best = std::numeric_limits<double>::infinity();
  for (const QPolygonF& poly : polygons)
    for (int i = 0; i + 1 < poly.size(); ++i) best = std::min(best, SegmentDistance(p, poly[i], poly[i + 1]));
  return best;
}

// A point of the material far from every edge, found on a grid over the box
// and refined twice around the best cell. Of points with about as much room
// the one nearer the middle of the box wins, so that alike parts turned
// differently carry their labels alike.
void FindLabelPoint(TOutlineShape& shape, const TBox& box) {
  const QPointF middle((box.l + box.r) / 2, (box.b + box.t) / 2);
  shape.label_point = middle;
  shape.label_room = 0;
  if (shape.area.isEmpty()) return;
  const QList<QPolygonF> polygons = shape.area.toSubpathPolygons();
  auto score = [&middle](const QPointF& p, double room) { return room - 0.2 * Distance(p, middle); };
  double cell_w = (box.r - box.l) / 24;
  double cell_h = (box.t - box.b) / 24;
  QPointF centre = middle;
  int half = 12;
  bool found = false;
  for (int round = 0; round < 3; ++round) {
    QPointF best = centre;
    double best_room = found ? shape.label_room : -1;
    double best_score = found ? score(best, best_room) : -std::numeric_limits<double>::infinity();
    for (int i = -half; i <= half; ++i)
      for (int j = -half; j <= half; ++j) {
        const QPointF p(centre.x() + i * cell_w, centre.y() + j * cell_h);
        if (!shape.area.contains(p)) continue;
        const double room = EdgeDistance(p, polygons);
        if (score(p, room) > best_score) {
          best_score = score(p, room);
          best_room = room;
          best = p;
        }
      }
    if (best_room < 0) break;
    found = true;
    shape.label_point = best;
    shape.label_room = best_room;
    centre = best;
    cell_w /= 6;
    cell_h /= 6;
    half = 6;
  }
}

}  // namespace

TOutlineShape ShapeOfAtoms(const std::vector<const TH_ATOM*>& atoms) {
  TOutlineShape shape;
  const std::vector<TPiece> pieces = Pieces(atoms);
  if (pieces.empty()) return shape;
  TBox box;
  for (const TPiece& p : pieces) WidenBox(p, box);
  shape.box = QRectF(QPointF(box.l, box.b), QPointF(box.r, box.t));

  const std::vector<TChain> chains = Chain(pieces);
  std::vector<QPainterPath> closed;
  std::vector<double> areas;
  for (const TChain& chain : chains) {
    const QPainterPath path = PathOf(chain);
    shape.stroke.addPath(path);
    if (!chain.closed) continue;
    closed.push_back(path);
    areas.push_back(SignedArea(chain));
    shape.area.addPath(path);
  }
  shape.area.setFillRule(Qt::OddEvenFill);

  // A contour inside an odd number of others is a hole.
  for (size_t i = 0; i < closed.size(); ++i) {
    const QPointF probe = closed[i].pointAtPercent(0);
    int depth = 0;
    for (size_t j = 0; j < closed.size(); ++j) {
      if (j == i) continue;
      QPainterPath other = closed[j];
      other.setFillRule(Qt::OddEvenFill);
      if (other.contains(probe) && std::fabs(areas[j]) > std::fabs(areas[i])) ++depth;
    }
    shape.net_area += (depth % 2 == 0 ? 1 : -1) * std::fabs(areas[i]);
  }
  FindLabelPoint(shape, box);
  return shape;
}

TOutlineShape ShapeOfRow(const TH_Profile& row) {
  std::vector<const TH_ATOM*> atoms;
  if (!row.lines_set.polys.empty())
    for (const TH_ATOM& a : row.lines_set.polys[0].atoms) atoms.push_back(&a);
  return ShapeOfAtoms(atoms);
}

TOutlineShape ShapeOfAllContours(const TH_Profile& profile) {
  std::vector<const TH_ATOM*> atoms;
  for (const TH_1Poly& poly : profile.lines_set.polys)
    for (const TH_ATOM& a : poly.atoms) atoms.push_back(&a);
  return ShapeOfAtoms(atoms);
}

QTransform ToQTransform(const TH_XFORM& m) {
  return QTransform(m.M[0][0], m.M[1][0], m.M[0][1], m.M[1][1], m.M[0][2], m.M[1][2]);
}

TPlacedShape TOutlineLibrary::Placed(const TOutlineSource& source, const TH_Profile& placed) {
  TPlacedShape result;
  auto it = rows_.find(placed.GUID);
  if (it == rows_.end()) {
    const TH_Profile* row = source.table != nullptr ? source.table->Get_with_guid(placed.GUID) : nullptr;
    if (row == nullptr && source.archive != nullptr) row = source.archive->Get_with_guid(placed.GUID);
    if (row != nullptr) {
      TOutlineShape shape = ShapeOfRow(*row);
      if (!shape.Empty()) it = rows_.emplace(placed.GUID, std::move(shape)).first;
    }
  }
  if (it != rows_.end()) {
    result.shape = it->second;
    result.place = ToQTransform(placed.my_matrix);
    return result;
  }
  result.shape = ShapeOfAllContours(placed);
  result.own = true;
  return result;
}

TOutlineShape TOutlineLibrary::Row(const TH_Profile& row) {
  if (row.GUID.empty()) return ShapeOfRow(row);
  const auto it = rows_.find(row.GUID);
  if (it != rows_.end()) return it->second;
  TOutlineShape shape = ShapeOfRow(row);
  if (!shape.Empty()) rows_.emplace(row.GUID, shape);
  return shape;
}
