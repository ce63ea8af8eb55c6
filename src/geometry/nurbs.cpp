/*
 * Evaluates plane rational B-spline curves and builds the cubic that passes through a list of
 * points. Eval finds the knot span of a parameter, then either runs Horner's rule on polynomials
 * kept for that span or, above degree 5, sums the basis functions directly. Both ways rest on
 * FindSpan and BasisAndDerivative, and so does InterpolateNurbs, which uses them to fill a banded
 * linear system whose solution is the control points. Check has to pass before a curve is
 * evaluated, since the evaluation indexes knots and points without testing their counts.
 */
#include "geometry/nurbs.h"

#include <algorithm>
#include <cmath>

#include "base/numtext.h"

namespace {

// Sizes the stack arrays of the basis evaluation; Check refuses higher degrees, so they cannot
// overflow.
constexpr int MAX_DEGREE = 31;
// Up to this degree a span is evaluated as polynomials.
constexpr int MAX_POLYNOMIAL_DEGREE = 5;

std::string Count(size_t n) { return IntToStr(static_cast<long long>(n)); }

// Index s of the knot span [knots[s], knots[s+1]) that holds t, with
// degree <= s < n; at the end of the domain, the last span of non-zero length.
size_t FindSpan(const std::vector<double>& knots, size_t degree, size_t n, double t) {
  // The search covers knots[degree] to knots[n] only. With cubic knots 0 0 0 0 0.5 1 1 1 1 and n =
  // 5, t = 0.5 gives upper bound 5 and span 4; t = 1 gives 6, hence 5, which the clamp brings back
  // to 4.
  auto first = knots.begin() + static_cast<std::ptrdiff_t>(degree);
  auto last = knots.begin() + static_cast<std::ptrdiff_t>(n) + 1;
  size_t s = static_cast<size_t>(std::upper_bound(first, last, t) - knots.begin());
  s = s == 0 ? 0 : s - 1;
  s = std::clamp(s, degree, n - 1);
  while (s > degree && !(knots[s] < knots[s + 1])) --s;
  return s;
}

// The non-zero basis functions N[s-p .. s] of degree p at t, and their first
// derivatives (The NURBS Book, algorithms A2.2 and the derivative formula).
void BasisAndDerivative(const std::vector<double>& knots, size_t s, int p, double t, double* N, double* dN) {
  // left and right hold the distances from t to the knots on either side and are used from index
  // 1. lower keeps the functions one degree down, which the derivative needs.
  double left[MAX_DEGREE + 2], right[MAX_DEGREE + 2], lower[MAX_DEGREE + 2];
  N[0] = 1;
  // Serves degree 1, where the copy inside the loop never happens because j starts at 1.
  lower[0] = 1;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - knots[s + 1 - static_cast<size_t>(j)];
    right[j] = knots[s + static_cast<size_t>(j)] - t;
    double saved = 0;
    for (int r = 0; r < j; ++r) {
      // The difference of two knots that enclose the span s, so it is zero only if that span is
      // empty; the term then counts as 0 instead of dividing by zero.
      const double denom = right[r + 1] + left[j - r];
      const double temp = denom != 0 ? N[r] / denom : 0;
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
    // Has to happen now, as the next round overwrites N in place.
    if (j == p - 1) std::copy(N, N + p, lower);  // degree p - 1, for the derivative
  }
  // N'[i,p] = p (N[i,p-1] / (u[i+p] - u[i]) - N[i+1,p-1] / (u[i+p+1] - u[i+1]))
  for (int k = 0; k <= p; ++k) {
    const size_t i = s - static_cast<size_t>(p) + static_cast<size_t>(k);
    double d = 0;
    // lower[k - 1] belongs to function i and lower[k] to i + 1. The first function has no left
    // term and the last no right one, and a zero knot difference drops its term.
    if (k >= 1) {
      const double den = knots[i + static_cast<size_t>(p)] - knots[i];
      if (den != 0) d += lower[k - 1] / den;
    }
    if (k <= p - 1) {
      const double den = knots[i + static_cast<size_t>(p) + 1] - knots[i + 1];
      if (den != 0) d -= lower[k] / den;
    }
    dN[k] = p * d;
  }
}

bool AllFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

}  // namespace

