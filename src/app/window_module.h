// The window module: the Qt window and the cut-sheet report, built as a
// shared object (libtessor_window.so) that the tessor executable loads only
// when the window opens or batch mode asks for the report. The executable
// itself links no Qt, so a batch run pays nothing for the toolkit.
//
// The module leaves the shell and the core to the executable that loads it
// (the executable exports them), so both share one copy of every global.
#pragma once

#include <string>

class TShellState;

// The file name of the module, looked for in the executable's folder.
inline constexpr const char* WINDOW_MODULE_FILE = "libtessor_window.so";
// The one symbol the module exports: a function returning its entry points.
inline constexpr const char* WINDOW_MODULE_ENTRY = "TessorWindowModule";
// Raised whenever the entry points below change, so that an executable never
// calls into a module built for another interface.
inline constexpr int WINDOW_MODULE_INTERFACE = 1;

struct TWindowModule {
  int interface_version;
  // Opens the window and runs it until it closes; the process's exit status.
  int (*run_window)(int argc, char** argv);
  // Writes the cut-sheet report of the shell's result; "" when written, else the message.
  std::string (*write_cut_sheets)(const TShellState& shell, const std::string& path, const std::string& format);
};

extern "C" {
using TWindowModuleEntry = const TWindowModule* (*)();
}
