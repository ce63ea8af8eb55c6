#include <algorithm>
#include <cmath>
#include <vector>

#include "base/dxfout.h"
#include "base/livecount.h"
#include "geo_test_util.h"
#include "geometry/atom.h"
#include "support/recording_canvas.h"

namespace {

class Atom : public GeoTest {};

TH_ATOM Arc(double x1, double y1, double x2, double y2, double cx, double cy, double r, bool cw) {
  TH_ATOM a = Line(x1, y1, x2, y2, SHAPE_ARC);
  a.pt_ori1 = P(cx, cy);
  a.radius1 = r;
  a.clockwise = cw;
  return a;
}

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


bool Has(const std::vector<std::string>& v, const std::vector<std::string>& seq) {
  return std::search(v.begin(), v.end(), seq.begin(), seq.end()) != v.end();
}

TEST_F(Atom, WriteDxfOfLinesAndArcs) {
  TDXFOut out(0, 0, 1, 1, 0, 0, 1, 1, 8, 3);
  TH_ATOM l = Line(1, 2, 3, 4);
  l.layer = "CUT";
  l.Write_DXF(out, "OTHER");
  EXPECT_EQ(out.LayerName, "CUT");
  EXPECT_TRUE(Has(out.StringList, {"LINE"}));
  EXPECT_TRUE(Has(out.StringList, {"10", "1.000", "20", "2.000"}));
  EXPECT_TRUE(Has(out.StringList, {"11", "3.000", "21", "4.000"}));

}

// An arc is written with its exact angles, counter-clockwise from the first
// to the second (a clockwise element from its end); a whole circle as a
// CIRCLE, since an ARC whose angles agree means nothing definite.
TEST_F(Atom, WriteDxfOfArcsKeepsTheirExactSweep) {
  struct Case {
    TH_ATOM arc;
    std::vector<std::string> written;
  };
  const double r = 500;  // large enough that a shortened end would open a gap
  const std::vector<Case> cases = {
      {Arc(1, 0, 0, 1, 0, 0, 1, false), {"ARC", "8", "x", "10", "0.000", "20", "0.000", "30", "0.000",
                                         "40", "1.000", "50", "0.000", "51", "90.000"}},
      {Arc(1, 0, 0, 1, 0, 0, 1, true), {"40", "1.000", "50", "90.000", "51", "0.000"}},
      {Arc(0, -r, 0, r, 0, 0, r, false), {"40", "500.000", "50", "270.000", "51", "90.000"}},  // across 0
      {Arc(-r, 0, 0, -r, 0, 0, r, false), {"50", "180.000", "51", "270.000"}},
      {Arc(3, 2, 3, 2, 2, 2, 1, false), {"CIRCLE", "8", "x", "10", "2.000", "20", "2.000", "30", "0.000",
                                         "40", "1.000"}},
      {Arc(3, 2, 3, 2, 2, 2, 1, true), {"CIRCLE", "8", "x", "10", "2.000", "20", "2.000"}},
      // A sweep of 0.0004 rad on a radius of 2000: ends 0.8 apart, an arc.
      {Arc(2000, 0, 2000 * std::cos(0.0004), 2000 * std::sin(0.0004), 0, 0, 2000, false),
       {"40", "2000.000", "50", "0.000", "51", "0.023"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    TDXFOut out(0, 0, 1, 1, 0, 0, 1, 1, 8, 3);
    out.bKeepElementLayers = false;
    cases[i].arc.Write_DXF(out, "x");
    EXPECT_TRUE(Has(out.StringList, cases[i].written)) << "case " << i;
    EXPECT_EQ(std::count(out.StringList.begin(), out.StringList.end(), "0"), 1) << "case " << i;
  }
}

TEST_F(Atom, WriteDxfOfPiecesOnlySetsTheLayer) {
  TDXFOut out(0, 0, 1, 1, 0, 0, 1, 1, 8, 3);
  out.bKeepElementLayers = false;
  TH_ATOM t = Line(0, 0, 1, 0, SHAPE_TANGENT);
  t.layer = "ARCS";
  t.Write_DXF(out, "NEST");
  EXPECT_EQ(out.LayerName, "NEST");  // the caller's layer when layers are not kept
  EXPECT_TRUE(out.StringList.empty());
  Line(0, 0, 1, 0, SHAPE_TANGENT_HALF).Write_DXF(out, "NEST");
  TH_ATOM().Write_DXF(out, "NEST");
  EXPECT_TRUE(out.StringList.empty());
}

TEST_F(Atom, OnPaintDrawsTruncatedScreenPointsAndTheLength) {
  RecordingCanvas c;
  TH_XFORM m;
  MatrixScale(m, 10);
  MatrixMove(m, 0.5, 0.5);
  Line(0, 0, 3, 4).OnPaint(c, m, false, 0, true, 255, TPenStyle::psDash);
  EXPECT_EQ(c.calls, (std::vector<std::string>{"PenColor 255", "PenStyle psDash", "MoveTo 0 0", "LineTo 30 40",
                                               "TextOut 15 20 5"}));
}

TEST_F(Atom, OnPaintMirrorsScreenYAndTruncatesTowardsZero) {
  RecordingCanvas c;
  TH_XFORM id;
  // Screen y = 2 * 10 - y: (-1.7, 3.2) -> (-1, 16), (2.5, 25.9) -> (2, -5).
  Line(-1.7, 3.2, 2.5, 25.9, SHAPE_TANGENT_HALF).OnPaint(c, id, true, 10, true, 0, TPenStyle::psSolid);
  const auto moves = c.Calls("MoveTo");
  const auto lines = c.Calls("LineTo");
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], "MoveTo -1 16");
  EXPECT_EQ(lines[0], "LineTo 2 -5");
  // Midpoint: trunc(-1.7 + 2.5) div 2 = 0, trunc(16.8 + -5.9) div 2 = 5; length in general form.
  EXPECT_EQ(c.Calls("TextOut")[0].substr(0, 12), "TextOut 0 5 ");

  // The length is the model length, in the general form.
  c.Clear();
  Line(0, 0, 0.25, 0).OnPaint(c, id, false, 0, true, 0, TPenStyle::psSolid);
  EXPECT_EQ(c.Calls("TextOut")[0], "TextOut 0 0 0.25");
  c.Clear();
  Line(0, 0, 1, 0).OnPaint(c, id, false, 0, false, 0, TPenStyle::psSolid);
  EXPECT_TRUE(c.Calls("TextOut").empty());
}

TEST_F(Atom, OnPaintOfArcsSetsThePenButDrawsNothing) {
  RecordingCanvas c;
  TH_XFORM id;
  Arc(1, 0, 0, 1, 0, 0, 1, false).OnPaint(c, id, false, 0, true, 7, TPenStyle::psDot);
  TH_ATOM().OnPaint(c, id, false, 0, true, 7, TPenStyle::psDot);
  EXPECT_EQ(c.calls, (std::vector<std::string>{"PenColor 7", "PenStyle psDot", "PenColor 7", "PenStyle psDot"}));
}

}  // namespace
