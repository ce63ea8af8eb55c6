// A smaller or cheaper panel for the least-filled sheets: the last sheets of
// a plan often hold few parts on a large panel, while a smaller panel of the
// same material, still in stock, would take them all.
#pragma once

#include <string>
#include <vector>

#include "engine/layout.h"

// The panels a sheet's parts may move to, best first: the prepared panels of
// the sheet's material other than its own, still in stock after what plan
// uses (stock: panel GUID -> panels of the material in stock), large enough
// for the sheet's placed area, and such that plan with the sheet's layout on
// that panel instead would be better (BetterPlan). Without cost
// optimisation that is every smaller panel, smallest first; with it every
// cheaper one (or as dear but smaller), cheapest first, then smallest. Ties
// keep the order of `panels`.
std::vector<const TH_Profile*> SmallerPanelsFor(const TH_Schemes& plan, int index, const TH_Profiles& panels,
                                                const TH_numbers& stock, bool cost_optimize);