// The order of the tests matters: TStart and TEnd index the knots by degree and point count, so
// both counts are settled first. Five control points of degree 3, for example, need 9 knots.
std::string TH_Nurbs::Check() const {
  if (degree < 1 || degree > MAX_DEGREE) return "degree " + IntToStr(degree) + " is not supported";
  const size_t n = points.size();
  const size_t p = static_cast<size_t>(degree);
  if (n < p + 1) return Count(n) + " control points are too few for degree " + IntToStr(degree);
  if (knots.size() != n + p + 1) {
    return Count(knots.size()) + " knots given, " + Count(n + p + 1) + " expected for " + Count(n) +
           " control points of degree " + IntToStr(degree);
  }
  // Comes before the order test, which a NaN would pass because comparisons with it are false.
  if (!AllFinite(knots)) return "a knot is not a number";
  for (size_t i = 1; i < knots.size(); ++i) {
    if (knots[i] < knots[i - 1]) return "the knots decrease";
  }
  if (!weights.empty()) {
    if (weights.size() != n) return Count(weights.size()) + " weights given for " + Count(n) + " control points";
    for (double w : weights) {
      // Written as !(w > 0) so that NaN fails too. Positive weights keep the divisor W above zero,
      // since the basis functions are non-negative and sum to 1 over the domain.
      if (!(w > 0) || !std::isfinite(w)) return "a weight is not a positive number";
    }
  }
  for (const TH_XPOINT& q : points) {
    if (!std::isfinite(q.X) || !std::isfinite(q.Y)) return "a control point is not a number";
  }
  if (!(TEnd() > TStart())) return "the knots leave the curve no length";
  return "";
}

void TH_Nurbs::Eval(double t, TH_XPOINT& pt, TH_XPOINT& d1) const {
  const size_t n = points.size();
  const size_t p = static_cast<size_t>(degree);
  t = std::clamp(t, TStart(), TEnd());
  if (degree > MAX_POLYNOMIAL_DEGREE) {
    EvalBasis(t, pt, d1);
    return;
  }
  // Low degrees: each span once as polynomials, then Horner's rule.
  const size_t s = FindSpan(knots, p, n, t);
  // One slot per control point, indexed by span; the slots below degree stay unused, as FindSpan
  // never returns less.
  if (polynomials_.size() != n) polynomials_.assign(n, Polynomial());
  Polynomial& poly = polynomials_[s];
  if (!poly.made) MakePolynomial(s, poly);
  const double x = (t - poly.t0) * poly.scale;
  // The derivative lines come first because they need the value from before this step. For 1 + 2x
  // + 3x² at x = 0.5, X goes 3, 3.5, 2.75 and dX goes 0, 3, 5.
  double X = poly.x[p], Y = poly.y[p], W = poly.w[p];
  double dX = 0, dY = 0, dW = 0;
  for (size_t k = p; k-- > 0;) {
    dX = dX * x + X;
    dY = dY * x + Y;
    dW = dW * x + W;
    X = X * x + poly.x[k];
    Y = Y * x + poly.y[k];
    W = W * x + poly.w[k];
  }
  pt = TH_XPOINT{X / W, Y / W};
  // Quotient rule for X / W; the factor scale turns the derivative by x into one by t.
  d1 = TH_XPOINT{(dX - dW * pt.X) / W * poly.scale, (dY - dW * pt.Y) / W * poly.scale};
}

