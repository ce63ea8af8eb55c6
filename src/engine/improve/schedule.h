// The schedule of the improvement phase: which work unit runs which
// strategy, with which speed, seed order and settings of its own. The whole
// sequence is the table and the one function in schedule.cpp.
#pragma once

#include <cstdint>

#include "engine/improve/pixel_placer.h"
#include "engine/layout.h"

struct TUnitWork;
struct TUnitSettings;

// A strategy: the plan one work unit makes for its material (empty when it
// finds none that places every part). Each is a free function in a file of
// its own (improve/strategies.h lists them).
using TStrategy = TH_Schemes (*)(TUnitWork& w, const TUnitSettings& s);

// What the schedule says of one work unit.
struct TUnitSettings {
  TStrategy strategy = nullptr;
  const char* name = "";
  // The method's settings for the unit's searches: its speed, and the order
  // of the seeds (each seed's area scaled by a factor drawn from
  // [1 - spread, 1 + spread] by a generator seeded with order_seed, then
  // sorted largest first; a spread of 0 keeps the order).
  int speed = 0;
  std::uint32_t order_seed = 0;
  double spread = 0;
  // The strategy's own settings.
  int panels = 1;               // sheet by sheet: the largest panels tried per sheet
  std::uint32_t pick_seed = 0;  // sheet by sheet: 0 takes the best layout for every sheet
  double share = 0;             // largest parts first: their share of the wanted area
  TH_RasterSettings raster;     // the pixel placer
};

// Work unit `unit` (from 0) of a material whose method ran at method_speed.
TUnitSettings UnitSchedule(int unit, int method_speed);

// The settings of the n-th unit of the pixel placer (n from 0).
TH_RasterSettings PixelPlacerSettings(int n);
