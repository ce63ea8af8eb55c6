// The recent job files of the File menu, kept in the options file's
// [RECENT_JOBS] section as JOB1 (the most recent) to JOB8.
#pragma once

#include <string>
#include <vector>

class TIniFile;

std::vector<std::string> ReadRecentJobs(const TIniFile& ini);
// Replaces the section; an empty list leaves no section.
void WriteRecentJobs(TIniFile& ini, const std::vector<std::string>& jobs);
