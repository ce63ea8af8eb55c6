// The cut-sheet report: one page per layout of a result (A4 landscape) with
// the drawing of the sheet and its parts, each part marked with its number,
// the sheet's figures (label, material, size, sheets to cut, blade width,
// parts, utilisation, scrap) and the parts list. A parts list too long for
// its page goes on over further pages. Written as PDF or as one SVG
// drawing with the pages one below the other.
#pragma once

#include <string>
#include <vector>

#include "app/report/outline_shape.h"
#include "engine/layout.h"

enum class TReportFormat { Pdf, Svg };

struct TCutSheetJob {
  const TH_Schemes* layouts = nullptr;      // the result
  std::vector<std::string> part_order;      // the parts' GUIDs in the order that numbers them
  TOutlineSource panels;                    // where the sheets' outlines come from
  TOutlineSource parts;                     // where the parts' outlines come from
  double blade_width = 0;
  double edge_margin = 0;  // listed when it is not 0
  std::string title;    // the job's name, in every page's head
  std::string program;  // the program and its version, in every page's foot
};

// The format a file name asks for: ".svg" (any letter case) for SVG, else PDF.
TReportFormat ReportFormatOf(const std::string& path);

// How many pages the report of `job` has.
int CutSheetPageCount(const TCutSheetJob& job);

// Writes the report to `path`, replacing it only once the report is
// complete. "" when written, else the message naming the file.
std::string WriteCutSheetReport(const TCutSheetJob& job, const std::string& path, TReportFormat format);
