#include "geometry/curvefit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double TWO_PI = 2 * PI;
// Curve points tested against each candidate piece, evenly spread inside it.
constexpr int SAMPLES = 16;
// Share of the deviation the samples may use.
constexpr double SAMPLE_MARGIN = 0.95;
// Largest turn of one arc of a piece; longer arcs are split, which also keeps
// the samples dense enough along the arc.
constexpr double MAX_ARC_SWEEP = PI / 2 + 1e-9;
// A piece is not split further once it is this short, relative to the span.
constexpr double MIN_RELATIVE_SPAN = 1e-12;
// Steps of the search for the longest piece that fits, after halving.
constexpr int REFINE_STEPS = 4;
// Shortest element made: twice the distance within which chaining takes two
// points for one, so that no element closes on itself and the chain never
// steps over an element.
const double MIN_ELEMENT = 2 * std::sqrt(20.0) * CHAIN_TOLERANCE;

TH_XPOINT Sub(const TH_XPOINT& a, const TH_XPOINT& b) { return {a.X - b.X, a.Y - b.Y}; }
TH_XPOINT Add(const TH_XPOINT& a, const TH_XPOINT& b) { return {a.X + b.X, a.Y + b.Y}; }
TH_XPOINT Mul(const TH_XPOINT& a, double k) { return {a.X * k, a.Y * k}; }
double Dot(const TH_XPOINT& a, const TH_XPOINT& b) { return a.X * b.X + a.Y * b.Y; }
double Cross(const TH_XPOINT& a, const TH_XPOINT& b) { return a.X * b.Y - a.Y * b.X; }
double Norm(const TH_XPOINT& a) { return std::sqrt(Dot(a, a)); }
bool Finite(const TH_XPOINT& a) { return std::isfinite(a.X) && std::isfinite(a.Y); }

double DistanceToSegment(const TH_XPOINT& a, const TH_XPOINT& b, const TH_XPOINT& p) {
  const TH_XPOINT d = Sub(b, a);
  const double len2 = Dot(d, d);
  double s = len2 > 0 ? Dot(Sub(p, a), d) / len2 : 0;
  s = std::clamp(s, 0.0, 1.0);
  return Norm(Sub(p, Add(a, Mul(d, s))));
}

// Counter-clockwise angle from direction u to direction w, in [0, 2 pi).
double CcwAngle(const TH_XPOINT& u, const TH_XPOINT& w) {
  double a = std::atan2(Cross(u, w), Dot(u, w));
  if (a < 0) a += TWO_PI;
  return a;
}

// An arc from a, leaving it along the unit tangent t, to b; or a line when
// the chord runs along the tangent. The swept angle goes to `sweep`.
TH_ATOM TangentArc(const TH_XPOINT& a, const TH_XPOINT& t, const TH_XPOINT& b, const std::string& layer,
                   double& sweep) {
  TH_ATOM e;
  e.layer = layer;
  e.pt1 = a;
  e.pt2 = b;
  const TH_XPOINT d = Sub(b, a);
  const double len2 = Dot(d, d);
  const double cr = Cross(t, d);
  sweep = 2 * std::atan2(std::fabs(cr), Dot(t, d));
  // Practically straight (or without length): a line.
  if (!(len2 > 0) || sweep < 1e-9) {
    e.line_type = SHAPE_LINE;
    sweep = 0;
    return e;
  }
  const double k = 2 * cr / len2;  // signed curvature
  e.line_type = SHAPE_ARC;
  e.pt_ori1 = Add(a, Mul(TH_XPOINT{-t.Y, t.X}, 1 / k));
  e.radius1 = 1 / std::fabs(k);
  e.clockwise = k < 0;
  return e;
}

// The engine turns an arc into tangent pieces from the directions of its
// ends as GetLineAngle gives them at the chaining tolerance, which rounds a
// direction within that tolerance of horizontal or vertical; for a small arc
// the rounded sweep can differ from the true one, or vanish, which makes a
// full circle. Such an arc is not used: the piece is split further instead.
bool ReadsAsItIs(const TH_ATOM& arc, double sweep) {
  if (arc.line_type != SHAPE_ARC) return true;
  const TH_XPOINT& from = arc.clockwise ? arc.pt2 : arc.pt1;
  const TH_XPOINT& to = arc.clockwise ? arc.pt1 : arc.pt2;
  const double a1 = GetLineAngle(arc.pt_ori1, from, CHAIN_TOLERANCE);
  const double a2 = GetLineAngle(arc.pt_ori1, to, CHAIN_TOLERANCE);
  double rounded = a1 - a2;
  if (rounded > 0) rounded -= TWO_PI;
  rounded = std::fabs(rounded);
  if (rounded < CHAIN_TOLERANCE) return false;  // would be read as a full circle
  return std::fabs(rounded - sweep) <= 0.1;
}

