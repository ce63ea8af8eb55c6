#include "base/safefile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/errors.h"

namespace fs = std::filesystem;

namespace {

safe_write_testing::TFaultHook& FaultHook() {
  static safe_write_testing::TFaultHook hook;
  return hook;
}

// The hook's error for this stage, or 0.
int InjectedFault(TSafeWriteStage stage, const std::string& target) {
  const auto& hook = FaultHook();
  return hook ? hook(stage, target) : 0;
}

std::string Reason(int err) { return std::generic_category().message(err); }

[[noreturn]] void Fail(const char* what, const std::string& filename, int err) {
  throw EInOutError(std::string(what) + " \"" + filename + "\": " + Reason(err));
}

// The file that is really replaced: a symbolic link is followed, so that the
// link stays and the file it points to gets the new content.
fs::path RealTarget(const std::string& filename) {
  fs::path path(filename);
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) return resolved;
  }
  return path;
}

// A temporary name beside the target: hidden, recognisable, unique per
// process and attempt. The target's name is cut so that the temporary name
// stays within the usual 255-byte limit of a file name.
fs::path TempPath(const fs::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  std::string base = target.filename().string();
  if (base.size() > 200) base.resize(200);
  const std::string name = "." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter.fetch_add(1) + attempt);
  return target.parent_path() / name;
}

// The folder a target lies in ("." for a bare name).
fs::path FolderOf(const fs::path& target) {
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// The prefix of the temporary twins of `target` (see TempPath).
std::string TwinPrefix(const fs::path& target) {
  std::string base = target.filename().string();
  if (base.size() > 200) base.resize(200);
  return "." + base + ".tmp-";
}

// Whether `name` is a twin with one of the prefixes made by a process that no
// longer runs. A twin of a process that still runs (another instance writing
// the same file) is not.
bool IsStaleTwin(const std::string& name, const std::vector<std::string>& prefixes) {
  for (const std::string& prefix : prefixes) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) continue;
    if (rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
      continue;
    const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    return true;
  }
  return false;
}

// Removes the temporary twins of the targets (all in `folder`) that a killed
// process left behind, in one pass over the folder. They are removed once
// the targets have been written again.
void RemoveStaleTemps(const fs::path& folder, const std::vector<std::string>& prefixes) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!IsStaleTwin(it->path().filename().string(), prefixes)) continue;
    std::error_code ignored;
    fs::remove(it->path(), ignored);
  }
}

// Writes the whole content, going on after short writes and interruptions.
int WriteAll(int fd, std::string_view content) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Flushes the folder, so that the renames into it survive a power cut. Best
// effort: some file systems cannot flush a folder, and the renames are done.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// After targets have been renamed into place: each folder they lie in is
// flushed once, and the stale twins of those targets are removed with one
// pass over it.
void SettleFolders(const std::vector<fs::path>& targets) {
  std::vector<fs::path> folders;
  for (const fs::path& target : targets) {
    const fs::path folder = FolderOf(target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const fs::path& folder : folders) {
    SyncFolder(folder);
    std::vector<std::string> prefixes;
    for (const fs::path& target : targets)
      if (FolderOf(target) == folder) prefixes.push_back(TwinPrefix(target));
    RemoveStaleTemps(folder, prefixes);
  }
}

// Whether the existing file `target` was made read-only: no write permission
// bit is set (the check that also holds for the superuser), or this process
// may not write it.
bool IsReadOnly(const fs::path& target, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(target.c_str(), W_OK) != 0 && errno == EACCES;
}

[[noreturn]] void FailReadOnly(const char* what, const std::string& filename) {
  throw EInOutError(std::string(what) + " \"" + filename + "\": the file is read-only");
}

// Refuses, before anything is written, a target that a rename must not or
// cannot replace: a folder, or a file the user made read-only.
void RefuseTarget(const std::string& filename, const fs::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) Fail("Cannot replace file", filename, EISDIR);
  if (IsReadOnly(target, st)) FailReadOnly("Cannot replace file", filename);
}

