// Loading the window module (see window_module.h) from the executable's own
// folder, and nowhere else: never from a path of the environment or the
// command line.
#pragma once

#include <string>

#include "app/window_module.h"

// The module's entry points, loaded at the first call; nullptr when the
// module cannot be loaded, `error` then says why in a sentence for the user.
const TWindowModule* LoadWindowModule(std::string& error);

// The folder of the running executable (from /proc/self/exe); "" when unknown.
std::string ExecutableFolder();
