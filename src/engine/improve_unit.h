// The work units of the improvement phase, each on its own copy of the
// project's prepared state (improve_unit.cpp: restarts of the method, the
// largest parts first, filling and emptying sheets; improve_sheets.cpp: one
// sheet at a time, the largest panel first; improve_raster.cpp: the pixel
// placer).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/improve.h"
#include "engine/improve_raster.h"
#include "engine/project.h"

// Runs on a worker thread: reads the base project's prepared lists only.
struct TH_ImproveUnit {
  TH_Project w;

  TH_ImproveUnit(const TH_Project& base, const TH_UnitSettings& settings, const std::atomic<bool>* stop);

  void Run(int unit, const std::string& t, const TH_numbers& S_t, const TH_numbers& P_t,
           const TH_Schemes& method_plan, TH_UnitResult& r);

  // The largest parts, which make up `share` of the wanted area, are nested
  // first; the rest fill their sheets' free areas, and what still is left
  // goes on new sheets.
  void BigPartsFirst(const std::string& t, const TH_numbers& S_t, const TH_numbers& P_t, double share,
                     TH_Schemes& plan);
  // Places as much of `rest` as it can on one sheet of layout `index`,
  // which it splits off when the layout stands for several sheets; false
  // when nothing more fits there.
  bool FillSheet(TH_Schemes& plan, int index, TH_numbers& rest);
  // Empties the least-filled sheet into the free areas of the others, as
  // long as one empties completely.
  void EmptySheets(TH_Schemes& plan);
  // One sheet at a time: the largest panel still in stock (of the `panels`
  // largest, the one whose best layout places the most area) gets the best
  // layout the search grows on it for the parts still wanted; with a
  // pick_seed other than 0, half of the sheets take the second or third best.
  void SheetBySheet(const std::string& t, const TH_numbers& S_t, const TH_numbers& P_t, int panels,
                    std::uint32_t pick_seed, TH_Schemes& plan);
  // The pixel placer (improve_raster.cpp) as the settings say; plan stays
  // empty when a part or panel has an element that is not straight, or a
  // part fits on no panel.
  void RasterSheets(const std::string& t, const TH_numbers& S_t, const TH_numbers& P_t,
                    const TH_RasterSettings& settings, TH_Schemes& plan);
  // No part of the plan crosses another part or its panel's outline.
  bool ExactlyClear(TH_Schemes& plan);
  // Nests the parts of the least-filled sheet and of one other sheet onto
  // one sheet of either's panel; true when one sheet holds them all, and
  // then plan has one sheet fewer.
  bool MergeTwoSheets(TH_Schemes& plan);
  // Each sheet, the least filled first, moves to a smaller panel of its
  // material still in stock (with cost optimisation a cheaper one), the
  // smallest (cheapest) that holds all its parts and makes the plan better
  // (improve_panels.cpp). A plan that could not be kept even so (more
  // sheets than the method's, which nothing beyond stock excuses, and no
  // cost to save) is left as it is.
  void SmallerPanels(TH_Schemes& plan, const TH_numbers& S_t, const TH_Schemes& method_plan);
  // All parts of a and b on one sheet of b's or a's panel (merged).
  bool NestTogether(const TH_Layout& a, const TH_Layout& b, TH_Layout& merged);
};
