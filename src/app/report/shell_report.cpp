// The shell's result as a cut-sheet report.
#include "app/report/shell_report.h"

#include <QGuiApplication>
#include <QHashFunctions>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/shell/shell.h"

std::string ProgramVersion() { return TESSOR_VERSION; }

std::string ProgramTitle() { return "Tessor Plano " + ProgramVersion(); }

void DeterministicReports() {
  // The PDF writer keeps its fonts in a hash table and writes them in the
  // table's order, which a random hash seed would change from run to run.
  QHashSeed::setDeterministicGlobalSeed();
}

TCutSheetJob CutSheetJobOf(const TShellState& shell, const std::string& title) {
  TCutSheetJob job;
  job.result = &shell.result;
  job.title = title;
  job.program = ProgramTitle();
  return job;
}

std::string WriteShellCutSheets(const TShellState& shell, const std::string& path, const std::string& format) {
  // Fonts and the PDF writer need a Qt application; batch mode has none, and
  // perhaps no display either.
  std::unique_ptr<QGuiApplication> app;
  QtMessageHandler previous = nullptr;
  if (QCoreApplication::instance() == nullptr) {
    DeterministicReports();
    // The toolkit's notes about the desktop it does not use are no news to a
    // batch run; errors still come through.
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(text));
    });
    static int argc = 3;
    static char arg0[] = "tessor";
    static char arg1[] = "-platform";
    static char arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  const std::string title = std::filesystem::path(shell.s_export_path).filename().string();
  const TCutSheetJob job = CutSheetJobOf(shell, title.empty() ? std::string("Cut sheets") : title);
  const std::string problem = WriteCutSheetReport(job, path, format == "svg" ? TReportFormat::Svg : TReportFormat::Pdf);
  if (app) {
    app.reset();
    qInstallMessageHandler(previous);
  }
  return problem;
}
