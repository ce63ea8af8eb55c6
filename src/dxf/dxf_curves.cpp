// ELLIPSE and SPLINE entities: read into curves and turned into lines and
// biarcs within CURVE_DEVIATION.
#include <cmath>

#include "base/captions.h"
#include "base/numtext.h"
#include "dxf/dxf_emit.h"
#include "geometry/nurbs.h"

namespace {

constexpr double TWO_PI = 2 * PI;

// c + cos t M + sin t m: an ellipse by two conjugate half-axes.
class EllipseCurve : public TH_ParamCurve {
 public:
  EllipseCurve(const TH_XPOINT& c, const TH_XPOINT& major, const TH_XPOINT& minor) : c_(c), M_(major), m_(minor) {}
  void Eval(double t, TH_XPOINT& pt, TH_XPOINT& d1) const override {
    const double cs = std::cos(t), sn = std::sin(t);
    pt = TH_XPOINT{c_.X + cs * M_.X + sn * m_.X, c_.Y + cs * M_.Y + sn * m_.Y};
    d1 = TH_XPOINT{-sn * M_.X + cs * m_.X, -sn * M_.Y + cs * m_.Y};
  }

 private:
  TH_XPOINT c_, M_, m_;
};

std::string Num(size_t n) { return IntToStr(static_cast<long long>(n)); }

}  // namespace

void DxfEmitter::Ellipse(const DxfEntity& e, const DxfPlacement* where, const std::string& layer) {
  TH_XPOINT c, axis;
  int centre_x = 0, centre_y = 0, axis_x = 0, axis_y = 0;
  bool has_ratio = false;
  double ratio = 0, t0 = 0, t1 = TWO_PI, normal_z = 1;
  for (const DxfGroup& g : e.groups) {
    switch (g.code) {
      case 10: c.X = source_.Real(g); ++centre_x; break;
      case 20: c.Y = source_.Real(g); ++centre_y; break;
      case 11: axis.X = source_.Real(g); ++axis_x; break;
      case 21: axis.Y = source_.Real(g); ++axis_y; break;
      case 40: ratio = source_.Real(g); has_ratio = true; break;
      case 41: t0 = source_.Real(g); break;
      case 42: t1 = source_.Real(g); break;
      case 230: normal_z = source_.Real(g); break;
      case 70: source_.Integer(g); break;
      default: break;
    }
  }
  const std::string invalid = ModelCaptions().MSG_DXF_ERROR_FORMAT_ERROR + ": ELLIPSE ";
  if (centre_x != 1 || centre_y != 1) source_.Fail(e.line, invalid + "without exactly one centre");
  if (axis_x != 1 || axis_y != 1) source_.Fail(e.line, invalid + "without exactly one major axis");
  if (!has_ratio || !(ratio > 0)) source_.Fail(e.line, invalid + "without a positive axis ratio");
  if (!(std::hypot(axis.X, axis.Y) > 0)) source_.Fail(e.line, invalid + "with a major axis of no length");
  // Centre and axis are in drawing coordinates; the extrusion only says which
  // way the parameter runs: counter-clockwise seen from +Z, clockwise from -Z.
  const TH_XPOINT minor = normal_z < 0 ? TH_XPOINT{ratio * axis.Y, -ratio * axis.X}
                                       : TH_XPOINT{-ratio * axis.Y, ratio * axis.X};
  double span = std::fmod(t1 - t0, TWO_PI);
  if (span < 0) span += TWO_PI;
  if (span <= 1e-12) span = TWO_PI;  // equal parameters: the whole ellipse
  const EllipseCurve curve(c, axis, minor);
  Curve(curve, t0, t0 + span, {}, where, layer, e.line);
}

void DxfEmitter::Spline(const DxfEntity& e, const DxfPlacement* where, const std::string& layer) {
  TH_Nurbs nurbs;
  std::vector<double> cx, cy, fx, fy;
  int declared_knots = -1, declared_points = -1, declared_fit = -1;
  TH_XPOINT start{}, end{};
  int start_parts = 0, end_parts = 0;
  for (const DxfGroup& g : e.groups) {
    switch (g.code) {
      case 70: source_.Integer(g); break;
      case 71: nurbs.degree = source_.Integer(g); break;
      case 72: declared_knots = source_.Integer(g); break;
      case 73: declared_points = source_.Integer(g); break;
      case 74: declared_fit = source_.Integer(g); break;
      case 40: nurbs.knots.push_back(source_.Real(g)); break;
      case 41: nurbs.weights.push_back(source_.Real(g)); break;
      case 10: cx.push_back(source_.Real(g)); break;
      case 20: cy.push_back(source_.Real(g)); break;
      case 11: fx.push_back(source_.Real(g)); break;
      case 21: fy.push_back(source_.Real(g)); break;
      case 12: start.X = source_.Real(g); ++start_parts; break;
      case 22: start.Y = source_.Real(g); ++start_parts; break;
      case 13: end.X = source_.Real(g); ++end_parts; break;
      case 23: end.Y = source_.Real(g); ++end_parts; break;
      default: break;
    }
  }
  const std::string cannot = "SPLINE cannot be read: ";
  auto counted = [&](int declared, size_t given, const char* what) {
    if (declared >= 0 && static_cast<size_t>(declared) != given && !(declared == 0 && given == 0)) {
      source_.Fail(e.line, cannot + IntToStr(declared) + " " + what + " announced, " + Num(given) + " given");
    }
  };
  counted(declared_knots, nurbs.knots.size(), "knots");
  if (cx.size() != cy.size()) source_.Fail(e.line, cannot + "control points with " + Num(cx.size()) + " X and " + Num(cy.size()) + " Y values");
  if (fx.size() != fy.size()) source_.Fail(e.line, cannot + "fit points with " + Num(fx.size()) + " X and " + Num(fy.size()) + " Y values");
  counted(declared_points, cx.size(), "control points");
  counted(declared_fit, fx.size(), "fit points");

  if (!cx.empty()) {
    for (size_t i = 0; i < cx.size(); ++i) nurbs.points.push_back({cx[i], cy[i]});
    const std::string why = nurbs.Check();
    if (!why.empty()) source_.Fail(e.line, cannot + why);
  } else if (!fx.empty()) {
    std::vector<TH_XPOINT> fit;
    for (size_t i = 0; i < fx.size(); ++i) fit.push_back({fx[i], fy[i]});
    // The degree of a spline through fit points is always 3, as CAD programs draw it.
    const std::string why =
        InterpolateNurbs(fit, start_parts == 2 ? &start : nullptr, end_parts == 2 ? &end : nullptr, nurbs);
    if (!why.empty()) source_.Fail(e.line, cannot + why);
  } else {
    source_.Fail(e.line, cannot + "no control points and no fit points");
  }
  Curve(nurbs, nurbs.TStart(), nurbs.TEnd(), nurbs.Corners(), where, layer, e.line);
}
