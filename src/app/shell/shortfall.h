// What a result leaves undone, as text: the lines of the batch summary and
// the window's completion message, and the sections of the summary report.
#pragma once

#include <string>
#include <vector>

#include "engine/run_result.h"

// TShortfall and FindShortfall live with the result (engine/run_result.h).

// Plain lines for the batch summary and the window's completion message:
// a heading and one indented line per part or panel.
std::vector<std::string> ShortfallLines(const TShortfall& shortfall);

// The same as sections of the summary report: comma-terminated fields as in
// the rest of the report. Nothing is added when nothing is short.
void AppendShortfallReport(const TShortfall& shortfall, std::vector<std::string>& lines);
