// Keeping the offcut in one piece: the parts of a material's least-filled
// sheet are packed again against one side of it, so that the rest of the
// sheet is one free strip across it (TH_Project::CompactLastSheet).
#pragma once

#include <optional>

#include "engine/project.h"

// The sides of a sheet a compacted layout may lean against; the free strip
// lies at the opposite side.
enum class TSheetSide { left, right, bottom, top };

// A raw panel drawn as one axis-parallel rectangle with nothing inside it:
// its box. Any other outline gives nothing.
std::optional<TH_XRect> RectangleOfPanel(const TH_Profile& raw_panel, double tol);

// The part of the rectangle `box` within `extent` of its side `side`, drawn
// as the raw panel (a copy of it with that rectangle as its outline).
TH_Profile SideStretch(const TH_Profile& raw_panel, const TH_XRect& box, TSheetSide side, double extent);

// How far from the side `side` of `box` the true outlines of the layout's
// parts reach, plus the edge margin: the least extent of a stretch of that
// side that holds them as they lie. The parts are the layout's prepared
// ones, grown by the blade width.
double UsedExtent(const TH_Layout& layout, const TH_XRect& box, TSheetSide side, const TH_Options& options);
