#include <cmath>

#include "geo_test_util.h"
#include "geometry/poly.h"

namespace {

class Kerf : public GeoTest {};

TH_ATOM ArcAtom(double x1, double y1, double x2, double y2, double cx, double cy, double r, bool cw) {
  TH_ATOM a = Arc(x1, y1, x2, y2, cx, cy, r, cw);
  a.layer = "ARCS";
  return a;
}

TH_XPOINT Polar(double r, double angle) { return P(r * std::cos(angle), r * std::sin(angle)); }

// Distance of c from the infinite line through a and b.
double LineDistance(const TH_XPOINT& a, const TH_XPOINT& b, const TH_XPOINT& c) {
  return std::fabs((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X)) / GetDistance(a, b);
}

TEST_F(Kerf, QuarterArcGivesThreePieces) {
  TH_1Poly chain;
  chain.ConvertArcToTangent(ArcAtom(10, 0, 0, 10, 0, 0, 10, false), PI / 2, ctx.tol);
  ASSERT_EQ(chain.length(), 3);
  const double rc = 10 / std::cos(PI / 8);
  EXPECT_NEAR(rc, 10.824, 0.001);
  EXPECT_EQ(chain[0].line_type, SHAPE_TANGENT_HALF);
  EXPECT_EQ(chain[1].line_type, SHAPE_TANGENT);
  EXPECT_EQ(chain[2].line_type, SHAPE_TANGENT_HALF);
  EXPECT_PT(chain[0].pt1, 10, 0);
  EXPECT_PT(chain[0].pt2, Polar(rc, PI / 8).X, Polar(rc, PI / 8).Y);
  EXPECT_PT(chain[1].pt2, Polar(rc, 3 * PI / 8).X, Polar(rc, 3 * PI / 8).Y);
  EXPECT_PT(chain[2].pt2, 0, 10);
  for (int i = 0; i < 3; ++i) {
    const TH_ATOM& p = chain[i];
    EXPECT_PT(p.pt_ori1, 0, 0);
    EXPECT_EQ(p.radius1, 10);
    EXPECT_FALSE(p.clockwise);
    EXPECT_EQ(p.layer, "ARCS");
    EXPECT_DOUBLE_EQ(p.distance, GetDistance(p.pt1, p.pt2));  // three pieces: none raised
    EXPECT_NEAR(LineDistance(p.pt1, p.pt2, P(0, 0)), 10, 1e-9);  // every piece touches the circle
  }
  EXPECT_NEAR(GetDistance(chain[1].pt1, P(0, 0)), rc, 1e-9);  // corners outside the circle
}

TEST_F(Kerf, ClockwiseArcIsFollowedBackwardsTheLongWay) {
  TH_1Poly chain;
  chain.ConvertArcToTangent(ArcAtom(10, 0, 0, 10, 0, 0, 10, true), PI / 2, ctx.tol);
  ASSERT_EQ(chain.length(), 5);  // sweep 3 pi / 2, n = 4
  EXPECT_PT(chain[0].pt1, 0, 10);
  EXPECT_PT(chain[4].pt2, 10, 0);
  const double step = 3 * PI / 8;
  const double rc = 10 / std::cos(step / 2);
  for (int k = 0; k < 4; ++k) {
    const TH_XPOINT c = Polar(rc, PI / 2 + step / 2 + k * step);
    EXPECT_PT(chain[k].pt2, c.X, c.Y);
    EXPECT_FALSE(chain[k].clockwise);
  }
  // Through (-10, 0) and (0, -10): the pieces around them pass outside.
  EXPECT_LT(chain.GetBlock().Left, -10);
  EXPECT_LT(chain.GetBlock().Top, -10);
  // Five pieces: pieces 1 and 3 are raised to the middle piece's length + 2 Tol.
  const double full = GetDistance(chain[2].pt1, chain[2].pt2);
  EXPECT_DOUBLE_EQ(chain[2].distance, full);
  EXPECT_DOUBLE_EQ(chain[1].distance, full + 0.002);
  EXPECT_DOUBLE_EQ(chain[3].distance, full + 0.002);
  EXPECT_DOUBLE_EQ(chain[0].distance, GetDistance(chain[0].pt1, chain[0].pt2));
}

TEST_F(Kerf, ArcWithCoincidingEndsIsAFullCircle) {
  const TH_ATOM circle = ArcAtom(5, 0, 5, 0, 0, 0, 5, false);
  struct Case {
    double angle;
    int pieces;
  } cases[] = {{PI / 2, 9}, {DISPLAY_TANGENT_ANGLE, 129}, {PI / 4 + 1e-12, 9}, {PI / 4, 17}};
  for (const Case& c : cases) {
    TH_1Poly chain;
    chain.ConvertArcToTangent(circle, c.angle, ctx.tol);
    ASSERT_EQ(chain.length(), c.pieces) << c.angle;
    EXPECT_PT(chain[0].pt1, 5, 0);
    EXPECT_PT(chain[c.pieces - 1].pt2, 5, 0);
    const double step = 2 * PI / (c.pieces - 1);
    EXPECT_NEAR(GetDistance(chain[0].pt2, P(0, 0)), 5 / std::cos(step / 2), 1e-9);
    // c = 9: pieces 1, 3 and 6 carry the middle length + 2 Tol.
    if (c.pieces == 9) {
      const double mid = GetDistance(chain[4].pt1, chain[4].pt2);
      EXPECT_DOUBLE_EQ(chain[1].distance, mid + 0.002);
      EXPECT_DOUBLE_EQ(chain[3].distance, mid + 0.002);
      EXPECT_DOUBLE_EQ(chain[6].distance, mid + 0.002);
      EXPECT_DOUBLE_EQ(chain[2].distance, mid);
    }
  }
}

TEST_F(Kerf, ConversionUsesTheAngleItIsGivenAndReplacesTheContour) {
  const double engine = ENGINE_TANGENT_ANGLE;
  TH_1Poly chain;
  chain.AddDirectLine("", 0, 0, 1, 1);
  chain.ConvertArcToTangent(ArcAtom(5, 0, 5, 0, 0, 0, 5, false), DISPLAY_TANGENT_ANGLE, ctx.tol);
  EXPECT_EQ(chain.length(), 129);
  EXPECT_EQ(ENGINE_TANGENT_ANGLE, engine);
  chain.ConvertArcToTangent(ArcAtom(5, 0, 5, 0, 0, 0, 5, false), ENGINE_TANGENT_ANGLE, ctx.tol);  // the engine's angle
  EXPECT_EQ(chain.length(), 9);
  // The arc may be an element of the contour being filled.
  chain.RemoveAll();
  chain.AddLine(ArcAtom(10, 0, 0, 10, 0, 0, 10, false));
  chain.ConvertArcToTangent(chain[0], PI / 2, ctx.tol);
  EXPECT_EQ(chain.length(), 3);
  EXPECT_PT(chain[2].pt2, 0, 10);
}

TEST_F(Kerf, SquareGrowsOrShrinks) {
  TH_1Poly grow = PolygonOf({P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
  EXPECT_DOUBLE_EQ(grow.EdgedPoly(true, 1, ctx.tol), 0.001);  // shortest element 12: the tolerance stays
  EXPECT_TRUE(StartsNear(grow, {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}));
  EXPECT_PT(grow[3].pt2, -1, -1);
  for (const TH_ATOM& a : grow.atoms) EXPECT_DOUBLE_EQ(a.distance, 12);

  TH_1Poly shrink = PolygonOf({P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
  EXPECT_DOUBLE_EQ(shrink.EdgedPoly(false, 1, ctx.tol), 0.0008);  // shortest element 8
  EXPECT_TRUE(StartsNear(shrink, {{1, 1}, {9, 1}, {9, 9}, {1, 9}}));
  EXPECT_TRUE(shrink.IsClosed(ctx.tol));

  // An anticlosewise contour does the opposite.
  TH_1Poly anti = PolygonOf({P(0, 0), P(0, 10), P(10, 10), P(10, 0)});
  anti.EdgedPoly(false, 1, ctx.tol);
  EXPECT_TRUE(StartsNear(anti, {{-1, -1}, {-1, 11}, {11, 11}, {11, -1}}));
}

TEST_F(Kerf, CollinearElementsKeepTheirJoint) {
  TH_1Poly p = PolygonOf({P(0, 0), P(5, 0), P(10, 0), P(10, 10), P(0, 10)});
  p.EdgedPoly(true, 1, ctx.tol);
  ASSERT_EQ(p.length(), 5);
  EXPECT_TRUE(StartsNear(p, {{-1, -1}, {5, -1}, {11, -1}, {11, 11}, {-1, 11}}));
}

TEST_F(Kerf, KindCentreAndRadiusAreKept) {
  TH_1Poly p = PolygonOf({P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
  p[1].line_type = SHAPE_TANGENT;
  p[1].pt_ori1 = P(3, 4);
  p[1].radius1 = 7;
  p[1].layer = "L";
  p.EdgedPoly(true, 2, ctx.tol);
  EXPECT_EQ(p[1].line_type, SHAPE_TANGENT);
  EXPECT_PT(p[1].pt_ori1, 3, 4);
  EXPECT_EQ(p[1].radius1, 7);
  EXPECT_EQ(p[1].layer, "L");
}

TEST_F(Kerf, WidthAtOrBelowToleranceOnlyMeasures) {
  for (double w : {0.0, 0.0005, 0.001}) {
    ctx.tol = 0.001;
    TH_1Poly p = PolygonOf({P(0, 0), P(10, 0), P(10, 0.5), P(0, 0.5)});
    p[0].distance = 99;
    EXPECT_DOUBLE_EQ(p.EdgedPoly(true, w, ctx.tol), 0.00005);  // the shortest element, 0.5, over 10000
    EXPECT_EQ(Starts(p), (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 0.5}, {0, 0.5}})) << w;  // exactly
    EXPECT_DOUBLE_EQ(p[0].distance, 10);
    EXPECT_DOUBLE_EQ(p[1].distance, 0.5);
    EXPECT_DOUBLE_EQ(ctx.tol, 0.001);  // returned, never set
  }
}

TEST_F(Kerf, EmptyContourChangesNothing) {
  ctx.tol = 0.002;
  TH_1Poly p;
  EXPECT_EQ(p.EdgedPoly(true, 5, ctx.tol), 0.002);
  EXPECT_EQ(p.length(), 0);
  EXPECT_EQ(ctx.tol, 0.002);
}

TEST_F(Kerf, ElementTurningStraightBackStaysNearTheContour) {
  // A zero-width spike up from the top side: (5,10) -> (5,15) -> (5,10).
  TH_1Poly p = PolygonOf({P(0, 0), P(10, 0), P(10, 10), P(5, 10), P(5, 15), P(5, 10), P(0, 10)});
  ASSERT_TRUE(p.IsClosewise(ctx.tol));
  const double needed = p.EdgedPoly(true, 1, ctx.tol);
  ASSERT_EQ(p.length(), 7);
  for (const TH_ATOM& a : p.atoms) {
    for (const TH_XPOINT& q : {a.pt1, a.pt2}) {
      EXPECT_TRUE(std::isfinite(q.X) && std::isfinite(q.Y));
      EXPECT_GE(q.X, -1 - 1e-9);
      EXPECT_LE(q.X, 11 + 1e-9);
      EXPECT_GE(q.Y, -1 - 1e-9);
      EXPECT_LE(q.Y, 16 + 1e-9);
    }
  }
  // The up-going element ends where the down-going one's offset starts.
  EXPECT_PT(p[3].pt2, 4, 15);
  EXPECT_PT(p[4].pt1, 4, 15);
  EXPECT_DOUBLE_EQ(needed, 0.0004);  // the spike's offset side, 4 long
}

TEST_F(Kerf, ZeroLengthElementNeitherBreaksTheOffsetNorZeroesTheTolerance) {
  TH_1Poly p = PolygonOf({P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
  TH_ATOM dot = Line(0, 0, 0, 0);
  p.atoms.insert(p.atoms.begin(), dot);  // a degenerate line at the first corner
  ASSERT_TRUE(p.IsClosed(ctx.tol));
  p.EdgedPoly(true, 1, ctx.tol);
  for (const TH_ATOM& a : p.atoms) {
    EXPECT_TRUE(std::isfinite(a.pt1.X) && std::isfinite(a.pt1.Y) && std::isfinite(a.pt2.X) && std::isfinite(a.pt2.Y));
  }
  EXPECT_TRUE(p.IsClosed(ctx.tol));
  EXPECT_GT(ctx.tol, 0);
  // The degenerate line is taken out: every corner is the plain mitre, the
  // one it lay at included (left where it was, it would keep the offset
  // contour running through the true corner).
  ASSERT_EQ(p.length(), 4);
  EXPECT_PT(p[0].pt1, -1, -1);
  EXPECT_PT(p[1].pt1, 11, -1);
  EXPECT_PT(p[2].pt1, 11, 11);
  EXPECT_PT(p[3].pt1, -1, 11);
}

// A tip sharper than the tolerance as an angle: the offset lines at it
// count as opposite and have no usable crossing. Grown, the outline still
// holds the tip blade_width beyond it (a square end), not only up to it.
TEST_F(Kerf, ATipSharperThanTheToleranceIsHeldWhenGrown) {
  // 10000 long along the diagonal, 1 wide at its base: the tip is 0.1 mrad.
  const double h = std::sqrt(0.5);
  TH_1Poly p = PolygonOf({P(0, 0), P(10000 * h, 10000 * h), P(h, -h)});
  ASSERT_FALSE(p.IsClosewise(ctx.tol));  // as a part's outline is chained
  p.EdgedPoly(false, 1, ctx.tol);
  EXPECT_TRUE(p.IsClosed(ctx.tol));
  double reach = -BIG_NUMBER;  // along the diagonal
  for (const TH_ATOM& a : p.atoms) reach = std::fmax(reach, (a.pt1.X + a.pt1.Y) * h);
  EXPECT_GE(reach, 10001 - 1e-6);
  EXPECT_LE(reach, 10001 + 1e-3);
}

// Grown, a convex outline's box is its own grown by the blade width on
// every side, whatever the tilt of its edges: here edges a fraction of a
// milliradian off the vertical, as a part's outline is chained.
TEST_F(Kerf, SteepEdgesAreGrownWhereTheyRun) {
  const TH_1Poly outlines[] = {
      PolygonOf({P(0, 21350), P(0, 100000), P(30, 0)}),             // a sliver 30 wide and 100 000 tall
      PolygonOf({P(0, 0), P(0.3, 1000), P(10.3, 1000), P(10, 0)}),  // a tall strip leaning 0.3 mrad
  };
  for (TH_1Poly p : outlines) {
    ASSERT_FALSE(p.IsClosewise(ctx.tol));
    const TH_XRect box = p.GetBlock();
    p.EdgedPolyBevelled(false, 0.25, ctx.tol);
    ASSERT_TRUE(p.IsClosed(ctx.tol));
    const TH_XRect grown = p.GetBlock();
    EXPECT_LE(grown.Left, box.Left - 0.25 + 1e-6);
    EXPECT_LE(grown.Top, box.Top - 0.25 + 1e-6);
    EXPECT_GE(grown.Right, box.Right + 0.25 - 1e-6);
    EXPECT_GE(grown.Bottom, box.Bottom + 0.25 - 1e-6);
  }
}

}  // namespace

// A sweep smaller than the tolerance (as an angle) is still an arc when its
// ends are apart: one flat piece, not the whole circle.
TEST_F(Kerf, AnArcOfTinySweepIsNotAWholeCircle) {
  const double s = 0.0004;  // ends 0.8 apart on a radius of 2000
  TH_1Poly chain;
  chain.ConvertArcToTangent(ArcAtom(2000, 0, 2000 * std::cos(s), 2000 * std::sin(s), 0, 0, 2000, false), PI / 2,
                            CHAIN_TOLERANCE);
  ASSERT_EQ(chain.length(), 1);
  EXPECT_PT(chain[0].pt1, 2000, 0);
  EXPECT_NEAR(chain[0].distance, 0.8, 1e-6);
}
