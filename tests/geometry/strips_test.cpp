#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "alloc_fail.h"
#include "base/livecount.h"
#include "geo_test_util.h"
#include "geometry/pieces.h"
#include "geometry/piecescutter.h"

namespace {

class Strips : public GeoTest {};

// The vector X may be larger than the number of values in use, so only the first length entries
// are compared.
std::vector<double> Values(const TH_PiecesCutter& c) { return std::vector<double>(c.X.begin(), c.X.begin() + c.length); }

TH_1Poly Square10() { return PolygonOf({P(0, 0), P(10, 0), P(10, 10), P(0, 10)}); }

// ---- strip crossings -------------------------------------------------------

TEST_F(Strips, CutterGathersEveryEndPointInRange) {
  TH_PiecesCutter c;
  c.GetPiecesCutter(-BIG_NUMBER, BIG_NUMBER, Square10(), false, ctx.tol);
  EXPECT_EQ(Values(c), (std::vector<double>{0, 10, 10, 10, 10, 0, 0, 0}));
  c.Sort(ctx.tol);
  EXPECT_EQ(Values(c), (std::vector<double>{0, 10}));

  // Both ends of the range shifted down by Tol: min_x is in, max_x is out.
  c.GetPiecesCutter(0, 10, Square10(), false, ctx.tol);
  EXPECT_EQ(Values(c), (std::vector<double>{0, 0, 0, 0}));
  c.GetPiecesCutter(0.0005, 10.0015, Square10(), false, ctx.tol);
  EXPECT_EQ(Values(c), (std::vector<double>{0, 10, 10, 10, 10, 0, 0, 0}));

  // Appending keeps what is there.
  TH_1Poly far = PolygonOf({P(20, 0), P(30, 0), P(25, 5)});
  c.GetPiecesCutter(-BIG_NUMBER, BIG_NUMBER, far, true, ctx.tol);
  EXPECT_EQ(c.length, 14);
  c.Sort(ctx.tol);
  EXPECT_EQ(Values(c), (std::vector<double>{0, 10, 20, 25, 30}));
  c.RemoveAll();
  EXPECT_EQ(c.length, 0);
  c.Sort(ctx.tol);
  EXPECT_EQ(c.length, 0);
}

TEST_F(Strips, SortThinsValuesCloserThanTheTolerance) {
  TH_PiecesCutter c;
  for (double v : {1.0012, 1.0, 1.0005}) c.Append(v);
  c.Sort(ctx.tol);
  EXPECT_EQ(Values(c), (std::vector<double>{1.0, 1.0012}));

  // At exactly Tol apart a value is kept; each value is compared with the last kept one.
  ctx.tol = 0.25;
  c.RemoveAll();
  for (double v : {1.5, 1.4, 1.25, 1.0, 1.74, 1.75}) c.Append(v);
  c.Sort(ctx.tol);
  EXPECT_EQ(Values(c), (std::vector<double>{1.0, 1.25, 1.5, 1.75}));
}

TEST_F(Strips, CutterGrowsBeyondItsFormerFixedCapacity) {
  TH_1Poly many;
  for (int i = 0; i < 60000; ++i) many.AddDirectLine("", i, 0, i + 1, 1);
  TH_PiecesCutter c;
  c.GetPiecesCutter(-BIG_NUMBER, BIG_NUMBER, many, false, ctx.tol);
  ASSERT_EQ(c.length, 120000);
  EXPECT_GE(c.X.size(), 120000u);
  EXPECT_EQ(c.X[119999], 60000);
  c.Append(-1);
  EXPECT_EQ(c.length, 120001);
  c.Sort(ctx.tol);
  ASSERT_EQ(c.length, 60002);
  EXPECT_EQ(c.X[0], -1);
  EXPECT_EQ(c.X[60001], 60000);
}

// The sort exactly as its steps read: exchange, then thinning.
std::vector<double> ReferenceSort(std::vector<double> x, double tol) {
  const size_t n = x.size();
  if (n == 0) return x;
  // This exchange is not stable, so the order of equal values depends on these very steps. A
  // comparison with NaN is false, so a NaN is never swapped.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (x[j] < x[i]) std::swap(x[i], x[j]);
  // A NaN in first place is kept and then drops the rest, as no difference from it reaches tol. A
  // NaN further back is dropped by the same test.
  std::vector<double> kept{x[0]};
  for (size_t i = 1; i < n; ++i)
    if (x[i] - kept.back() >= tol) kept.push_back(x[i]);
  return kept;
}

bool BitEqual(const std::vector<double>& a, const std::vector<double>& b) {
  // Comparing bytes tells 0.0 from -0.0 and lets a NaN match itself, neither of which == would do.
  // The empty case is settled first because data() may then be null.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

TEST_F(Strips, SortLeavesTheExchangeOrderBitForBit) {
  // Signed zeros compare equal but are different values; which one is kept
  // must not depend on the sort used. NaN must not break the sort either.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> pick(0, 7);
  for (int round = 0; round < 400; ++round) {
    const int n = 1 + round % 60;
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
      switch (pick(rng)) {
        case 0: v.push_back(0.0); break;
        case 1: v.push_back(-0.0); break;
        case 2: v.push_back(round % 5 == 0 ? nan : 3.0); break;
        case 3: v.push_back(-0.0004); break;
        default: v.push_back(std::uniform_real_distribution<double>(-5, 5)(rng)); break;
      }
    }
    TH_PiecesCutter c;
    for (double x : v) c.Append(x);
    c.Sort(ctx.tol);
    EXPECT_TRUE(BitEqual(Values(c), ReferenceSort(v, ctx.tol))) << round;
  }
}

TEST_F(Strips, WarmCutterAllocatesNothing) {
  TH_1Poly sq = Square10();
  TH_PiecesCutter c;
  c.GetPiecesCutter(-BIG_NUMBER, BIG_NUMBER, sq, false, ctx.tol);
  alloc_fail::FailAfter(0);
  for (int i = 0; i < 100; ++i) {
    c.GetPiecesCutter(-BIG_NUMBER, BIG_NUMBER, sq, false, ctx.tol);
    c.Sort(ctx.tol);
  }
  EXPECT_TRUE(alloc_fail::Cancel());
}

// ---- pieces ----------------------------------------------------------------

struct Band {
  double l0, r0, l1, r1;  // lower piece's left/right y, upper piece's left/right y
};

// Pieces of a strip 0..10 from bands given bottom to top.
TH_Pieces Bands(std::initializer_list<Band> bands) {
  // Nothing is sorted here, so the bands must be listed bottom to top for the pairs to come out
  // right.
  TH_Pieces p;
  p.X1 = 0;
  p.X2 = 10;
  for (const Band& b : bands) {
    p.lines.AddLine(Line(0, b.l0, 10, b.r0));
    p.lines.AddLine(Line(0, b.l1, 10, b.r1));
  }
  return p;
}

Band Flat(double lo, double hi) { return Band{lo, lo, hi, hi}; }

TEST_F(Strips, PiecesOfASquare) {
  TH_Pieces p;
  p.GenPieces(Square10(), 0, 10, false, ctx.tol);
  ASSERT_EQ(p.lines.length(), 2);
  EXPECT_PT(p.lines[0].pt1, 0, 0);
  EXPECT_PT(p.lines[0].pt2, 10, 0);
  EXPECT_PT(p.lines[1].pt1, 0, 10);  // (10,10)->(0,10) read at the borders
  EXPECT_PT(p.lines[1].pt2, 10, 10);
  EXPECT_TRUE(p.lines[0].clockwise);
  EXPECT_TRUE(p.lines[1].clockwise);
  EXPECT_EQ(p.lines[1].line_type, SHAPE_LINE);
  EXPECT_EQ(p.lines[1].layer, "0");
  EXPECT_EQ(p.X1, 0);
  EXPECT_EQ(p.X2, 10);
  EXPECT_FALSE(p.b_rotate);
  p.SortPieces();
  EXPECT_EQ(p.lines[0].pt1.Y, 0);
  EXPECT_EQ(p.lines[1].pt1.Y, 10);
  EXPECT_DOUBLE_EQ(p.GetMaxEntityArea(), 100);
  EXPECT_EQ(p.GetMaxEmptyArea(), 0);

  // An inner strip: the pieces pass through without a vertex.
  p.GenPieces(Square10(), 2, 3, false, ctx.tol);
  ASSERT_EQ(p.lines.length(), 2);
  EXPECT_FALSE(p.lines[0].clockwise);
}

TEST_F(Strips, PiecesOfATriangle) {
  TH_1Poly tri = PolygonOf({P(0, 0), P(10, 0), P(5, 10)});
  tri[2].line_type = SHAPE_TANGENT;
  TH_Pieces p;
  p.GenPieces(tri, 0, 5, false, ctx.tol);
  p.SortPieces();
  ASSERT_EQ(p.lines.length(), 2);
  // Equal y_left: the bottom element comes first and stays first.
  EXPECT_PT(p.lines[0].pt1, 0, 0);
  EXPECT_PT(p.lines[0].pt2, 5, 0);
  EXPECT_PT(p.lines[1].pt1, 0, 0);
  EXPECT_PT(p.lines[1].pt2, 5, 10);
  EXPECT_EQ(p.lines[1].line_type, SHAPE_TANGENT);
  EXPECT_DOUBLE_EQ(p.GetMaxEntityArea(), 25);

  p.GenPieces(tri, 5, 10, false, ctx.tol);
  p.SortPieces();
  ASSERT_EQ(p.lines.length(), 2);
  EXPECT_PT(p.lines[0].pt1, 5, 0);
  EXPECT_PT(p.lines[0].pt2, 10, 0);
  EXPECT_PT(p.lines[1].pt1, 5, 10);
  EXPECT_PT(p.lines[1].pt2, 10, 0);
}

TEST_F(Strips, StripTouchingAContourAtABorderGetsNoPiece) {
  TH_Pieces p;
  for (double x1 : {10.0, 10.0005, 9.9995}) {
    p.GenPieces(Square10(), x1, 20, false, ctx.tol);
    EXPECT_EQ(p.lines.length(), 0) << x1;
  }
  // The vertex flag: an end point within Tol of a border.
  p.GenPieces(PolygonOf({P(0, 0), P(9.9995, 5), P(0, 10)}), 0.0008, 9.9995, false, ctx.tol);
  ASSERT_EQ(p.lines.length(), 2);
  EXPECT_TRUE(p.lines[0].clockwise);
}

TEST_F(Strips, PiecesOfSetsAndAppending) {
  TH_1Polys set;
  set.AddPoly(Square10());
  set.AddPoly(PolygonOf({P(2, 2), P(2, 8), P(8, 8), P(8, 2)}));
  TH_Pieces p;
  p.GenPolysPieces(set, 2, 8, false, -1, ctx.tol);
  EXPECT_EQ(p.lines.length(), 4);
  p.SortPieces();
  EXPECT_DOUBLE_EQ(p.GetMaxEntityArea(), 12);  // 6 wide, 2 high
  EXPECT_DOUBLE_EQ(p.GetMaxEmptyArea(), 36);   // the hole
  p.GenPolysPieces(set, 2, 8, false, 1, ctx.tol);
  EXPECT_EQ(p.lines.length(), 2);
  p.GenPolysPieces(set, 2, 8, true, 0, ctx.tol);
  EXPECT_EQ(p.lines.length(), 4);
  p.GenPolysPieces(set, 2, 8, false, 2, ctx.tol);
  EXPECT_EQ(p.lines.length(), 0);
  p.GenPolysPieces(set, 2, 8, true, -2, ctx.tol);
  EXPECT_EQ(p.lines.length(), 0);
}

TEST_F(Strips, IsCrossTable) {
  struct Case {
    const char* name;
    TH_Pieces a, b;
    double offset;
    bool cross;
  } cases[] = {
      {"touching", Bands({Flat(0, 10)}), Bands({Flat(10, 20)}), 0, false},
      {"overlapping", Bands({Flat(0, 10)}), Bands({Flat(9.5, 20)}), 0, true},
      {"within the tolerance", Bands({Flat(0, 10)}), Bands({Flat(9.9995, 20)}), 0, false},
      {"raised clear", Bands({Flat(0, 10)}), Bands({Flat(0, 5)}), 10, false},
      {"raised into", Bands({Flat(0, 10)}), Bands({Flat(0, 5)}), 9, true},
      {"below, touching", Bands({Flat(0, 10)}), Bands({Flat(-20, 0.0005)}), 0, false},
      {"below, overlapping", Bands({Flat(0, 10)}), Bands({Flat(-20, 0.5)}), 0, true},
      {"inside", Bands({Flat(0, 10)}), Bands({Flat(2, 3)}), 0, true},
      {"crossing on the right only", Bands({Band{0, 0, 10, 20}}), Bands({Band{10, 15, 30, 30}}), 0, true},
      {"clear at both borders", Bands({Band{0, 0, 10, 20}}), Bands({Band{10, 20, 30, 30}}), 0, false},
      {"in the gap", Bands({Flat(0, 10), Flat(20, 30)}), Bands({Flat(12, 18)}), 0, false},
      {"into the second band", Bands({Flat(0, 10), Flat(20, 30)}), Bands({Flat(12, 21)}), 0, true},
      {"between two bands of B", Bands({Flat(12, 18)}), Bands({Flat(0, 10), Flat(20, 30)}), 0, false},
      {"part leaving the sheet", Bands({Flat(-BIG_NUMBER, 0), Flat(50, BIG_NUMBER)}), Bands({Flat(45, 55)}), 0, true},
      {"part on the sheet", Bands({Flat(-BIG_NUMBER, 0), Flat(50, BIG_NUMBER)}), Bands({Flat(10, 20)}), 0, false},
      {"empty A", Bands({}), Bands({Flat(0, 10)}), 0, false},
      {"empty B", Bands({Flat(0, 10)}), Bands({}), 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.IsCross(c.b, c.offset, ctx.tol), c.cross) << c.name;
}

TEST_F(Strips, BandAreas) {
  // A sheet 0..50 high in the strip 10..20, with its border pieces.
  TH_Pieces sheet = Bands({Flat(-BIG_NUMBER, 0), Flat(50, BIG_NUMBER)});
  sheet.X1 = 10;
  sheet.X2 = 20;
  // The solid bands stand for everything outside the sheet, so the sheet itself is the gap between
  // them: 10 wide times 50 high.
  EXPECT_DOUBLE_EQ(sheet.GetMaxEmptyArea(), 500);
  EXPECT_DOUBLE_EQ(sheet.GetMaxEntityArea(), 10 * BIG_NUMBER);

  TH_Pieces trapezoid = Bands({Band{0, 0, 4, 6}, Band{7, 7, 8, 9}});
  // The result is the largest band, not the sum. The upper band has only 10 * (1 + 2) / 2 = 15.
  EXPECT_DOUBLE_EQ(trapezoid.GetMaxEntityArea(), 50);  // 10 * (4 + 6) / 2
  EXPECT_DOUBLE_EQ(trapezoid.GetMaxEmptyArea(), 20);   // 10 * (3 + 1) / 2

  TH_Pieces one = Bands({});
  // A single piece has no partner, so it bounds neither a band nor a gap.
  one.lines.AddLine(Line(0, 1, 10, 1));
  EXPECT_EQ(one.GetMaxEntityArea(), 0);
  EXPECT_EQ(one.GetMaxEmptyArea(), 0);
  // Crossed pieces (negative bands) never give a negative result.
  EXPECT_EQ(Bands({Flat(5, 1)}).GetMaxEntityArea(), 0);
}

// The sort of the pieces exactly as its steps read.
void ReferenceSortPieces(TH_1Poly& lines) {
  const int n = lines.length();
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (lines[j].pt1.Y < lines[i].pt1.Y) std::swap(lines[i], lines[j]);
}

TEST_F(Strips, SortPiecesLeavesEqualKeysInTheExchangeOrder) {
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    const int n = round % 80;
    // Few distinct keys give many ties; some rounds have distinct keys only,
    // some signed zeros, some NaN (which compares with nothing).
    const bool distinct = round % 3 == 0;
    // In the rounds with ties, 79 pieces share at most 21 keys, since n / 4 is 19 and the keys run
    // from 0 to 20.
    std::uniform_int_distribution<int> key(0, distinct ? 1000000 : 1 + n / 4);
    TH_Pieces p;
    for (int i = 0; i < n; ++i) {
      TH_ATOM a = Line(0, key(rng) * 0.5, 1, 0);
      a.distance = i;  // tells the pieces apart
      // The sign follows the parity of i, so 0 gives -0.0 and 5 gives 0.0. The two compare equal
      // and must be left in exchange order like other ties.
      if (round % 7 == 0 && i % 5 == 0) a.pt1.Y = (i % 2) ? 0.0 : -0.0;
      if (round % 11 == 0 && i % 9 == 4) a.pt1.Y = std::numeric_limits<double>::quiet_NaN();
      p.lines.AddLine(a);
    }
    TH_1Poly expect;
    // The copy has to be taken before SortPieces, which reorders the pieces in place.
    expect.Copy(p.lines);
    ReferenceSortPieces(expect);
    p.SortPieces();
    ASSERT_EQ(p.lines.length(), n);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(p.lines[i].distance, expect[i].distance) << "round " << round << " position " << i;
    }
  }
}

