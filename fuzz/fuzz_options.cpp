// Fuzzes the options file: any bytes read as default.opt, then the checks a
// run makes (ReadOptions), without a crash or undefined behaviour. What is
// written back reads back and writes the same file again: the options file
// is stable after one round.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "base/user_numtext.h"
#include "fuzz_support.h"

namespace {

// Reads `from` into a fresh shell and writes it to `to`; false when reading refused the file.
bool ReadAndWrite(const std::filesystem::path& from, const std::filesystem::path& to) {
  TBatchUi ui(fuzz::Nowhere(), false);
  TShellState shell(ui, fuzz::WorkFolder().string());
  try {
    shell.ReadOptionsFile(from.string());
  } catch (const std::exception&) {
    return false;  // a damaged file may be refused
  }
  (void)shell.ReadOptions();
  std::filesystem::remove(to);
  shell.WriteOptionsFile(to.string());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& folder = fuzz::WorkFolder();
  SetDecimalSeparator('.');
  fuzz::WriteText(folder / "default.opt", std::string_view(reinterpret_cast<const char*>(data), size));
  if (!ReadAndWrite(folder / "default.opt", folder / "first.opt")) return 0;
  fuzz::Check(ReadAndWrite(folder / "first.opt", folder / "second.opt"));
  fuzz::Check(fuzz::ReadText(folder / "first.opt") == fuzz::ReadText(folder / "second.opt"));
  return 0;
}
