// The cut-sheet report of batch mode: the switch -report:pdf (or
// -report:svg) asks for PREFIX_report.pdf beside the exported files. The
// shell has no drawing library; the program installs the writer when its
// build has one.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class TShellState;
struct TExportResult;

// What the command line asks for: no report, a PDF or an SVG report, or a
// value that is neither (`problem` then says so).
struct TReportRequest {
  bool wanted = false;
  std::string format;   // "pdf" or "svg"
  std::string problem;  // "" when the switch is absent or valid
};
TReportRequest ReportRequestOf(const std::vector<std::string>& args);

// Writes the report of the shell's result to `path` in `format` ("pdf" or
// "svg"); "" when written, else the message.
using TBatchReportWriter =
    std::function<std::string(const TShellState& shell, const std::string& path, const std::string& format)>;
void SetBatchReportWriter(TBatchReportWriter writer);
// Whether the installed writer can work ("" when it can, else why not),
// asked before anything is read and only when the report is asked for: the
// program's writer lives in a module that is loaded then.
using TBatchReportCheck = std::function<std::string()>;
void SetBatchReportCheck(TBatchReportCheck check);

// Before anything is read: a -report: value that is neither pdf nor svg
// (status 4), or a build or installation that cannot write the report
// (status 2). 0 when
// the switch can be served; the message goes to `err`.
int RefuseReportSwitch(const std::vector<std::string>& args, std::ostream& err);

// After the export: writes PREFIX_report.pdf (or .svg) when the command line
// asks for it and adds it to the files written. "" when written or not
// asked for, else the message.
std::string WriteBatchReport(const TShellState& shell, TExportResult& exported);
