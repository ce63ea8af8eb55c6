// The -report: switch of batch mode and its writer.
#include "app/shell/batch_report.h"

#include <ostream>

#include "app/shell/batch.h"
#include "app/shell/shell.h"
#include "base/numtext.h"

namespace {

// The object is made at the first call, so a writer can be installed at any point of start-up. It
// stays an empty function until then, which the callers test before calling it.
TBatchReportWriter& Writer() {
  static TBatchReportWriter writer;
  return writer;
}

TBatchReportCheck& Check() {
  static TBatchReportCheck check;
  return check;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

TReportRequest ReportRequestOf(const std::vector<std::string>& args) {
  TReportRequest request;
  // The switches end at the first empty argument; the first -report: counts.
  for (size_t i = 1; i <= 100 && i < args.size() && !args[i].empty(); ++i) {
    // An argument shorter than the switch gives a shorter head and does not match.
    if (Lower(args[i].substr(0, 8)) != "-report:") continue;
    request.wanted = true;
    // "-Report: PDF " gives "pdf"; the message below quotes the value as typed.
    request.format = Lower(Trim(args[i].substr(8)));
    if (request.format != "pdf" && request.format != "svg")
      request.problem = "tessor: -report: takes pdf or svg, not \"" + args[i].substr(8) + "\"";
    // Even an invalid first value ends the search, so a later valid switch does not rescue it.
    break;
  }
  return request;
}

void SetBatchReportWriter(TBatchReportWriter writer) { Writer() = std::move(writer); }

void SetBatchReportCheck(TBatchReportCheck check) { Check() = std::move(check); }

int RefuseReportSwitch(const std::vector<std::string>& args, std::ostream& err) {
  const TReportRequest request = ReportRequestOf(args);
  if (!request.wanted) return 0;
  if (!request.problem.empty()) {
    err << request.problem << "\n";
    return EXIT_INVALID_OPTIONS;
  }
  if (!Writer()) {
    err << "tessor: this build cannot write the cut-sheet report (it was built without Qt)\n";
    return EXIT_USAGE;
  }
  // The check is optional: without one, an installed writer is taken as able to work.
  if (Check()) {
    if (const std::string why = Check()(); !why.empty()) {
      err << "tessor: cannot write the cut-sheet report: " << why << "\n";
      return EXIT_USAGE;
    }
  }
  return 0;
}

std::string WriteBatchReport(const TShellState& shell, TExportResult& exported) {
  const TReportRequest request = ReportRequestOf(shell.args);
  // An invalid request is no error here, since RefuseReportSwitch has reported it earlier.
  if (!request.wanted || !request.problem.empty() || !Writer()) return "";
  // A prefix "out/job" with format "pdf" gives "out/job_report.pdf".
  const std::string path = shell.s_export_path + "_report." + request.format;
  const std::string problem = Writer()(shell, path, request.format);
  // Only a report that was written joins the list shown in the summary.
  if (problem.empty()) exported.files.push_back(path);
  return problem;
}
