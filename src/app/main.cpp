// The tessor executable: batch mode from the command line; the desktop
// window when the build has one.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/shell/batch.h"
#include "app/shell/shell.h"
#include "base/numtext.h"

#ifdef TESSOR_WITH_GUI
int RunWindow(int argc, char** argv);  // the Qt window (src/app/gui)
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
  if (!IsYesValue(GetParaValue(args, "-hide:"))) return RunWindow(argc, argv);
#endif
  std::error_code ec;
  const std::string start_dir = std::filesystem::current_path(ec).string();
  return RunBatch(args, start_dir, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