// Creates the temporary file of `target` with `content`, flushed to the disk
// and with the target's permission bits. Returns its path; throws (having
// removed it) on any failure.
std::string WriteTemp(const std::string& filename, const fs::path& target, std::string_view content,
                      bool flush_now = true) {
  RefuseTarget(filename, target);
  if (int err = InjectedFault(TSafeWriteStage::Create, filename)) Fail("Cannot create file", filename, err);
  fs::path temp;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = TempPath(target, attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) Fail("Cannot create file", filename, errno);
  }
  if (fd < 0) Fail("Cannot create file", filename, EEXIST);

  struct stat old_file {};
  if (::stat(target.c_str(), &old_file) == 0) {
    if (S_ISDIR(old_file.st_mode)) {  // a rename could not replace it: fail now, before anything is replaced
      ::close(fd);
      ::unlink(temp.c_str());
      Fail("Cannot replace file", filename, EISDIR);
    }
    if (S_ISREG(old_file.st_mode)) ::fchmod(fd, old_file.st_mode & 07777);
  }

  int err = InjectedFault(TSafeWriteStage::Write, filename);
  if (err == 0) err = WriteAll(fd, content);
  if (flush_now) {
    if (err == 0) err = InjectedFault(TSafeWriteStage::Sync, filename);
    if (err == 0 && ::fsync(fd) != 0) err = errno;
  } else if (err == 0) {
    // A file of a set: its writing to the disk starts now, and the set
    // waits for all of them together before it renames any (FlushTemp).
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    Fail("Cannot write file", filename, err);
  }
  return temp.string();
}

// Waits until a staged temporary file is on the disk (its writing began
// when it was staged). Returns the error number (0 when flushed).
int FlushTemp(const std::string& filename, const std::string& temp) {
  if (int err = InjectedFault(TSafeWriteStage::Sync, filename)) return err;
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) != 0 ? errno : 0;
  ::close(fd);
  return err;
}

// Renames the temporary file over the target; removes it on failure and
// returns the error number (0 when renamed).
int Replace(const std::string& filename, const std::string& temp, const fs::path& target) {
  int err = InjectedFault(TSafeWriteStage::Replace, filename);
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) ::unlink(temp.c_str());
  return err;
}

}  // namespace

void safe_write_testing::SetFaultHook(TFaultHook hook) { FaultHook() = std::move(hook); }

void SafeWriteFile(const std::string& filename, std::string_view content) {
  const fs::path target = RealTarget(filename);
  const std::string temp = WriteTemp(filename, target, content);
  if (const int err = Replace(filename, temp, target); err != 0) Fail("Cannot replace file", filename, err);
  SettleFolders({target});
}

TSafeFileSet::~TSafeFileSet() { Discard(); }

void TSafeFileSet::Stage(const std::string& filename, std::string_view content) {
  fs::path target = RealTarget(filename);
  std::string temp = WriteTemp(filename, target, content, false);
  staged_.push_back({filename, std::move(temp), std::move(target)});
}

void TSafeFileSet::StageRemoval(const std::string& filename) {
  struct stat st {};
  if (::lstat(filename.c_str(), &st) == 0 && IsReadOnly(filename, st)) FailReadOnly("Cannot remove file", filename);
  removals_.push_back(filename);
}

