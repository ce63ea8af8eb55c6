#pragma once
// The turns a part may be cut at, as the workshop's material allows: a grain,
// a rolled direction, a fibre or a printed top.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/pubdata.h"

enum class TRotationRule {
  job_default,  // a part without a rule of its own: the job's rule applies
  free,         // any turn
  quarter,      // 0, 90, 180 and 270 degrees from the drawing
  half,         // 0 and 180 degrees
  none,         // as drawn
};

// Text forms in tables, job files and options: "free", "90", "180", "none";
// "" is the job default (tables and job files only). "fixed" reads as
// "none" (the benchmark instances' word). Blanks around the text are
// ignored; anything else is nothing.
std::optional<TRotationRule> ParseRotationRule(std::string_view text);
std::string RotationRuleText(TRotationRule rule);  // job_default: ""

// The rule that holds for a part: its own, or the job's where it has none.
// A job default of job_default means free.
TRotationRule EffectiveRotationRule(TRotationRule part_rule, TRotationRule job_rule);

// The turns (radians, counter-clockwise from the drawing) a rule allows,
// smallest first; empty for free, which allows every turn.
std::vector<double> AllowedTurns(TRotationRule rule);

// The turn of a placement matrix, in [0, 2 pi): the angle of the drawing's
// +Y axis after the transform, less 90 degrees. A reflection in x = 0 keeps
// the Y axis, so a mirrored copy's turn reads the same way.
double TurnOfMatrix(const TH_XFORM& m);

// Whether a rule allows a turn (radians, any range), within tol radians.
bool IsTurnAllowed(TRotationRule rule, double angle, double tol);

// The allowed turn nearest to angle (radians, any range); angle itself for free.
double NearestAllowedTurn(TRotationRule rule, double angle);
