#include "engine/turn_limits.h"

#include <algorithm>
#include <cmath>

namespace {

double Normalised(double a) {
  a = std::fmod(a, (2 * PI));
  if (a < 0) a += (2 * PI);
  if (a >= (2 * PI)) a -= (2 * PI);
  return a;
}

double Gap(double a, double b) {
  const double d = Normalised(a - b);
  return std::min(d, (2 * PI) - d);
}

TRotationRule RuleOf(const TH_Profile& p, TRotationRule job_rule) {
  return EffectiveRotationRule(p.rotation_rule, job_rule);
}

}  // namespace

TH_TurnLimits TurnLimitsOf(const TH_Layout& moving, TRotationRule job_rule) {
  TH_TurnLimits limits;
  const TH_Profile* first = nullptr;
  for (const TH_Profile& p : moving.profiles.profiles) {
    if (RuleOf(p, job_rule) != TRotationRule::free) {
      first = &p;
      break;
    }
  }
  if (first == nullptr) return limits;
  limits.limited = true;
  // The net turns that bring the first limited profile to an allowed turn,
  // kept where every other profile lands on one of its own.
  const double own = TurnOfMatrix(first->my_matrix);
  for (double allowed : AllowedTurns(RuleOf(*first, job_rule))) {
    const double turn = Normalised(allowed - own);
    bool all = true;
    for (const TH_Profile& p : moving.profiles.profiles) {
      const TRotationRule rule = RuleOf(p, job_rule);
      if (rule == TRotationRule::free) continue;
      all = all && IsTurnAllowed(rule, TurnOfMatrix(p.my_matrix) + turn, kTurnTolerance);
    }
    if (all) limits.turns.push_back(turn);
  }
  return limits;
}

bool AnyTurnLimit(const TH_Schemes& layouts, TRotationRule job_rule) {
  for (const auto& l : layouts.schemes) {
    if (!l) continue;
    for (const TH_Profile& p : l->profiles.profiles) {
      if (RuleOf(p, job_rule) != TRotationRule::free) return true;
    }
  }
  return false;
}

double SlideTurn(const TH_ATOM& e1, const TH_ATOM& e2, double tol) {
  return Normalised(GetLineAngle(e1.pt1, e1.pt2, tol) + PI - GetLineAngle(e2.pt1, e2.pt2, tol));
}

bool SlideTurnAllowed(const TH_TurnLimits& limits, const TH_ATOM& e1, const TH_ATOM& e2, double tol) {
  if (!limits.limited) return true;
  const double turn = SlideTurn(e1, e2, tol);
  return std::any_of(limits.turns.begin(), limits.turns.end(),
                     [&](double t) { return Gap(t, turn) <= kTurnTolerance; });
}

bool SupportEdge(const TH_Layout& moving, const TH_ATOM& e1, double turn, double tol, TH_ATOM& edge) {
  // The moving edge runs at A(e1) + pi - turn in the layout's own frame; the
  // layout's material lies on its right, towards n.
  const double phi = GetLineAngle(e1.pt1, e1.pt2, tol) + PI - turn;
  const TH_XPOINT d{std::cos(phi), std::sin(phi)};
  const TH_XPOINT n{d.Y, -d.X};
  double lowest = BIG_NUMBER;
  bool any = false;
  auto each_point = [&](auto&& f) {
    for (const TH_Profile& p : moving.profiles.profiles) {
      if (p.lines_set.length() == 0) continue;
      for (const TH_ATOM& a : p.lines_set[0].atoms) {
        f(a.pt1);
        f(a.pt2);
      }
    }
  };
  each_point([&](const TH_XPOINT& q) {
    const double h = q.X * n.X + q.Y * n.Y;
    if (!std::isfinite(h)) return;
    any = true;
    lowest = std::min(lowest, h);
  });
  if (!any) return false;
  // The points on the supporting line (within the tolerance): their extent along d.
  double s_min = BIG_NUMBER, s_max = -BIG_NUMBER;
  each_point([&](const TH_XPOINT& q) {
    const double h = q.X * n.X + q.Y * n.Y;
    if (!(h <= lowest + tol)) return;
    const double s = q.X * d.X + q.Y * d.Y;
    s_min = std::min(s_min, s);
    s_max = std::max(s_max, s);
  });
  // The edge ends where the layout meets the line last along d (the slide
  // lays that end on e1's start) and reaches back at least e1's length, so
  // that it leaves the axes no nearer than e1 does and the slide reads its
  // angle unrounded.
  const double length = std::max({s_max - s_min, e1.distance, 10 * tol});
  edge = TH_ATOM{};
  edge.line_type = SHAPE_LINE;
  edge.pt2 = TH_XPOINT{lowest * n.X + s_max * d.X, lowest * n.Y + s_max * d.Y};
  edge.pt1 = TH_XPOINT{edge.pt2.X - length * d.X, edge.pt2.Y - length * d.Y};
  edge.distance = GetDistance(edge.pt1, edge.pt2);
  return Gap(SlideTurn(e1, edge, tol), turn) <= kTurnTolerance;
}
