#include <algorithm>

#include "base/dxfout.h"
#include "base/livecount.h"
#include "geo_test_util.h"
#include "geometry/atom.h"
#include "support/recording_canvas.h"

namespace {

class Atom : public GeoTest {
 protected:
  void TearDown() override {
    b_keep_dxf_layer = true;
    GeoTest::TearDown();
  }
};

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

  TDXFOut ccw(0, 0, 1, 1, 0, 0, 1, 1, 8, 3);
  Arc(1, 0, 0, 1, 0, 0, 1, false).Write_DXF(ccw, "x");
  EXPECT_TRUE(Has(ccw.StringList, {"40", "1.000", "50", "0.000", "51", "89.999"}));

  TDXFOut cw(0, 0, 1, 1, 0, 0, 1, 1, 8, 3);
  Arc(1, 0, 0, 1, 0, 0, 1, true).Write_DXF(cw, "x");  // the long way: written from its end
  EXPECT_TRUE(Has(cw.StringList, {"50", "90.000", "51", "-0.001"}));
}

TEST_F(Atom, WriteDxfOfPiecesOnlySetsTheLayer) {
  b_keep_dxf_layer = false;
  TDXFOut out(0, 0, 1, 1, 0, 0, 1, 1, 8, 3);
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
