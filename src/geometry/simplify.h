// Thinning of long contours of a panel (a hide traced with thousands of
// points): runs of straight elements are replaced by chords that only ever
// move the boundary into the usable region, never out of it.
#pragma once

#include "geometry/poly.h"

// The usable region of a prepared panel lies on the left of travel of every
// contour (inside the outline, outside the defects). Every contour of `panel`
// with more than `min_elements` elements has runs of consecutive straight
// elements replaced by one chord where every vertex left out lies on the
// material side of the chord, at most `max_shift` from it, and no vertex of
// any contour of the panel lies in the sliver between the chord and the run.
// Arcs' tangent pieces are kept as they are. The region left of the new
// contours is so a part of the old one, within max_shift of its boundary.
// Returns the number of elements removed.
int SimplifyPanelInward(TH_1Polys& panel, double max_shift, int min_elements);
