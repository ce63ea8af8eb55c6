#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "geo_test_util.h"
#include "geometry/pubdata.h"

namespace {

class Pubdata : public GeoTest {};

TEST_F(Pubdata, LineAngleTable) {
  struct Case {
    double x, y, angle;
  } cases[] = {
      {1, 0, 0},
      {0, 1, PI / 2},
      {-1, 0, PI},
      {0, -1, 3 * PI / 2},
      {1, -1, 7 * PI / 4},
      {1, 1, PI / 4},
      {-1, 1, 3 * PI / 4},
      {-1, -1, 5 * PI / 4},
      {0.0005, 0.0005, 0},    // both differences below the tolerance
      {-0.0005, 0.0005, PI},  // dy counts as zero, dx negative
      {0.0005, 2, PI / 2},    // dx counts as zero
      {0.0005, -2, 3 * PI / 2},
      {0, 0, 0},
      {2, 0.0009, 0},  // |dy| just below Tol: horizontal
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(GetLineAngle(P(0, 0), P(c.x, c.y), ctx.tol), c.angle, 1e-12) << c.x << "," << c.y;
  }
  // |dy| exactly at Tol is no longer zero.
  EXPECT_GT(GetLineAngle(P(0, 0), P(2, 0.001), ctx.tol), 0);
}

TEST_F(Pubdata, LineAngleFollowsTheTolerance) {
  ctx.tol = 0.0001;
  EXPECT_NEAR(GetLineAngle(P(0, 0), P(0.0005, 0.0005), ctx.tol), PI / 4, 1e-12);
}

TEST_F(Pubdata, AngleDiffIsCounterClockwiseTurnInZeroToTwoPi) {
  EXPECT_EQ(GetAngleDiff(P(0, 0), P(1, 0), P(5, 5), P(6, 5), ctx.tol), 0.0);  // equal directions: 0, never 2 pi
  EXPECT_NEAR(GetAngleDiff(P(0, 0), P(0, 1), P(0, 0), P(1, 0), ctx.tol), PI / 2, 1e-12);
  EXPECT_NEAR(GetAngleDiff(P(0, 0), P(1, 0), P(0, 0), P(0, 1), ctx.tol), 3 * PI / 2, 1e-12);
  EXPECT_NEAR(GetAngleDiff(P(0, 0), P(-1, 0), P(0, 0), P(1, 0), ctx.tol), PI, 1e-12);
}

TEST_F(Pubdata, SamePointAtTheToleranceBoundary) {
  EXPECT_TRUE(IsSamePoint(P(0, 0), P(0.004, 0), ctx.tol));    // 0.000016 <= 0.00002
  EXPECT_FALSE(IsSamePoint(P(0, 0), P(0.0045, 0), ctx.tol));  // 0.00002025 > 0.00002
  EXPECT_TRUE(IsSamePoint(P(0, 0), P(0.002, 0.004), ctx.tol));  // exactly 20 Tol^2 apart
  EXPECT_FALSE(IsSamePoint(P(0, 0), P(0.002, 0.0041), ctx.tol));
  ctx.tol = 0.01;
  EXPECT_TRUE(IsSamePoint(P(0, 0), P(0.04, 0), ctx.tol));
  EXPECT_FALSE(IsSamePoint(P(0, 0), P(0, std::numeric_limits<double>::quiet_NaN()), ctx.tol));
}

TEST_F(Pubdata, DistanceAndTriangleArea) {
  EXPECT_DOUBLE_EQ(GetDistance(P(0, 0), P(3, 4)), 5);
  EXPECT_NEAR(GetTriangleArea(P(0, 0), P(4, 0), P(0, 3)), 6, 1e-12);
  // Collinear points: the product under the root may round below zero; the
  // area is 0 and never NaN.
  const TH_XPOINT line[][3] = {
      {P(0, 0), P(1, 1), P(2, 2)},
      {P(0.1, 0.2), P(0.3, 0.6), P(0.7, 1.4)},
      {P(1e6 + 0.1, 3), P(1e6 + 0.3, 3), P(1e6 + 0.7, 3)},
      {P(5, 5), P(5, 5), P(5, 5)},
  };
  for (const auto& t : line) {
    const double a = GetTriangleArea(t[0], t[1], t[2]);
    EXPECT_FALSE(std::isnan(a));
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 1e-3);
  }
}

TEST_F(Pubdata, ConvRateFitsTheSourceIntoTheDestination) {
  EXPECT_DOUBLE_EQ(GetConvRate(0, 0, 200, 100, 0, 0, 1000, 200), 0.2);
  EXPECT_DOUBLE_EQ(GetConvRate(0, 0, 200, 100, 10, 10, 20, 110), 1.0);
  EXPECT_DOUBLE_EQ(GetConvRate(200, 100, 0, 0, 1000, 200, 0, 0), 0.2);  // any corner order
}

