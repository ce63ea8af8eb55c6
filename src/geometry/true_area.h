// The area a contour encloses with its arcs taken as arcs (not as the
// tangent pieces a run replaces them by), for what reports and figures say.
#pragma once

#include "geometry/poly.h"

// The signed area of a closed contour (counter-clockwise positive, Y up):
// lines by the shoelace formula, every arc adding the circular segment
// between it and its chord (an arc whose ends meet is a whole circle).
double SignedAreaWithArcs(const TH_1Poly& contour);

// The sweep of an arc element from pt1 to pt2 in its own sense, in (0, 2 pi].
double ArcSweep(const TH_ATOM& arc);
