// Smooth curves (ellipses, splines, arcs under a non-uniform scale) turned
// into the elements the engine knows: straight lines where a line stays
// within the deviation, otherwise biarcs (two tangent-continuous circular
// arcs), each piece as long as the deviation allows, so that a curve costs as
// few elements as it can.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "geometry/poly.h"

// A curve given by a parameter: the point and the first derivative at t.
class TH_ParamCurve {
 public:
  virtual ~TH_ParamCurve() = default;
  virtual void Eval(double t, TH_XPOINT& pt, TH_XPOINT& d1) const = 0;
};

// Largest distance, in drawing units, between a curve and the elements that
// replace it: the start tolerance, below the distance at which chaining joins
// two ends (sqrt(20) times the tolerance).
inline constexpr double CURVE_DEVIATION = 0.001;

struct TH_CurveFit {
  int lines = 0;
  int arcs = 0;
  bool complete = true;  // false: the element limit was reached
};

// Appends to `out` lines and arcs that follow the curve from t0 to t1
// (t0 < t1) within `deviation`. The first element starts exactly at the
// curve's point at t0, the last one ends exactly at its point at t1, and
// consecutive elements share their end points exactly. `breaks` are
// parameters inside (t0, t1) where the tangent may jump (a corner); no
// element spans one. At most `max_elements` elements are appended.
TH_CurveFit FitCurve(const TH_ParamCurve& curve, double t0, double t1, const std::vector<double>& breaks,
                     double deviation, const std::string& layer, TH_1Poly& out, size_t max_elements);

// The same for a closed curve whose points at t0 and t1 coincide: the last
// element ends exactly where the first one starts.
TH_CurveFit FitClosedCurve(const TH_ParamCurve& curve, double t0, double t1, const std::vector<double>& breaks,
                           double deviation, const std::string& layer, TH_1Poly& out, size_t max_elements);

// Distance from a point to an element (a line or an arc) as a segment of it.
double DistanceToElement(const TH_ATOM& element, const TH_XPOINT& pt);
