#include "geometry/poly.h"

#include <cmath>
#include <new>

#include "base/captions.h"
#include "base/errors.h"
#include "geometry/chainpool.h"
#include "geometry/true_area.h"

void TH_1Poly::RemoveAll() {
  atoms.clear();
  area = 0;
}

void TH_1Poly::AddLine(const TH_ATOM& new_line) {
  atoms.push_back(new_line);
}

// The index must lie in 0 .. length() - 1. Later elements move down by one, so a loop that deletes
// must not step past the element that fills the gap.
void TH_1Poly::DeleteAt(int index) { atoms.erase(atoms.begin() + index); }

void TH_1Poly::AppendPoly(const TH_1Poly& p_1poly) {
  // Growing the vector would invalidate the range loop's iterators when a contour is appended to
  // itself, so the count is fixed beforehand and elements are read by index.
  if (&p_1poly == this) {
    const int n = length();
    for (int i = 0; i < n; ++i) AddLine(TH_ATOM(atoms[static_cast<size_t>(i)]));
    return;
  }
  for (const TH_ATOM& a : p_1poly.atoms) AddLine(a);
}

void TH_1Poly::Copy(const TH_1Poly& p_1Poly) {
  if (&p_1Poly == this) return;
  RemoveAll();
  for (const TH_ATOM& a : p_1Poly.atoms) AddLine(a);
  area = p_1Poly.area;
  FillPoint = p_1Poly.FillPoint;
}

namespace {
// Returns a reference to either the argument or the static string, so the result must not outlive
// the argument. The callers copy it at once.
const std::string& LayerOrZero(const std::string& s_layer) {
  static const std::string zero = "0";
  return s_layer.empty() ? zero : s_layer;
}
}  // namespace

void TH_1Poly::AddDirectLine(const std::string& s_layer, double x1, double y1, double x2, double y2) {
  TH_ATOM a;
  a.line_type = SHAPE_LINE;
  a.pt1 = TH_XPOINT{x1, y1};
  a.pt2 = TH_XPOINT{x2, y2};
  a.layer = LayerOrZero(s_layer);
  AddLine(a);
}

// Angles are in radians and the arc runs counter-clockwise from a1 to a2. Centre (0, 0), radius 2,
// angles 0 and PI / 2 give the end points (2, 0) and (0, 2).
void TH_1Poly::AddArc(const std::string& s_layer, double ori_x, double ori_y, double rad, double a1, double a2) {
  TH_ATOM a;
  a.line_type = SHAPE_ARC;
  a.pt_ori1 = TH_XPOINT{ori_x, ori_y};
  a.radius1 = rad;
  a.pt1 = TH_XPOINT{ori_x + rad * std::cos(a1), ori_y + rad * std::sin(a1)};
  a.pt2 = TH_XPOINT{ori_x + rad * std::cos(a2), ori_y + rad * std::sin(a2)};
  a.clockwise = false;
  a.layer = LayerOrZero(s_layer);
  AddLine(a);
}

void TH_1Poly::add_bugle_arc(const std::string& s_layer, double x1, double y1, double x2, double y2, double bugle) {
  TH_ATOM a;
  a.line_type = SHAPE_ARC;
  a.pt1 = TH_XPOINT{x1, y1};
  a.pt2 = TH_XPOINT{x2, y2};
  // The bulge is the tangent of a quarter of the included angle, its sign giving the direction.
  // From (0, 0) to (2, 0) with bulge 0.4142, theta is PI / 2, the radius 1.414 and alpha PI / 4,
  // which puts c1 at (1, 1).
  const double theta = 4 * std::atan(std::fabs(bugle));  // included angle
  const double half = GetDistance(a.pt1, a.pt2) / 2;
  a.radius1 = half / std::sin(theta / 2);
  const double theta_short = theta <= PI ? theta : 2 * PI - theta;
  const double beta = theta_short / 2;
  const double alpha = PI / 2 - beta;
  // Chord direction measured clockwise from +X.
  double phi = std::acos(ClampToUnit((x2 - x1) / (2 * half)));
  // acos gives only 0 .. PI and cannot tell a rising chord from a falling one. As phi is measured
  // clockwise, a rising chord takes the other half of the circle.
  if (y2 - y1 > 0) phi = 2 * PI - phi;
  const TH_XPOINT c1{x1 + a.radius1 * std::cos(phi - alpha), y1 - a.radius1 * std::sin(phi - alpha)};  // left
  const TH_XPOINT c2{x1 + a.radius1 * std::cos(phi + alpha), y1 - a.radius1 * std::sin(phi + alpha)};  // right
  // A counter-clockwise arc of up to half a circle has its centre on the left of the chord, and a
  // larger one has it on the right. A negative bulge mirrors both cases.
  if (bugle >= 1) {
    a.pt_ori1 = c2;
  } else if (bugle >= 0) {
    a.pt_ori1 = c1;
  } else if (bugle >= -1) {
    a.pt_ori1 = c2;
  } else {
    a.pt_ori1 = c1;
  }
  a.clockwise = bugle < 0;
  a.layer = LayerOrZero(s_layer);
  AddLine(a);
}

TH_XRect TH_1Poly::GetBlock() const {
  // Starting from the inverted box lets the first element replace every side. An empty contour
  // returns that inverted box.
  TH_XRect r = EmptyBlock();
  for (const TH_ATOM& a : atoms) {
    const TH_XRect b = a.GetBlock();
    if (b.Left < r.Left) r.Left = b.Left;
    if (b.Top < r.Top) r.Top = b.Top;
    if (b.Right > r.Right) r.Right = b.Right;
    if (b.Bottom > r.Bottom) r.Bottom = b.Bottom;
  }
  return r;
}