// One candidate piece: a line, or a biarc.
struct Piece {
  int count = 0;
  TH_ATOM e[2];
};

class Fitter {
 public:
  Fitter(const TH_ParamCurve& curve, double deviation, const std::string& layer, TH_1Poly& out, size_t max_elements)
      : curve_(curve), deviation_(deviation), layer_(layer), out_(out), max_(max_elements), first_(out.atoms.size()) {}

  // Fits [a, b] from the exact point `start` to the exact point `end`: each
  // piece reaches as far as a line, an arc or a biarc stays within the
  // deviation, and no element is shorter than MIN_ELEMENT, at which distance
  // chaining would take an element's two ends for one point.
  void Span(double a, double b, const TH_XPOINT& start, const TH_XPOINT& end) {
    const double min_span = (b - a) * MIN_RELATIVE_SPAN;
    double s = a;
    TH_XPOINT s_pt = start;
    while (s < b && result_.complete) {
      Piece piece;
      if (TryFit(s, b, s_pt, end, piece)) {
        Emit(piece);
        return;
      }
      const double rest = Length(s, b, s_pt, end);
      if (rest < MIN_ELEMENT && out_.atoms.size() > first_) {  // too short for an element: the last one ends there
        out_.atoms.back().pt2 = end;
        return;
      }
      if (rest < 2 * MIN_ELEMENT) {  // a short rest: one line
        Emit(LinePiece(s_pt, end));
        return;
      }
      double good = s;
      double bad = b;
      double e = b;
      for (;;) {
        e = s + (e - s) / 2;
        const TH_XPOINT e_pt = Point(e);
        if (Norm(Sub(e_pt, s_pt)) < MIN_ELEMENT || e - s <= min_span) {
          // Nothing short enough fits (a cusp, or a bend tighter than the
          // shortest element can follow): a line to where the last try ended.
          good = bad;
          piece = LinePiece(s_pt, Point(bad));
          break;
        }
        if (TryFit(s, e, s_pt, e_pt, piece)) {
          good = e;
          break;
        }
        bad = e;
      }
      for (int k = 0; k < REFINE_STEPS && bad - good > min_span; ++k) {
        const double mid = good + (bad - good) / 2;
        Piece trial;
        if (TryFit(s, mid, s_pt, Point(mid), trial)) {
          good = mid;
          piece = trial;
        } else {
          bad = mid;
        }
      }
      // Leave no rest too short for an element of its own: then the rest is
      // shared out between this piece and the next.
      if (good < b && Length(good, b, Point(good), end) < 2 * MIN_ELEMENT) {
        const double mid = s + (good - s) / 2;
        Piece trial;
        if (TryFit(s, mid, s_pt, Point(mid), trial)) {
          good = mid;
          piece = trial;
        }
      }
      if (good >= b) {
        piece.e[piece.count - 1].pt2 = end;
      }
      Emit(piece);
      s = good;
      s_pt = piece.e[piece.count - 1].pt2;
    }
  }

  TH_CurveFit Result() const { return result_; }
  bool Emitted() const { return out_.atoms.size() > first_; }
  // Length of the curve on [a, b], roughly: a polygon of a few points.
  double Length(double a, double b, const TH_XPOINT& pa, const TH_XPOINT& pb) const {
    double sum = 0;
    TH_XPOINT prev = pa;
    for (int i = 1; i <= 4; ++i) {
      const TH_XPOINT q = i == 4 ? pb : Point(a + (b - a) * i / 4);
      sum += Norm(Sub(q, prev));
      prev = q;
    }
    return sum;
  }
  // Moves the end of the last element made to `end`.
  void EndAt(const TH_XPOINT& end) { out_.atoms.back().pt2 = end; }

 private:
  TH_XPOINT Point(double t) const {
    TH_XPOINT p, d;
    curve_.Eval(t, p, d);
    return p;
  }


