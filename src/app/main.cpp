// The tessor executable: batch mode from the command line; the desktop
// window when the build has one. The window and the cut-sheet report live in
// the window module (window_module.h), loaded only when they are needed, so
// the executable itself links no Qt. Built as the window program
// (TESSOR_WITH_GUI) it loads the module itself; built as the statically
// linked tessor (TESSOR_HANDS_OVER_WINDOW) it hands the window and the report
// over to the window program beside it (window_handover.h).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/shell/batch.h"
#include "app/shell/batch_report.h"
#include "app/shell/heap_reserve.h"
#include "app/shell/shell.h"
#include "base/user_numtext.h"

#if defined(TESSOR_WITH_GUI)
#include "app/window_loader.h"
#elif defined(TESSOR_HANDS_OVER_WINDOW)
#include "app/window_handover.h"
#endif

#if defined(TESSOR_WITH_GUI) || defined(TESSOR_HANDS_OVER_WINDOW)
#define TESSOR_HAS_WINDOW
namespace {
// True when the window toolkit has somewhere to draw: an X or Wayland
// display, or a platform chosen explicitly (offscreen, vnc, ...).
bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

#ifdef TESSOR_WITH_GUI
// -report:pdf and -report:svg: the module is loaded when batch mode checks
// the switch, before anything is read, and only then.
void InstallReportWriter(char** /*argv*/) {
  SetBatchReportCheck([] {
    std::string error;
    LoadWindowModule(error);
    return error;
  });
  SetBatchReportWriter([](const TShellState& shell, const std::string& path, const std::string& format) {
    std::string error;
    const TWindowModule* module = LoadWindowModule(error);
    return module ? module->write_cut_sheets(shell, path, format) : error;
  });
}

int OpenWindow(int argc, char** argv) {
  std::string error;
  const TWindowModule* module = LoadWindowModule(error);
  if (module == nullptr) {
    std::cerr << "tessor: cannot open the window: " << error
              << "; add -hide:yes to run the job without a window (see tessor --help)\n";
    return EXIT_USAGE;
  }
  return module->run_window(argc, argv);
}
#else
// -report:pdf and -report:svg: when batch mode checks the switch, before
// anything is read, the window program takes the whole run over; the check
// returns only with the reason why it cannot.
void InstallReportWriter(char** argv) {
  SetBatchReportCheck([argv] { return HandOverToWindowProgram(argv); });
  SetBatchReportWriter([](const TShellState&, const std::string&, const std::string&) {
    return std::string("the cut-sheet report is written by the window program");
  });
}

int OpenWindow(int /*argc*/, char** argv) {
  const std::string error = HandOverToWindowProgram(argv);
  std::cerr << "tessor: cannot open the window: " << error
            << "; add -hide:yes to run the job without a window (see tessor --help)\n";
  return EXIT_USAGE;
}
#endif
}  // namespace
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  for (size_t i = 1; i < args.size() && !args[i].empty(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << BatchHelpText();
      return EXIT_EXPORTED;
    }
    if (args[i] == "--version") {
      std::cout << "tessor " << TESSOR_VERSION << "\n";
      return EXIT_EXPORTED;
    }
  }
  InitDecimalSeparatorFromLocale();
#ifdef TESSOR_HAS_WINDOW
  InstallReportWriter(argv);
#endif

#ifdef TESSOR_HAS_WINDOW
  if (!IsYesValue(GetParaValue(args, "-hide:"))) {
    // Without a display the toolkit would abort; say what to do instead.
    if (!HasDisplay()) {
      std::cerr << "tessor: no display to open the window on; add -hide:yes to run the job without a window "
                   "(see tessor --help)\n";
      return EXIT_USAGE;
    }
    MapLargeBlocks();
    return OpenWindow(argc, argv);
  }
#endif
  // A batch run's working memory on huge pages: a small job's page faults
  // cost more than its reading of the drawings.
  ReserveHugeHeap(std::size_t{8} << 20);
  MapLargeBlocks();
  std::error_code ec;
  const std::string start_dir = std::filesystem::current_path(ec).string();
  return RunBatch(args, start_dir, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