TEST_F(Pubdata, ConvRateOfADegenerateSourceStaysUsable) {
  // A drawing that is one horizontal line: only its width counts.
  EXPECT_DOUBLE_EQ(GetConvRate(0, 0, 200, 100, 0, 5, 400, 5), 0.5);
  EXPECT_DOUBLE_EQ(GetConvRate(0, 0, 200, 100, 7, 0, 7, 50), 2.0);
  // A point, an empty drawing's inverted box, a zero paint area: a finite positive scale.
  const double rates[] = {
      GetConvRate(0, 0, 200, 100, 3, 3, 3, 3),
      GetConvRate(0, 0, 200, 100, BIG_NUMBER, BIG_NUMBER, -BIG_NUMBER, -BIG_NUMBER),
      GetConvRate(0, 0, 0, 0, 0, 0, 10, 10),
      GetConvRate(0, 0, 200, 100, 0, 0, std::numeric_limits<double>::infinity(), 10),
  };
  for (double r : rates) {
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_GT(r, 0);
  }
  EXPECT_DOUBLE_EQ(rates[0], 1.0);
  EXPECT_DOUBLE_EQ(rates[3], 10.0);
}

TEST_F(Pubdata, ClampToUnit) {
  EXPECT_EQ(ClampToUnit(1.0000001), 1);
  EXPECT_EQ(ClampToUnit(-3), -1);
  EXPECT_EQ(ClampToUnit(0.25), 0.25);
}

TEST_F(Pubdata, OffsetLineTable) {
  struct Case {
    bool left;
    double offset;
    TH_XPOINT q1, q2;
  } cases[] = {
      {true, 1, P(0, -1), P(10, -1)},    // right of travel with Y up
      {false, 1, P(0, 1), P(10, 1)},
      {true, -1, P(0, 1), P(10, 1)},     // a negative offset goes the other way
      {true, 0.0005, P(0, 0), P(10, 0)}, // below the tolerance: unchanged
      {true, -0.0009, P(0, 0), P(10, 0)},
  };
  for (const Case& c : cases) {
    TH_XPOINT q1, q2;
    OffsetLine(c.left, P(0, 0), P(10, 0), c.offset, q1, q2, ctx.tol);
    EXPECT_PT(q1, c.q1.X, c.q1.Y);
    EXPECT_PT(q2, c.q2.X, c.q2.Y);
  }
  TH_XPOINT q1, q2;
  OffsetLine(true, P(0, 0), P(0, 10), 2, q1, q2, ctx.tol);  // upwards: right is +X
  EXPECT_PT(q1, 2, 0);
  EXPECT_PT(q2, 2, 10);
  // A segment without length stays where it is instead of becoming NaN.
  OffsetLine(true, P(3, 4), P(3, 4), 2, q1, q2, ctx.tol);
  EXPECT_PT(q1, 3, 4);
  EXPECT_PT(q2, 3, 4);
}

TEST_F(Pubdata, LinesCross) {
  TH_XPOINT pt{-7, -7};
  EXPECT_TRUE(GetLinesCross(P(0, 0), P(10, 0), P(5, -5), P(5, 5), pt, ctx.tol));
  EXPECT_PT(pt, 5, 0);
  EXPECT_TRUE(GetLinesCross(P(5, -5), P(5, 5), P(0, 0), P(10, 0), pt, ctx.tol));  // vertical first
  EXPECT_PT(pt, 5, 0);
  EXPECT_TRUE(GetLinesCross(P(0, 0), P(1, 1), P(0, 2), P(1, 1), pt, ctx.tol));
  EXPECT_PT(pt, 1, 1);

  // Parallel: false, pt untouched.
  pt = P(-7, -7);
  EXPECT_FALSE(GetLinesCross(P(0, 0), P(10, 0), P(0, 1), P(10, 1), pt, ctx.tol));
  EXPECT_FALSE(GetLinesCross(P(0, 0), P(10, 10), P(3, 0), P(13, 10.005), pt, ctx.tol));  // within Tol
  EXPECT_PT(pt, -7, -7);
  // Opposite directions (an element turning straight back) count as parallel
  // too, rather than yielding a far-away point; also when vertical.
  EXPECT_FALSE(GetLinesCross(P(0, 0), P(10, 0), P(10, 1), P(0, 1), pt, ctx.tol));
  EXPECT_FALSE(GetLinesCross(P(0, 0), P(10, 10), P(10, 11), P(0, 1.0049), pt, ctx.tol));
  EXPECT_FALSE(GetLinesCross(P(0, 0), P(0, 10), P(1, 10), P(1, 0), pt, ctx.tol));
  EXPECT_PT(pt, -7, -7);
  // Nearly opposite but beyond the tolerance is a genuine (sharp) crossing.
  EXPECT_TRUE(GetLinesCross(P(0, 0), P(10, 0), P(10, 1), P(0, 0.9), pt, ctx.tol));
  EXPECT_NEAR(pt.X, -90, 1e-6);
}

