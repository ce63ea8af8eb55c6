#include "base/readfile.h"

#include <sys/stat.h>

namespace {

std::string Problem(const struct stat& st, std::uint64_t limit) {
  if (S_ISREG(st.st_mode)) {
    if (static_cast<std::uint64_t>(st.st_size) > limit)
      return "larger than " + SizeText(limit) + ", the limit of an input file";
    return "";
  }
  if (S_ISDIR(st.st_mode)) return "";  // named by the opening ("Is a directory")
  if (S_ISFIFO(st.st_mode)) return "not a regular file (a named pipe)";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "not a regular file (a device)";
  if (S_ISSOCK(st.st_mode)) return "not a regular file (a socket)";
  return "not a regular file";
}

}  // namespace

std::string InputFileProblem(const std::string& path, std::uint64_t limit) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "";
  return Problem(st, limit);
}

std::string OpenInputFileProblem(int fd, std::uint64_t limit) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return "";
  return Problem(st, limit);
}

std::string SizeText(std::uint64_t bytes) {
  if (bytes >= (std::uint64_t{1} << 30) && bytes % (std::uint64_t{1} << 30) == 0)
    return std::to_string(bytes >> 30) + " GiB";
  if (bytes >= (std::uint64_t{1} << 20) && bytes % (std::uint64_t{1} << 20) == 0)
    return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}
