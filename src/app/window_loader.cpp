/*
 * Finds the folder of the running executable, opens the window module there and asks it for its
 * table of entry points. LoadWindowModule runs Load at its first call and keeps the outcome for
 * the whole process. A failure is kept as well, so later calls return the same nullptr and message
 * without trying again.
 */
#include "app/window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

std::string ExecutableFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return "";
  return self.parent_path().string();
}

namespace {

struct TLoaded {
  const TWindowModule* module = nullptr;
  std::string error;
};

TLoaded Load() {
  TLoaded r;
  const std::string folder = ExecutableFolder();
  if (folder.empty()) {
    r.error = "the folder of the tessor executable cannot be found, so the window module cannot be loaded";
    return r;
  }
  const std::string path = (std::filesystem::path(folder) / WINDOW_MODULE_FILE).string();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    r.error = "the window module " + path + " is missing (it is installed beside the tessor executable)";
    return r;
  }
  // Kept loaded for the rest of the process: the toolkit registers handlers
  // that run at exit.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // RTLD_NOW resolves the module's symbols during dlopen, so an unresolved one ends here with a
  // message instead of in the middle of a run.
  if (handle == nullptr) {
    const char* why = dlerror();
    r.error = "the window module " + path + " cannot be loaded: " + (why ? why : "unknown error");
    return r;
  }
  const auto entry = reinterpret_cast<TWindowModuleEntry>(dlsym(handle, WINDOW_MODULE_ENTRY));
  const TWindowModule* module = entry ? entry() : nullptr;
  // The version is compared before any function pointer is used, since another interface may lay
  // out the rest of the struct differently.
  if (module == nullptr || module->interface_version != WINDOW_MODULE_INTERFACE) {
    r.error = "the window module " + path + " does not belong to this tessor executable";
    return r;
  }
  r.module = module;
  return r;
}

}  // namespace

const TWindowModule* LoadWindowModule(std::string& error) {
  static const TLoaded loaded = Load();
  error = loaded.error;
  return loaded.module;
}
