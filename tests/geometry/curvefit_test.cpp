// Curves to lines and biarcs: the stated deviation (CURVE_DEVIATION, 0.001
// drawing units) checked against the true curve point by point, the element
// counts it costs, and the NURBS evaluation and interpolation behind splines.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geo_test_util.h"
#include "geometry/curvefit.h"
#include "geometry/nurbs.h"

namespace {

class CurveFit : public GeoTest {};

class FunctionCurve : public TH_ParamCurve {
 public:
  explicit FunctionCurve(std::function<TH_XPOINT(double)> f) : f_(std::move(f)) {}
  void Eval(double t, TH_XPOINT& pt, TH_XPOINT& d1) const override {
    pt = f_(t);
    const double h = 1e-6;
    const TH_XPOINT a = f_(t - h), b = f_(t + h);
    d1 = P((b.X - a.X) / (2 * h), (b.Y - a.Y) / (2 * h));
  }

 private:
  std::function<TH_XPOINT(double)> f_;
};

// Distance from p to an element, computed here on its own: to the segment,
// or to the arc as the part of its circle between its ends in its direction.
double Distance(const TH_ATOM& e, const TH_XPOINT& p) {
  if (e.line_type == SHAPE_LINE) {
    const double dx = e.pt2.X - e.pt1.X, dy = e.pt2.Y - e.pt1.Y;
    const double len2 = dx * dx + dy * dy;
    double s = len2 > 0 ? ((p.X - e.pt1.X) * dx + (p.Y - e.pt1.Y) * dy) / len2 : 0;
    s = std::max(0.0, std::min(1.0, s));
    return std::hypot(p.X - e.pt1.X - s * dx, p.Y - e.pt1.Y - s * dy);
  }
  auto angle = [&](const TH_XPOINT& q) { return std::atan2(q.Y - e.pt_ori1.Y, q.X - e.pt_ori1.X); };
  auto ccw_from = [](double from, double to) {
    double d = to - from;
    while (d < 0) d += 2 * PI;
    return d;
  };
  const double a1 = angle(e.pt1), a2 = angle(e.pt2), a = angle(p);
  const double sweep = e.clockwise ? ccw_from(a2, a1) : ccw_from(a1, a2);
  const double at = e.clockwise ? ccw_from(a, a1) : ccw_from(a1, a);
  if (at <= sweep) return std::fabs(std::hypot(p.X - e.pt_ori1.X, p.Y - e.pt_ori1.Y) - e.radius1);
  return std::min(GetDistance(p, e.pt1), GetDistance(p, e.pt2));
}

double WorstDistance(const TH_ParamCurve& c, double t0, double t1, const TH_1Poly& out) {
  double worst = 0;
  for (int i = 0; i <= 20000; ++i) {
    TH_XPOINT p, d;
    c.Eval(t0 + (t1 - t0) * i / 20000, p, d);
    double best = 1e300;
    for (const TH_ATOM& e : out.atoms) best = std::min(best, Distance(e, p));
    worst = std::max(worst, best);
  }
  return worst;
}

TEST_F(CurveFit, WithinTheDeviationAtTheStatedCost) {
  struct Case {
    const char* name;
    std::function<TH_XPOINT(double)> f;
    double t0, t1;
    bool closed;
    int lines, arcs;
  };
  auto ellipse = [](double a, double b) {
    return [a, b](double t) { return P(a * std::cos(t), b * std::sin(t)); };
  };
  const std::vector<Case> cases = {
      {"circle r 5", ellipse(5, 5), 0, 2 * PI, true, 0, 4},
      {"ellipse 200 x 100", ellipse(100, 50), 0, 2 * PI, true, 0, 92},
      {"ellipse 10 x 5", ellipse(5, 2.5), 0, 2 * PI, true, 0, 37},
      {"ellipse 2000 x 200", ellipse(1000, 100), 0, 2 * PI, true, 0, 198},
      {"quarter of an ellipse", ellipse(30, 10), 0, PI / 2, false, 0, 18},
      {"straight run", [](double t) { return P(3 * t, 2 * t + 1); }, 0, 10, false, 1, 0},
      {"sine wave, turning both ways", [](double t) { return P(t, 5 * std::sin(t / 5)); }, 0, 60, false, 1, 65},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FunctionCurve curve(c.f);
    TH_1Poly out;
    const TH_CurveFit fit = c.closed ? FitClosedCurve(curve, c.t0, c.t1, {}, CURVE_DEVIATION, "L", out, 100000)
                                     : FitCurve(curve, c.t0, c.t1, {}, CURVE_DEVIATION, "L", out, 100000);
    EXPECT_TRUE(fit.complete);
    EXPECT_EQ(fit.lines, c.lines);
    EXPECT_EQ(fit.arcs, c.arcs);
    EXPECT_EQ(out.length(), c.lines + c.arcs);
    EXPECT_LE(WorstDistance(curve, c.t0, c.t1, out), CURVE_DEVIATION);
    // Exact ends, exactly shared joints, and (closed) back to the start.
    const TH_XPOINT first = c.f(c.t0), last = c.closed ? first : c.f(c.t1);
    EXPECT_EQ(out[0].pt1.X, first.X);
    EXPECT_EQ(out[0].pt1.Y, first.Y);
    EXPECT_EQ(out[out.length() - 1].pt2.X, last.X);
    EXPECT_EQ(out[out.length() - 1].pt2.Y, last.Y);
    for (int i = 0; i + 1 < out.length(); ++i) {
      EXPECT_EQ(out[i].pt2.X, out[i + 1].pt1.X);
      EXPECT_EQ(out[i].pt2.Y, out[i + 1].pt1.Y);
    }
    for (const TH_ATOM& e : out.atoms) EXPECT_EQ(e.layer, "L");
  }
}

// No element is so short that chaining would take its two ends for one
// point, and every arc reads back as itself when the engine turns it into
// tangent pieces (small arcs near a horizontal or vertical direction would
// otherwise read as full circles).
TEST_F(CurveFit, ElementsStayApartAndArcsReadAsThemselves) {
  const FunctionCurve wiggle([](double t) { return P(t, 0.02 * std::sin(40 * t) + 0.001 * t); });
  TH_1Poly out;
  FitCurve(wiggle, 0, 3, {}, CURVE_DEVIATION, "0", out, 100000);
  ASSERT_GT(out.length(), 5);
  for (const TH_ATOM& e : out.atoms) {
    EXPECT_GE(GetDistance(e.pt1, e.pt2), 2 * std::sqrt(20.0) * CHAIN_TOLERANCE);
    if (e.line_type != SHAPE_ARC) continue;
    TH_1Poly pieces;
    pieces.ConvertArcToTangent(e, PI / 2, CHAIN_TOLERANCE);
    EXPECT_EQ(pieces.length(), 3);
    for (const TH_ATOM& piece : pieces.atoms) EXPECT_GT(GetDistance(piece.pt1, piece.pt2), std::sqrt(20.0) * CHAIN_TOLERANCE);
  }
}

TEST_F(CurveFit, CornersStayCornersAndTheLimitHolds) {
  // A V: the corner at t = 1 is kept exactly.
  const FunctionCurve vee([](double t) { return t < 1 ? P(t * 10, 10 - t * 10) : P(t * 10, t * 10 - 10); });
  TH_1Poly out;
  FitCurve(vee, 0, 2, {1.0}, CURVE_DEVIATION, "0", out, 100000);
  ASSERT_EQ(out.length(), 2);
  EXPECT_EQ(out[0].pt2.X, 10);
  EXPECT_EQ(out[0].pt2.Y, 0);
  // The element limit stops the work and says so.
  TH_1Poly few;
  const FunctionCurve circle([](double t) { return P(100 * std::cos(t), 60 * std::sin(t)); });
  EXPECT_FALSE(FitClosedCurve(circle, 0, 2 * PI, {}, CURVE_DEVIATION, "0", few, 10).complete);
  EXPECT_EQ(few.length(), 10);
}

TEST_F(CurveFit, NurbsEvaluation) {
  // The quadratic rational circle of radius 10.
  const double w = std::sqrt(0.5);
  TH_Nurbs circle;
  circle.degree = 2;
  circle.points = {P(10, 0), P(10, 10), P(0, 10), P(-10, 10), P(-10, 0), P(-10, -10), P(0, -10), P(10, -10), P(10, 0)};
  circle.weights = {1, w, 1, w, 1, w, 1, w, 1};
  circle.knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  ASSERT_EQ(circle.Check(), "");
  // Knots repeated degree times may be corners (here they are not; the curve
  // is only split there).
  EXPECT_EQ(circle.Corners(), (std::vector<double>{0.25, 0.5, 0.75}));
  for (int i = 0; i <= 100; ++i) {
    TH_XPOINT p, d;
    circle.Eval(i / 100.0, p, d);
    EXPECT_NEAR(std::hypot(p.X, p.Y), 10, 1e-12);
    EXPECT_NEAR(p.X * d.X + p.Y * d.Y, 0, 1e-9);  // the derivative is tangent
  }
  // A cubic Bezier against the Bernstein form, derivative included.
  TH_Nurbs bezier;
  bezier.points = {P(0, 0), P(1, 3), P(4, 3), P(5, -1)};
  bezier.knots = {0, 0, 0, 0, 2, 2, 2, 2};
  ASSERT_EQ(bezier.Check(), "");
  for (double t : {0.0, 0.3, 1.0, 1.7, 2.0}) {
    const double s = t / 2, r = 1 - s;
    TH_XPOINT p, d;
    bezier.Eval(t, p, d);
    EXPECT_NEAR(p.X, 3 * r * r * s * 1 + 3 * r * s * s * 4 + s * s * s * 5, 1e-12);
    EXPECT_NEAR(p.Y, 3 * r * r * s * 3 + 3 * r * s * s * 3 - s * s * s, 1e-12);
    EXPECT_NEAR(d.X, 0.5 * (3 * r * r * 1 + 6 * r * s * 3 + 3 * s * s * 1), 1e-12);
  }
  // A knot repeated degree times inside the domain is a corner.
  TH_Nurbs kinked = bezier;
  kinked.points = {P(0, 0), P(1, 1), P(2, 1), P(3, 0), P(4, 1), P(5, 1), P(6, 0)};
  kinked.knots = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
  EXPECT_EQ(kinked.Corners(), std::vector<double>{1});
}

TEST_F(CurveFit, InterpolationThroughFitPoints) {
  const std::vector<TH_XPOINT> fit = {P(0, 0), P(10, 25), P(35, 30), P(50, 10), P(45, -5)};
  for (const bool tangents : {false, true}) {
    SCOPED_TRACE(tangents);
    const TH_XPOINT start = P(0, 1), end = P(-1, -1);
    TH_Nurbs s;
    ASSERT_EQ(InterpolateNurbs(fit, tangents ? &start : nullptr, tangents ? &end : nullptr, s), "");
    EXPECT_EQ(s.degree, 3);
    EXPECT_EQ(s.points.size(), fit.size() + 2);
    // Through every fit point, at the chord-length parameter.
    double total = 0;
    for (size_t k = 1; k < fit.size(); ++k) total += GetDistance(fit[k - 1], fit[k]);
    double run = 0;
    for (size_t k = 0; k < fit.size(); ++k) {
      if (k > 0) run += GetDistance(fit[k - 1], fit[k]);
      TH_XPOINT p, d;
      s.Eval(run / total, p, d);
      EXPECT_NEAR(p.X, fit[k].X, 1e-9);
      EXPECT_NEAR(p.Y, fit[k].Y, 1e-9);
    }
    if (tangents) {  // leaving along the given directions
      TH_XPOINT p, d;
      s.Eval(0, p, d);
      EXPECT_NEAR(d.X / std::hypot(d.X, d.Y), 0, 1e-12);
      s.Eval(1, p, d);
      EXPECT_NEAR(d.X / std::hypot(d.X, d.Y), -std::sqrt(0.5), 1e-12);
    }
  }
  TH_Nurbs s;
  EXPECT_EQ(InterpolateNurbs({P(1, 1), P(1, 1)}, nullptr, nullptr, s), "fewer than two different fit points");
}

}  // namespace
