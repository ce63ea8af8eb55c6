#include <algorithm>
#include <array>
#include <cmath>

#include "alloc_fail.h"
#include "base/livecount.h"
#include "geo_test_util.h"
#include "geometry/poly.h"

namespace {

class Polys : public GeoTest {};

// Distance of c from the infinite line through a and b.
double LineDistance(const TH_XPOINT& a, const TH_XPOINT& b, const TH_XPOINT& c) {
  return std::fabs((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X)) / GetDistance(a, b);
}

// A raw drawing: the four lines of a 100 x 50 rectangle, in a jumbled order
// and direction, and a circle of radius 10 around (50, 25) as one arc whose
// ends coincide.
TH_1Polys RectangleWithHole() {
  TH_1Poly raw;
  raw.AddDirectLine("", 100, 0, 100, 50);
  raw.AddArc("HOLE", 50, 25, 10, 0, 2 * PI);
  raw.AddDirectLine("", 0, 0, 100, 0);
  raw.AddDirectLine("", 0, 50, 0, 0);
  raw.AddDirectLine("", 0, 50, 100, 50);
  raw[1].pt2 = raw[1].pt1;  // exactly coinciding ends
  TH_1Polys set;
  set.AddPoly(raw);
  return set;
}

TEST_F(Polys, RawPanelWithACircularHole) {
  TH_1Polys raw = RectangleWithHole();
  TH_1Polys real;
  double tol = DEFAULT_TOLERANCE;
  EXPECT_EQ(real.GenRealRawProfile(true, 2, raw, true, ENGINE_TANGENT_ANGLE, tol, &ctx.log), "");
  ASSERT_EQ(real.length(), 2);

  const TH_1Poly& outline = real[0];
  ASSERT_EQ(outline.length(), 4);
  EXPECT_TRUE(outline.IsClosed(ctx.tol));
  EXPECT_TRUE(outline.IsClosewise(ctx.tol));
  const TH_XRect b = real.GetBlock();
  EXPECT_NEAR(b.Left, -2, 1e-9);
  EXPECT_NEAR(b.Top, -2, 1e-9);
  EXPECT_NEAR(b.Right, 102, 1e-9);
  EXPECT_NEAR(b.Bottom, 52, 1e-9);

  const TH_1Poly& hole = real[1];
  ASSERT_EQ(hole.length(), 9);
  EXPECT_TRUE(hole.IsClosed(ctx.tol));
  EXPECT_FALSE(hole.IsClosewise(ctx.tol));
  for (const TH_ATOM& a : hole.atoms) {
    EXPECT_NE(a.line_type, SHAPE_ARC);
    EXPECT_EQ(a.layer, "HOLE");
    EXPECT_NEAR(LineDistance(a.pt1, a.pt2, P(50, 25)), 12, 1e-9);  // moved 2 away from the centre
    EXPECT_DOUBLE_EQ(a.distance, GetDistance(a.pt1, a.pt2));
  }
  // The raw lines got their lengths; the raw set is otherwise untouched.
  EXPECT_EQ(raw[0].length(), 5);
  EXPECT_DOUBLE_EQ(raw[0][0].distance, 50);
  EXPECT_DOUBLE_EQ(raw[0][2].distance, 100);
  EXPECT_EQ(raw[0][1].distance, 0);
  // The shortest element (a half piece of the hole) sets the tolerance needed.
  double shortest = BIG_NUMBER;
  for (const TH_1Poly& c : real.polys)
    for (const TH_ATOM& a : c.atoms) shortest = std::min(shortest, a.distance);
  EXPECT_LT(shortest, 10);
  EXPECT_DOUBLE_EQ(tol, shortest / 10000);
}

TEST_F(Polys, ProfileWithACircularHole) {
  TH_1Polys raw = RectangleWithHole();
  TH_1Polys real;
  real.GenRealRawProfile(false, 2, raw, true, ENGINE_TANGENT_ANGLE, ctx.StartTol(), &ctx.log);
  ASSERT_EQ(real.length(), 2);
  EXPECT_FALSE(real[0].IsClosewise(ctx.tol));
  EXPECT_TRUE(real[1].IsClosewise(ctx.tol));
  const TH_XRect b = real.GetBlock();
  EXPECT_NEAR(b.Left, -2, 1e-9);
  EXPECT_NEAR(b.Bottom, 52, 1e-9);
  // A part's hole is bounded by chords (inside the circle, so that the part
  // keeps all its material), each moved 2 away from the centre: the two half
  // pieces span PI/8, the seven others PI/4.
  ASSERT_EQ(real[1].length(), 9);
  for (int i = 0; i < 9; ++i) {
    const double span = real[1][i].line_type == SHAPE_TANGENT_HALF ? PI / 8 : PI / 4;
    EXPECT_NEAR(LineDistance(real[1][i].pt1, real[1][i].pt2, P(50, 25)), 10 * std::cos(span / 2) + 2, 1e-9) << i;
  }
}

TEST_F(Polys, OpenDrawingYieldsAnEmptySet) {
  TH_1Poly raw;
  raw.AddDirectLine("", 0, 0, 10, 0);
  raw.AddDirectLine("", 10, 0, 10, 10);
  raw.AddDirectLine("", 10, 10, 0, 10);
  raw.AddDirectLine("", 0, 10, 0, 0.005);  // gap above sqrt(20) Tol
  raw.AddDirectLine("", 20, 0, 30, 0);     // a stray line: a second open chain
  TH_1Polys set;
  set.AddPoly(raw);
  TH_1Polys real;
  EXPECT_EQ(real.GenRealRawProfile(true, 1, set, true, ENGINE_TANGENT_ANGLE, ctx.StartTol(), &ctx.log), "");
  EXPECT_EQ(real.length(), 0);
  EXPECT_EQ(ErrorLines(ctx.log), 2);
  EXPECT_EQ(ctx.log.Text(), "\r\nDXF file is not a closed curve\r\nDXF file is not a closed curve");
}

TEST_F(Polys, UnclosedFormForDrawingKeepsFileOrder) {
  TH_1Polys raw = RectangleWithHole();
  raw[0][3].pt2 = P(0, 0.5);  // would not even close
  TH_1Polys view;
  view.GenRealRawProfile(true, 2, raw, false, DISPLAY_TANGENT_ANGLE, ctx.StartTol(), &ctx.log);
  ASSERT_EQ(view.length(), 1);
  const TH_1Poly& pool = view[0];
  ASSERT_EQ(pool.length(), 4 + 129);
  EXPECT_EQ(pool[0].line_type, SHAPE_LINE);
  EXPECT_PT(pool[0].pt1, 100, 0);  // not offset, not reordered
  EXPECT_EQ(pool[1].line_type, SHAPE_TANGENT_HALF);
  EXPECT_EQ(pool[2].line_type, SHAPE_TANGENT);
  EXPECT_EQ(pool[129].line_type, SHAPE_TANGENT_HALF);
  EXPECT_EQ(pool[130].line_type, SHAPE_LINE);
  EXPECT_PT(pool[132].pt1, 0, 50);
  EXPECT_DOUBLE_EQ(ctx.tol, 0.001);
  EXPECT_TRUE(ctx.log.Text().empty());
  EXPECT_EQ(ENGINE_TANGENT_ANGLE, ENGINE_TANGENT_ANGLE);

  // With the engine's angle the circle is nine pieces.
  TH_1Polys engine;
  engine.GenRealRawProfile(true, 0, raw, false, ENGINE_TANGENT_ANGLE, ctx.StartTol(), &ctx.log);
  EXPECT_EQ(engine[0].length(), 4 + 9);
}

TEST_F(Polys, OnlyTheFirstRawContourIsRead) {
  TH_1Polys raw;
  raw.AddPoly(PolygonOf({P(0, 0), P(1, 0), P(1, 1), P(0, 1)}));
  raw.AddPoly(PolygonOf({P(5, 5), P(6, 5), P(6, 6)}));
  TH_1Polys real;
  real.GenRealRawProfile(true, 0, raw, true, ENGINE_TANGENT_ANGLE, ctx.StartTol(), &ctx.log);
  ASSERT_EQ(real.length(), 1);
  EXPECT_EQ(real[0].length(), 4);
  EXPECT_EQ(raw[1][0].distance, 0);

  TH_1Polys none;
  real.GenRealRawProfile(true, 0, none, true, ENGINE_TANGENT_ANGLE, ctx.StartTol(), &ctx.log);
  EXPECT_EQ(real.length(), 0);
}

TEST_F(Polys, SeparateShapesAreOrientedAsHoles) {
  // Two squares side by side; the one through the leftmost point is the outline.
  TH_1Poly raw = PolygonOf({P(20, 0), P(30, 0), P(30, 10), P(20, 10)});
  raw.AppendPoly(PolygonOf({P(0, 0), P(0, 10), P(10, 10), P(10, 0)}));
  TH_1Polys set;
  set.AddPoly(raw);
  TH_1Polys real;
  real.GenRealRawProfile(false, 1, set, true, ENGINE_TANGENT_ANGLE, ctx.StartTol(), &ctx.log);
  ASSERT_EQ(real.length(), 2);
  EXPECT_EQ(real.GetBlock().Left, -1);
  EXPECT_EQ(real.GetBlock().Right, 11);
  EXPECT_FALSE(real[0].IsClosewise(ctx.tol));
  EXPECT_TRUE(real[1].IsClosewise(ctx.tol));
  // Offset as a hole: it grows away from its own inside as well.
  EXPECT_EQ(real[1].GetBlock().Left, 19);
  EXPECT_EQ(real[1].GetBlock().Right, 31);
}

TEST_F(Polys, ShortElementsLowerTheTolerance) {
  TH_1Polys raw;
  raw.AddPoly(PolygonOf({P(0, 0), P(10, 0), P(10, 0.5), P(0, 0.5)}));
  TH_1Polys real;
  double tol = DEFAULT_TOLERANCE;
  real.GenRealRawProfile(true, 0, raw, true, ENGINE_TANGENT_ANGLE, tol, &ctx.log);
  EXPECT_DOUBLE_EQ(tol, 0.00005);
  // Returned to the caller, never set behind its back.
  EXPECT_EQ(ctx.tol, DEFAULT_TOLERANCE);
  real.GenRealRawProfile(true, 0, raw, true, ENGINE_TANGENT_ANGLE, ctx.StartTol(), &ctx.log);
  EXPECT_EQ(ctx.tol, DEFAULT_TOLERANCE);
}

// A drawing whose joints are 1e-3 apart closes at the start tolerance, and it
// must still close after a drawing with short elements has lowered the
// tolerance (as the kerf offset does while a run prepares its tables). Its
// orientation is decided at the same tolerance, so no range error either.
TEST_F(Polys, ChainingDoesNotDependOnWhatWasPreparedBefore) {
  TH_1Polys gapped;
  TH_1Poly raw;
  raw.AddDirectLine("", 0, 0, 100, 0);
  raw.AddDirectLine("", 100, 0.001, 100, 50);
  raw.AddDirectLine("", 100.001, 50, 0, 50);
  raw.AddDirectLine("", 0, 50.001, 0, 0.001);
  gapped.AddPoly(raw);
  TH_1Polys short_elements;
  short_elements.AddPoly(PolygonOf({P(0, 0), P(10, 0), P(10, 0.05), P(0, 0.05)}));

  for (const bool b_sheet : {true, false}) {
    double tol = DEFAULT_TOLERANCE;
    TH_1Polys first;
    first.GenRealRawProfile(b_sheet, 0, short_elements, true, ENGINE_TANGENT_ANGLE, tol, &ctx.log);
    ASSERT_LT(tol, DEFAULT_TOLERANCE);
    const double lowered = tol;
    TH_1Polys real;
    ASSERT_NO_THROW(real.GenRealRawProfile(b_sheet, 1, gapped, true, ENGINE_TANGENT_ANGLE, tol, &ctx.log));
    EXPECT_EQ(ctx.log.Take(), "");
    ASSERT_EQ(real.length(), 1);
    EXPECT_EQ(real[0].length(), 4);
    EXPECT_EQ(real[0].IsClosewise(ctx.tol), b_sheet);
    EXPECT_LE(tol, lowered);  // the offset may still lower it for the engine
    EXPECT_EQ(ctx.tol, DEFAULT_TOLERANCE);  // carried by the caller, never set
  }
}

TEST_F(Polys, BlockAndCheckCode) {
  const TH_XRect e = TH_1Polys().GetBlock();
  EXPECT_EQ(e.Left, 999999999.0);
  EXPECT_EQ(e.Top, 999999999.0);
  EXPECT_EQ(e.Right, -999999999.0);
  EXPECT_EQ(e.Bottom, -999999999.0);
  EXPECT_EQ(TH_1Polys().GetJiaoYanCode(), 0);

  TH_1Polys s;
  s.AddPoly(PolygonOf({P(0, 0), P(4, 0), P(4, 4), P(0, 4)}));
  s.AddPoly(PolygonOf({P(-10, 1), P(20, 1), P(2, 2)}));  // a "hole" is never part of the box
  EXPECT_EQ(s.GetBlock().Left, 0);
  EXPECT_EQ(s.GetBlock().Right, 4);
  EXPECT_DOUBLE_EQ(s.GetJiaoYanCode(), s[0].GetJiaoYanCode() + s[1].GetJiaoYanCode());

  const double before = s.GetJiaoYanCode();
  TH_XFORM m;
  MatrixMove(m, 1, 0);
  s.ConvMatrix(m);
  EXPECT_NE(s.GetJiaoYanCode(), before);
  EXPECT_EQ(s.GetBlock().Left, 1);
  s.MirrorY(0);
  EXPECT_EQ(s.GetBlock().Right, -1);
  EXPECT_TRUE(s[0].IsClosewise(ctx.tol));  // mirroring keeps the orientation
  s.Reverse();
  EXPECT_FALSE(s[0].IsClosewise(ctx.tol));
}

TEST_F(Polys, CopyOwnsDeepCopiesAndCounts) {
  const int before = LiveCount(LiveClass::Polys);
  const int polys_before = LiveCount(LiveClass::Poly);
  {
    TH_1Polys a;
    TH_1Poly sq = PolygonOf({P(0, 0), P(1, 0), P(1, 1)});
    a.AddPoly(sq);
    sq[0].pt1 = P(7, 7);  // the caller's contour stays its own
    EXPECT_PT(a[0][0].pt1, 0, 0);
    TH_1Polys b;
    b.AddPoly(sq);
    b.AddPoly(sq);
    b.Copy(a);
    EXPECT_EQ(b.length(), 1);
    a[0][0].pt1 = P(3, 3);
    EXPECT_PT(b[0][0].pt1, 0, 0);
    EXPECT_EQ(LiveCount(LiveClass::Polys), before + 2);
    EXPECT_EQ(LiveCount(LiveClass::Poly), polys_before + 3);
    b.RemoveAll();
    EXPECT_EQ(b.length(), 0);
  }
  EXPECT_EQ(LiveCount(LiveClass::Polys), before);
  EXPECT_EQ(LiveCount(LiveClass::Poly), polys_before);
}

TEST_F(Polys, ExhaustedStorageLeavesTheSetUnchanged) {
  TH_1Polys s;
  s.AddPoly(PolygonOf({P(0, 0), P(1, 0), P(1, 1)}));
  const TH_1Poly tri = PolygonOf({P(0, 0), P(2, 0), P(2, 2)});
  alloc_fail::FailAfter(0);
  EXPECT_THROW(s.AddPoly(tri), std::bad_alloc);
  EXPECT_FALSE(alloc_fail::Cancel());
  EXPECT_EQ(s.length(), 1);
}

// ---- contours moved into the region they enclose (edge margins, nested gaps) ----

// A raw panel drawing: a 40 x 20 rectangle with corners rounded at radius
// 3, and a 6 x 4 defect.
TH_1Polys RoundedPanel() {
  TH_1Poly raw;
  raw.AddDirectLine("", 3, 0, 37, 0);
  raw.AddArc("", 37, 3, 3, -PI / 2, 0);
  raw.AddDirectLine("", 40, 3, 40, 17);
  raw.AddArc("", 37, 17, 3, 0, PI / 2);
  raw.AddDirectLine("", 37, 20, 3, 20);
  raw.AddArc("", 3, 17, 3, PI / 2, PI);
  raw.AddDirectLine("", 0, 17, 0, 3);
  raw.AddArc("", 3, 3, 3, PI, 3 * PI / 2);
  for (const auto& [x1, y1, x2, y2] : {std::array<double, 4>{17, 8, 23, 8}, {23, 8, 23, 12}, {23, 12, 17, 12},
                                      {17, 12, 17, 8}})
    raw.AddDirectLine("", x1, y1, x2, y2);
  TH_1Polys set;
  set.AddPoly(raw);
  return set;
}

// Two elements of a contour that cross (neighbours share their corner and do not count).
bool CrossesItself(const TH_1Poly& c) {
  auto side = [](const TH_XPOINT& a, const TH_XPOINT& b, const TH_XPOINT& p) {
    return (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X);
  };
  const size_t n = c.atoms.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;
      const TH_ATOM& a = c.atoms[i];
      const TH_ATOM& b = c.atoms[j];
      if (side(a.pt1, a.pt2, b.pt1) * side(a.pt1, a.pt2, b.pt2) < 0 &&
          side(b.pt1, b.pt2, a.pt1) * side(b.pt1, b.pt2, a.pt2) < 0)
        return true;
    }
  }
  return false;
}

