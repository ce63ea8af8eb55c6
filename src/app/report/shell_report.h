// The cut-sheet report of the shell's result, for the window and for batch
// mode, and the program's version as --version prints it.
#pragma once

#include <string>

#include "app/report/cut_sheet_report.h"

class TShellState;

// "1.0.0".
std::string ProgramVersion();
// "Tessor Plano 1.0.0".
std::string ProgramTitle();

// The same result gives the same report, byte for byte: called before the
// program makes any Qt object (the window's start, batch mode's report).
void DeterministicReports();

// The report job of the shell's result: its layouts with the outlines of the
// tables (or archives), numbered in the order of the result's parts, with
// the result's blade width.
TCutSheetJob CutSheetJobOf(const TShellState& shell, const std::string& title);

// Batch mode's writer (see SetBatchReportWriter): works without a window
// and without a display, on Qt's offscreen platform.
std::string WriteShellCutSheets(const TShellState& shell, const std::string& path, const std::string& format);
