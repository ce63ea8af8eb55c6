// Points, boxes, affine transforms and the geometric routines. Every routine
// is a pure function of its arguments (the tolerance among them), except the
// matrix builders, which update the matrix they are given.
#pragma once

#include <cmath>

#include "base/globals.h"

class TIniFile;

struct TH_XPOINT {
  double X = 0;
  double Y = 0;
};

// Axis-parallel box; Top is the smallest Y although Y points up.
struct TH_XRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

// 3x3 affine transform, row-major: a point maps to
// x' = M[0][0]x + M[0][1]y + M[0][2], y' = M[1][0]x + M[1][1]y + M[1][2].
struct TH_XFORM {
  double M[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// Inline: the slides and the transforms call these for every point.
inline double GetDistance(const TH_XPOINT& pt1, const TH_XPOINT& pt2) {
  const double dx = pt1.X - pt2.X;
  const double dy = pt1.Y - pt2.Y;
  return std::sqrt(dx * dx + dy * dy);
}
// Squared distance at most 20 * tol^2.
bool IsSamePoint(const TH_XPOINT& pt1, const TH_XPOINT& pt2, double tol);
// How far apart two points IsSamePoint takes as one may lie: sqrt(20) tol.
inline double SamePointReach(double tol) { return 4.47213595499958 * tol; }
// Direction of pt_from -> pt_to in [0, 2 pi).
double GetLineAngle(const TH_XPOINT& pt_from, const TH_XPOINT& pt_to, double tol);
// Counter-clockwise turn from direction b1->b2 to direction a1->a2, in [0, 2 pi).
double GetAngleDiff(const TH_XPOINT& a1, const TH_XPOINT& a2, const TH_XPOINT& b1, const TH_XPOINT& b2, double tol);
// Heron's formula. Rounding can make the product under the root slightly
// negative for (nearly) collinear points; the area is then 0, never NaN.
double GetTriangleArea(const TH_XPOINT& pt1, const TH_XPOINT& pt2, const TH_XPOINT& pt3);
// Largest uniform scale that fits the source box into the destination box:
// min(|dst width| / |src width|, |dst height| / |src height|). A source extent
// that is zero (or not finite) gives no constraint; when neither does, or the
// result is not a positive finite number, the scale is 1, so a view never
// divides by zero or scales by infinity.
double GetConvRate(double dst_left, double dst_top, double dst_right, double dst_bottom, double src_left,
                   double src_top, double src_right, double src_bottom);
double ClampToUnit(double value);
// Moves the segment pt1-pt2 sideways by offset (to the right of travel when bLeft).
// An offset within tol of zero leaves the segment where it is.
void OffsetLine(bool bLeft, const TH_XPOINT& pt1, const TH_XPOINT& pt2, double offset, TH_XPOINT& q1, TH_XPOINT& q2,
                double tol);
// Intersection of the infinite lines a1-a2 and b1-b2; false (pt unchanged)
// when the directions are equal within tol, and also when they differ by pi
// within tol (a line turning straight back has no usable intersection).
bool GetLinesCross(const TH_XPOINT& a1, const TH_XPOINT& a2, const TH_XPOINT& b1, const TH_XPOINT& b2,
                   TH_XPOINT& pt, double tol);

void MatrixInit(TH_XFORM& M);
void MatrixMul(const TH_XFORM& left, const TH_XFORM& right, TH_XFORM& result);  // result may alias
void MatrixMove(TH_XFORM& M, double dx, double dy);                  // M := T(dx, dy) M
void MatrixRotate(TH_XFORM& M, double angle);                        // M := R(angle) M
void MatrixRotateAt(TH_XFORM& M, double angle, double cx, double cy);  // about (cx, cy)
void MatrixScale(TH_XFORM& M, double rate);                          // M := S(rate) M
inline TH_XPOINT ConvPoint(const TH_XFORM& M, const TH_XPOINT& pt) {
  return TH_XPOINT{M.M[0][0] * pt.X + M.M[0][1] * pt.Y + M.M[0][2], M.M[1][0] * pt.X + M.M[1][1] * pt.Y + M.M[1][2]};
}
// True when the transform turns the plane over (its linear part has a
// negative determinant): counter-clockwise becomes clockwise.
bool MatrixReflects(const TH_XFORM& M);

// The inverted box of an empty contour: Left = Top = BIG_NUMBER, Right = Bottom = -BIG_NUMBER.
TH_XRect EmptyBlock();

// Screen coordinate of a model value: truncated towards zero, as the views
// draw. Values beyond +-1e9 pixels are clamped there and NaN gives 0, so a
// point far outside the canvas never overflows the integer.
int TruncPixel(double value);