// Inside one span the weighted coordinates are polynomials of the curve's degree, so degree + 1
// samples determine them. The span must have non-zero length, and the degree may not exceed 5, the
// most the arrays of 6 can hold.
void TH_Nurbs::MakePolynomial(size_t span, Polynomial& poly) const {
  const size_t p = static_cast<size_t>(degree);
  poly.t0 = knots[span];
  poly.scale = 1 / (knots[span + 1] - knots[span]);
  // The weighted coordinates at p + 1 Chebyshev points of the span, and the
  // polynomials through them (a small Vandermonde system).
  double a[6][6], rx[6], ry[6], rw[6];
  for (size_t j = 0; j <= p; ++j) {
    // The samples lie strictly between 0 and 1 and are distinct, so the system has a solution.
    // Degree 1 gives x = 0.146 and 0.854.
    const double x = 0.5 - 0.5 * std::cos(PI * (2.0 * j + 1) / (2.0 * (p + 1)));
    const double t = knots[span] + x * (knots[span + 1] - knots[span]);
    double N[MAX_DEGREE + 1], dN[MAX_DEGREE + 1];
    BasisAndDerivative(knots, span, degree, t, N, dN);
    rx[j] = ry[j] = rw[j] = 0;
    for (size_t k = 0; k <= p; ++k) {
      const size_t i = span - p + k;
      const double wi = weights.empty() ? 1.0 : weights[i];
      rx[j] += N[k] * wi * points[i].X;
      ry[j] += N[k] * wi * points[i].Y;
      rw[j] += N[k] * wi;
    }
    double power = 1;
    for (size_t k = 0; k <= p; ++k, power *= x) a[j][k] = power;
  }
  // Gaussian elimination with partial pivoting.
  for (size_t c = 0; c <= p; ++c) {
    // The largest entry left in the column becomes the pivot, to limit rounding error; the three
    // right-hand sides have to swap along with the row.
    size_t best = c;
    for (size_t r = c + 1; r <= p; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[best][c])) best = r;
    }
    for (size_t k = 0; k <= p; ++k) std::swap(a[c][k], a[best][k]);
    std::swap(rx[c], rx[best]);
    std::swap(ry[c], ry[best]);
    std::swap(rw[c], rw[best]);
    for (size_t r = c + 1; r <= p; ++r) {
      const double f = a[r][c] / a[c][c];
      for (size_t k = c; k <= p; ++k) a[r][k] -= f * a[c][k];
      rx[r] -= f * rx[c];
      ry[r] -= f * ry[c];
      rw[r] -= f * rw[c];
    }
  }
  // Back substitution from the highest coefficient down, so each poly value read here is already
  // final.
  for (size_t c = p + 1; c-- > 0;) {
    for (size_t k = c + 1; k <= p; ++k) {
      rx[c] -= a[c][k] * poly.x[k];
      ry[c] -= a[c][k] * poly.y[k];
      rw[c] -= a[c][k] * poly.w[k];
    }
    poly.x[c] = rx[c] / a[c][c];
    poly.y[c] = ry[c] / a[c][c];
    poly.w[c] = rw[c] / a[c][c];
  }
  poly.made = true;
}

// Sums the weighted basis functions of the span directly and keeps nothing between calls. It
// relies on Eval having clamped t; the derivative is already by t and needs no scale.
void TH_Nurbs::EvalBasis(double t, TH_XPOINT& pt, TH_XPOINT& d1) const {
  const size_t n = points.size();
  const size_t p = static_cast<size_t>(degree);
  const size_t s = FindSpan(knots, p, n, t);
  double N[MAX_DEGREE + 1], dN[MAX_DEGREE + 1];
  BasisAndDerivative(knots, s, degree, t, N, dN);
  double ax = 0, ay = 0, w = 0, dax = 0, day = 0, dw = 0;
  for (size_t k = 0; k <= p; ++k) {
    const size_t i = s - p + k;
    const double wi = weights.empty() ? 1.0 : weights[i];
    ax += N[k] * wi * points[i].X;
    ay += N[k] * wi * points[i].Y;
    w += N[k] * wi;
    dax += dN[k] * wi * points[i].X;
    day += dN[k] * wi * points[i].Y;
    dw += dN[k] * wi;
  }
  pt = TH_XPOINT{ax / w, ay / w};
  d1 = TH_XPOINT{(dax - dw * pt.X) / w, (day - dw * pt.Y) / w};
}

std::vector<double> TH_Nurbs::Corners() const {
  std::vector<double> out;
  const double t0 = TStart(), t1 = TEnd();
  size_t i = 0;
  while (i < knots.size()) {
    size_t j = i;
    while (j < knots.size() && knots[j] == knots[i]) ++j;
    if (knots[i] > t0 && knots[i] < t1 && static_cast<int>(j - i) >= degree) out.push_back(knots[i]);
    i = j;
  }
  return out;
}

namespace {

// A banded linear system A x = b solved by Gaussian elimination without
// pivoting, which the interpolation matrices (totally positive) allow.
class BandSystem {
 public:
  // Only the band is stored: 2 * half_width + 1 values per row, the diagonal in the middle.
  BandSystem(size_t n, size_t half_width) : n_(n), w_(half_width), a_(n * (2 * half_width + 1), 0.0) {}
  // Valid only where InBand holds; elsewhere the index lands in another row. With w_ = 4, At(2, 5)
  // is element 2 * 9 + 7 = 25.
  double& At(size_t r, size_t c) { return a_[r * (2 * w_ + 1) + (c + w_ - r)]; }
  bool InBand(size_t r, size_t c) const { return c + w_ >= r && c <= r + w_; }

