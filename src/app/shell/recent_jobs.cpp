// The recent job files in the options file, and the shell's list of them.
#include "app/shell/recent_jobs.h"

#include <algorithm>

#include "app/shell/shell.h"
#include "base/inifile.h"
#include "base/numtext.h"

namespace {

// Turns the recent list into numbered keys of one section and back, while AddRecentJob keeps the
// shell's own list distinct and newest first without touching the options file.
const std::string kRecentSection = "RECENT_JOBS";

}  // namespace

std::vector<std::string> ReadRecentJobs(const TIniFile& ini) {
  std::vector<std::string> jobs;
  for (size_t i = 1; i <= TShellState::kMaxRecentJobs; ++i) {
    const std::string path = Trim(ini.ReadString(kRecentSection, "JOB" + std::to_string(i), ""));
    // An empty key is skipped and does not end the list, so JOB1 and JOB3 alone load as two
    // entries; a repeated path keeps its first, more recent place.
    if (!path.empty() && std::find(jobs.begin(), jobs.end(), path) == jobs.end()) jobs.push_back(path);
  }
  return jobs;
}

void WriteRecentJobs(TIniFile& ini, const std::vector<std::string>& jobs) {
  // Erased first, so a shorter list leaves no old higher-numbered keys behind.
  ini.EraseSection(kRecentSection);
  for (size_t i = 0; i < jobs.size() && i < TShellState::kMaxRecentJobs; ++i)
    ini.WriteString(kRecentSection, "JOB" + std::to_string(i + 1), jobs[i]);
}

void TShellState::AddRecentJob(const std::string& path) {
  recent_jobs.erase(std::remove(recent_jobs.begin(), recent_jobs.end(), path), recent_jobs.end());
  recent_jobs.insert(recent_jobs.begin(), path);
  if (recent_jobs.size() > kMaxRecentJobs) recent_jobs.resize(kMaxRecentJobs);
}
