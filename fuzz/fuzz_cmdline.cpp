// Fuzzes the command line: the input is split into arguments at NUL and
// line-feed bytes. Every switch value is at most 1024 bytes with no blanks or
// control characters at its ends. When no argument can reach outside the
// work folder (no '/', '\' or ".."), the whole batch run follows on the lists
// p.csv and q.csv there, and ends with one of the documented statuses.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "base/user_numtext.h"

namespace {

std::vector<std::string> Arguments(std::string_view input) {
  std::vector<std::string> args{"tessor"};
  std::string current;
  for (char c : input) {
    if (c == '\0' || c == '\n') {
      args.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  args.push_back(current);
  return args;
}

bool StaysInTheFolder(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a.find('/') != std::string::npos || a.find('\\') != std::string::npos || a.find("..") != std::string::npos ||
        a.size() > 200)
      return false;
  return args.size() <= 12;
}

void CheckValues(const std::vector<std::string>& args) {
  for (const char* tag : {"-panel:", "-profile:", "-auto:", "-hide:", "-export:", "-", ""}) {
    const std::string value = GetParaValue(args, tag);
    fuzz::Check(value.size() <= 1024);
    if (!value.empty()) {
      fuzz::Check(static_cast<unsigned char>(value.front()) > ' ');
      fuzz::Check(static_cast<unsigned char>(value.back()) > ' ');
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args = Arguments(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckValues(args);
  if (!StaysInTheFolder(args)) return 0;

  fuzz::ResetWorkFolder();
  fuzz::WriteText(fuzz::WorkFolder() / "p.csv", "Sheet, m, 2, 1, 1, -, sheet.dxf\r\n");
  fuzz::WriteText(fuzz::WorkFolder() / "q.csv", "Part, m, 4, 0, -, part.dxf\r\n");
  fuzz::WriteText(fuzz::WorkFolder() / "default.opt", "[OPTIONS]\r\nSPEED=0\r\n");
  SetDecimalSeparator('.');
  const fuzz::InWorkFolder in_folder;
  const int status = RunBatch(args, fuzz::WorkFolder().string(), fuzz::Nowhere(), fuzz::Nowhere(), false);
  fuzz::Check(status >= 0 && status <= 9);
  return 0;
}