// A line steep without being vertical (within the tolerance, as an angle,
// of the vertical) crosses where it runs, not where a vertical line
// through its first point would.
TEST_F(Pubdata, CrossingOfASteepLineLiesOnBothLines) {
  struct Case {
    TH_XPOINT a1, a2, b1, b2;
  } cases[] = {
      {P(30, 0), P(0, 100000), P(0, 21350), P(30, 0)},      // 0.3 mrad off the vertical, run 100 000
      {P(0, 21350), P(30, 0), P(30, 0), P(0, 100000)},      // the same lines the other way round
      {P(10, 0), P(10.3, 1000), P(0, 1000), P(10, 1000)},   // a steep edge meeting a level one
      {P(0, 1000), P(10, 1000), P(10, 0), P(10.3, 1000)},
      {P(5, -400), P(5.1, 600), P(0, 0), P(1, 1)},
  };
  auto off_line = [](const TH_XPOINT& q, const TH_XPOINT& a, const TH_XPOINT& b) {
    return std::fabs((b.X - a.X) * (q.Y - a.Y) - (b.Y - a.Y) * (q.X - a.X)) / GetDistance(a, b);
  };
  for (const Case& c : cases) {
    TH_XPOINT pt{};
    ASSERT_TRUE(GetLinesCross(c.a1, c.a2, c.b1, c.b2, pt, ctx.tol));
    EXPECT_LT(off_line(pt, c.a1, c.a2), 1e-9) << pt.X << ", " << pt.Y;
    EXPECT_LT(off_line(pt, c.b1, c.b2), 1e-9) << pt.X << ", " << pt.Y;
  }
}

TEST_F(Pubdata, MatrixBuildersPrependTheirTransform) {
  TH_XFORM m;
  MatrixInit(m);
  MatrixScale(m, 2);
  MatrixMove(m, 1, 0);  // scale first, then move
  EXPECT_PT(ConvPoint(m, P(1, 1)), 3, 2);

  TH_XFORM n;
  MatrixMove(n, 1, 0);
  MatrixScale(n, 2);  // move first, then scale
  EXPECT_PT(ConvPoint(n, P(1, 1)), 4, 2);

  TH_XFORM r;
  MatrixRotateAt(r, PI / 2, 1, 1);
  EXPECT_PT(ConvPoint(r, P(2, 1)), 1, 2);

  TH_XFORM q;
  MatrixRotate(q, PI / 2);
  MatrixMove(q, 10, 0);
  EXPECT_PT(ConvPoint(q, P(1, 0)), 10, 1);

  // The product may write into one of its inputs.
  TH_XFORM a, b;
  MatrixMove(a, 5, 7);
  MatrixRotate(b, PI / 2);
  TH_XFORM expect;
  MatrixMul(b, a, expect);
  MatrixMul(b, a, a);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(a.M[i][j], expect.M[i][j]);
  EXPECT_PT(ConvPoint(a, P(0, 0)), -7, 5);
}

// The full 3 x 3 product, term by term from +0: what MatrixMul must give bit
// for bit, whatever shortcut it takes.
TH_XFORM PlainProduct(const TH_XFORM& l, const TH_XFORM& r) {
  TH_XFORM t;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += l.M[i][k] * r.M[k][j];
      t.M[i][j] = sum;
    }
  return t;
}

TEST_F(Pubdata, MatrixProductHasThePlainProductsBits) {
  // Entries drawn from a set rich in zeros of both signs, ones and values
  // whose products and sums round, plus cases that are not plain affine
  // transforms (a last row other than 0 0 1, infinities, NaN).
  const double values[] = {0.0, -0.0, 1.0, -1.0, 0.1, -0.3, 1e-300, 3.7e12, -2.5, 1.0 / 3};
  std::mt19937 gen(12345);
  std::uniform_int_distribution<int> pick(0, 9), odd(0, 7);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto draw = [&] {
    TH_XFORM m;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) m.M[i][j] = values[pick(gen)];
    switch (odd(gen)) {
      case 0: m.M[2][0] = -0.0; break;
      case 1: m.M[2][2] = 2; break;
      case 2: m.M[0][2] = inf; break;
      case 3: m.M[1][0] = nan; break;
      default: break;  // plain affine
    }
    return m;
  };
  for (int n = 0; n < 20000; ++n) {
    const TH_XFORM l = draw(), r = draw();
    TH_XFORM got;
    MatrixMul(l, r, got);
    const TH_XFORM want = PlainProduct(l, r);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const double g = got.M[i][j], w = want.M[i][j];
        ASSERT_TRUE(std::memcmp(&g, &w, sizeof g) == 0 || (std::isnan(g) && std::isnan(w))) << "case " << n;
      }
  }
}

TEST_F(Pubdata, TruncPixelTruncatesTowardsZeroAndStaysInRange) {
  EXPECT_EQ(TruncPixel(2.9), 2);
  EXPECT_EQ(TruncPixel(-2.9), -2);
  EXPECT_EQ(TruncPixel(BIG_NUMBER), 1000000000);
  EXPECT_EQ(TruncPixel(-BIG_NUMBER), -1000000000);
  EXPECT_EQ(TruncPixel(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
