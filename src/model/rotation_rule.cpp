#include "model/rotation_rule.h"

#include <cmath>
#include <numbers>

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// angle in [0, 2 pi)
double Normalised(double angle) {
  constexpr double k2Pi = 2 * std::numbers::pi;
  double a = std::fmod(angle, k2Pi);
  if (a < 0) a += k2Pi;
  if (a >= k2Pi) a -= k2Pi;
  return a;
}

// Smallest distance between two angles on the circle.
double AngleGap(double a, double b) {
  const double d = Normalised(a - b);
  return std::min(d, 2 * std::numbers::pi - d);
}

}  // namespace

std::optional<TRotationRule> ParseRotationRule(std::string_view text) {
  const std::string_view t = Trimmed(text);
  if (t.empty()) return TRotationRule::job_default;
  if (t == "free") return TRotationRule::free;
  if (t == "90") return TRotationRule::quarter;
  if (t == "180") return TRotationRule::half;
  if (t == "none" || t == "fixed") return TRotationRule::none;
  return std::nullopt;
}

std::string RotationRuleText(TRotationRule rule) {
  switch (rule) {
    case TRotationRule::job_default: return "";
    case TRotationRule::free: return "free";
    case TRotationRule::quarter: return "90";
    case TRotationRule::half: return "180";
    case TRotationRule::none: return "none";
  }
  return "";
}

TRotationRule EffectiveRotationRule(TRotationRule part_rule, TRotationRule job_rule) {
  if (part_rule != TRotationRule::job_default) return part_rule;
  return job_rule == TRotationRule::job_default ? TRotationRule::free : job_rule;
}

std::vector<double> AllowedTurns(TRotationRule rule) {
  constexpr double pi = std::numbers::pi;
  switch (rule) {
    case TRotationRule::quarter: return {0, pi / 2, pi, 3 * pi / 2};
    case TRotationRule::half: return {0, pi};
    case TRotationRule::none: return {0};
    case TRotationRule::free:
    case TRotationRule::job_default: return {};
  }
  return {};
}

double TurnOfMatrix(const TH_XFORM& m) {
  // Image of the +Y axis: (M[0][1], M[1][1]) for column vectors.
  const double ax = m.M[0][1];
  const double ay = m.M[1][1];
  return Normalised(std::atan2(ay, ax) - std::numbers::pi / 2);
}

bool IsTurnAllowed(TRotationRule rule, double angle, double tol) {
  const std::vector<double> turns = AllowedTurns(rule);
  if (turns.empty()) return true;
  for (double t : turns)
    if (AngleGap(angle, t) <= tol) return true;
  return false;
}

double NearestAllowedTurn(TRotationRule rule, double angle) {
  const std::vector<double> turns = AllowedTurns(rule);
  if (turns.empty()) return angle;
  double best = turns.front();
  for (double t : turns)
    if (AngleGap(angle, t) < AngleGap(angle, best)) best = t;
  return best;
}
