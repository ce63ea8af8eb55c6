#include "geometry/pubdata.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {
constexpr double TWO_PI = 2 * PI;
}

namespace {
inline double LineAngleAt(const TH_XPOINT& pt_from, const TH_XPOINT& pt_to, double tol) {
  const double dx = pt_to.X - pt_from.X;
  const double dy = pt_to.Y - pt_from.Y;
  // Here tol is a length, compared with the coordinate differences and not with an angle. The
  // horizontal test comes first, so two equal points give direction 0, and the divisions below
  // never see a dx smaller than tol.
  if (std::fabs(dy) < tol) return dx >= 0 ? 0.0 : PI;
  if (std::fabs(dx) < tol) return dy >= 0 ? PI / 2 : 3 * PI / 2;
  if (dx > 0) return dy > 0 ? std::atan(dy / dx) : TWO_PI - std::atan(-dy / dx);
  // The arctangent covers only a quarter turn, so each quadrant adds its own base: dx -1, dy -1
  // gives PI + PI / 4.
  return dy > 0 ? PI - std::atan(dy / (-dx)) : PI + std::atan(dy / dx);
}
}  // namespace

bool IsSamePoint(const TH_XPOINT& pt1, const TH_XPOINT& pt2, double tol) {
  const double dx = pt1.X - pt2.X;
  const double dy = pt1.Y - pt2.Y;
  // Comparing squares avoids the root. The reach is about 4.47 * tol: with tol 0.01, points 0.04
  // apart are the same and points 0.05 apart are not.
  return dx * dx + dy * dy <= 20 * tol * tol;
}

double GetLineAngle(const TH_XPOINT& pt_from, const TH_XPOINT& pt_to, double tol) {
  return LineAngleAt(pt_from, pt_to, tol);
}

double GetAngleDiff(const TH_XPOINT& a1, const TH_XPOINT& a2, const TH_XPOINT& b1, const TH_XPOINT& b2, double tol) {
  const double a = LineAngleAt(a1, a2, tol);
  const double b = LineAngleAt(b1, b2, tol);
  // Both angles lie in [0, 2 pi), so adding one turn is enough: PI / 4 against 3 * PI / 2 gives 3
  // * PI / 4. A direction a hair below the other yields almost a full turn, not almost zero, which
  // callers comparing with 0 must allow for.
  return a >= b ? a - b : a - b + TWO_PI;
}

double GetTriangleArea(const TH_XPOINT& pt1, const TH_XPOINT& pt2, const TH_XPOINT& pt3) {
  const double a = GetDistance(pt1, pt2);
  const double b = GetDistance(pt2, pt3);
  const double c = GetDistance(pt3, pt1);
  const double s = (a + b + c) / 2;
  const double product = s * (s - a) * (s - b) * (s - c);
  // Collinear points can round to a tiny negative product.
  return product > 0 ? std::sqrt(product) : 0.0;
}

double GetConvRate(double dst_left, double dst_top, double dst_right, double dst_bottom, double src_left,
                   double src_top, double src_right, double src_bottom) {
  const double src_w = std::fabs(src_left - src_right);
  const double src_h = std::fabs(src_top - src_bottom);
  const bool use_w = src_w > 0 && std::isfinite(src_w);
  const bool use_h = src_h > 0 && std::isfinite(src_h);
  double rate;
  if (use_w && use_h) {
    // The smaller ratio is the one at which both extents fit: a 400 x 100 source in an 800 x 600
    // destination gives min(2, 6) = 2.
    rate = std::min(std::fabs(dst_left - dst_right) / src_w, std::fabs(dst_top - dst_bottom) / src_h);
  } else if (use_w) {
    rate = std::fabs(dst_left - dst_right) / src_w;
  } else if (use_h) {
    rate = std::fabs(dst_top - dst_bottom) / src_h;
  } else {
    return 1.0;
  }
  return (rate > 0 && std::isfinite(rate)) ? rate : 1.0;
}

