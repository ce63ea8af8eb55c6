// The improvement phase after the method's plan: work units that run the
// method again with other seed orders and speeds, and the order by which a
// plan counts as better than another.
#pragma once

#include <cstdint>
#include <atomic>
#include <string>
#include <vector>

#include "engine/layout.h"

// What decides between two complete plans of one material.
struct TH_PlanFigures {
  int sheets = 0;         // panels cut, repeated layouts counted
  int beyond_stock = 0;   // panels cut beyond their stock
  double cost = 0;        // the panels' cost, repeated layouts counted
  double utilisation = 0; // placed area over the area of the panels cut
};

TH_PlanFigures MeasurePlan(const TH_Schemes& plan, const TH_numbers& stock);

// a is better than b: fewer panels beyond stock, then (with cost
// optimisation) a lower cost or else fewer panels, then a higher
// utilisation. Differences within rounding count as equal.
bool BetterPlan(const TH_PlanFigures& a, const TH_PlanFigures& b, bool cost_optimize);

// How one work unit changes the method: its speed and the order of the seeds
// (each seed's area scaled by a factor drawn from [1 - spread, 1 + spread]
// by a generator seeded from the unit's number, then sorted largest first).
struct TH_UnitSettings {
  int speed = 0;
  std::uint32_t order_seed = 0;
  double spread = 0;
};

TH_UnitSettings UnitSettings(int unit, int method_speed);

// The fixed sequence of units: unit 0 is the method's plan; units 1 and 2
// and then every third unit run the pixel placer (RasterUnit gives its
// number among those, -1 for the others); the others run the engine's own
// units, numbered 1, 2, ... among themselves (EngineUnit; 0 for unit 0).
int RasterUnit(int unit);
int EngineUnit(int unit);

// Reorders the seeds as the settings say and renumbers them; areas holds
// the seeds' areas in list order.
void ReorderSeeds(TH_Schemes& seeds, const std::vector<double>& areas, const TH_UnitSettings& settings);

// The result of one work unit.
struct TH_UnitResult {
  bool complete = false;  // the unit placed every part the method placed
  bool stopped = false;   // a stop request reached the unit: its result is not used
  TH_Schemes plan;
  std::string text;       // the selection's message
};

// One material's plan while the run's improvement phase works on it: the
// driver fills it when the material's method has ended, the phase replaces
// the plan and its message by better ones.
struct TH_MaterialPlan {
  std::string material;
  TH_numbers stock;        // the panels in stock for this material
  TH_numbers parts;        // the parts wanted, as the method left them
  TH_Schemes plan;         // the best plan so far (the method's at the start)
  std::string message;     // the selection's message of that plan
  std::string log;         // what the run's log received while the method worked
  bool method_stopped = false;  // a stop request reached the method
  double found_at = 0;     // seconds from the start of the run to the plan
  int found_by = 0;        // the work unit that found it (0: the method)
};

class TH_Project;
// Runs work unit `unit` on material t against the stock S_t for the parts
// P_t, on its own copy of the base project's prepared lists: unit 0 starts
// from the method's plan; the pixel placer's units (RasterUnit) place the
// parts on pixel grids; the engine's own units (EngineUnit), in turns of
// four, fill one sheet at a time on the largest panel, nest the largest
// parts first, fill one sheet at a time on the better of the two largest
// panels, and run the method again, each with the unit's seed order and
// speed; then the least-filled sheet is
// emptied into the others, or nested with one other onto one sheet, while
// that succeeds. Safe to run on several threads at once while the base
// project and the method's plan are left alone.
TH_UnitResult RunImproveUnit(const TH_Project& base, int unit, const std::string& t, const TH_numbers& S_t,
                             const TH_numbers& P_t, const TH_Schemes& method_plan, const std::atomic<bool>* stop);
