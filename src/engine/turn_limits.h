// The turns a slide may give a moving layout when its parts may only be cut
// at some turns (a grain, a rolled direction, a printed top), and the slides
// that keep such parts at an allowed turn without laying two edges together.
//
// A slide along e1 with the moving edge e2 turns the moving layout by
// A(e1) + pi - A(e2), with A the edge angles as the slide reads them (an edge
// within the tolerance of an axis counts as on it). Every placed profile's
// turn is read from its placement matrix (TurnOfMatrix); a turn is allowed
// within kTurnTolerance.
#pragma once

#include <vector>

#include "engine/layout.h"
#include "model/rotation_rule.h"

// Radians: how far a turn may lie from an allowed one.
inline constexpr double kTurnTolerance = 1e-6;

// What the parts of one moving layout allow.
struct TH_TurnLimits {
  bool limited = false;       // some profile is not free to turn
  std::vector<double> turns;  // the net turns (in [0, 2 pi)) that keep every profile allowed (limited only)
};

// The limits of a moving layout under the job's rule.
TH_TurnLimits TurnLimitsOf(const TH_Layout& moving, TRotationRule job_rule);
// Whether any profile of the layouts is not free to turn under the job's rule.
bool AnyTurnLimit(const TH_Schemes& layouts, TRotationRule job_rule);

// The net turn of the slide of e2 along e1, in [0, 2 pi).
double SlideTurn(const TH_ATOM& e1, const TH_ATOM& e2, double tol);
// Whether that turn is one the limits allow (always for an unlimited layout).
bool SlideTurnAllowed(const TH_TurnLimits& limits, const TH_ATOM& e1, const TH_ATOM& e2, double tol);

// The edge of the moving layout that lays it against the stationary edge e1
// turned by `turn` (one of limits.turns) without laying edges together: a
// line of the layout's supporting side, running against e1, through the
// point of its outlines that lies first towards e1 (the whole flat side where
// it has one), at least as long as e1. Sliding along it keeps the layout
// touching e1's line. False when the slide would not turn it by exactly
// `turn` (within kTurnTolerance) or the layout has no outline.
bool SupportEdge(const TH_Layout& moving, const TH_ATOM& e1, double turn, double tol, TH_ATOM& edge);
