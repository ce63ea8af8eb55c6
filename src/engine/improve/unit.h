// One work unit of the improvement phase: the schedule's strategy on the
// unit's own copy of the run's prepared project, then the finishing steps.
#pragma once

#include <vector>

#include "engine/improve/phase.h"
#include "engine/improve/strategies.h"

// Runs on a worker thread: reads the base project's prepared lists only.
TH_UnitResult RunImproveUnit(const TH_Project& base, const TUnitTask& task);

// A unit's working copy of base at the settings' speed and seed order.
void SetUpUnit(TUnitWork& u, const TH_Project& base, const TUnitSettings& settings);

// Reorders the seeds as the settings say and renumbers them; areas holds
// the seeds' areas in list order.
void ReorderSeeds(TH_Schemes& seeds, const std::vector<double>& areas, const TUnitSettings& settings);
