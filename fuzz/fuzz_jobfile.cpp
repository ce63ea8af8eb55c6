// Fuzzes job files: any bytes opened as a job, without a crash or undefined
// behaviour. A file that is refused leaves the shell exactly as it was; a
// file that is taken saves a job that opens again and saves the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/shell/job_file.h"
#include "base/user_numtext.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& folder = fuzz::WorkFolder();
  SetDecimalSeparator('.');
  const std::string path = (folder / "job.tpj").string();
  fuzz::WriteText(path, std::string_view(reinterpret_cast<const char*>(data), size));

  TBatchUi ui(fuzz::Nowhere(), false);
  TShellState shell(ui, folder.string());
  const std::string before = JobText(shell);
  std::string error;
  if (!OpenJob(shell, path, error)) {
    fuzz::Check(!error.empty());
    fuzz::Check(JobText(shell) == before);
    return 0;
  }
  const std::string first = JobText(shell);
  const std::string again = (folder / "again.tpj").string();
  fuzz::Check(SaveJob(shell, again, error));
  TShellState reopened(ui, folder.string());
  fuzz::Check(OpenJob(reopened, again, error));
  fuzz::Check(JobText(reopened) == first);
  return 0;
}