  // Unit tangent at t; where the derivative vanishes (repeated control
  // points), the direction of a short step along the curve.
  TH_XPOINT Tangent(double t, double span, bool forward) const {
    TH_XPOINT p, d;
    curve_.Eval(t, p, d);
    double n = Norm(d);
    if (n > 0 && std::isfinite(n)) return Mul(d, 1 / n);
    for (double h = span * 1e-9; h < span; h *= 16) {
      TH_XPOINT q, dq;
      curve_.Eval(forward ? t + h : t - h, q, dq);
      const TH_XPOINT step = forward ? Sub(q, p) : Sub(p, q);
      n = Norm(step);
      if (n > 0 && std::isfinite(n)) return Mul(step, 1 / n);
    }
    return TH_XPOINT{0, 0};
  }

  Piece LinePiece(const TH_XPOINT& a, const TH_XPOINT& b) const {
    Piece p;
    p.count = 1;
    p.e[0].line_type = SHAPE_LINE;
    p.e[0].layer = layer_;
    p.e[0].pt1 = a;
    p.e[0].pt2 = b;
    return p;
  }

  // The first of a line, an arc and a biarc from pa to pb that follows the
  // curve on [a, b] within the deviation.
  bool TryFit(double a, double b, const TH_XPOINT& pa, const TH_XPOINT& pb, Piece& piece) const {
    if (Norm(Sub(pb, pa)) < MIN_ELEMENT) return false;
    TH_XPOINT samples[SAMPLES];
    for (int i = 0; i < SAMPLES; ++i) {
      samples[i] = Point(a + (b - a) * (i + 1) / (SAMPLES + 1));
      if (!Finite(samples[i])) return false;
    }
    piece = LinePiece(pa, pb);
    if (Within(piece, samples)) return true;
    const TH_XPOINT t0 = Tangent(a, b - a, true);
    const TH_XPOINT t1 = Tangent(b, b - a, false);
    if (Norm(t0) == 0 || Norm(t1) == 0) return false;
    double sweep = 0;
    piece.count = 1;
    piece.e[0] = TangentArc(pa, t0, pb, layer_, sweep);
    if (Usable(piece.e[0], sweep) && Within(piece, samples)) return true;
    return Biarc(pa, t0, pb, t1, piece) && Within(piece, samples);
  }

  // An arc is used when the engine can read it as it is and its tangent
  // pieces (the shortest runs from an end to the first corner, radius times
  // tan(sweep / 4)) are no shorter than the shortest element.
  static bool Usable(const TH_ATOM& e, double sweep) {
    if (!Finite(e.pt1) || !Finite(e.pt2)) return false;
    if (e.line_type != SHAPE_ARC) return true;
    return sweep <= MAX_ARC_SWEEP && Finite(e.pt_ori1) && std::isfinite(e.radius1) &&
           e.radius1 * std::tan(sweep / 4) >= MIN_ELEMENT && ReadsAsItIs(e, sweep);
  }

  bool Biarc(const TH_XPOINT& p0, const TH_XPOINT& t0, const TH_XPOINT& p1, const TH_XPOINT& t1, Piece& piece) const {
    const TH_XPOINT v = Sub(p1, p0);
    const double vv = Dot(v, v);
    if (!(vv > 0)) return false;
    // Joint where both arcs have tangent legs of the same length alpha.
    const double denom = 2 * (1 - Dot(t0, t1));
    double alpha;
    if (denom < 1e-12) {
      const double vt1 = Dot(v, t1);
      if (!(vt1 > 0)) return false;
      alpha = vv / (4 * vt1);
    } else {
      const double vt = Dot(v, Add(t0, t1));
      alpha = (-vt + std::sqrt(vt * vt + denom * vv)) / denom;
    }
    if (!(alpha > 0) || !std::isfinite(alpha)) return false;
    const TH_XPOINT q0 = Add(p0, Mul(t0, alpha));
    const TH_XPOINT q1 = Sub(p1, Mul(t1, alpha));
    const TH_XPOINT joint = Mul(Add(q0, q1), 0.5);
    if (Norm(Sub(joint, p0)) < MIN_ELEMENT || Norm(Sub(p1, joint)) < MIN_ELEMENT) return false;
    TH_XPOINT tm = Sub(q1, q0);
    const double ntm = Norm(tm);
    if (!(ntm > 0)) return false;
    tm = Mul(tm, 1 / ntm);
    double sweep0 = 0, sweep1 = 0;
    piece.count = 2;
    piece.e[0] = TangentArc(p0, t0, joint, layer_, sweep0);
    piece.e[1] = TangentArc(joint, tm, p1, layer_, sweep1);
    return Usable(piece.e[0], sweep0) && Usable(piece.e[1], sweep1);
  }

