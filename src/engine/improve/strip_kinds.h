// Between the engine's layouts and the strip fill's plain inputs: the
// prepared outlines of a layout's parts as strip kinds, and a strip plan's
// placements as a layout again.
#pragma once

#include <vector>

#include "engine/improve/strip_fill.h"
#include "engine/layout.h"
#include "model/rotation_rule.h"

// The straight elements of a prepared contour; false where it has an arc.
bool StraightSegments(const TH_1Poly& k, std::vector<TRasterSegment>& out);

// The kinds of the parts `numbers` counts, from their prepared rows in
// `parts`: outer contour, count, the turns their rule (or the job's) allows
// (quarter turns where it allows none) and whether they may be turned over;
// protos[i] is the row of kinds[i]. False when a part is missing, has no
// contour or has an arc.
bool StripKindsOf(const TH_numbers& numbers, const TH_Profiles& parts, TRotationRule job_rotation,
                  std::vector<TStripKind>& kinds, std::vector<const TH_Profile*>& protos);

// The placements as a layout on `container`, each part its kind's row
// turned over, turned and moved as placed.
TH_Layout LayoutOfPlacements(const TH_Profile& container, const std::vector<TStripPlacement>& placed,
                             const std::vector<const TH_Profile*>& protos);
