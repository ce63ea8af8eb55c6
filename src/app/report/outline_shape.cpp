// Outline shapes: the drawn outline's chains as painter paths, and the label point.
#include "app/report/outline_shape.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;

QPointF Q(const TH_XPOINT& p) { return QPointF(p.X, p.Y); }

// Continues the path from its current point (the piece's start, up to the
// joining reach) to the piece's end. An arc goes as cubic curves of at most
// a quarter turn each, from the current point itself: no stray line of no
// length, whose join would stick out of the outline.
void AddTo(const TDrawnPiece& piece, QPainterPath& path) {
  const QPointF b = Q(piece.b);
  if (!piece.arc) {
    if (path.currentPosition() != b) path.lineTo(b);
    return;
  }
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(piece.sweep) / (kPi / 2) - 1e-6)));
  const double step = piece.sweep / n;
  const double k = 4.0 / 3.0 * std::tan(step / 4) * piece.r;
  const QPointF c = Q(piece.c);
  QPointF from = path.currentPosition();
  for (int i = 0; i < n; ++i) {
    const double a0 = piece.start + i * step;
    const double a1 = a0 + step;
    const QPointF to = i + 1 == n ? b : QPointF(c.x() + piece.r * std::cos(a1), c.y() + piece.r * std::sin(a1));
    path.cubicTo(from + k * QPointF(-std::sin(a0), std::cos(a0)), to - k * QPointF(-std::sin(a1), std::cos(a1)), to);
    from = to;
  }
}

QPainterPath PathOf(const TDrawnChain& chain) {
  QPainterPath path;
  path.moveTo(Q(chain.pieces.front().a));
  for (const TDrawnPiece& p : chain.pieces) AddTo(p, path);
  if (chain.closed) path.closeSubpath();
  return path;
}

double Distance(const QPointF& p, const QPointF& q) { return std::hypot(p.x() - q.x(), p.y() - q.y()); }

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
void FindLabelPoint(TOutlineShape& shape, const TDrawnBox& box) {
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
  const TDrawnOutline outline = DrawnOutline(atoms);
  if (outline.Empty()) return shape;
  const TDrawnBox& box = outline.box;
  shape.box = QRectF(QPointF(box.l, box.b), QPointF(box.r, box.t));
  for (const TDrawnChain& chain : outline.chains) {
    const QPainterPath path = PathOf(chain);
    shape.stroke.addPath(path);
    if (chain.closed) shape.area.addPath(path);
  }
  // A contour inside an odd number of others is a hole.
  shape.area.setFillRule(Qt::OddEvenFill);
  shape.net_area = outline.net_area;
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
