// What a result leaves undone against the tables it was made from: wanted
// parts that were not placed, and raw panels used more often than their
// stock. Both are counted by GUID, as the result and the reports count them.
#pragma once

#include <string>
#include <vector>

#include "engine/layout.h"

struct TPartShortfall {
  std::string label;     // the labels of the table rows of that part, joined by " / "
  std::string material;
  long long wanted = 0;  // the rows' quantities together
  long long placed = 0;
};

struct TPanelOveruse {
  std::string label;
  std::string material;
  long long stock = 0;
  long long used = 0;    // sheets cut from it
  long long shortfall() const { return used - stock; }
};

struct TShortfall {
  std::vector<TPartShortfall> parts;   // in table order
  std::vector<TPanelOveruse> panels;   // in table order
  bool empty() const { return parts.empty() && panels.empty(); }
};

// The result against the run's tables. A layout counts once per sheet it
// stands for; one of quantity 0 or less counts nothing.
TShortfall FindShortfall(const TH_Schemes& result, const TH_Profiles& panels, const TH_Profiles& parts);

// Plain lines for the batch summary and the window's completion message:
// a heading and one indented line per part or panel.
std::vector<std::string> ShortfallLines(const TShortfall& shortfall);

// The same as sections of the summary report: comma-terminated fields as in
// the rest of the report. Nothing is added when nothing is short.
void AppendShortfallReport(const TShortfall& shortfall, std::vector<std::string>& lines);
