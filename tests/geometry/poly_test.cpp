#include <random>

#include "alloc_fail.h"
#include "base/captions.h"
#include "base/errors.h"
#include "base/livecount.h"
#include "geo_test_util.h"
#include "geometry/chainpool.h"
#include "geometry/poly.h"

namespace {

class Poly : public GeoTest {};

using Pts = std::vector<std::pair<double, double>>;

TEST_F(Poly, BuildersFillKindPointsAndLayer) {
  TH_1Poly p;
  p.AddDirectLine("", 1, 2, 3, 4);
  p.AddDirectLine("CUT", 0, 0, 1, 0);
  // The arc is given by centre, radius and two angles in radians; its ends follow from them: angle
  // 0 at radius 1 gives (1,0), PI / 2 gives (0,1). An increasing angle means counter-clockwise.
  p.AddArc("L", 0, 0, 1, 0, PI / 2);
  ASSERT_EQ(p.length(), 3);
  EXPECT_EQ(p[0].line_type, SHAPE_LINE);
  EXPECT_EQ(p[0].layer, "0");
  EXPECT_EQ(p[1].layer, "CUT");
  EXPECT_EQ(p[2].line_type, SHAPE_ARC);
  EXPECT_EQ(p[2].layer, "L");
  EXPECT_PT(p[2].pt1, 1, 0);
  EXPECT_PT(p[2].pt2, 0, 1);
  EXPECT_FALSE(p[2].clockwise);
  EXPECT_EQ(p[2].radius1, 1);
}

// The bulge is the tangent of a quarter of the sweep, positive for counter-clockwise. For tan(PI /
// 8) the sweep is PI / 2, so a chord of 2 has radius 2 / (2 sin(PI / 4)) = sqrt(2) and its centre
// lies 1 from the chord. Past a half circle the centre changes sides, which is why tan(3 PI / 8)
// and -tan(PI / 8) share the centre (1,-1) but differ in direction.
TEST_F(Poly, BulgeArcs) {
  struct Case {
    double x1, y1, x2, y2, bulge;
    double cx, cy, r;
    bool cw;
  } cases[] = {
      {0, 0, 2, 0, 1, 1, 0, 1, false},                                 // half circle, counter-clockwise
      {0, 0, 2, 0, -1, 1, 0, 1, true},                                 // half circle, clockwise
      {0, 0, 2, 0, std::tan(PI / 8), 1, 1, std::sqrt(2.0), false},     // quarter, centre left of the chord
      {0, 0, 2, 0, -std::tan(PI / 8), 1, -1, std::sqrt(2.0), true},    // quarter, centre right of the chord
      {0, 0, 2, 0, std::tan(3 * PI / 8), 1, -1, std::sqrt(2.0), false},   // three quarters
      {0, 0, 2, 0, -std::tan(3 * PI / 8), 1, 1, std::sqrt(2.0), true},
      {0, 0, 0, 2, std::tan(PI / 8), -1, 1, std::sqrt(2.0), false},    // chord upwards
      {2, 2, 0, 0, std::tan(PI / 8), 2, 0, 2, false},     // chord downwards to the left
  };
  for (const Case& c : cases) {
    TH_1Poly p;
    p.add_bugle_arc("", c.x1, c.y1, c.x2, c.y2, c.bulge);
    ASSERT_EQ(p.length(), 1);
    const TH_ATOM& a = p[0];
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2 << " bulge " << c.bulge);
    EXPECT_EQ(a.line_type, SHAPE_ARC);
    EXPECT_EQ(a.layer, "0");
    EXPECT_PT(a.pt1, c.x1, c.y1);
    EXPECT_PT(a.pt2, c.x2, c.y2);
    EXPECT_PT(a.pt_ori1, c.cx, c.cy);
    EXPECT_NEAR(a.radius1, c.r, 1e-9);
    EXPECT_EQ(a.clockwise, c.cw);
  }
}

