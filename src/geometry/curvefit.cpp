#include "geometry/curvefit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double TWO_PI = 2 * PI;
// Grid points a piece holds inside at least (the grid is made finer
// otherwise), and the grid intervals a stretch starts with.
constexpr int MIN_INSIDE = 10;
constexpr int MAX_TESTED = 24;
constexpr int INITIAL_GRID = 32;
// Share of the deviation the samples may use.
constexpr double SAMPLE_MARGIN = 0.95;
// Largest turn of one arc of a piece; longer arcs are split, which also keeps
// the samples dense enough along the arc.
constexpr double MAX_ARC_SWEEP = PI / 2 + 1e-9;
// The search for the longest piece that fits: the first try reaches a bit
// beyond the last piece's length, longer tries grow by half, and the last
// bracket is halved this many times.
constexpr double GUESS_GROWTH = 1.2;
constexpr double SEARCH_GROWTH = 1.5;
constexpr int REFINE_STEPS = 3;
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

// An element while it is a candidate: a line, or an arc of centre c and
// radius r run clockwise or not. It becomes a TH_ATOM only when it is used.
struct Elem {
  bool arc = false;
  TH_XPOINT p1, p2, c;
  double r = 0;
  bool cw = false;
  double sin_half = 0, cos_half = 1;  // of half the angle the arc turns
  double Sweep() const { return 2 * std::atan2(sin_half, cos_half); }
};

// An arc from a, leaving it along the unit tangent t, to b; or a line when
// the chord runs along the tangent.
Elem TangentArc(const TH_XPOINT& a, const TH_XPOINT& t, const TH_XPOINT& b) {
  Elem e;
  e.p1 = a;
  e.p2 = b;
  const TH_XPOINT d = Sub(b, a);
  const double len2 = Dot(d, d);
  const double cr = Cross(t, d);
  const double len = std::sqrt(len2);
  // The arc turns by twice the angle between the tangent and the chord.
  e.sin_half = std::fabs(cr) / len;
  e.cos_half = Dot(t, d) / len;
  // Practically straight (or without length): a line.
  if (!(len2 > 0) || (e.sin_half < 5e-10 && e.cos_half > 0)) return e;
  const double k = 2 * cr / len2;  // signed curvature
  e.arc = true;
  e.c = Add(a, Mul(TH_XPOINT{-t.Y, t.X}, 1 / k));
  e.r = 1 / std::fabs(k);
  e.cw = k < 0;
  return e;
}

// The engine turns an arc into tangent pieces from the directions of its
// ends as GetLineAngle gives them at the chaining tolerance, which rounds a
// direction within that tolerance of horizontal or vertical; for a small arc
// the rounded sweep can differ from the true one, or vanish, which makes a
// full circle. Such an arc is not used: the piece is split further instead.
bool ReadsAsItIs(const Elem& arc) {
  if (!arc.arc) return true;
  const double sweep = arc.Sweep();
  const TH_XPOINT& from = arc.cw ? arc.p2 : arc.p1;
  const TH_XPOINT& to = arc.cw ? arc.p1 : arc.p2;
  const double a1 = GetLineAngle(arc.c, from, CHAIN_TOLERANCE);
  const double a2 = GetLineAngle(arc.c, to, CHAIN_TOLERANCE);
  double rounded = a1 - a2;
  if (rounded > 0) rounded -= TWO_PI;
  rounded = std::fabs(rounded);
  if (rounded < CHAIN_TOLERANCE) return false;  // would be read as a full circle
  return std::fabs(rounded - sweep) <= 0.1;
}

// DistanceToElement for the elements the fitter makes, whose arcs turn by
// less than half a turn: the side tests need no angles.
bool QuickWithin(const Elem& e, const TH_XPOINT& q, double limit) {
  const double limit2 = limit * limit;
  if (e.arc) {
    const TH_XPOINT u = Sub(e.p1, e.c);
    const TH_XPOINT w = Sub(q, e.c);
    const TH_XPOINT v = Sub(e.p2, e.c);
    const double a = Cross(u, w), b = Cross(w, v);
    if (e.cw ? (a <= 0 && b <= 0) : (a >= 0 && b >= 0)) {
      const double inner = std::max(0.0, e.r - limit), outer = e.r + limit;
      const double w2 = Dot(w, w);
      return w2 >= inner * inner && w2 <= outer * outer;
    }
    const TH_XPOINT d1 = Sub(q, e.p1), d2 = Sub(q, e.p2);
    return Dot(d1, d1) <= limit2 || Dot(d2, d2) <= limit2;
  }
  const TH_XPOINT d = Sub(e.p2, e.p1);
  const double len2 = Dot(d, d);
  double s = len2 > 0 ? Dot(Sub(q, e.p1), d) / len2 : 0;
  s = std::clamp(s, 0.0, 1.0);
  const TH_XPOINT off = Sub(q, Add(e.p1, Mul(d, s)));
  return Dot(off, off) <= limit2;
}

