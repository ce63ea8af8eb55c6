// The entry points of the window module (see window_module.h).
#include "app/window_module.h"

#include "app/report/shell_report.h"

int RunWindow(int argc, char** argv);  // the Qt window (src/app/gui)

extern "C" __attribute__((visibility("default"))) const TWindowModule* TessorWindowModule() {
  static const TWindowModule module{WINDOW_MODULE_INTERFACE, &RunWindow, &WriteShellCutSheets};
  return &module;
}
