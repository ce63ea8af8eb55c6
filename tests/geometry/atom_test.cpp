#include <algorithm>
#include <cmath>
#include <vector>

#include "base/livecount.h"
#include "geo_test_util.h"
#include "geometry/atom.h"

namespace {

class Atom : public GeoTest {};

TEST_F(Atom, FreshElement) {
  const int before = LiveCount(LiveClass::Atom);
  {
    TH_ATOM a;
    EXPECT_EQ(a.line_type, SHAPE_NONE);
    EXPECT_EQ(a.layer, "0");
    EXPECT_FALSE(a.clockwise);
    EXPECT_EQ(a.distance, 0);
    EXPECT_EQ(LiveCount(LiveClass::Atom), before + 1);
  }
  EXPECT_EQ(LiveCount(LiveClass::Atom), before);
}

TEST_F(Atom, BlockOfAnArcIsItsWholeCircle) {
  const TH_XRect b = Arc(10, 0, 0, 10, 0, 0, 10, false).GetBlock();
  EXPECT_EQ(b.Left, -10);
  EXPECT_EQ(b.Top, -10);
  EXPECT_EQ(b.Right, 10);
  EXPECT_EQ(b.Bottom, 10);
  const TH_XRect l = Line(3, 8, -1, 2, SHAPE_TANGENT).GetBlock();
  EXPECT_EQ(l.Left, -1);
  EXPECT_EQ(l.Top, 2);
  EXPECT_EQ(l.Right, 3);
  EXPECT_EQ(l.Bottom, 8);
}

TEST_F(Atom, MirrorYReflectsX) {
  TH_ATOM l = Line(0, 0, 2, 3);
  l.pt_ori1 = P(1, 1);
  l.MirrorY(5);
  EXPECT_PT(l.pt1, 10, 0);
  EXPECT_PT(l.pt2, 8, 3);
  EXPECT_PT(l.pt_ori1, 1, 1);  // a line's centre means nothing and stays
  EXPECT_FALSE(l.clockwise);

  TH_ATOM a = Arc(0, 0, 2, 3, 1, 1, 2, false);
  a.MirrorY(5);
  EXPECT_PT(a.pt1, 10, 0);
  EXPECT_PT(a.pt2, 8, 3);
  EXPECT_PT(a.pt_ori1, 9, 1);
  EXPECT_TRUE(a.clockwise);
}

TEST_F(Atom, ReverseTwiceRestoresEveryKind) {
  for (ENUM_SHAPES kind : {SHAPE_NONE, SHAPE_LINE, SHAPE_TANGENT, SHAPE_TANGENT_HALF, SHAPE_ARC}) {
    for (bool cw : {false, true}) {
      TH_ATOM a = Line(1, 2, 3, 4, kind);
      a.clockwise = cw;
      a.ReversePt12();
      EXPECT_PT(a.pt1, 3, 4);
      EXPECT_PT(a.pt2, 1, 2);
      const bool flips = kind == SHAPE_ARC || kind == SHAPE_TANGENT;
      EXPECT_EQ(a.clockwise, flips ? !cw : cw) << int(kind);
      a.ReversePt12();
      EXPECT_PT(a.pt1, 1, 2);
      EXPECT_PT(a.pt2, 3, 4);
      EXPECT_EQ(a.clockwise, cw);
    }
  }
}

// The point a fraction f of the way along an arc element, from pt1 in its
// sense of travel (an arc whose ends coincide is a whole circle).
TH_XPOINT ArcPointAt(const TH_ATOM& a, double f) {
  const double a1 = std::atan2(a.pt1.Y - a.pt_ori1.Y, a.pt1.X - a.pt_ori1.X);
  const double a2 = std::atan2(a.pt2.Y - a.pt_ori1.Y, a.pt2.X - a.pt_ori1.X);
  double sweep = a.clockwise ? a1 - a2 : a2 - a1;
  sweep = std::fmod(sweep + 4 * PI, 2 * PI);
  if (sweep < 1e-9) sweep = 2 * PI;
  const double t = a1 + (a.clockwise ? -1 : 1) * f * sweep;
  return P(a.pt_ori1.X + a.radius1 * std::cos(t), a.pt_ori1.Y + a.radius1 * std::sin(t));
}

// Every transform, reflections included, maps an arc onto the image of its
// curve: the points along the way land where the transform puts them.
TEST_F(Atom, ConvMatrixKeepsTheArcsCurveThroughMirrors) {
  TH_1Poly arcs;
  arcs.AddArc("", 0, 0, 10, 0, PI / 2);           // quarter in the first quadrant
  arcs.AddArc("", 0, 0, 10, 3 * PI / 2, PI / 2);  // half crossing 0 degrees
  arcs.AddArc("", 5, 5, 3, 0, 2 * PI);            // whole circle
  arcs.add_bugle_arc("", 0, 0, 10, 0, 0.4);       // bulges of both signs
  arcs.add_bugle_arc("", 0, 0, 10, 0, -0.4);
  arcs.add_bugle_arc("", 0, 0, 10, 0, -2.5);      // the long way round

  TH_XFORM mirror;
  mirror.M[0][0] = -1;
  TH_XFORM mirror_y;
  mirror_y.M[1][1] = -1;
  TH_XFORM placed = mirror;  // turned over, turned and moved, as a placement is
  MatrixRotate(placed, 0.7);
  MatrixMove(placed, 120, -35);
  TH_XFORM turned;
  MatrixRotateAt(turned, 2.1, 4, 4);
  const std::vector<TH_XFORM> matrices = {mirror, mirror_y, placed, turned};
  for (size_t k = 0; k < matrices.size(); ++k) {
    for (int i = 0; i < arcs.length(); ++i) {
      TH_ATOM moved = arcs.atoms[i];
      moved.ConvMatrix(matrices[k]);
      for (double f : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const TH_XPOINT want = ConvPoint(matrices[k], ArcPointAt(arcs.atoms[i], f));
        const TH_XPOINT got = ArcPointAt(moved, f);
        EXPECT_NEAR(got.X, want.X, 1e-9) << "matrix " << k << " arc " << i << " fraction " << f;
        EXPECT_NEAR(got.Y, want.Y, 1e-9) << "matrix " << k << " arc " << i << " fraction " << f;
      }
    }
  }
}

TEST_F(Atom, ConvMatrixMovesPointsAndCentre) {
  TH_XFORM m;
  MatrixRotate(m, PI / 2);
  TH_ATOM a = Arc(1, 0, 0, 1, 0, 0, 1, false);
  a.ConvMatrix(m);
  EXPECT_PT(a.pt1, 0, 1);
  EXPECT_PT(a.pt2, -1, 0);
  EXPECT_PT(a.pt_ori1, 0, 0);
  EXPECT_EQ(a.radius1, 1);
  EXPECT_FALSE(a.clockwise);

  TH_XFORM t;
  MatrixMove(t, 5, 0);
  TH_ATOM l = Line(0, 0, 1, 0);
  l.pt_ori1 = P(2, 2);
  l.ConvMatrix(t);
  EXPECT_PT(l.pt1, 5, 0);
  EXPECT_PT(l.pt_ori1, 2, 2);  // lines keep their (meaningless) centre
  TH_ATOM h = Line(0, 0, 1, 0, SHAPE_TANGENT_HALF);
  h.pt_ori1 = P(2, 2);
  h.ConvMatrix(t);
  EXPECT_PT(h.pt_ori1, 7, 2);
}


}  // namespace
