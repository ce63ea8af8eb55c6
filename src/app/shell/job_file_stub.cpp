// Stand-in for the job files while their reader and writer are not built
// in: every save and open is refused with a reason, and nothing changes.
#include "app/shell/job_file.h"

bool SaveJob(const TShellState&, const std::string& path, std::string& error) {
  error = "The job file '" + path + "' was not saved: job files are not available in this build";
  return false;
}

bool OpenJob(TShellState&, const std::string& path, std::string& error) {
  error = "The job file '" + path + "' cannot be opened: job files are not available in this build";
  return false;
}