  // The samples lie within the deviation, less a margin for the curve
  // between them.
  bool Within(const Piece& piece, const TH_XPOINT (&samples)[SAMPLES]) const {
    const double limit = deviation_ * SAMPLE_MARGIN;
    for (const TH_XPOINT& q : samples) {
      double best = DistanceToElement(piece.e[0], q);
      for (int i = 1; i < piece.count; ++i) best = std::min(best, DistanceToElement(piece.e[i], q));
      if (!(best <= limit)) return false;
    }
    return true;
  }

  void Emit(const Piece& piece) {
    for (int i = 0; i < piece.count; ++i) {
      if (out_.atoms.size() >= max_) {
        result_.complete = false;
        return;
      }
      TH_ATOM e = piece.e[i];
      if (e.line_type == SHAPE_LINE) {
        e.pt_ori1 = TH_XPOINT{};
        e.radius1 = 0;
        e.clockwise = false;
        ++result_.lines;
      } else {
        ++result_.arcs;
      }
      out_.AddLine(e);
    }
  }

  const TH_ParamCurve& curve_;
  double deviation_;
  const std::string& layer_;
  TH_1Poly& out_;
  size_t max_;
  size_t first_;  // the first element of this curve
  TH_CurveFit result_;
};

TH_CurveFit Fit(const TH_ParamCurve& curve, double t0, double t1, const std::vector<double>& breaks,
                double deviation, const std::string& layer, TH_1Poly& out, size_t max_elements, bool closed) {
  Fitter fitter(curve, deviation, layer, out, max_elements);
  std::vector<double> cuts{t0};
  for (double b : breaks) {
    if (b > cuts.back() && b < t1) cuts.push_back(b);
  }
  cuts.push_back(t1);
  TH_XPOINT p, d;
  curve.Eval(t0, p, d);
  const TH_XPOINT first = p;
  TH_XPOINT start = first;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    TH_XPOINT end;
    if (closed && i + 2 == cuts.size()) {
      end = first;
    } else {
      curve.Eval(cuts[i + 1], end, d);
    }
    if (fitter.Length(cuts[i], cuts[i + 1], start, end) < MIN_ELEMENT) {
      // Too short for an element (below what chaining can tell apart): the
      // element before ends where this stretch does.
      if (fitter.Emitted()) fitter.EndAt(end);
      if (!fitter.Emitted()) continue;  // the next stretch starts where the curve does
      start = end;
      continue;
    }
    fitter.Span(cuts[i], cuts[i + 1], start, end);
    start = end;
  }
  return fitter.Result();
}

}  // namespace

double DistanceToElement(const TH_ATOM& element, const TH_XPOINT& pt) {
  if (element.line_type != SHAPE_ARC) return DistanceToSegment(element.pt1, element.pt2, pt);
  const TH_XPOINT c = element.pt_ori1;
  const TH_XPOINT u = Sub(element.pt1, c);
  const TH_XPOINT w = Sub(pt, c);
  const TH_XPOINT e = Sub(element.pt2, c);
  // Angles counted in the arc's own direction of travel from its start.
  double sweep = element.clockwise ? CcwAngle(e, u) : CcwAngle(u, e);
  if (sweep == 0) sweep = TWO_PI;
  const double at = element.clockwise ? CcwAngle(w, u) : CcwAngle(u, w);
  if (at <= sweep) return std::fabs(Norm(w) - element.radius1);
  return std::min(Norm(Sub(pt, element.pt1)), Norm(Sub(pt, element.pt2)));
}

TH_CurveFit FitCurve(const TH_ParamCurve& curve, double t0, double t1, const std::vector<double>& breaks,
                     double deviation, const std::string& layer, TH_1Poly& out, size_t max_elements) {
  return Fit(curve, t0, t1, breaks, deviation, layer, out, max_elements, false);
}

TH_CurveFit FitClosedCurve(const TH_ParamCurve& curve, double t0, double t1, const std::vector<double>& breaks,
                           double deviation, const std::string& layer, TH_1Poly& out, size_t max_elements) {
  return Fit(curve, t0, t1, breaks, deviation, layer, out, max_elements, true);
}
