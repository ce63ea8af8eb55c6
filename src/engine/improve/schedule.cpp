// The improvement phase's schedule, in one place.
//
// Unit 0 finishes the method's plan; units 1 and 2 run the pixel placer;
// from unit 3 on, the cycle below repeats for ever. Every unit's plan then
// goes through the same finishing steps (improve/unit.cpp).
//
// To add a strategy: write it as a free function of type TStrategy in a file
// of its own under improve/ (declared in improve/strategies.h), put a row
// with it into the cycle (or the opening), and read any settings of its own
// from TUnitSettings, adding fields there and their values below. A new row
// moves the units after it: runs with a search may then keep other plans,
// and the schedule's test (tests/engine/improve/schedule_test.cpp) and the
// golden results of such runs change with it.
#include "engine/improve/schedule.h"

#include <algorithm>
#include <iterator>

#include "engine/improve/strategies.h"

namespace {

struct TRow {
  TStrategy strategy;
  const char* name;
  int panels;  // sheet by sheet: the largest panels tried per sheet
};

constexpr TRow kOpening[] = {
    {MethodPlan, "the method's plan", 1},
    {PixelPlacer, "pixel placer", 1},
    {PixelPlacer, "pixel placer", 1},
};

constexpr TRow kCycle[] = {
    {PixelPlacer, "pixel placer", 1},
    {SheetBySheet, "sheet by sheet, the largest panel", 1},
    {BigPartsFirst, "the largest parts first", 1},
    {PixelPlacer, "pixel placer", 1},
    {SheetBySheet, "sheet by sheet, the better of the two largest panels", 2},
    {RestartMethod, "the method again", 1},
};

constexpr int kOpeningUnits = static_cast<int>(std::size(kOpening));
constexpr int kCycleUnits = static_cast<int>(std::size(kCycle));

// The spreads of the seed order, the shares of the largest parts and the
// pixel grids go round in turn.
constexpr double kSpreads[] = {0.05, 0.15, 0.3, 0.5};
constexpr double kBigShares[] = {0.6, 0.75, 0.5, 0.85};
constexpr int kPixels[] = {640, 800, 560, 720};

// From this engine unit on, sheet by sheet varies its picks.
constexpr int kVariedPicksFrom = 8;

// The units of the pixel placer and of the engine's own strategies (neither
// the method's plan nor the pixel placer) among the first n rows.
struct TCounts {
  int raster = 0;
  int engine = 0;
};

TCounts Count(const TRow* rows, int n) {
  TCounts c;
  for (int i = 0; i < n; ++i) {
    if (rows[i].strategy == PixelPlacer) ++c.raster;
    else if (rows[i].strategy != MethodPlan) ++c.engine;
  }
  return c;
}

}  // namespace

TH_RasterSettings PixelPlacerSettings(int n) {
  TH_RasterSettings s;
  s.seed = static_cast<std::uint32_t>(n) * 7919u + 17u;
  s.from_left = n % 2 == 1;
  s.whole_plan = n % 3 != 2;
  s.pixels = kPixels[(n / 2) % 4];
  return s;
}

TUnitSettings UnitSchedule(int unit, int method_speed) {
  // The unit's row, and how many units of each kind came before it.
  const TRow* row = nullptr;
  TCounts before;
  if (unit < kOpeningUnits) {
    row = &kOpening[unit];
    before = Count(kOpening, unit);
  } else {
    const int cycles = (unit - kOpeningUnits) / kCycleUnits;
    const int at = (unit - kOpeningUnits) % kCycleUnits;
    row = &kCycle[at];
    const TCounts opening = Count(kOpening, kOpeningUnits);
    const TCounts cycle = Count(kCycle, kCycleUnits);
    const TCounts part = Count(kCycle, at);
    before.raster = opening.raster + cycles * cycle.raster + part.raster;
    before.engine = opening.engine + cycles * cycle.engine + part.engine;
  }
  // The method's settings follow the unit's number among the engine's own
  // units (from 1; 0 for the method's plan and the pixel placer): every
  // third searches one step wider than the method, and the seed order's
  // spread grows in turns of three.
  const bool engine = row->strategy != PixelPlacer && row->strategy != MethodPlan;
  const int e = engine ? before.engine + 1 : 0;
  TUnitSettings s;
  s.strategy = row->strategy;
  s.name = row->name;
  s.speed = std::min(10, method_speed + (e % 3 == 2 ? 1 : 0));
  s.order_seed = static_cast<std::uint32_t>(e) + 1;
  s.spread = kSpreads[(e / 3) % 4];
  s.panels = row->panels;
  s.pick_seed = e < kVariedPicksFrom ? 0 : static_cast<std::uint32_t>(e);
  s.share = kBigShares[(e / 4) % 4];
  s.raster = PixelPlacerSettings(before.raster);
  return s;
}
