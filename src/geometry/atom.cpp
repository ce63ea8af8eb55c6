#include "geometry/atom.h"

#include <algorithm>
#include <cmath>
#include <utility>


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

