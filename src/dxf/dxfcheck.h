// Checks of drawings as they are added: whether an outline closes (and where
// not), and whether the drawings of one job declare the same units.
#pragma once

#include <functional>
#include <string>

#include "model/profile.h"

// A coordinate or length for a message about a drawing, with up to four
// decimals and at least one ("33.0"), and a point of two ("(120.5, 33.0)").
std::string DrawingCoordinateText(double v);
std::string DrawingPointText(const TH_XPOINT& p);

// Why an outline as read from a drawing cannot be used: "" when all its
// elements chain into closed contours (as a run prepares them), else
// "no usable geometry" or "does not close: 3 open ends, the first at
// (120.5, 33.0)". An open end is a point where an odd number of element ends
// meet.
std::string DescribeOutlineProblem(const TH_1Polys& raw);

// Why a drawing cannot be cut as one part or one raw panel: what
// DescribeOutlineProblem says, or, when it closes, "is 3 separate outlines,
// not one outline with holes (one at (200.0, 0.0))" when contours lie beside
// the outline (the closed contour through the leftmost point) instead of
// within it. A run would cut them as holes.
std::string DescribeShapeProblem(const TH_1Polys& raw);

// The units a DXF file declares in $INSUNITS (0 unitless, 1 inches, 4
// millimetres, ...), or -1 when it declares none or cannot be read.
int DxfDeclaredUnits(const std::string& filename);
// "millimetres", "inches", ...; "units code N" for codes without a name.
std::string DxfUnitsName(int insunits);

// "" when the drawings of the two tables declare at most one unit (drawings
// that declare none, or unitless, do not count); else one line saying how
// many drawings declare which unit. Drawings are read as drawn, whatever
// they declare.
std::string DescribeMixedUnits(const TH_Profiles& panels, const TH_Profiles& parts);
// The same with the units of each drawing from declared_units (called with
// the trimmed file name, as DxfDeclaredUnits would be).
std::string DescribeMixedUnits(const TH_Profiles& panels, const TH_Profiles& parts,
                               const std::function<int(const std::string&)>& declared_units);
