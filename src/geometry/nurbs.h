// Non-uniform rational B-spline curves in the plane: evaluation from control
// points, knots and weights, and the curve of a given degree through a list
// of points (global interpolation).
#pragma once

#include <string>
#include <vector>

#include "geometry/curvefit.h"

class TH_Nurbs : public TH_ParamCurve {
 public:
  int degree = 3;
  std::vector<double> knots;       // control point count + degree + 1 values, non-decreasing
  std::vector<TH_XPOINT> points;   // control points
  std::vector<double> weights;     // one per control point, all > 0; empty: all 1

  // Why the data does not describe a curve, or "" when it does.
  std::string Check() const;
  double TStart() const { return knots[static_cast<size_t>(degree)]; }
  double TEnd() const { return knots[points.size()]; }
  // Point and first derivative at t in [TStart, TEnd]; Check must have passed.
  void Eval(double t, TH_XPOINT& pt, TH_XPOINT& d1) const override;
  // Parameters inside (TStart, TEnd) where the curve may turn a corner:
  // knots repeated degree times or more.
  std::vector<double> Corners() const;

 private:
  // A knot span of a curve of low degree as polynomials in x = (t - t0) /
  // (t1 - t0): the weighted coordinates and the weight, made on first use.
  struct Polynomial {
    bool made = false;
    double t0 = 0, scale = 0;
    double x[6] = {}, y[6] = {}, w[6] = {};
  };
  void MakePolynomial(size_t span, Polynomial& poly) const;
  void EvalBasis(double t, TH_XPOINT& pt, TH_XPOINT& d1) const;
  mutable std::vector<Polynomial> polynomials_;  // by span index
};

// The cubic B-spline through the points as CAD programs draw a spline given
// by fit points: parameters by chord length, the inner parameters as knots,
// and the end directions given (any length; null when not given, then
// estimated from five points, Akima's way) with the total chord length as
// their magnitude. Returns "" or why no curve was made.
std::string InterpolateNurbs(std::vector<TH_XPOINT> fit, const TH_XPOINT* start_tangent,
                             const TH_XPOINT* end_tangent, TH_Nurbs& out);
