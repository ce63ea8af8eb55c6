// DXF writing of elements, contours and profiles through the DXF writer.
#pragma once

#include <string>

#include "dxf/dxfout.h"
#include "geometry/atom.h"
#include "geometry/poly.h"
#include "model/profile.h"

// Sets the writer's layer (the element's own when the writer keeps element
// layers, else s_layer) and writes a line as LINE, an arc as ARC (a closed
// one as CIRCLE); tangent pieces write nothing.
void WriteElementDXF(TDXFOut& p_dxfout, const TH_ATOM& p_atom, const std::string& s_layer);
void WriteContourDXF(TDXFOut& p_dxfout, const TH_1Poly& p_poly, const std::string& s_layer);
// Sets the writer's layer and writes every contour.
void WriteProfileDXF(TDXFOut& p_dxfout, const TH_Profile& p_profile, const std::string& s_layer);
