// The tessor executable: batch mode from the command line; the desktop
// window when the build has one. The window and the cut-sheet report live in
// the window module (window_module.h), loaded only when they are needed, so
// the executable itself links no Qt.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/shell/batch.h"
#include "app/shell/batch_report.h"
#include "app/shell/shell.h"
#include "base/user_numtext.h"

#ifdef TESSOR_WITH_GUI
#include "app/window_loader.h"
#endif

#ifdef TESSOR_WITH_GUI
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

// -report:pdf and -report:svg: the module is loaded when batch mode checks
// the switch, before anything is read, and only then.
void InstallReportWriter() {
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
#ifdef TESSOR_WITH_GUI
  InstallReportWriter();
#endif

#ifdef TESSOR_WITH_GUI
  if (!IsYesValue(GetParaValue(args, "-hide:"))) {
    // Without a display the toolkit would abort; say what to do instead.
    if (!HasDisplay()) {
      std::cerr << "tessor: no display to open the window on; add -hide:yes to run the job without a window "
                   "(see tessor --help)\n";
      return EXIT_USAGE;
    }
    return OpenWindow(argc, argv);
  }
#endif
  std::error_code ec;
  const std::string start_dir = std::filesystem::current_path(ec).string();
  return RunBatch(args, start_dir, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