  // Solves for both coordinates at once; false when a pivot vanishes.
  bool Solve(std::vector<TH_XPOINT>& rhs) {
    // Elimination overwrites the matrix and turns rhs into the solution, so a system can be solved
    // once.
    for (size_t k = 0; k < n_; ++k) {
      const double pivot = At(k, k);
      if (!(std::fabs(pivot) > 1e-300) || !std::isfinite(pivot)) return false;
      // Rows further down have nothing in column k, as it lies outside their band.
      const size_t last = std::min(n_ - 1, k + w_);
      for (size_t r = k + 1; r <= last; ++r) {
        const double f = At(r, k) / pivot;
        if (f == 0) continue;
        for (size_t c = k; c <= std::min(n_ - 1, k + w_); ++c) {
          if (InBand(r, c)) At(r, c) -= f * At(k, c);
        }
        rhs[r].X -= f * rhs[k].X;
        rhs[r].Y -= f * rhs[k].Y;
      }
    }
    for (size_t k = n_; k-- > 0;) {
      double x = rhs[k].X, y = rhs[k].Y;
      for (size_t c = k + 1; c <= std::min(n_ - 1, k + w_); ++c) {
        x -= At(k, c) * rhs[c].X;
        y -= At(k, c) * rhs[c].Y;
      }
      rhs[k] = TH_XPOINT{x / At(k, k), y / At(k, k)};
      if (!std::isfinite(rhs[k].X) || !std::isfinite(rhs[k].Y)) return false;
    }
    return true;
  }

 private:
  size_t n_, w_;
  std::vector<double> a_;
};

}  // namespace

namespace {

double CrossLength(const TH_XPOINT& a, const TH_XPOINT& b) { return std::fabs(a.X * b.Y - a.Y * b.X); }

// The end directions of a curve through the points from five points each
// (Akima), with the differences extended past the ends.
void EstimateEndTangents(const std::vector<TH_XPOINT>& p, TH_XPOINT& start, TH_XPOINT& end) {
  // Needs at least two points. With exactly two, both ends take the direction of the chord.
  const size_t n = p.size();
  if (n < 3) {
    start = end = TH_XPOINT{p[1].X - p[0].X, p[1].Y - p[0].Y};
    return;
  }
  auto diff = [&](size_t k) { return TH_XPOINT{p[k + 1].X - p[k].X, p[k + 1].Y - p[k].Y}; };
  auto ext = [](const TH_XPOINT& a, const TH_XPOINT& b) { return TH_XPOINT{2 * a.X - b.X, 2 * a.Y - b.Y}; };
  auto blend = [](const TH_XPOINT& a, const TH_XPOINT& b, const TH_XPOINT& c, const TH_XPOINT& d,
                  const TH_XPOINT& q0, const TH_XPOINT& q1) {
    // The straighter the pair a, b is against c, d, the more q0 counts; when both pairs are
    // parallel the two are averaged.
    const double v1 = CrossLength(a, b), v2 = CrossLength(c, d);
    const double alpha = v1 + v2 > 0 ? v1 / (v1 + v2) : 0.5;
    return TH_XPOINT{(1 - alpha) * q0.X + alpha * q1.X, (1 - alpha) * q0.Y + alpha * q1.Y};
  };
  // q1 .. q(n-1) are the differences; q0, q(-1) and q(n), q(n+1) extend them.
  const TH_XPOINT q1 = diff(0), q2 = diff(1);
  const TH_XPOINT q0 = ext(q1, q2);
  const TH_XPOINT qm1 = ext(q0, q1);
  // With q1 = (1, 0) and q2 = (1, 1), q0 is (1, -1) and qm1 is (1, -2). Both cross lengths are 1,
  // so start is the mean of q0 and q1, (1, -0.5).
  start = blend(qm1, q0, q1, q2, q0, q1);
  const TH_XPOINT ql = diff(n - 2), qk = diff(n - 3);
  const TH_XPOINT qn = ext(ql, qk);
  const TH_XPOINT qn1 = ext(qn, ql);
  end = blend(qk, ql, qn, qn1, ql, qn);
}

}  // namespace