TEST_F(Poly, SquareOrientationAndReverse) {
  TH_1Poly sq = PolygonOf({P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
  EXPECT_TRUE(sq.IsClosed(ctx.tol));
  EXPECT_TRUE(sq.IsClosewise(ctx.tol));
  sq.Reverse();
  EXPECT_EQ(Starts(sq), (Pts{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_PT(sq[0].pt2, 0, 1);
  EXPECT_TRUE(sq.IsClosed(ctx.tol));
  EXPECT_FALSE(sq.IsClosewise(ctx.tol));
  sq.ConvertToClosewise(ctx.tol);
  EXPECT_EQ(Starts(sq), (Pts{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  sq.ConvertToClosewise(ctx.tol);  // already closewise: unchanged
  EXPECT_EQ(Starts(sq), (Pts{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  sq.ConvertToAntiClosewise(ctx.tol);
  EXPECT_FALSE(sq.IsClosewise(ctx.tol));
}

TEST_F(Poly, OrientationTable) {
  struct Case {
    const char* name;
    TH_1Poly poly;
    bool closewise;
  } cases[] = {
      {"triangle", PolygonOf({P(0, 0), P(2, -1), P(2, 1)}), true},
      {"triangle reversed", PolygonOf({P(0, 0), P(2, 1), P(2, -1)}), false},
      // V on a vertical run; leaving downwards means counter-clockwise.
      {"split left side, down", PolygonOf({P(0, 1), P(0, 0), P(2, 0), P(2, 2), P(0, 2)}), true},
      {"split left side, up", PolygonOf({P(0, 1), P(0, 2), P(2, 2), P(2, 0), P(0, 0)}), false},
      // V is the end of the first element; the contour leaves it with a later element.
      {"leftmost in the middle", PolygonOf({P(5, 0), P(5, 5), P(0, 3), P(1, 1)}), true},
      {"concave", PolygonOf({P(0, 0), P(4, 0), P(4, 4), P(2, 1), P(0, 4)}), true},
      {"concave reversed", PolygonOf({P(0, 4), P(2, 1), P(4, 4), P(4, 0), P(0, 0)}), false},
      // The contour turns straight back at its leftmost point (as the tangent
      // pieces of an arc that leaves a line back the way it came): the turn
      // there says nothing, the enclosed area does.
      {"turning back at the leftmost point", PolygonOf({P(0, 10), P(-5, 5), P(-2.5, 7.5), P(10, 0), P(20, 10)}), true},
      {"turning back, reversed", PolygonOf({P(20, 10), P(10, 0), P(-2.5, 7.5), P(-5, 5), P(0, 10)}), false},
  };
  for (Case& c : cases) {
    ASSERT_TRUE(c.poly.IsClosed(ctx.tol)) << c.name;
    EXPECT_EQ(c.poly.IsClosewise(ctx.tol), c.closewise) << c.name;
  }
}

TEST_F(Poly, ClosureIsTestedWithinTheTolerance) {
  TH_1Poly sq = PolygonOf({P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
  sq[3].pt2 = P(0.004, 0);  // within sqrt(20) Tol of (0,0)
  EXPECT_TRUE(sq.IsClosed(ctx.tol));
  sq[3].pt2 = P(0.0045, 0);
  EXPECT_FALSE(sq.IsClosed(ctx.tol));
  EXPECT_TRUE(TH_1Poly().IsClosed(ctx.tol));
  EXPECT_TRUE(TH_1Poly().IsClosewise(ctx.tol));
}

TEST_F(Poly, OrientationOfAnOpenContourRaisesARangeError) {
  TH_1Poly open;
  open.AddDirectLine("", 0, 0, 1, 0);
  open.AddDirectLine("", 1, 0, 1, 1);
  try {
    (void)open.IsClosewise(ctx.tol);
    FAIL() << "no exception";
  } catch (const ERangeError& e) {
    EXPECT_STREQ(e.what(), "DXF file is not a closed curve");
  }
  EXPECT_EQ(open.length(), 2);
  EXPECT_THROW(open.ConvertToClosewise(ctx.tol), ERangeError);
  EXPECT_PT(open[0].pt1, 0, 0);
}

TEST_F(Poly, OrientationOfASingleClosedElementIsClosewise) {
  TH_1Poly dot;
  dot.AddDirectLine("", 3, 3, 3, 3);
  ASSERT_TRUE(dot.IsClosed(ctx.tol));
  EXPECT_TRUE(dot.IsClosewise(ctx.tol));
  dot.ConvertToClosewise(ctx.tol);
  EXPECT_PT(dot[0].pt1, 3, 3);
}

TEST_F(Poly, ReverseOddAndSingle) {
  TH_1Poly tri = PolygonOf({P(0, 0), P(2, 0), P(1, 1)});
  tri[1].line_type = SHAPE_TANGENT;
  tri[1].clockwise = true;
  tri.Reverse();
  EXPECT_EQ(Starts(tri), (Pts{{0, 0}, {1, 1}, {2, 0}}));
  EXPECT_FALSE(tri[1].clockwise);  // the middle element is reversed in place
  TH_1Poly one;
  one.AddDirectLine("", 0, 0, 5, 0);
  one.Reverse();
  EXPECT_PT(one[0].pt1, 5, 0);
}

TEST_F(Poly, CheckCodeBlockMirrorAndTransform) {
  TH_1Poly l;
  l.AddDirectLine("", 1, 2, 3, 4);
  EXPECT_EQ(l.GetJiaoYanCode(), 280);  // 7 + 38 + 87 + 148
  EXPECT_EQ(TH_1Poly().GetJiaoYanCode(), 0);

  const TH_XRect e = TH_1Poly().GetBlock();
  EXPECT_EQ(e.Left, 9999999999999.0);
  EXPECT_EQ(e.Top, 9999999999999.0);
  EXPECT_EQ(e.Right, -9999999999999.0);
  EXPECT_EQ(e.Bottom, -9999999999999.0);

  TH_1Poly sq = PolygonOf({P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
  sq.AddArc("", 5, 5, 2, 0, PI / 2);  // its box is its whole circle
  const TH_XRect b = sq.GetBlock();
  EXPECT_EQ(b.Left, 0);
  EXPECT_EQ(b.Top, 0);
  EXPECT_EQ(b.Right, 7);
  EXPECT_EQ(b.Bottom, 7);

  TH_1Poly m = PolygonOf({P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
  m.FillPoint = P(0.25, 0.5);
  m.MirrorY(0);
  EXPECT_TRUE(m.IsClosed(ctx.tol));
  EXPECT_TRUE(m.IsClosewise(ctx.tol));
  const TH_XRect mb = m.GetBlock();
  EXPECT_EQ(mb.Left, -1);
  EXPECT_EQ(mb.Right, 0);
  EXPECT_PT(m.FillPoint, -0.25, 0.5);

  TH_XFORM t;
  MatrixMove(t, 10, 20);
  m.ConvMatrix(t);
  EXPECT_PT(m.FillPoint, 9.75, 20.5);
  EXPECT_EQ(m.GetBlock().Left, 9);
}

TEST_F(Poly, CopyAppendDeleteAndCounters) {
  const int atoms_before = LiveCount(LiveClass::Atom);
  const int polys_before = LiveCount(LiveClass::Poly);
  {
    TH_1Poly a = PolygonOf({P(0, 0), P(1, 0), P(1, 1)});
    a.area = 7;
    a.FillPoint = P(1, 2);
    TH_1Poly b;
    b.AddDirectLine("", 9, 9, 8, 8);
    b.Copy(a);
    EXPECT_EQ(b.length(), 3);
    EXPECT_EQ(b.area, 7);
    EXPECT_PT(b.FillPoint, 1, 2);
    b.AppendPoly(b);
    EXPECT_EQ(b.length(), 6);
    b.DeleteAt(0);
    EXPECT_EQ(Starts(b)[0], (std::pair<double, double>{1, 0}));
    EXPECT_EQ(LiveCount(LiveClass::Poly), polys_before + 2);
    EXPECT_EQ(LiveCount(LiveClass::Atom), atoms_before + 8);
    b.RemoveAll();
    EXPECT_EQ(b.area, 0);
    EXPECT_EQ(b.length(), 0);
  }
  EXPECT_EQ(LiveCount(LiveClass::Atom), atoms_before);
  EXPECT_EQ(LiveCount(LiveClass::Poly), polys_before);
}

// The failure reaches the caller (a contour silently short of an element
// would be cut wrong); the contour is as it was.
TEST_F(Poly, ExhaustedStorageLeavesTheContourUnchanged) {
  TH_1Poly p = PolygonOf({P(0, 0), P(1, 0), P(1, 1)});
  p.atoms.shrink_to_fit();  // the next element needs new storage
  alloc_fail::FailAfter(0);
  EXPECT_THROW(p.AddDirectLine("", 5, 5, 6, 6), std::bad_alloc);
  EXPECT_FALSE(alloc_fail::Cancel());
  EXPECT_EQ(p.length(), 3);
  p.AddDirectLine("", 5, 5, 6, 6);
  EXPECT_EQ(p.length(), 4);
}

// ---- chaining ------------------------------------------------------------

TH_1Poly Pool(std::initializer_list<TH_ATOM> atoms) {
  TH_1Poly p;
  for (const TH_ATOM& a : atoms) p.AddLine(a);
  return p;
}

TEST_F(Poly, FindOneClosedChainsFromTheLeftmostPoint) {
  for (bool cw : {true, false}) {
    TH_1Poly pool = Pool({Line(1, 0, 1, 1), Line(0, 0, 1, 0), Line(0, 1, 0, 0), Line(1, 1, 0, 1)});
    TH_1Poly k;
    EXPECT_TRUE(pool.FindOneClosed(k, cw, ctx.tol, &ctx.log));
    EXPECT_EQ(pool.length(), 0);
    if (cw) {
      EXPECT_EQ(Starts(k), (Pts{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    } else {
      EXPECT_EQ(Starts(k), (Pts{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    }
    EXPECT_TRUE(ctx.log.Text().empty());
  }
}

TEST_F(Poly, FindOneClosedTurnsReversedElements) {
  TH_1Poly pool = Pool({Line(1, 0, 1, 1), Line(0, 0, 1, 0), Line(0, 1, 0, 0), Line(0, 1, 1, 1)});
  TH_1Poly k;
  EXPECT_TRUE(pool.FindOneClosed(k, true, ctx.tol, &ctx.log));
  EXPECT_EQ(Starts(k), (Pts{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_PT(k[2].pt2, 0, 1);
}

TEST_F(Poly, FindOneClosedSnapsChainedEndsExactly) {
  TH_1Poly pool = Pool({Line(0, 0, 1, 0), Line(1.002, 0.001, 1, 1), Line(1, 1.003, 0, 1), Line(0.001, 1, 0.002, 0)});
  TH_1Poly k;
  EXPECT_TRUE(pool.FindOneClosed(k, true, ctx.tol, &ctx.log));
  for (int i = 0; i + 1 < k.length(); ++i) {
    EXPECT_EQ(k[i].pt2.X, k[i + 1].pt1.X);
    EXPECT_EQ(k[i].pt2.Y, k[i + 1].pt1.Y);
  }
  // Last to first only within the tolerance.
  EXPECT_PT(k[3].pt2, 0.002, 0);
}

TEST_F(Poly, FindOneClosedDiscardsOpenChainsWithOneMessageEach) {
  TH_1Poly pool = Pool({Line(0, 0, 1, 0), Line(1, 0, 1, 1), Line(1, 1, 0, 1), Line(0, 1, 0, 0), Line(5, 5, 6, 6)});
  TH_1Poly k;
  EXPECT_TRUE(pool.FindOneClosed(k, true, ctx.tol, &ctx.log));
  EXPECT_EQ(k.length(), 4);
  EXPECT_EQ(pool.length(), 1);
  EXPECT_FALSE(pool.FindOneClosed(k, true, ctx.tol, &ctx.log));
  EXPECT_EQ(k.length(), 0);
  EXPECT_EQ(pool.length(), 0);
  EXPECT_EQ(ctx.log.Text(), "\r\nDXF file is not a closed curve");

  // Two open chains before a closed one: two messages, then the closed one.
  ctx.log.Clear();
  TH_1Poly mixed = Pool({Line(-9, 0, -8, 0), Line(-5, 0, -4, 1), Line(-4, 1, -3, 0), Line(0, 0, 1, 0),
                         Line(1, 0, 0, 1), Line(0, 1, 0, 0)});
  EXPECT_TRUE(mixed.FindOneClosed(k, true, ctx.tol, &ctx.log));
  EXPECT_EQ(k.length(), 3);
  EXPECT_EQ(ErrorLines(ctx.log), 2);
  EXPECT_EQ(mixed.length(), 0);
}

TEST_F(Poly, FindOneClosedWithTouchingSquares) {
  const TH_ATOM a1 = Line(0, 0, 1, 0), a2 = Line(1, 0, 1, 1), a3 = Line(1, 1, 0, 1), a4 = Line(0, 1, 0, 0);
  const TH_ATOM b1 = Line(1, 1, 2, 1), b2 = Line(2, 1, 2, 2), b3 = Line(2, 2, 1, 2), b4 = Line(1, 2, 1, 1);
  TH_1Poly k;
  // At (1,1) the earlier B1 wins over A3: one contour of all eight.
  TH_1Poly one = Pool({a1, a2, b1, b2, b3, b4, a3, a4});
  EXPECT_TRUE(one.FindOneClosed(k, true, ctx.tol, &ctx.log));
  EXPECT_EQ(k.length(), 8);
  EXPECT_EQ(one.length(), 0);
  EXPECT_EQ(Starts(k), (Pts{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}));

  TH_1Poly two = Pool({a1, a2, a3, a4, b1, b2, b3, b4});
  EXPECT_TRUE(two.FindOneClosed(k, true, ctx.tol, &ctx.log));
  EXPECT_EQ(Starts(k), (Pts{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(two.length(), 4);
  EXPECT_TRUE(two.FindOneClosed(k, true, ctx.tol, &ctx.log));
  EXPECT_EQ(Starts(k), (Pts{{1, 1}, {2, 1}, {2, 2}, {1, 2}}));
  EXPECT_FALSE(two.FindOneClosed(k, true, ctx.tol, &ctx.log));
  EXPECT_TRUE(ctx.log.Text().empty());
}

TEST_F(Poly, FindOneClosedStartsOnlyFromStraightElements) {
  // Two arcs bulge to the left of every straight element; the chain still
  // starts at the leftmost point of the lines, (0,0).
  TH_ATOM a1 = Line(0, 2, -1, 1, SHAPE_ARC), a2 = Line(-1, 1, 0, 0, SHAPE_ARC);
  for (TH_ATOM* a : {&a1, &a2}) {
    a->pt_ori1 = P(0, 1);
    a->radius1 = 1;
  }
  TH_1Poly pool = Pool({Line(2, 0, 2, 2), a2, Line(0, 0, 2, 0), Line(2, 2, 0, 2), a1});
  TH_1Poly k;
  EXPECT_TRUE(pool.FindOneClosed(k, true, ctx.tol, &ctx.log));
  EXPECT_EQ(Starts(k), (Pts{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {-1, 1}}));
  EXPECT_EQ(k[3].line_type, SHAPE_ARC);

  // A pool without any straight element cannot start a chain: it is dropped
  // with one message instead of being offered again and again.
  TH_1Poly arcs = Pool({a1, a2});
  EXPECT_FALSE(arcs.FindOneClosed(k, true, ctx.tol, &ctx.log));
  EXPECT_EQ(arcs.length(), 0);
  EXPECT_EQ(ErrorLines(ctx.log), 1);
}

// The chaining exactly as its steps read, deleting every chained element at once.
bool ReferenceFindOneClosed(TH_1Poly& pool, TH_1Poly& out, bool cw, double tol, TMessages& log) {
  out.RemoveAll();
  for (;;) {
    if (pool.length() == 0) return false;
    TH_XPOINT s{BIG_NUMBER, BIG_NUMBER};
    bool found = false;
    for (const TH_ATOM& a : pool.atoms) {
      if (a.line_type != SHAPE_LINE && a.line_type != SHAPE_TANGENT && a.line_type != SHAPE_TANGENT_HALF) continue;
      if (a.pt1.X < s.X) s = a.pt1, found = true;
      if (a.pt2.X < s.X) s = a.pt2, found = true;
    }
    if (!found) {
      pool.RemoveAll();
      log.Append(ModelCaptions().MSG_DXF_ERROR_NO_CLOSED);
      return false;
    }
    TH_XPOINT cur = s;
    int index = 0;
    while (pool.length() > 0) {
      TH_ATOM& e = pool[index];
      if (IsSamePoint(e.pt1, cur, tol)) {
        e.pt1 = cur;
        cur = e.pt2;
        out.AddLine(e);
        pool.DeleteAt(index);
        index = 0;
        continue;
      }
      if (IsSamePoint(e.pt2, cur, tol)) {
        e.pt2 = cur;
        e.ReversePt12();
        cur = e.pt2;
        out.AddLine(e);
        pool.DeleteAt(index);
        index = 0;
        continue;
      }
      if (++index >= pool.length()) break;
    }
    if (out.IsClosed(tol)) {
      if (cw) out.ConvertToClosewise(tol);
      else out.ConvertToAntiClosewise(tol);
      return true;
    }
    log.Append(ModelCaptions().MSG_DXF_ERROR_NO_CLOSED);
    out.RemoveAll();
  }
}

bool SameAtoms(const TH_1Poly& a, const TH_1Poly& b) {
  if (a.length() != b.length()) return false;
  for (int i = 0; i < a.length(); ++i) {
    const TH_ATOM& x = a[i];
    const TH_ATOM& y = b[i];
    // Coordinates are compared exactly, without a tolerance, so a difference in snapping shows up
    // too. The distance serves as a label that helps tell apart elements with the same ends.
    if (x.line_type != y.line_type || x.pt1.X != y.pt1.X || x.pt1.Y != y.pt1.Y || x.pt2.X != y.pt2.X ||
        x.pt2.Y != y.pt2.Y || x.clockwise != y.clockwise || x.distance != y.distance)
      return false;
  }
  return true;
}

// Polygons on a coarse grid (so they touch and share corners), in random
// order, some elements reversed, ends jittered around the coincidence
// distance, with stray lines, zero-length lines, tangent pieces and arcs.
TH_1Poly RandomPool(std::mt19937& rng, int polygons, double offset = 0, double jitter_size = 0.0025) {
  std::uniform_int_distribution<int> sides(3, 6), coin(0, 9);
  std::uniform_int_distribution<int> grid_int(0, 6);
  auto grid = [&](std::mt19937& r) { return offset + grid_int(r); };
  // Two ends at one corner that both had X moved can lie 0.005 apart, beyond the 0.00447 at which
  // points coincide for a tolerance of 0.001. One moved in X and the other in Y are at most about
  // 0.0036 apart and still join. The pools thus hold both joints that fit and joints that just
  // miss.
  std::uniform_real_distribution<double> jitter(-jitter_size, jitter_size);
  std::vector<TH_ATOM> atoms;
  for (int p = 0; p < polygons; ++p) {
    const int n = sides(rng);
    std::vector<TH_XPOINT> v;
    // Neighbouring corners may fall on the same grid point, which is where the zero-length lines
    // come from.
    for (int i = 0; i < n; ++i) v.push_back(P(grid(rng), grid(rng)));
    for (int i = 0; i < n; ++i) {
      TH_ATOM a = Line(v[i].X, v[i].Y, v[(i + 1) % n].X, v[(i + 1) % n].Y);
      const int c = coin(rng);
      if (c == 0) a.line_type = SHAPE_TANGENT;
      if (c == 1) a.line_type = SHAPE_TANGENT_HALF;
      if (c == 2) a.line_type = SHAPE_ARC;
      if (coin(rng) < 3) a.ReversePt12();
      if (coin(rng) < 3) a.pt1.X += jitter(rng), a.pt2.Y += jitter(rng);
      a.distance = coin(rng);
      atoms.push_back(a);
    }
  }
  for (int i = 0; i < polygons / 2; ++i) atoms.push_back(Line(grid(rng), grid(rng), grid(rng), grid(rng)));
  std::shuffle(atoms.begin(), atoms.end(), rng);
  TH_1Poly pool;
  for (const TH_ATOM& a : atoms) pool.AddLine(a);
  return pool;
}

TEST_F(Poly, FindOneClosedMatchesTheStepByStepChaining) {
  std::mt19937 rng(20240607);
  for (int round = 0; round < 400; ++round) {
    // The last rounds: far from the origin with a finer tolerance.
    const bool far = round >= 300;
    ctx.tol = far ? 0.00001 : 0.001;
    const TH_1Poly start = far ? RandomPool(rng, 1 + round % 12, -3e8, 0.00003) : RandomPool(rng, 1 + round % 12);
    const bool cw = round % 2 == 0;
    SCOPED_TRACE(round);

    // Repeated FindOneClosed on the pool, against the reference.
    TH_1Poly ref_pool, pool, ref_k, k;
    ref_pool.Copy(start);
    pool.Copy(start);
    std::vector<bool> ref_results;
    std::vector<TH_1Poly> ref_contours;
    ctx.log.Clear();
    while (ref_pool.length() > 0) {
      ref_results.push_back(ReferenceFindOneClosed(ref_pool, ref_k, cw, ctx.tol, ctx.log));
      ref_contours.push_back(ref_k);
    }
    const std::string ref_errors = ctx.log.Take();

    // The same through TH_1Poly::FindOneClosed, checking the pool after every call.
    TH_1Poly check_pool;
    check_pool.Copy(start);
    size_t call = 0;
    while (pool.length() > 0) {
      ASSERT_LT(call, ref_results.size());
      EXPECT_EQ(pool.FindOneClosed(k, cw, ctx.tol, &ctx.log), ref_results[call]);
      EXPECT_TRUE(SameAtoms(k, ref_contours[call]));
      ReferenceFindOneClosed(check_pool, ref_k, cw, ctx.tol, ctx.log);
      EXPECT_TRUE(SameAtoms(pool, check_pool));
      ++call;
    }
    EXPECT_EQ(call, ref_results.size());
    ctx.log.Clear();

    // And through one index serving all calls.
    TH_1Poly shared;
    shared.Copy(start);
    TH_ChainPool chains(shared, ctx.tol, &ctx.log);
    call = 0;
    while (chains.Remaining() > 0) {
      ASSERT_LT(call, ref_results.size());
      EXPECT_EQ(chains.FindOneClosed(k, cw), ref_results[call]);
      EXPECT_TRUE(SameAtoms(k, ref_contours[call]));
      ++call;
    }
    chains.Compact();
    EXPECT_EQ(shared.length(), 0);
    EXPECT_EQ(ctx.log.Take(), ref_errors);
  }
}

TEST_F(Poly, ChainPoolClosesAtItsOwnTolerance) {
  // Two squares whose second one has a gap of 0.003: closed at tolerance
  // 0.001, open at 0.0005, whatever tolerance another pool works at.
  const TH_1Poly start = Pool({Line(0, 0, 1, 0), Line(1, 0, 1, 1), Line(1, 1, 0, 1), Line(0, 1, 0, 0),
                               Line(5, 0, 6, 0), Line(6, 0, 6, 1), Line(6, 1, 5, 1), Line(5, 1, 5.003, 0)});
  struct Case {
    double tol;
    bool second_closes;
  };
  // Points coincide within sqrt(20) times the tolerance: about 0.0045 for 0.001, which covers the
  // gap of 0.003, but about 0.0022 for 0.0005, which does not. The global tolerance is the same in
  // both cases, so the pool's own value must decide, both for joining and for the final closure
  // test.
  for (const Case& c : {Case{0.001, true}, Case{0.0005, false}}) {
    SCOPED_TRACE(c.tol);
    TH_1Poly pool(start);
    TMessages messages;
    TH_ChainPool chains(pool, c.tol, &messages);
    TH_1Poly k;
    EXPECT_TRUE(chains.FindOneClosed(k, true));
    EXPECT_EQ(chains.FindOneClosed(k, true), c.second_closes);
    // The pool reports to the list it was given, and only the open chain leaves a message there.
    EXPECT_EQ(messages.Empty(), c.second_closes);
  }
}

}  // namespace