// Keeps a cosine that rounding has pushed just past 1 within the domain of acos. NaN fails both
// comparisons and is returned unchanged.
double ClampToUnit(double value) {
  if (value > 1) return 1;
  if (value < -1) return -1;
  return value;
}

void OffsetLine(bool bLeft, const TH_XPOINT& pt1, const TH_XPOINT& pt2, double offset, TH_XPOINT& q1,
                TH_XPOINT& q2, double tol) {
  const double dx = pt2.X - pt1.X;
  const double dy = pt2.Y - pt1.Y;
  const double len = std::sqrt(dx * dx + dy * dy);
  // A segment without length has no side to move to.
  if (std::fabs(offset) < tol || !(len > 0)) {
    q1 = pt1;
    q2 = pt2;
    return;
  }
  // (dy, -dx) / len is the unit normal to the right of travel. For (0, 0) to (10, 0) with offset 2
  // and bLeft true, it is (0, -1) and the segment moves to Y = -2.
  const double nx = dy / len;
  const double ny = -dx / len;
  const double k = bLeft ? offset : -offset;
  q1 = TH_XPOINT{pt1.X + k * nx, pt1.Y + k * ny};
  q2 = TH_XPOINT{pt2.X + k * nx, pt2.Y + k * ny};
}

namespace {
// Within tol (as an angle) of the vertical: the slope is too large to use.
bool IsSteep(double angle, double tol) {
  const double d = std::fabs(2 * angle - PI);
  return d < tol || std::fabs(d - TWO_PI) < tol;
}

// Exactly vertical, as LineAngleAt gives a line whose ends lie within tol
// of one X.
bool IsVertical(double angle) { return angle == PI / 2 || angle == 3 * PI / 2; }
}  // namespace

bool GetLinesCross(const TH_XPOINT& a1, const TH_XPOINT& a2, const TH_XPOINT& b1, const TH_XPOINT& b2,
                   TH_XPOINT& pt, double tol) {
  const double A = LineAngleAt(a1, a2, tol);
  const double B = LineAngleAt(b1, b2, tol);
  const double diff = std::fabs(A - B);
  if (diff < tol) return false;
  // Opposite directions: the slope formula would divide by almost zero and
  // put the point far away. Treated like parallel lines.
  if (std::fabs(diff - PI) < tol) return false;
  if (IsVertical(A)) {
    const double tB = std::tan(B);
    pt.X = a1.X;
    pt.Y = tB * pt.X + b1.Y - tB * b1.X;
  } else if (IsVertical(B)) {
    const double tA = std::tan(A);
    pt.X = b1.X;
    pt.Y = tA * pt.X + a1.Y - tA * a1.X;
  } else if (IsSteep(A, tol) || IsSteep(B, tol)) {
    // A line steep without being vertical: from the lines' own directions,
    // a1 + t (a2 - a1). Taken as vertical, the crossing would move by its
    // run along the line times its tilt (30 units on a line 100 000 long
    // and 0.3 mrad off the vertical).
    const double ux = a2.X - a1.X, uy = a2.Y - a1.Y;
    const double vx = b2.X - b1.X, vy = b2.Y - b1.Y;
    const double den = ux * vy - uy * vx;
    if (!(den != 0)) return false;
    const double t = ((b1.X - a1.X) * vy - (b1.Y - a1.Y) * vx) / den;
    pt.X = a1.X + t * ux;
    pt.Y = a1.Y + t * uy;
  } else {
    const double tA = std::tan(A);
    const double tB = std::tan(B);
    pt.X = (b1.Y - tB * b1.X - a1.Y + tA * a1.X) / (tA - tB);
    pt.Y = tB * pt.X + b1.Y - tB * b1.X;
  }
  return true;
}

void MatrixInit(TH_XFORM& M) { M = TH_XFORM{}; }

