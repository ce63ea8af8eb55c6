// The improvement phase after the method's plan: each material's sequence
// of work units (improve/schedule.cpp) runs on one pool of threads, the
// materials side by side until the run's search time ends; each material's
// results are taken in unit order, and a plan replaces its best only when it
// is better (ties keep the earlier one). So the plans kept depend on the
// input and the settings alone, whatever the threads and their timing; only
// the search time, a stop request or a failing unit may end the phase
// before the sequences do.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/layout.h"

struct TH_SearchOutcome;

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
  // With the stock as a limit, when the method left parts out for want of
  // stock: the best plan that places more wanted parts than `plan` (empty
  // when no unit found one), and when and by which unit it was found.
  TH_Schemes fuller_plan;
  double fuller_found_at = 0;
  int fuller_found_by = 0;
};

// What one work unit is asked: its number, its material and what it plans
// for, and two flags that tell it to stop (its result is not wanted any
// more, or its material's sequence has ended).
struct TUnitTask {
  int unit = 0;
  const std::string& material;
  const TH_numbers& stock;
  const TH_numbers& wanted;       // the parts the method placed: every plan must place them
  const TH_Schemes& method_plan;
  const std::atomic<bool>& stop;
  const std::atomic<bool>& material_ended;
  // With the stock as a limit, when the method left parts out for want of
  // stock: every wanted part, for the strategies that try to place them all.
  const TH_numbers* all_wanted = nullptr;
};

// Runs one work unit, on a worker thread.
using TUnitRunner = std::function<TH_UnitResult(const TUnitTask&)>;

struct TPhaseSettings {
  int units = 0;               // work units of each material at most
  int threads = 0;             // 0: the machine's cores
  bool cost_optimize = false;  // how plans are ranked (BetterPlan)
  // The stock is a limit: a plan that places more of the wanted parts than
  // the method is kept aside as the material's fuller plan (the most parts,
  // then BetterPlan).
  bool stock_is_limit = false;
  std::chrono::steady_clock::time_point start;     // the run's start
  std::chrono::steady_clock::time_point deadline;  // the end of its search time
  std::function<bool()> stop_requested;            // the run's stop request
  std::function<void()> report;                    // the progress, a few times a second
};

// The phase over the materials' plans (those without a plan are left
// alone); the outcome says how it ended. A unit whose work throws ends the
// phase there: the plans found before it are kept and the outcome names it.
void ImprovePlans(std::vector<TH_MaterialPlan>& plans, const TPhaseSettings& settings, const TUnitRunner& run,
                  TH_SearchOutcome& outcome);

// The line the run's messages get when an improvement phase ran: whether
// the time, a stop or a failing unit cut it short or it finished, and when
// (and by which unit) the plan kept was found; empty without a phase.
std::string SearchOutcomeText(const TH_SearchOutcome& outcome, char decimal_separator);