// One candidate piece: a line, or a biarc.
struct Piece {
  int count = 0;
  Elem e[2];
};

// The curve's points on a grid of parameters over one stretch, each worked
// out once: every piece starts and ends on the grid and is tested at the grid
// points inside it, so the tries of the search share their evaluations. The
// grid is made finer (each interval halved) when a piece would hold too few.
class Grid {
 public:
  Grid(const TH_ParamCurve& curve, double a, double b, int intervals)
      : curve_(curve), a_(a), b_(b), n_(intervals), p_(static_cast<size_t>(intervals) + 1), d_(p_.size()),
        known_(p_.size(), 0) {}

  int Intervals() const { return n_; }
  double T(int k) const { return k == n_ ? b_ : a_ + (b_ - a_) * k / n_; }
  const TH_XPOINT& P(int k) const {
    Know(k);
    return p_[static_cast<size_t>(k)];
  }
  const TH_XPOINT& D(int k) const {
    Know(k);
    return d_[static_cast<size_t>(k)];
  }
  // Halves every interval; index k becomes 2k. False when already at the finest.
  bool Refine() {
    if (n_ >= MAX_GRID) return false;
    std::vector<TH_XPOINT> p(static_cast<size_t>(2 * n_) + 1), d(p.size());
    std::vector<std::uint8_t> known(p.size(), 0);
    for (size_t k = 0; k < p_.size(); ++k) {
      p[2 * k] = p_[k];
      d[2 * k] = d_[k];
      known[2 * k] = known_[k];
    }
    p_.swap(p);
    d_.swap(d);
    known_.swap(known);
    n_ *= 2;
    return true;
  }

  static constexpr int MAX_GRID = 1 << 16;

 private:
  void Know(int k) const {
    if (known_[static_cast<size_t>(k)]) return;
    curve_.Eval(T(k), p_[static_cast<size_t>(k)], d_[static_cast<size_t>(k)]);
    known_[static_cast<size_t>(k)] = 1;
  }

