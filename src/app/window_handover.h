// The statically linked tessor executable runs batch jobs itself and hands
// everything that needs Qt (the window, the cut-sheet report) over to the
// window program beside it: the same program linked dynamically, which loads
// the window module (window_module.h). The hand-over replaces the process
// (exec) before anything is read or written, with the same arguments.
#pragma once

#include <string>

// The file name of the window program, looked for in the executable's folder.
inline constexpr const char* WINDOW_PROGRAM_FILE = "tessor-window";

// Replaces this process by the window program with the same arguments. It
// returns only when that cannot be done, with the reason in a sentence for
// the user (the window module or the window program missing, or the start
// refused by the system).
std::string HandOverToWindowProgram(char** argv);