std::string InterpolateNurbs(std::vector<TH_XPOINT> fit, const TH_XPOINT* start_tangent,
                             const TH_XPOINT* end_tangent, TH_Nurbs& out) {
  // Only neighbours that coincide are dropped, as they would give a chord of length zero and a
  // repeated parameter. A closed curve keeps its equal first and last points.
  fit.erase(std::unique(fit.begin(), fit.end(),
                        [](const TH_XPOINT& a, const TH_XPOINT& b) { return a.X == b.X && a.Y == b.Y; }),
            fit.end());
  if (fit.size() < 2) return "fewer than two different fit points";
  for (const TH_XPOINT& q : fit) {
    if (!std::isfinite(q.X) || !std::isfinite(q.Y)) return "a fit point is not a number";
  }
  auto usable = [](const TH_XPOINT* t) {
    return t != nullptr && std::isfinite(t->X) && std::isfinite(t->Y) && std::hypot(t->X, t->Y) > 0;
  };
  TH_XPOINT t0, t1;
  EstimateEndTangents(fit, t0, t1);
  // A given direction that is null, not finite or of zero length leaves the estimate in place.
  if (usable(start_tangent)) t0 = *start_tangent;
  if (usable(end_tangent)) t1 = *end_tangent;
  if (!usable(&t0) || !usable(&t1)) return "the end directions of the fit points cannot be told";

  const int p = 3;
  const size_t m = fit.size();  // fit points
  const size_t n = m + 2;       // control points: one more at each end for its direction
  // Chord-length parameters of the fit points, 0 to 1.
  std::vector<double> u(m, 0.0);
  double total = 0;
  for (size_t k = 1; k < m; ++k) total += std::hypot(fit[k].X - fit[k - 1].X, fit[k].Y - fit[k - 1].Y);
  double run = 0;
  for (size_t k = 1; k < m; ++k) {
    run += std::hypot(fit[k].X - fit[k - 1].X, fit[k].Y - fit[k - 1].Y);
    u[k] = run / total;
  }
  // Rounding in run / total could miss 1; the last parameter must equal the end knot.
  u[m - 1] = 1;
  out.degree = p;
  // Points (0,0), (3,4), (3,9) have chords 5 and 5, so u is 0, 0.5, 1 and the knots are 0 0 0 0
  // 0.5 1 1 1 1: nine, as five control points of degree 3 need.
  out.knots.assign(static_cast<size_t>(p) + 1, 0.0);
  out.knots.insert(out.knots.end(), u.begin() + 1, u.end() - 1);
  out.knots.insert(out.knots.end(), static_cast<size_t>(p) + 1, 1.0);
  out.weights.clear();
  out.points.assign(n, TH_XPOINT{});

  // Rows: the fit points in order, the direction rows after the first and
  // before the last point.
  BandSystem system(n, static_cast<size_t>(p) + 1);
  std::vector<TH_XPOINT> rhs(n);
  size_t row = 0;
  bool banded = true;
  // Writes one equation into the next row, so the calls must come in matrix order.
  auto add_row = [&](double t, bool derivative, const TH_XPOINT& value) {
    const size_t s = FindSpan(out.knots, static_cast<size_t>(p), n, t);
    double N[MAX_DEGREE + 1], dN[MAX_DEGREE + 1];
    BasisAndDerivative(out.knots, s, p, t, N, dN);
    for (int k = 0; k <= p; ++k) {
      const size_t c = s - static_cast<size_t>(p) + static_cast<size_t>(k);
      const double value_at = derivative ? dN[k] : N[k];
      if (system.InBand(row, c)) {
        system.At(row, c) = value_at;
      } else if (value_at != 0) {
        // A coefficient the band cannot store would be lost, so the system is given up instead of
        // solved wrongly.
        banded = false;
      }
    }
    rhs[row++] = value;
  };
  // The parameter runs from 0 to 1 over the whole chord length, so a derivative of that length
  // matches the curve's average speed.
  auto scaled = [total](const TH_XPOINT& t) {
    const double len = std::hypot(t.X, t.Y);
    return TH_XPOINT{t.X / len * total, t.Y / len * total};
  };
  // This order keeps the non-zero coefficients close to the diagonal, which the band and the
  // elimination without pivoting depend on. Three points give the rows point, direction, point,
  // direction, point.
  for (size_t k = 0; k < m; ++k) {
    if (k + 1 == m) add_row(1, true, scaled(t1));
    add_row(u[k], false, fit[k]);
    if (k == 0) add_row(0, true, scaled(t0));
  }
  if (!banded || !system.Solve(rhs)) return "the fit points cannot be interpolated";
  out.points = rhs;
  return out.Check();
}
