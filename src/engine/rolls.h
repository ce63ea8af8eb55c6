// Rolls: in rolling mode a raw panel drawn as one axis-parallel rectangle is
// a roll. Its shorter side is the roll's width, its longer side the most of
// it that may be used. A plan fills a roll from its start end (the lower
// coordinate along the length) and is cut across the roll behind the
// furthest part; what lies beyond the cut is the offcut.
#pragma once

#include <optional>

#include "engine/project.h"

struct TRoll {
  bool along_x = true;  // the length runs along x (else along y)
  double start = 0;     // the start end, along the length
  double length = 0;    // the most that may be used
  double cross = 0;     // the lower side, across the roll
  double width = 0;     // across the roll
};

// The roll a raw panel (its drawn outline) stands for: one rectangle with
// sides parallel to the axes, nothing inside it. Any other outline is a
// sheet, also in rolling mode.
std::optional<TRoll> RollOfPanel(const TH_Profile& raw_panel, double tol);

// How far behind the furthest point of a part the roll is cut: the blade
// width, or the edge margin where that is more, so that the cut keeps the
// parts' distance to an edge and its kerf lies outside every part.
double RollCutAllowance(const TH_Options& options);

// The length of the roll one sheet of the layout uses: from the start end
// to the cut behind its furthest part (true outlines, found in raw_parts by
// GUID), at most the roll's length; 0 without parts.
double RollUsedLength(const TH_Layout& layout, const TRoll& roll, const TH_Profiles& raw_parts,
                      const TH_Options& options);

// A layout on a roll in rolling mode: its roll and the length one sheet of
// it uses. Without rolling mode, or on a panel that is no roll, nothing.
struct TRollUse {
  TRoll roll;
  double used = 0;
};
std::optional<TRollUse> RollUseOf(const TH_Layout& layout, const TH_Options& options, const TH_Profiles& raw_sheets,
                                  const TH_Profiles& raw_parts, double tol);

// The drawn outline of the stretch of the roll that a cut at `used` from the
// start end keeps, as the panel a trial packs on: a part that keeps the
// run's rules on it, after the run's preparation of raw panels, ends a cut
// allowance before the cut.
TH_Profile RollStretch(const TH_Profile& raw_panel, const TRoll& roll, double used, const TH_Options& options);

// The rest of the roll behind the cut, as a drawn rectangle (empty when the
// cut lies at the roll's end).
TH_Profile RollOffcut(const TH_Profile& raw_panel, const TRoll& roll, double used);
