// The usable remnants of a sheet: the sheet's region (its outline less its
// holes and defects) less the placed parts grown by the blade width, with
// slivers narrower than the smallest part and pieces smaller than it
// dropped. Each remnant is one closed outline with its real holes, so that
// its drawing reads back as one raw panel.
#pragma once

#include <vector>

#include "model/profile.h"

struct TRemnantRules {
  double blade_width = 0;  // the parts grow by this (the kerf)
  // Pieces narrower than this are slivers and dropped (0: none dropped).
  double least_width = 0;
  // Pieces of less area are dropped (0: every piece with area is kept).
  double least_area = 0;
  // Arcs are drawn as chords that stray at most this far from them; the
  // parts grow by it too, so that no chord cuts into a part or its kerf.
  double chord_tolerance = 0.01;
};

// The sheet's remnants as outlines: each a list of closed rings of points
// (the outline first, then its holes), in the sheet's own coordinates. The
// sheet and parts are true outlines, placed.
using TRemnantRing = std::vector<TH_XPOINT>;
std::vector<std::vector<TRemnantRing>> SheetRemnants(const TH_Profile& sheet, const std::vector<TH_Profile>& parts,
                                                     const TRemnantRules& rules);

// The narrower side of the box and the net area of a part's drawing, for the
// sliver and size limits of its job's remnants.
void PartExtent(const TH_Profile& part, double& narrower_side, double& area);
