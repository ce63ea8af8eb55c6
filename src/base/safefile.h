// Writing files whole. Every file the program writes (tables, options file,
// drawings, reports) goes through here: the content is written to a
// temporary file in the target's own folder, flushed to the disk, and only
// then renamed over the target. A crash, a kill or a full disk at any moment
// leaves the target either as it was or as it is meant to be, never cut;
// on a failure the temporary file is removed and the target stays untouched.
//
// Also here: file names built from user texts (panel labels), made safe on
// every common file system.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Replaces the file `filename` by `content` as one step. The new file keeps
// the permission bits of the one it replaces; a symbolic link is followed,
// and the file it points to is replaced. The temporary twin is named
// ".NAME.tmp-PID-N"; twins of the same file that a killed process left
// behind are removed once the file has been replaced. A file the user made
// read-only (no write permission bit set, or not writable for this process)
// is not replaced: "Cannot replace file "NAME": the file is read-only", and
// it stays as it was. Throws EInOutError naming the file and the system's
// reason ("Cannot create file ...", "Cannot write file ...", "Cannot replace
// file ...").
void SafeWriteFile(const std::string& filename, std::string_view content);

// Several files replaced together. Stage writes a file's content to its
// temporary file at once (so that a full disk shows before any target
// changes) and starts its writing to the disk; it throws like
// SafeWriteFile. Commit waits until every staged file is on the disk (a
// failure there leaves every target as it was), then renames every staged
// file over its target, in the order staged, and flushes each folder once. Whatever is staged but not
// committed (after a failure, or when the set goes away) is removed, and its
// target is left as it was. StageRemoval names a file that the set removes
// when it is committed (a file of an earlier set that the new one no longer
// holds).
class TSafeFileSet {
 public:
  TSafeFileSet() = default;
  ~TSafeFileSet();
  TSafeFileSet(const TSafeFileSet&) = delete;
  TSafeFileSet& operator=(const TSafeFileSet&) = delete;

  void Stage(const std::string& filename, std::string_view content);
  // Refuses a read-only file at once (as Stage refuses to replace one).
  void StageRemoval(const std::string& filename);
  // First moves every file to remove aside (beside itself, under a twin's
  // name); when one cannot be moved, those moved go back, nothing is
  // replaced and EInOutError says "Cannot remove file ...". Then renames the
  // staged files over their targets and removes the files moved aside.
  // Throws EInOutError when a rename fails; the files renamed before it stay
  // replaced, those after it are removed unrenamed, and the files moved
  // aside go back. Each folder renamed into is flushed once, after its
  // renames.
  void Commit();
  // Removes every staged file; the targets stay as they were.
  void Discard();

  // The targets staged so far, in order.
  std::vector<std::string> Targets() const;
  // The files staged for removal so far, in order.
  const std::vector<std::string>& Removals() const { return removals_; }

 private:
  struct Staged {
    std::string target;      // as named by the caller
    std::string temp;        // the temporary twin
    std::filesystem::path real;  // the file replaced (a symbolic link followed)
  };
  std::vector<Staged> staged_;
  std::vector<std::string> removals_;
};

// The stages of one write, as the fault hook sees them.
enum class TSafeWriteStage { Create, Write, Sync, Replace };

namespace safe_write_testing {
// A hook consulted before each stage of every write; when it returns an
// error number other than 0, that stage fails as if the system had reported
// that error. Tests use it to interrupt writers; an empty hook (the default)
// fails nothing. Not for concurrent use.
using TFaultHook = std::function<int(TSafeWriteStage stage, const std::string& target)>;
void SetFaultHook(TFaultHook hook);
}  // namespace safe_write_testing

// A file name (no folder) made from a user's text that every common file
// system accepts: characters that Windows or POSIX forbid in names (control
// characters, < > : " / \ | ? *) become '_'; leading blanks and dots and
// trailing blanks and dots go; the name is cut to at most max_bytes bytes
// without splitting a UTF-8 character; a name reserved by Windows (CON, PRN,
// AUX, NUL, COM1..9, LPT1..9, with any extension) gets a leading '_'; an
// empty result is "_".
std::string PortableFileName(std::string_view name, std::size_t max_bytes = 200);

// `name` (a path) unless a path in `taken` is the same when letter case is
// ignored (as on case-insensitive file systems); then the first of name_2,
// name_3, ... (the number goes before the extension) that is free. The
// result is added to `taken`.
std::string UniqueFileName(const std::string& name, std::vector<std::string>& taken);
