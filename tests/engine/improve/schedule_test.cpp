// The schedule of the work units: which strategy each unit runs, with which
// speed, seed order and settings of its own.
#include <gtest/gtest.h>

#include <string>

#include "engine/improve/schedule.h"
#include "engine/improve/strategies.h"

namespace {

TEST(Schedule, UnitsRunTheirStrategyWithTheirSettings) {
  struct Case {
    int unit;
    TStrategy strategy;
    int speed;  // the method's at 2
    unsigned order_seed;
    double spread;
    int panels;
    unsigned pick_seed;
    double share;
    int raster;  // the unit's number among the pixel placer's (-1: not one)
  };
  const Case cases[] = {
      {0, MethodPlan, 2, 1, 0.05, 1, 0, 0.6, -1},
      {1, PixelPlacer, 2, 1, 0.05, 1, 0, 0.6, 0},
      {2, PixelPlacer, 2, 1, 0.05, 1, 0, 0.6, 1},
      {3, PixelPlacer, 2, 1, 0.05, 1, 0, 0.6, 2},
      {4, SheetBySheet, 2, 2, 0.05, 1, 0, 0.6, -1},
      {5, BigPartsFirst, 3, 3, 0.05, 1, 0, 0.6, -1},  // every third engine unit one step wider
      {6, PixelPlacer, 2, 1, 0.05, 1, 0, 0.6, 3},
      {7, SheetBySheet, 2, 4, 0.15, 2, 0, 0.6, -1},  // the better of the two largest panels
      {8, RestartMethod, 2, 5, 0.15, 1, 0, 0.6, -1},
      {9, PixelPlacer, 2, 1, 0.05, 1, 0, 0.6, 4},
      {11, BigPartsFirst, 2, 7, 0.3, 1, 0, 0.75, -1},
      {14, RestartMethod, 3, 9, 0.3, 1, 0, 0.5, -1},
      {16, SheetBySheet, 2, 10, 0.5, 1, 9, 0.5, -1},  // from engine unit 8 on the picks vary
      {3 + 6 * 1000 + 4, SheetBySheet, 2, 4004, 0.3, 2, 4003, 0.5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("unit " + std::to_string(c.unit));
    const TUnitSettings s = UnitSchedule(c.unit, 2);
    EXPECT_EQ(s.strategy, c.strategy) << s.name;
    EXPECT_EQ(s.speed, c.speed);
    EXPECT_EQ(s.order_seed, c.order_seed);
    EXPECT_DOUBLE_EQ(s.spread, c.spread);
    if (c.strategy == SheetBySheet) {
      EXPECT_EQ(s.panels, c.panels);
      EXPECT_EQ(s.pick_seed, c.pick_seed);
    }
    if (c.strategy == BigPartsFirst) {
      EXPECT_DOUBLE_EQ(s.share, c.share);
    }
    if (c.raster >= 0) {
      const TH_RasterSettings r = PixelPlacerSettings(c.raster);
      EXPECT_EQ(s.raster.seed, r.seed);
      EXPECT_EQ(s.raster.pixels, r.pixels);
      EXPECT_EQ(s.raster.from_left, r.from_left);
      EXPECT_EQ(s.raster.whole_plan, r.whole_plan);
    }
  }
  // No unit searches wider than the widest speed.
  EXPECT_EQ(UnitSchedule(5, 10).speed, 10);
}

TEST(Schedule, PixelPlacerUnitsGoRoundTheirGridsAndFills) {
  struct Case {
    int n;
    unsigned seed;
    int pixels;
    bool from_left;
    bool whole_plan;
  };
  const Case cases[] = {
      {0, 17, 640, false, true}, {1, 7936, 640, true, true},  {2, 15855, 800, false, false},
      {3, 23774, 800, true, true}, {5, 39612, 560, true, false}, {8, 63369, 640, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const TH_RasterSettings s = PixelPlacerSettings(c.n);
    EXPECT_EQ(s.seed, c.seed);
    EXPECT_EQ(s.pixels, c.pixels);
    EXPECT_EQ(s.from_left, c.from_left);
    EXPECT_EQ(s.whole_plan, c.whole_plan);
  }
}

}  // namespace