  const TH_ParamCurve& curve_;
  double a_, b_;
  int n_;
  mutable std::vector<TH_XPOINT> p_, d_;
  mutable std::vector<std::uint8_t> known_;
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
    Grid grid(curve_, a, b, INITIAL_GRID);
    grid_ = &grid;
    end_ = end;
    int s = 0;
    TH_XPOINT s_pt = start;
    double step = grid.Intervals();  // the grid intervals the next piece is guessed to span
    while (s < grid.Intervals() && result_.complete) {
      Piece piece;
      int guess = Guess(s, step);
      if (guess >= grid.Intervals() && Rest(s, s_pt)) break;
      const int good = LongestPiece(s, step, guess, s_pt, piece);
      Emit(piece);
      step = good - s;
      s = good;
      s_pt = piece.e[piece.count - 1].p2;
    }
    grid_ = nullptr;
  }

  // The end of the next piece's first try, a bit beyond the last piece's
  // length, on a grid fine enough that the try holds MIN_INSIDE points.
  int Guess(int& s, double& step) const {
    const auto guess = [&] { return std::min(grid_->Intervals(), s + static_cast<int>(std::ceil(step * GUESS_GROWTH))); };
    while (guess() - s <= MIN_INSIDE && grid_->Refine()) {
      s *= 2;
      step *= 2;
    }
    return guess();
  }

  // The rest of the stretch from grid point s, when it can end it: one piece,
  // or, when it is too short for an element, the last element stretched or
  // one short line. False when the rest needs more than one piece.
  bool Rest(int s, const TH_XPOINT& s_pt) {
    const int n = grid_->Intervals();
    Piece piece;
    if (TryFit(s, n, s_pt, piece)) {
      Emit(piece);
      return true;
    }
    const double rest = Length(s, n, s_pt);
    if (rest < MIN_ELEMENT && out_.atoms.size() > first_) {  // too short for an element: the last one ends there
      out_.atoms.back().pt2 = end_;
      return true;
    }
    if (rest < 2 * MIN_ELEMENT) {  // a short rest: one line
      Emit(LinePiece(s_pt, end_));
      return true;
    }
    return false;
  }

  // The longest piece from grid point s (which a finer grid may renumber)
  // that fits, into `piece`; returns the grid point where it ends.
  int LongestPiece(int& s, double& step, int guess, const TH_XPOINT& s_pt, Piece& piece) {
    int n = grid_->Intervals();
    int good = s;
    int bad = n;
    if (guess < n && TryFit(s, guess, s_pt, piece)) {
      // Longer pieces while they fit.
      good = guess;
      while (good < n) {
        const int longer = std::min(n, s + static_cast<int>(std::ceil((good - s) * SEARCH_GROWTH)));
        Piece trial;
        if (!TryFit(s, longer, s_pt, trial)) {
          bad = longer;
          break;
        }
        good = longer;
        piece = trial;
      }
    } else if (!ShorterPiece(s, step, guess, s_pt, piece, good, bad)) {
      // Nothing short enough fits (a cusp, or a bend tighter than the
      // shortest element can follow): a line to where the last try ended.
      good = bad;
      piece = LinePiece(s_pt, PointAt(bad));
    }
    n = grid_->Intervals();
    for (int k = 0; k < REFINE_STEPS && good < n && bad - good > 1; ++k) {
      const int mid = good + (bad - good) / 2;
      Piece trial;
      if (TryFit(s, mid, s_pt, trial)) {
        good = mid;
        piece = trial;
      } else {
        bad = mid;
      }
    }
    // Leave no rest too short for an element of its own: then the rest is
    // shared out between this piece and the next.
    if (good < n && Length(good, n, PointAt(good)) < 2 * MIN_ELEMENT) {
      const int mid = s + (good - s) / 2;
      Piece trial;
      if (mid > s && TryFit(s, mid, s_pt, trial)) {
        good = mid;
        piece = trial;
      }
    }
    return good;
  }

  // Halves the try from s until a piece fits, making the grid finer when too
  // few points are left inside. False when none fits down to the shortest
  // element; `bad` is then the shortest try.
  bool ShorterPiece(int& s, double& step, int guess, const TH_XPOINT& s_pt, Piece& piece, int& good, int& bad) {
    bad = guess;
    for (;;) {
      if (bad - s <= 2 * MIN_INSIDE) {
        if (!grid_->Refine()) return false;
        s *= 2;
        step *= 2;
        bad *= 2;
      }
      const int e = s + (bad - s) / 2;
      if (Norm(Sub(grid_->P(e), s_pt)) < MIN_ELEMENT) return false;
      if (TryFit(s, e, s_pt, piece)) {
        good = e;
        return true;
      }
      bad = e;
    }
  }

  TH_CurveFit Result() const { return result_; }
  bool Emitted() const { return out_.atoms.size() > first_; }
  // Length of the curve on [a, b], roughly: a polygon of a few points.
  double StretchLength(double a, double b, const TH_XPOINT& pa, const TH_XPOINT& pb) const {
    double sum = 0;
    TH_XPOINT prev = pa;
    for (int i = 1; i <= 4; ++i) {
      TH_XPOINT q = pb, d;
      if (i < 4) curve_.Eval(a + (b - a) * i / 4, q, d);
      sum += Norm(Sub(q, prev));
      prev = q;
    }
    return sum;
  }
  // Moves the end of the last element made to `end`.
  void EndAt(const TH_XPOINT& end) { out_.atoms.back().pt2 = end; }

 private:
  // The grid point k; the stretch's own exact end at its last one.
  TH_XPOINT PointAt(int k) const { return k == grid_->Intervals() ? end_ : grid_->P(k); }

  // Length of the curve from grid point i to the end of the stretch, roughly.
  double Length(int i, int n, const TH_XPOINT& from) const {
    double sum = 0;
    TH_XPOINT prev = from;
    for (int q = 1; q <= 4; ++q) {
      const int k = i + (n - i) * q / 4;
      const TH_XPOINT p = PointAt(k);
      sum += Norm(Sub(p, prev));
      prev = p;
    }
    return sum;
  }

  // Unit tangent at grid point k; where the derivative vanishes (repeated
  // control points), the direction of a short step along the curve.
  TH_XPOINT Tangent(int k, bool forward) const {
    const TH_XPOINT d = grid_->D(k);
    double n = Norm(d);
    if (n > 0 && std::isfinite(n)) return Mul(d, 1 / n);
    const double t = grid_->T(k);
    const double span = grid_->T(grid_->Intervals()) - grid_->T(0);
    const TH_XPOINT p = grid_->P(k);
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
    p.e[0].p1 = a;
    p.e[0].p2 = b;
    return p;
  }

  // The first of a line, an arc and a biarc from pa (at grid point i) to grid
  // point j that follows the curve within the deviation at the grid points
  // between them.
  bool TryFit(int i, int j, const TH_XPOINT& pa, Piece& piece) const {
    const TH_XPOINT pb = PointAt(j);
    if (Norm(Sub(pb, pa)) < MIN_ELEMENT) return false;
    // The candidates, fewest elements first: a line, an arc, a biarc (made
    // only when the other two fail).
    Piece candidates[3];
    bool alive[3] = {true, false, false};
    candidates[0] = LinePiece(pa, pb);
    const TH_XPOINT t0 = Tangent(i, true);
    const bool turning = Norm(t0) > 0;
    if (turning) {
      candidates[1].count = 1;
      candidates[1].e[0] = TangentArc(pa, t0, pb);
      alive[1] = candidates[1].e[0].arc && Usable(candidates[1].e[0]);
    }
    // The points inside, the middle ones first (by halving strides): a piece
    // that is too long is told after a few.
    const int inside = j - i - 1;
    int stride = 1;
    while (stride * 2 <= inside) stride *= 2;
    // At most about MAX_TESTED of them, evenly spread.
    int finest = 1;
    while (inside / finest > MAX_TESTED) finest *= 2;
    auto test = [&](int c) {
      for (int st = stride; st >= finest && alive[c]; st /= 2) {
        for (int k = st; k <= inside && alive[c]; k += st) {
          if (st != stride && (k / st) % 2 == 0) continue;  // tested at a coarser stride
          const TH_XPOINT& q = grid_->P(i + k);
          if (!Finite(q)) return false;
          const double limit = deviation_ * SAMPLE_MARGIN;
          alive[c] = QuickWithin(candidates[c].e[0], q, limit) ||
                     (candidates[c].count == 2 && QuickWithin(candidates[c].e[1], q, limit));
        }
      }
      return alive[c];
    };
    for (int c = 0; c < 2; ++c) {
      if (alive[c] && test(c) && ReadAsThemselves(candidates[c])) {
        piece = candidates[c];
        return true;
      }
    }
    if (!turning) return false;
    const TH_XPOINT t1 = Tangent(j, false);
    alive[2] = Norm(t1) > 0 && Biarc(pa, t0, pb, t1, candidates[2]);
    if (alive[2] && test(2) && ReadAsThemselves(candidates[2])) {
      piece = candidates[2];
      return true;
    }
    return false;
  }

  // An arc is used when the engine can read it as it is and its tangent
  // pieces (the shortest runs from an end to the first corner, radius times
  // tan(sweep / 4)) are no shorter than the shortest element.
  // (ReadsAsItIs, the costlier test, is made once the curve's points agree.)
  static bool Usable(const Elem& e) {
    if (!Finite(e.p1) || !Finite(e.p2)) return false;
    if (!e.arc) return true;
    // At most a quarter turn (half of it at most 45 degrees), and
    // tan(sweep / 4) = sin(half) / (1 + cos(half)).
    return e.cos_half > 0 && e.sin_half <= e.cos_half * (1 + 1e-9) && Finite(e.c) && std::isfinite(e.r) &&
           e.r * e.sin_half / (1 + e.cos_half) >= MIN_ELEMENT;
  }

  static bool ReadAsThemselves(const Piece& p) {
    for (int i = 0; i < p.count; ++i) {
      if (!ReadsAsItIs(p.e[i])) return false;
    }
    return true;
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
    piece.count = 2;
    piece.e[0] = TangentArc(p0, t0, joint);
    piece.e[1] = TangentArc(joint, tm, p1);
    return Usable(piece.e[0]) && Usable(piece.e[1]);
  }

  void Emit(const Piece& piece) {
    for (int i = 0; i < piece.count; ++i) {
      if (out_.atoms.size() >= max_) {
        result_.complete = false;
        return;
      }
      const Elem& e = piece.e[i];
      TH_ATOM& atom = out_.atoms.emplace_back();
      atom.layer = layer_;
      atom.pt1 = e.p1;
      atom.pt2 = e.p2;
      if (e.arc) {
        atom.line_type = SHAPE_ARC;
        atom.pt_ori1 = e.c;
        atom.radius1 = e.r;
        atom.clockwise = e.cw;
        ++result_.arcs;
      } else {
        atom.line_type = SHAPE_LINE;
        ++result_.lines;
      }
    }
  }

  const TH_ParamCurve& curve_;
  double deviation_;
  const std::string& layer_;
  TH_1Poly& out_;
  size_t max_;
  size_t first_;  // the first element of this curve
  TH_CurveFit result_;
  Grid* grid_ = nullptr;  // of the stretch being fitted
  TH_XPOINT end_;         // its exact end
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
    if (fitter.StretchLength(cuts[i], cuts[i + 1], start, end) < MIN_ELEMENT) {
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