TEST_F(Strips, WarmPiecesAllocateNothingPerStrip) {
  TH_1Polys set;
  TH_1Poly ring;
  for (int k = 0; k < 40; ++k) {  // 40 stacked shapes: 80 pieces per strip, with ties on the left
    ring = PolygonOf({P(0, 3 * k + 1), P(5, 3 * k), P(10, 3 * k), P(10, 3 * k + 2), P(5, 3 * k + 2)});
    set.AddPoly(ring);
  }
  TH_Pieces a, b;
  a.GenPolysPieces(set, 0, 5, false, -1, ctx.tol);
  a.SortPieces();
  b.GenPolysPieces(set, 5, 10, false, -1, ctx.tol);
  b.SortPieces();
  const int atoms = LiveCount(LiveClass::Atom);
  alloc_fail::FailAfter(0);
  for (int i = 0; i < 20; ++i) {
    a.GenPolysPieces(set, 0, 5, false, -1, ctx.tol);
    a.SortPieces();
    b.GenPolysPieces(set, 5, 10, false, -1, ctx.tol);
    b.SortPieces();
    (void)a.IsCross(b, 0.5, ctx.tol);
  }
  EXPECT_TRUE(alloc_fail::Cancel());
  EXPECT_EQ(LiveCount(LiveClass::Atom), atoms);
  EXPECT_EQ(a.lines.length(), 80);
}

TEST_F(Strips, LiveCounters) {
  // Counts are taken relative to these values, so objects alive elsewhere do not matter. The inner
  // block ends the lifetimes before the final check.
  const int cutters = LiveCount(LiveClass::PiecesCutter);
  const int pieces = LiveCount(LiveClass::Pieces);
  {
    TH_PiecesCutter c;
    TH_Pieces p;
    EXPECT_EQ(LiveCount(LiveClass::PiecesCutter), cutters + 1);
    EXPECT_EQ(LiveCount(LiveClass::Pieces), pieces + 1);
  }
  EXPECT_EQ(LiveCount(LiveClass::PiecesCutter), cutters);
  EXPECT_EQ(LiveCount(LiveClass::Pieces), pieces);
}

}  // namespace
