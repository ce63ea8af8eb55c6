// Helpers of the fuzz targets that drive the shell: a private folder per
// process (removed at exit), small drawings and lists to work on, and a
// shell whose messages go nowhere.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

#include "app/shell/batch.h"
#include "app/shell/shell.h"
#include "base/globals.h"
#include "base/numtext.h"

namespace fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

inline void WriteText(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A w x h rectangle as four LINE entities.
inline std::string RectDxf(int w, int h) {
  auto line = [](int x1, int y1, int x2, int y2) {
    return "0\nLINE\n8\n0\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n" +
           std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
  };
  return "0\nSECTION\n2\nENTITIES\n" + line(0, 0, w, 0) + line(w, 0, w, h) + line(w, h, 0, h) + line(0, h, 0, 0) +
         "0\nENDSEC\n0\nEOF\n";
}

// Folders of fuzz processes are named tessor_fuzz_<process id>.
inline const std::string kFolderPrefix = "tessor_fuzz_";

// Removes the folders of fuzz processes that no longer run (one that
// crashed, or ended without running the destructors of its statics).
inline void RemoveFoldersOfEndedRuns(const std::filesystem::path& base) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, kFolderPrefix.size(), kFolderPrefix) != 0) continue;
    const std::string id = name.substr(kFolderPrefix.size());
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(id.c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

// The process's own folder, removed when the process ends. It lies in memory
// (/dev/shm) where there is one, since every file written is flushed to the
// disk, which in the temporary folder slows the runs down thirty- to a
// hundredfold.
inline const std::filesystem::path& WorkFolder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      namespace fs = std::filesystem;
      const fs::path base = ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
      RemoveFoldersOfEndedRuns(base);
      path = base / (kFolderPrefix + std::to_string(::getpid()));
      fs::remove_all(path);
      fs::create_directories(path);
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

// The work folder is the current folder while this lives (lists name their
// drawings relative to it); the folder before is restored after, so that
// libFuzzer finds the corpus and artifact paths it was given.
class InWorkFolder {
 public:
  InWorkFolder() : before_(std::filesystem::current_path()) { std::filesystem::current_path(WorkFolder()); }
  ~InWorkFolder() { std::filesystem::current_path(before_); }
  InWorkFolder(const InWorkFolder&) = delete;
  InWorkFolder& operator=(const InWorkFolder&) = delete;

 private:
  std::filesystem::path before_;
};

// Empties the work folder and writes the drawings sheet.dxf (100 x 50) and
// part.dxf (20 x 10) into it.
inline void ResetWorkFolder() {
  namespace fs = std::filesystem;
  const fs::path& folder = WorkFolder();
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  WriteText(folder / "sheet.dxf", RectDxf(100, 50));
  WriteText(folder / "part.dxf", RectDxf(20, 10));
}

// A sink for the shell's messages.
inline std::ostream& Nowhere() {
  static std::ostream null_stream(nullptr);
  return null_stream;
}

}  // namespace fuzz
