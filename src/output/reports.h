// The CSV reports of a result: a summary of what the result uses of every raw
// panel and profile, and a detail listing every layout with the parts on one
// of its sheets. Each fills a list of lines (one line per entry, no line
// ends); the caller writes them (WriteTextLines of output/export.h).
#pragma once

#include <string>
#include <vector>

#include "base/captions.h"
#include "engine/run_result.h"

// Empties p_strlist and, when the result has at least one layout, fills it
// with the summary. Headings come from the caption list.
void report_summary(const TRunResult& p_result, std::vector<std::string>& p_strlist,
                    const TH_Caption_List& captions = ModelCaptions());

// Empties p_strlist and, when the result has at least one layout, fills it
// with the detail report.
void report_detail_1(const TRunResult& p_result, std::vector<std::string>& p_strlist,
                     const TH_Caption_List& captions = ModelCaptions());
