/*
 * Looks for the window module and program in the running executable's own folder and then replaces
 * the process, so every return is a failure worded for the user.
 */
#include "app/window_handover.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/window_module.h"

namespace fs = std::filesystem;

std::string HandOverToWindowProgram(char** argv) {
  std::error_code ec;
  // The link names the running executable whatever argv[0] says.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty())
    return "the folder of the tessor executable cannot be found, so the window module cannot be loaded";
  const fs::path folder = self.parent_path();
  // The module is named first: it is what holds the window and the report.
  const std::string module = (folder / WINDOW_MODULE_FILE).string();
  if (!fs::exists(module, ec))
    return "the window module " + module + " is missing (it is installed beside the tessor executable)";
  const std::string program = (folder / WINDOW_PROGRAM_FILE).string();
  if (!fs::exists(program, ec))
    return "the window program " + program + " is missing (it is installed beside the tessor executable)";
  // A successful execv discards this process's memory, and any text still buffered would go with
  // it.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::execv(program.c_str(), argv);
  // Reached only when execv fails, with errno holding the cause.
  return "the window program " + program + " cannot be started: " + std::generic_category().message(errno);
}
