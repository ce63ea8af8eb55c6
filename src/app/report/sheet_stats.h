// What one layout of a result amounts to, for the Layouts tab and the
// cut-sheet report: the sheet's size, the material it uses and leaves, the
// parts it holds, and the number of each part in the whole job.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/report/outline_shape.h"
#include "engine/run_result.h"

struct TSheetStats {
  double width = 0;       // the sheet's box
  double height = 0;
  double sheet_area = 0;  // net area of one sheet (holes subtracted)
  double parts_area = 0;  // net area of the parts on one sheet
  int parts = 0;          // parts on one sheet
  int sheets = 0;         // sheets cut with this layout (its quantity)

  // Share of the sheet that the parts use, 0 to 1 (0 without a sheet area).
  double Utilisation() const { return sheet_area > 0 ? parts_area / sheet_area : 0; }
  // What is left of one sheet, in square drawing units.
  double Scrap() const { return sheet_area - parts_area; }
};

// The outlines of a result: the tables the run read (the layouts' own
// copies where a GUID is in neither).
TOutlineSource PanelOutlines(const TRunResult& result);
TOutlineSource PartOutlines(const TRunResult& result);

// Layout `index` of the result: the size of its sheet as drawn, and the
// result's figures of it (the net areas of the drawn outlines).
TSheetStats LayoutStats(TOutlineLibrary& library, const TRunResult& result, int index);

// The number of each part of a job, by GUID: the parts in the order given
// (the result's prepared parts, which follow the profile table), counting
// from 1, then any other part the layouts hold, in the order they first appear.
std::map<std::string, int> PartNumbers(const std::vector<std::string>& part_order, const TH_Schemes& layouts);

// One line of a layout's parts list.
struct TPartLine {
  int number = 0;
  std::string label;
  double width = 0;  // the part's box as drawn
  double height = 0;
  int per_sheet = 0;
};

// The parts of one sheet of a layout, one line per part, by number.
std::vector<TPartLine> LayoutPartLines(TOutlineLibrary& library, const TOutlineSource& parts, const TH_Layout& layout,
                                       const std::map<std::string, int>& numbers);

// Texts of sizes and shares as the window and the report show them: a
// length rounded to hundredths in the general number form ("1200",
// "220.5"), "W × H", a share as "71.3 %".
std::string LengthText(double value);
std::string SizeText(double width, double height);
std::string PercentText(double share);
