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
#include "engine/run_result.h"

enum class TReportFormat { Pdf, Svg };

// The result's layouts, figures, outlines and blade width, and the parts
// numbered in the order of its prepared rows.
struct TCutSheetJob {
  const TRunResult* result = nullptr;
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