// The index wraps, so the last element must lead back to the first and a single element must close
// on itself. An empty list counts as closed.
bool TH_1Poly::IsClosed(double tol) const {
  const size_t n = atoms.size();
  for (size_t i = 0; i < n; ++i) {
    if (!IsSamePoint(atoms[i].pt2, atoms[(i + 1) % n].pt1, tol)) return false;
  }
  return true;
}

bool TH_1Poly::IsClosewise(double tol) const {
  if (atoms.empty()) return true;
  if (!IsClosed(tol)) {
    throw ERangeError(ModelCaptions().MSG_DXF_ERROR_NO_CLOSED);
  }
  // The sign of the enclosed area decides wherever it is clear. The turn at
  // the leftmost end point decides otherwise; alone, it is misled where the
  // contour runs back along itself there (an arc leaving a line tangentially
  // back the way the line came, whose tangent pieces lie on that line).
  double length = 0;
  for (const TH_ATOM& e : atoms) length += GetDistance(e.pt1, e.pt2);
  const double area = SignedAreaWithArcs(*this);
  if (std::fabs(area) > tol * length) return area > 0;  // closewise: counter-clockwise with Y up
  // The leftmost end point; the first point met wins ties.
  TH_XPOINT v = atoms[0].pt1;
  for (const TH_ATOM& a : atoms) {
    if (a.pt1.X < v.X) v = a.pt1;
    if (a.pt2.X < v.X) v = a.pt2;
  }
  // The first two elements touching it.
  const TH_ATOM* e[2] = {nullptr, nullptr};
  int found = 0;
  for (const TH_ATOM& a : atoms) {
    if (IsSamePoint(a.pt1, v, tol) || IsSamePoint(a.pt2, v, tol)) {
      e[found++] = &a;
      if (found == 2) break;
    }
  }
  // A single element closed on itself encloses nothing; it counts as closewise.
  if (found < 2) return true;
  const TH_ATOM& e0 = *e[0];
  const TH_ATOM& e1 = *e[1];
  double a, b;
  if (IsSamePoint(e0.pt1, v, tol)) {  // e0 leaves v, e1 arrives
    a = GetAngleDiff(e0.pt1, e0.pt2, e1.pt2, e1.pt1, tol);
    b = GetLineAngle(e0.pt1, e0.pt2, tol);
  } else {  // e1 leaves v, e0 arrives
    a = GetAngleDiff(e1.pt1, e1.pt2, e0.pt2, e0.pt1, tol);
    b = GetLineAngle(e1.pt1, e1.pt2, tol);
  }
  if (std::fabs(a - PI) < tol) {  // v inside a straight (vertical) run
    if (std::fabs(b - 3 * PI / 2) < tol) return true;
    if (std::fabs(b - PI / 2) < tol) return false;
  }
  return a > PI;
}

void TH_1Poly::ConvertToClosewise(double tol) {
  if (!IsClosewise(tol)) Reverse();
}

void TH_1Poly::ConvertToAntiClosewise(double tol) {
  if (IsClosewise(tol)) Reverse();
}

// Order and end points must both be turned, or an element's pt2 would no longer meet the next
// one's pt1. With an odd count the middle element keeps its place but still needs its ends
// exchanged.
void TH_1Poly::Reverse() {
  const int n = length();
  for (int i = 0; i < n / 2; ++i) {
    TH_ATOM& lo = atoms[static_cast<size_t>(i)];
    TH_ATOM& hi = atoms[static_cast<size_t>(n - 1 - i)];
    lo.ReversePt12();
    hi.ReversePt12();
    std::swap(lo, hi);
  }
  if (n % 2 == 1) atoms[static_cast<size_t>(n / 2)].ReversePt12();
}

bool TH_1Poly::FindOneClosed(TH_1Poly& p_1poly, bool bclosewise, double tol, TMessages* messages) {
  TH_ChainPool pool(*this, tol, messages);
  const bool found = pool.FindOneClosed(p_1poly, bclosewise);
  // Compact runs after a failed search too, because open chains may have been dropped on the way.
  pool.Compact();
  return found;
}

// The four different weights make the sum depend on direction: the line (1, 2) to (3, 4) gives
// 280, its reverse 200. Apart from rounding, the order of the elements does not matter.
double TH_1Poly::GetJiaoYanCode() const {
  double sum = 0;
  for (const TH_ATOM& a : atoms) sum += 7 * a.pt1.X + 19 * a.pt1.Y + 29 * a.pt2.X + 37 * a.pt2.Y;
  return sum;
}

// Elements keep their order even under a reflecting matrix; unlike MirrorY, there is no Reverse
// here to make up for the flip.
void TH_1Poly::ConvMatrix(const TH_XFORM& p_matrix) {
  for (TH_ATOM& a : atoms) a.ConvMatrix(p_matrix);
  FillPoint = ConvPoint(p_matrix, FillPoint);
}

// The axis is the vertical line X = mirror_y: with mirror_y 5, X 3 becomes 7. Mirroring flips the
// orientation, so the contour is reversed first to keep the one it had.
void TH_1Poly::MirrorY(double mirror_y) {
  Reverse();
  for (TH_ATOM& a : atoms) a.MirrorY(mirror_y);
  FillPoint.X = 2 * mirror_y - FillPoint.X;
}

