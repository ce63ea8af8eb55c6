// Stand-in for the job files while their reader and writer are not built
// in: every save and open is refused with a reason, and nothing changes.
#include "app/shell/job_file.h"

bool SaveJob(const TShellState&, const std::string&, std::string& error) {
  error = "Job files are not available in this build";
  return false;
}

bool OpenJob(TShellState&, const std::string&, std::string& error) {
  error = "Job files are not available in this build";
  return false;
}