void TSafeFileSet::Commit() {
  std::vector<Staged> staged;
  staged.swap(staged_);
  std::vector<std::string> removals;
  removals.swap(removals_);

  // Every file of the set on the disk before any target changes: their
  // writing began as they were staged, so the flushes wait together, and a
  // failure here still leaves every target as it was.
  for (const Staged& s : staged) {
    if (const int err = FlushTemp(s.target, s.temp); err != 0) {
      for (const Staged& t : staged) ::unlink(t.temp.c_str());
      Fail("Cannot write file", s.target, err);
    }
  }

  // The files to remove are first moved aside under a twin's name (which a
  // later write removes, should this process be killed now), so that a file
  // that cannot go stops the set before anything is replaced.
  struct Aside {
    std::string file, twin;
  };
  std::vector<Aside> asides;
  auto put_back = [&asides]() {
    for (const Aside& a : asides) ::rename(a.twin.c_str(), a.file.c_str());
  };
  for (const std::string& file : removals) {
    const std::string twin = TempPath(fs::path(file), 0).string();
    int err = InjectedFault(TSafeWriteStage::Replace, file);
    if (err == 0 && ::rename(file.c_str(), twin.c_str()) != 0) err = errno;
    if (err == ENOENT) continue;  // gone already
    if (err != 0) {
      put_back();
      for (const Staged& s : staged) ::unlink(s.temp.c_str());
      Fail("Cannot remove file", file, err);
    }
    asides.push_back({file, twin});
  }

  std::vector<fs::path> renamed;
  for (std::size_t i = 0; i < staged.size(); ++i) {
    if (const int err = Replace(staged[i].target, staged[i].temp, staged[i].real); err != 0) {
      for (std::size_t k = i + 1; k < staged.size(); ++k) ::unlink(staged[k].temp.c_str());
      put_back();
      SettleFolders(renamed);
      Fail("Cannot replace file", staged[i].target, err);
    }
    renamed.push_back(staged[i].real);
  }
  for (const Aside& a : asides) {
    ::unlink(a.twin.c_str());
    renamed.push_back(fs::path(a.file));
  }
  SettleFolders(renamed);
}

void TSafeFileSet::Discard() {
  for (const Staged& s : staged_) ::unlink(s.temp.c_str());
  staged_.clear();
  removals_.clear();
}

std::vector<std::string> TSafeFileSet::Targets() const {
  std::vector<std::string> targets;
  for (const Staged& s : staged_) targets.push_back(s.target);
  return targets;
}

namespace {

bool Forbidden(unsigned char c) {
  if (c < 32 || c == 127) return true;
  for (char f : std::string_view("<>:\"/\\|?*"))
    if (c == static_cast<unsigned char>(f)) return true;
  return false;
}

bool BlankOrDot(char c) { return c == ' ' || c == '.'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Windows refuses these names as files, with or without an extension.
bool ReservedOnWindows(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  static const std::array<std::string_view, 4> words = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view w : words)
    if (SameNoCase(stem, w)) return true;
  if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9')
    return SameNoCase(stem.substr(0, 3), "COM") || SameNoCase(stem.substr(0, 3), "LPT");
  return false;
}

void TrimBlanksAndDots(std::string& s) {
  std::size_t b = 0;
  while (b < s.size() && BlankOrDot(s[b])) ++b;
  s.erase(0, b);
  while (!s.empty() && BlankOrDot(s.back())) s.pop_back();
}

// Cuts to at most max_bytes, never inside a UTF-8 character.
void CutUtf8(std::string& s, std::size_t max_bytes) {
  if (s.size() <= max_bytes) return;
  std::size_t n = max_bytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
}

}  // namespace

std::string PortableFileName(std::string_view name, std::size_t max_bytes) {
  if (max_bytes < 2) max_bytes = 2;
  std::string s;
  s.reserve(name.size());
  for (char c : name) s += Forbidden(static_cast<unsigned char>(c)) ? '_' : c;
  TrimBlanksAndDots(s);
  CutUtf8(s, max_bytes);
  TrimBlanksAndDots(s);
  if (s.empty()) return "_";
  if (ReservedOnWindows(s)) {
    s.insert(0, 1, '_');
    CutUtf8(s, max_bytes);
  }
  return s;
}

std::string UniqueFileName(const std::string& name, std::vector<std::string>& taken) {
  auto is_taken = [&taken](const std::string& candidate) {
    for (const std::string& t : taken)
      if (SameNoCase(t, candidate)) return true;
    return false;
  };
  std::string result = name;
  const fs::path path(name);
  const std::string stem = (path.parent_path() / path.stem()).string();
  const std::string extension = path.extension().string();
  for (int n = 2; is_taken(result); ++n) result = stem + "_" + std::to_string(n) + extension;
  taken.push_back(result);
  return result;
}