namespace {
// The last row is exactly (+0, +0, 1) and every other entry is finite.
bool IsPlainAffine(const TH_XFORM& m) {
  const double(&a)[3][3] = m.M;
  // A plain == 0 would also accept -0, so the bits are compared. The entries must be finite
  // because infinity or NaN times zero is NaN, a term the short product could not leave out.
  return std::bit_cast<std::uint64_t>(a[2][0]) == 0 && std::bit_cast<std::uint64_t>(a[2][1]) == 0 && a[2][2] == 1 &&
         std::isfinite(a[0][0]) && std::isfinite(a[0][1]) && std::isfinite(a[0][2]) && std::isfinite(a[1][0]) &&
         std::isfinite(a[1][1]) && std::isfinite(a[1][2]);
}
}  // namespace

void MatrixMul(const TH_XFORM& left, const TH_XFORM& right, TH_XFORM& result) {
  if (IsPlainAffine(left) && IsPlainAffine(right)) {
    // The full product below, less its terms that are exactly zero: a finite
    // entry times +0 is a zero, and adding a zero leaves every sum that
    // starts from +0 as it is (such a sum is never -0). The first term keeps
    // its "0 +", which turns a product of -0 into +0 as the loop does.
    const double(&l)[3][3] = left.M;
    const double(&r)[3][3] = right.M;
    TH_XFORM tmp;
    for (int i = 0; i < 2; ++i) {
      tmp.M[i][0] = (0.0 + l[i][0] * r[0][0]) + l[i][1] * r[1][0];
      tmp.M[i][1] = (0.0 + l[i][0] * r[0][1]) + l[i][1] * r[1][1];
      tmp.M[i][2] = ((0.0 + l[i][0] * r[0][2]) + l[i][1] * r[1][2]) + l[i][2];
    }
    result = tmp;  // the last row stays (+0, +0, 1)
    return;
  }
  // The product is built apart because the matrix builders pass the same matrix as right operand
  // and result.
  TH_XFORM tmp;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      double sum = 0;
      for (int i = 0; i < 3; ++i) sum += left.M[r][i] * right.M[i][c];
      tmp.M[r][c] = sum;
    }
  }
  result = tmp;
}

void MatrixMove(TH_XFORM& M, double dx, double dy) {
  TH_XFORM t;
  t.M[0][2] = dx;
  t.M[1][2] = dy;
  // With t on the left, the move acts after whatever M already does: after a scale by 2, a move by
  // 3 takes X 1 to 5.
  MatrixMul(t, M, M);
}

// Positive angles, in radians, turn counter-clockwise with Y up: PI / 2 takes (1, 0) to (0, 1).
void MatrixRotate(TH_XFORM& M, double angle) {
  TH_XFORM r;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  r.M[0][0] = c;
  r.M[0][1] = -s;
  r.M[1][0] = s;
  r.M[1][1] = c;
  MatrixMul(r, M, M);
}

void MatrixRotateAt(TH_XFORM& M, double angle, double cx, double cy) {
  // The centre is brought to the origin, turned about and put back. A turn by PI about (1, 0)
  // takes (3, 0) through (2, 0) and (-2, 0) to (-1, 0).
  MatrixMove(M, -cx, -cy);
  MatrixRotate(M, angle);
  MatrixMove(M, cx, cy);
}

// Scales about the origin, so a translation already in M is scaled as well.
void MatrixScale(TH_XFORM& M, double rate) {
  TH_XFORM s;
  s.M[0][0] = rate;
  s.M[1][1] = rate;
  MatrixMul(s, M, M);
}

bool MatrixReflects(const TH_XFORM& M) { return M.M[0][0] * M.M[1][1] - M.M[0][1] * M.M[1][0] < 0; }

TH_XRect EmptyBlock() { return TH_XRect{BIG_NUMBER, BIG_NUMBER, -BIG_NUMBER, -BIG_NUMBER}; }

int TruncPixel(double value) {
  constexpr double LIMIT = 1e9;
  // NaN is the one value unequal to itself. It would pass both limit tests below and reach the
  // cast, whose result is undefined for it.
  if (!(value == value)) return 0;
  if (value > LIMIT) return static_cast<int>(LIMIT);
  if (value < -LIMIT) return static_cast<int>(-LIMIT);
  return static_cast<int>(value);  // truncation towards zero
}
