#include "geometry/atom.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/dxfout.h"
#include "base/numtext.h"

namespace {

// Direction from the centre to a point, in degrees within [0, 360).
double DegreesOf(const TH_XPOINT& centre, const TH_XPOINT& pt) {
  double deg = std::atan2(pt.Y - centre.Y, pt.X - centre.X) * 180 / PI;
  if (deg < 0) deg += 360;
  return deg >= 360 ? deg - 360 : deg;
}

}  // namespace

TH_XRect TH_ATOM::GetBlock() const {
  if (line_type == SHAPE_ARC) {
    return TH_XRect{pt_ori1.X - radius1, pt_ori1.Y - radius1, pt_ori1.X + radius1, pt_ori1.Y + radius1};
  }
  // Straight kinds (a fresh element is boxed by its two points as well).
  return TH_XRect{std::min(pt1.X, pt2.X), std::min(pt1.Y, pt2.Y), std::max(pt1.X, pt2.X), std::max(pt1.Y, pt2.Y)};
}

void TH_ATOM::MirrorY(double mirror_y) {
  pt1.X = 2 * mirror_y - pt1.X;
  pt2.X = 2 * mirror_y - pt2.X;
  if (line_type != SHAPE_LINE) {
    pt_ori1.X = 2 * mirror_y - pt_ori1.X;
    clockwise = !clockwise;
  }
}

void TH_ATOM::ConvMatrix(const TH_XFORM& p_matrix) {
  pt1 = ConvPoint(p_matrix, pt1);
  pt2 = ConvPoint(p_matrix, pt2);
  if (line_type != SHAPE_LINE) {
    pt_ori1 = ConvPoint(p_matrix, pt_ori1);
    // A reflection (a placement that turns a part over) reverses the sense
    // in which the curve runs from pt1 to pt2, exactly as MirrorY does;
    // without this a mirrored 90 degree arc would become the other 270.
    if (MatrixReflects(p_matrix)) clockwise = !clockwise;
  }
}

void TH_ATOM::ReversePt12() {
  std::swap(pt1, pt2);
  if (line_type == SHAPE_ARC || line_type == SHAPE_TANGENT) clockwise = !clockwise;
}

void TH_ATOM::OnPaint(TH_Canvas& p_canvas, const TH_XFORM& p_xform, bool b_mirror, double mirror_y, bool b_line_dim,
                      TColor c_line_color, TPenStyle line_style) const {
  p_canvas.SetPenColor(c_line_color);
  p_canvas.SetPenStyle(line_style);
  TH_XPOINT a = ConvPoint(p_xform, pt1);
  TH_XPOINT b = ConvPoint(p_xform, pt2);
  if (b_mirror) {
    a.Y = 2 * mirror_y - a.Y;
    b.Y = 2 * mirror_y - b.Y;
  }
  if (line_type != SHAPE_LINE && line_type != SHAPE_TANGENT && line_type != SHAPE_TANGENT_HALF) return;
  p_canvas.MoveTo(TruncPixel(a.X), TruncPixel(a.Y));
  p_canvas.LineTo(TruncPixel(b.X), TruncPixel(b.Y));
  if (b_line_dim) {
    p_canvas.TextOut(TruncPixel(a.X + b.X) / 2, TruncPixel(a.Y + b.Y) / 2, FloatToStr(GetDistance(pt1, pt2)));
  }
}

void TH_ATOM::Write_DXF(TDXFOut& p_dxfout, const std::string& s_layer) const {
  p_dxfout.SetLayer(p_dxfout.bKeepElementLayers ? layer : s_layer);
  if (line_type == SHAPE_LINE) {
    p_dxfout.Line(pt1.X, pt1.Y, 0, pt2.X, pt2.Y, 0);
  } else if (line_type == SHAPE_ARC) {
    // An arc whose ends coincide is a whole circle; one with distinct ends
    // stays an arc, however small its sweep.
    if (IsSamePoint(pt1, pt2, p_dxfout.Tolerance)) {
      p_dxfout.Circle(pt_ori1.X, pt_ori1.Y, 0, radius1);
      return;
    }
    // The exact directions of the ends, so that the written arc ends where
    // its neighbours begin whatever its radius. DXF arcs run
    // counter-clockwise from the first angle to the second, so a clockwise
    // element is written from its end to its start.
    const double a1 = DegreesOf(pt_ori1, pt1);
    const double a2 = DegreesOf(pt_ori1, pt2);
    if (!clockwise) {
      p_dxfout.Arc(pt_ori1.X, pt_ori1.Y, 0, radius1, a1, a2);
    } else {
      p_dxfout.Arc(pt_ori1.X, pt_ori1.Y, 0, radius1, a2, a1);
    }
  }
}
