// What a result amounts to, per material, for the window's result panel and
// the message at the end of a run: the sheets used with each layout's
// utilisation, parts placed against wanted, parts not placed with the
// reason, panels used beyond their stock, the cost and the run's time. It
// reads the result's own figures (RefreshFigures), nothing else.
#pragma once

#include <string>
#include <vector>

#include "base/captions.h"
#include "engine/run_result.h"

struct TSheetSummary {
  std::string label;        // the sheet's label
  int count = 0;            // sheets cut with this layout
  double utilisation = 0;   // share of one sheet the parts use, 0 to 1
};

struct TMaterialSummary {
  std::string material;     // as the sheets hold it ("" when none)
  std::vector<TSheetSummary> sheets;  // in the result's order
  int sheets_used = 0;
  double utilisation = 0;   // of all the material's sheets together
  long long parts_placed = 0;
  long long parts_wanted = 0;
  double cost = 0;
  std::vector<std::string> not_placed;    // "'A': 4 of 20 not placed: <reason>"
  std::vector<std::string> beyond_stock;  // "'Sheet': stock 5, used 7 (2 short)"
};

struct TResultSummary {
  std::vector<TMaterialSummary> materials;
  int sheets_used = 0;
  long long parts_placed = 0;
  long long parts_wanted = 0;
  double total_cost = 0;
  bool cost_optimize = false;  // the cost is stated only when the run optimised it
  double seconds = -1;         // the run's time; below 0 when not known
};

TResultSummary SummariseResult(const TRunResult& result, double seconds);
// The summary as lines of text, a heading line first.
std::vector<std::string> ResultSummaryLines(const TResultSummary& summary);
// The engine's text of a run in plain words, one cause a line: its fixed
// texts said out ("Cannot find any solution" says why), the bare "DXF file
// is not a closed curve" replaced by one line per drawing that does not
// close, naming the file, and a line that comes again counted instead
// ("... (3 times)").
std::vector<std::string> PlainRunMessages(const std::string& text, const TRunResult& result,
                                          const TH_Caption_List& captions);
// "12.4 s", "2 min 05 s".
std::string RunTimeText(double seconds);
