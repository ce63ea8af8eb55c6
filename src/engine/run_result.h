// The result of a run as every output reads it: the layouts with their
// sheet counts, the run's messages, the tables as the run read them, and
// the figures per material (sheets, utilisation, cost, parts not placed,
// panels used beyond their stock). TH_Project stays the engine's working
// state; a result is taken from it once a run ends (engine/run.h) and then
// lives on its own, edited by hand and saved with the job.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/project.h"

// One row of a table as the run prepared it: what the reports list.
struct TResultRow {
  std::string GUID;
  std::string Name;
  std::string Material_type;
  int Num = 0;
  int prority = 0;
  double cost = 0;
  double Area = 0;  // the prepared outline's area
  bool bCanMirror = true;
  std::string comment;
  std::string SourceFile;
};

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

// What a result leaves undone against its tables: wanted parts not placed
// and raw panels used more often than their stock, counted by GUID.
struct TShortfall {
  std::vector<TPartShortfall> parts;   // in table order
  std::vector<TPanelOveruse> panels;   // in table order
  bool empty() const { return parts.empty() && panels.empty(); }
};

// The figures of one material. Areas are those of the drawn outlines
// (geometry/drawn_outline.h: closed contours with true arcs, without blade
// width, holes subtracted), as the window and the cut-sheet report draw them.
struct TMaterialFigures {
  std::string material;        // the sheets' material type as the layouts hold it
  int sheets = 0;              // sheets cut
  long long parts_placed = 0;  // parts on those sheets
  double sheet_area = 0;       // net area of the sheets cut
  double parts_area = 0;       // net area of the parts on them
  double cost = 0;             // the panels' cost times the sheets cut
  long long parts_not_placed = 0;  // pieces of this material's parts still wanted
  long long beyond_stock = 0;      // sheets of this material cut beyond their stock
  // Share of the sheets that the parts use, 0 to 1 (0 without a sheet area).
  double Utilisation() const { return sheet_area > 0 ? parts_area / sheet_area : 0; }
};

// The figures of one layout, for one sheet cut that way (net areas as for
// the materials' figures).
struct TLayoutFigures {
  double sheet_area = 0;  // net area of the sheet
  double parts_area = 0;  // net area of the parts on it
  int parts = 0;          // parts on it
  int sheets = 0;         // sheets cut with this layout (its quantity)
};

struct TRunResult {
  TH_Schemes layouts;    // a layout's count is its container's Num
  // Why the run did not run (an empty table, an outline that could not be
  // prepared); empty when it ran.
  std::vector<std::string> refusals;
  std::string log;       // the run's messages (parts left out, the selection's notes, the search's end)
  std::string messages;  // the text shown and kept with the job: the refusal, then the log
  TH_Options options;    // as the run used them (the blade width in the reports)
  // The tolerance the run's outlines were prepared at: the export writes and
  // the figures measure at it.
  double tolerance = DEFAULT_TOLERANCE;
  // How the run's search after the method ended (whether a stop reached the
  // method, when the plan kept was found).
  TH_SearchOutcome search;
  // The tables' rows as the run read them: the true outlines that the
  // export and the offcuts draw, found by GUID.
  TH_Profiles raw_sheets;
  TH_Profiles raw_parts;
  // The prepared rows in table order: the reports' rows and the order that
  // numbers the parts.
  std::vector<TResultRow> sheets;
  std::vector<TResultRow> parts;
  // The tables as the run prepared them (blade width applied, in table
  // order): what a hand edit places copies of. Not kept in job files: a hand
  // edit prepares the tables again first.
  TH_Profiles prepared_sheets;
  TH_Profiles prepared_parts;

  // ---- figures, kept up to date by RefreshFigures ----
  std::vector<TMaterialFigures> materials;     // in the order the layouts first use them
  std::vector<TLayoutFigures> layout_figures;  // one per layout, in layout order
  TShortfall shortfall;
  int sheets_used = 0;
  long long parts_placed = 0;
  long long parts_wanted = 0;  // the run's profile rows' quantities together
  // Net areas by GUID of the tables' rows, measured once each in the order
  // the layouts first need them.
  std::map<std::string, double> sheet_net_area;
  std::map<std::string, double> part_net_area;

  bool empty() const { return layouts.length() == 0; }
  // The GUIDs of the prepared parts in table order.
  std::vector<std::string> PartOrder() const;
};

// The result of the project's last run, figures included. The messages are
// the caller's to set (the run returns them).
TRunResult MakeRunResult(const TH_Project& project);
// The same at the end of a run (engine/run.cpp): the prepared tables are
// taken from the project instead of copied.
TRunResult TakeRunResult(TH_Project&& project);

// The tables, rows, options and prepared outlines of a preparation (the one
// before a part or a layout is added by hand): the result's outlines and
// report rows then follow the tables as they are now; its layouts stay.
void AdoptPreparedTables(TRunResult& result, TRunResult&& prepared);

// Recomputes every figure from the layouts and tables: after a run, after
// a hand edit, after the result was read back. The tolerance and the
// message log are left as they were.
void RefreshFigures(TRunResult& result);

// The result against the tables. A layout counts once per sheet it stands
// for; one of quantity 0 or less counts nothing.
TShortfall FindShortfall(const TH_Schemes& result, const TH_Profiles& panels, const TH_Profiles& parts);

// The first row of that GUID; null when there is none.
const TResultRow* FindRow(const std::vector<TResultRow>& rows, const std::string& guid);
