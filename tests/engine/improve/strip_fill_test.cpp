// The pixel strip fill: complete plans inside the strip with the parts
// apart, only at the turns each part allows, the same plan for the same
// settings, and no plan where the parts cannot fit.
#include "engine/improve/strip_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

std::vector<TRasterSegment> Rect(double x0, double y0, double x1, double y1) {
  const TH_XPOINT a{x0, y0}, b{x1, y0}, c{x1, y1}, d{x0, y1};
  return {{a, b}, {b, c}, {c, d}, {d, a}};
}

struct TBox {
  double x0, y0, x1, y1;
};

// A placed part's bounds (the test parts are rectangles, so these are the part).
TBox Placed(const TStripKind& k, const TStripPlacement& q) {
  TBox b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  const double c = std::cos(q.turn), s = std::sin(q.turn);
  for (const TRasterSegment& g : k.outline) {
    const double x = q.mirror ? -g.a.X : g.a.X;
    const double px = c * x - s * g.a.Y + q.dx, py = s * x + c * g.a.Y + q.dy;
    b = {std::min(b.x0, px), std::min(b.y0, py), std::max(b.x1, px), std::max(b.y1, py)};
  }
  return b;
}

TStripSettings Small() {
  TStripSettings s;
  s.pixels_across = 60;
  s.work = 200000;
  s.searches = 3;
  s.threads = 2;
  s.rounds = 2;
  return s;
}

const auto kNever = [] { return false; };

TEST(StripFill, PacksEveryPartInsideTheStripApartAndAtAnAllowedTurn) {
  // A strip 2.2 wide along x, from x = 3; bars drawn standing (0.5 x 2)
  // and squares. Lying, two bars pack side by side in one row.
  const std::vector<TRasterSegment> strip = Rect(3, 1, 40, 3.2);
  TStripKind bar{Rect(0, 0, 0.5, 2), 6, {0, std::numbers::pi / 2}, false};
  TStripKind square{Rect(0, 0, 1, 1), 4, {0}, false};
  const std::vector<TStripKind> kinds{bar, square};
  const std::vector<TStripPlan> plans = PackStrip(kinds, strip, true, 1e-4, Small(), kNever);
  ASSERT_FALSE(plans.empty());
  for (size_t n = 1; n < plans.size(); ++n) EXPECT_LE(plans[0].length, plans[n].length);
  for (const TStripPlan& plan : plans) {
    ASSERT_TRUE(plan.complete);
    for (const auto* placed : {&plan.placed, &plan.grid_placed}) {
      ASSERT_EQ(placed->size(), 10u);
      std::vector<TBox> boxes;
      for (const TStripPlacement& q : *placed) {
        const TStripKind& k = kinds[static_cast<size_t>(q.kind)];
        EXPECT_TRUE(std::any_of(k.turns.begin(), k.turns.end(), [&](double t) { return std::fabs(t - q.turn) < 1e-12; }));
        const TBox b = Placed(k, q);
        EXPECT_GE(b.x0, 3 - 1e-9);
        EXPECT_GE(b.y0, 1 - 1e-9);
        EXPECT_LE(b.y1, 3.2 + 1e-9);
        for (const TBox& o : boxes) {
          const bool apart = b.x1 <= o.x0 + 1e-9 || o.x1 <= b.x0 + 1e-9 || b.y1 <= o.y0 + 1e-9 || o.y1 <= b.y0 + 1e-9;
          EXPECT_TRUE(apart);
        }
        boxes.push_back(b);
      }
    }
  }
  // The parts' area is 10 over a width of 2.2: a tight plan is about 5 long
  // (three rows of lying bars, two columns of squares).
  EXPECT_LT(plans[0].length, 6.3);
  // The same settings give the same plan, on any number of threads.
  TStripSettings one = Small();
  one.threads = 1;
  const std::vector<TStripPlan> again = PackStrip(kinds, strip, true, 1e-4, one, kNever);
  ASSERT_EQ(again.size(), plans.size());
  for (size_t i = 0; i < plans[0].placed.size(); ++i) {
    EXPECT_EQ(again[0].placed[i].kind, plans[0].placed[i].kind);
    EXPECT_EQ(again[0].placed[i].dx, plans[0].placed[i].dx);
    EXPECT_EQ(again[0].placed[i].dy, plans[0].placed[i].dy);
  }
}

TEST(StripFill, NoPlanWhereAPartFitsAtNoAllowedTurn) {
  // Standing, the bar is taller than the strip is wide; only a quarter
  // turn would lay it down.
  const std::vector<TRasterSegment> strip = Rect(0, 0, 20, 1.5);
  const std::vector<TStripKind> kinds{{Rect(0, 0, 0.5, 2), 2, {0}, false}};
  EXPECT_TRUE(PackStrip(kinds, strip, true, 1e-4, Small(), kNever).empty());
  // The stop request before anything is found: no plan either.
  const std::vector<TStripKind> fits{{Rect(0, 0, 0.5, 1), 2, {0}, false}};
  EXPECT_TRUE(PackStrip(fits, strip, true, 1e-4, Small(), [] { return true; }).empty());
}

TEST(StripFill, FillsAStripAlongYFromItsLowerEnd) {
  const std::vector<TRasterSegment> strip = Rect(-1, 2, 1.2, 30);
  const std::vector<TStripKind> kinds{{Rect(0, 0, 1, 1), 4, {0}, false}};
  const std::vector<TStripPlan> plans = PackStrip(kinds, strip, false, 1e-4, Small(), kNever);
  ASSERT_FALSE(plans.empty());
  double top = -HUGE_VAL;
  for (const TStripPlacement& q : plans[0].placed) {
    const TBox b = Placed(kinds[0], q);
    EXPECT_GE(b.x0, -1 - 1e-9);
    EXPECT_LE(b.x1, 1.2 + 1e-9);
    EXPECT_GE(b.y0, 2 - 1e-9);
    top = std::max(top, b.y1);
  }
  // Two squares a row, two rows.
  EXPECT_LT(top, 2 + 2.3);
  EXPECT_NEAR(plans[0].length, top - 2, 1e-9);
}

}  // namespace
