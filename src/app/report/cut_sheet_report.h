// The cut-sheet report: one page per layout of a result (A4 landscape) with
// the drawing of the sheet and its parts, each part marked with its number,
// the sheet's figures (label, material, size, sheets to cut, blade width,
// parts, utilisation, scrap) and the parts list. A parts list too long for
// its page goes on over further pages. Written as PDF or as one SVG
// drawing with the pages one below the other.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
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

// The number marked on one part of a layout's page, where the report
// writes it: inside the part when it fits there, else beside it on free
// paper with a leader line from the part.
struct TSheetMark {
  int part = -1;           // the part's index in the layout
  int number = 0;          // its number in the parts list
  QRectF box;              // the number's box, in dots (300 per inch) on the page
  bool leader = false;     // the number stands outside the part, a line leads to it
  QPointF anchor;          // where the leader starts, inside the part
  QPainterPath part_area;  // the part's material, in dots on the page
};
std::vector<TSheetMark> CutSheetMarks(const TCutSheetJob& job, int layout);

// Writes the report to `path`, replacing it only once the report is
// complete. "" when written, else the message naming the file.
std::string WriteCutSheetReport(const TCutSheetJob& job, const std::string& path, TReportFormat format);
