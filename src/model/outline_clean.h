// Outlines made fit to cut as they are read from a drawing: a zero-width
// spur or loop (an edge drawn out and back along itself) is removed, and an
// outline that encloses nothing is named.
#pragma once

#include <string>

#include "geometry/poly.h"

// Removes the zero-width spurs and loops of the outline (the elements as
// read, all in raw[0]): where, along the closed contours the elements chain
// into, a line runs back along the line before it, the two become the
// stretch that is left (or nothing), again until none is left; an arc
// followed by itself reversed goes with it. Returns how many back-tracking
// steps were removed. When there is none, or the elements do not all chain
// into closed contours of lines and arcs, raw stays exactly as it was;
// otherwise raw[0] holds the cleaned contours' elements one after the other.
int RemoveZeroWidthSpurs(TH_1Polys& raw, double tol);

// Why an outline that closes cannot be cut: "has no area" (no contour is
// left, or the contours enclose nothing), "is smaller than the tolerance"
// (its bounding box is narrower than tol in x or in y), or "".
std::string DescribeNoArea(const TH_1Polys& raw, double tol);

// Both for a drawing just read: the spurs removed, then what DescribeNoArea
// says (empty when the outline can be used).
std::string CleanOutlineAfterReading(TH_1Polys& raw, double tol);
