// The strategies of the improvement phase's work units and the steps that
// finish every unit's plan, each a free function over the unit's working
// state, in a file of its own under improve/. The schedule (schedule.cpp)
// says which unit runs which.
#pragma once

#include <string>

#include "engine/improve/schedule.h"
#include "engine/project.h"

// One work unit at work: its own copy of the run's prepared project (at the
// unit's speed and seed order, on one thread) and what it plans for.
struct TUnitWork {
  TH_Project w;
  const std::string& material;
  const TH_numbers& stock;        // the material's panels in stock
  const TH_numbers& wanted;       // the parts every plan must place
  const TH_Schemes& method_plan;  // the method's plan of the material
  // Every wanted part, when the method left some out for want of stock
  // (TUnitTask::all_wanted); null otherwise.
  const TH_numbers* all_wanted = nullptr;
};

// The strategies (TStrategy).
// The method's plan as it is (method_plan.cpp).
TH_Schemes MethodPlan(TUnitWork& u, const TUnitSettings& s);
// The method again, at the unit's speed and seed order (restart_method.cpp).
TH_Schemes RestartMethod(TUnitWork& u, const TUnitSettings& s);
// One sheet at a time: the largest panel still in stock (of the s.panels
// largest, the one whose best layout places the most area) gets the best
// layout the search grows on it for the parts still wanted; with a
// pick_seed other than 0, half of the sheets take the second or third best
// (sheet_by_sheet.cpp).
TH_Schemes SheetBySheet(TUnitWork& u, const TUnitSettings& s);
// The largest parts, which make up s.share of the wanted area, are nested
// first; the rest fill their sheets' free areas, and what still is left
// goes on new sheets (big_parts_first.cpp).
TH_Schemes BigPartsFirst(TUnitWork& u, const TUnitSettings& s);
// The pixel placer with s.raster (pixel_placer.cpp); empty when a part or
// panel has an element that is not straight, or a part fits on no panel.
TH_Schemes PixelPlacer(TUnitWork& u, const TUnitSettings& s);

// Shared by the strategies and the finishing steps (fill_sheet.cpp): places
// as much of `rest` as it can on one sheet of layout `index`, which it
// splits off when the layout stands for several sheets; false when nothing
// more fits there.
bool FillSheet(TUnitWork& u, TH_Schemes& plan, int index, TH_numbers& rest);

// The finishing steps, in this order, on every unit's plan.
// Empties the least-filled sheet into the free areas of the others, as long
// as one empties completely (empty_sheets.cpp).
void EmptySheets(TUnitWork& u, TH_Schemes& plan);
// Nests the parts of the least-filled sheet and of one other sheet onto one
// sheet of either's panel; true when one sheet holds them all, and then plan
// has one sheet fewer (merge_sheets.cpp).
bool MergeTwoSheets(TUnitWork& u, TH_Schemes& plan);
// Each sheet, the least filled first, moves to a smaller panel of its
// material still in stock (with cost optimisation a cheaper one), the
// smallest (cheapest) that holds all its parts and makes the plan better
// (smaller_panels.cpp). A plan that could not be kept even so (more sheets
// than the method's, which nothing beyond stock excuses, and no cost to
// save) is left as it is.
void SmallerPanels(TUnitWork& u, TH_Schemes& plan, const TH_numbers& stock, const TH_Schemes& method_plan);
