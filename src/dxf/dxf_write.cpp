#include "dxf/dxf_write.h"

#include <cmath>

namespace {

// Direction from the centre to a point, in degrees within [0, 360).
double DegreesOf(const TH_XPOINT& centre, const TH_XPOINT& pt) {
  double deg = std::atan2(pt.Y - centre.Y, pt.X - centre.X) * 180 / PI;
  if (deg < 0) deg += 360;
  return deg >= 360 ? deg - 360 : deg;
}

}  // namespace

void WriteElementDXF(TDXFOut& p_dxfout, const TH_ATOM& p_atom, const std::string& s_layer) {
  p_dxfout.SetLayer(p_dxfout.bKeepElementLayers ? p_atom.layer : s_layer);
  if (p_atom.line_type == SHAPE_LINE) {
    p_dxfout.Line(p_atom.pt1.X, p_atom.pt1.Y, 0, p_atom.pt2.X, p_atom.pt2.Y, 0);
  } else if (p_atom.line_type == SHAPE_ARC) {
    const TH_XPOINT& centre = p_atom.pt_ori1;
    // An arc whose ends coincide is a whole circle; one with distinct ends
    // stays an arc, however small its sweep.
    if (IsSamePoint(p_atom.pt1, p_atom.pt2, p_dxfout.Tolerance)) {
      p_dxfout.Circle(centre.X, centre.Y, 0, p_atom.radius1);
      return;
    }
    // The exact directions of the ends, so that the written arc ends where
    // its neighbours begin whatever its radius. DXF arcs run
    // counter-clockwise from the first angle to the second, so a clockwise
    // element is written from its end to its start.
    const double a1 = DegreesOf(centre, p_atom.pt1);
    const double a2 = DegreesOf(centre, p_atom.pt2);
    if (!p_atom.clockwise) {
      p_dxfout.Arc(centre.X, centre.Y, 0, p_atom.radius1, a1, a2);
    } else {
      p_dxfout.Arc(centre.X, centre.Y, 0, p_atom.radius1, a2, a1);
    }
  }
}

void WriteContourDXF(TDXFOut& p_dxfout, const TH_1Poly& p_poly, const std::string& s_layer) {
  for (const TH_ATOM& a : p_poly.atoms) WriteElementDXF(p_dxfout, a, s_layer);
}

void WriteProfileDXF(TDXFOut& p_dxfout, const TH_Profile& p_profile, const std::string& s_layer) {
  p_dxfout.SetLayer(s_layer);
  for (const TH_1Poly& p : p_profile.lines_set.polys) WriteContourDXF(p_dxfout, p, s_layer);
}