// The least distance from the corners of `inner` to the elements of `outer`.
double LeastDistance(const TH_1Poly& inner, const TH_1Poly& outer) {
  double least = 1e300;
  for (const TH_ATOM& v : inner.atoms) {
    for (const TH_ATOM& e : outer.atoms) {
      const double dx = e.pt2.X - e.pt1.X, dy = e.pt2.Y - e.pt1.Y;
      const double t = std::clamp(((v.pt1.X - e.pt1.X) * dx + (v.pt1.Y - e.pt1.Y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      least = std::min(least, std::hypot(e.pt1.X + t * dx - v.pt1.X, e.pt1.Y + t * dy - v.pt1.Y));
    }
  }
  return least;
}

TEST_F(Polys, OutlineMovedInwardPastItsRoundedCornersStaysOneSimpleContour) {
  TH_1Polys raw = RoundedPanel();
  TH_1Polys drawn;
  double tol = DEFAULT_TOLERANCE;
  drawn.GenRealRawProfile(true, TContourOffsets{0, 0}, raw, true, ENGINE_TANGENT_ANGLE, tol, &ctx.log);
  ASSERT_EQ(drawn.length(), 2);

  // The plain mitre: the pieces of each corner (radius 3) run backwards at a
  // distance of 5 and tie the outline into loops.
  TH_1Poly mitred(drawn[0]);
  mitred.EdgedPoly(false, 5, DEFAULT_TOLERANCE);
  EXPECT_TRUE(CrossesItself(mitred));

  // An edge margin of 5 at blade width 0; the defect grows by 5.
  TH_1Polys real;
  tol = DEFAULT_TOLERANCE;
  EXPECT_EQ(real.GenRealRawProfile(true, TContourOffsets{-5, 5}, raw, true, ENGINE_TANGENT_ANGLE, tol, &ctx.log), "");
  ASSERT_EQ(real.length(), 2);
  const TH_1Poly& outline = real[0];
  EXPECT_FALSE(CrossesItself(outline));
  EXPECT_TRUE(outline.IsClosed(DEFAULT_TOLERANCE));
  EXPECT_TRUE(outline.IsClosewise(DEFAULT_TOLERANCE));
  const TH_XRect box = real.GetBlock();
  EXPECT_NEAR(box.Left, 5, 1e-9);
  EXPECT_NEAR(box.Top, 5, 1e-9);
  EXPECT_NEAR(box.Right, 35, 1e-9);
  EXPECT_NEAR(box.Bottom, 15, 1e-9);
  EXPECT_GE(LeastDistance(outline, drawn[0]), 5 - 1e-9);
  for (const TH_ATOM& a : outline.atoms) EXPECT_GT(a.distance, DEFAULT_TOLERANCE);
  EXPECT_DOUBLE_EQ(tol, DEFAULT_TOLERANCE);  // no sliver is left to lower it
  EXPECT_NEAR(real[1].GetBlock().Left, 12, 1e-9);
}

TEST_F(Polys, ContoursMovedInwardPastTheirSizeVanish) {
  struct Case {
    TContourOffsets offsets;
    int contours;
  };
  // A part (b_sheet false) with a 6 x 4 hole: shrinking the hole by 1.9
  // leaves a sliver, by 2 nothing; the outline moved inward by 10 (past
  // half the panel's height) takes the holes with it.
  for (const Case& c : {Case{{0, -1.9}, 2}, Case{{0, -2}, 1}, Case{{0, -2.5}, 1}}) {
    TH_1Polys raw = RoundedPanel();
    TH_1Polys real;
    double tol = DEFAULT_TOLERANCE;
    real.GenRealRawProfile(false, c.offsets, raw, true, ENGINE_TANGENT_ANGLE, tol, &ctx.log);
    EXPECT_EQ(real.length(), c.contours) << c.offsets.holes;
  }
  TH_1Polys raw = RoundedPanel();
  TH_1Polys real;
  double tol = DEFAULT_TOLERANCE;
  real.GenRealRawProfile(true, TContourOffsets{-10, 2}, raw, true, ENGINE_TANGENT_ANGLE, tol, &ctx.log);
  EXPECT_EQ(real.length(), 0);
  EXPECT_TRUE(ctx.log.Text().empty());
}

}  // namespace
