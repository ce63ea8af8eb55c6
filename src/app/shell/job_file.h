// Job files (".tpj"): both tables with their drawings' outlines, the
// settings and the current result with its hand edits, in one JSON text
// (docs/job_file.md describes the format). Opening a job gives back the
// same tables, settings and result, so that an export after opening writes
// the same files as one before saving.
#pragma once

#include <cstdint>
#include <string>

class TShellState;

// The name of the format and the version this program writes and reads.
inline constexpr const char* kJobFormat = "tessor-plano-job";
inline constexpr int kJobVersion = 1;
// A job file larger than this is refused before it is read: the reading
// takes about 100 bytes for every value (JSON_MAX_VALUES at most), and real
// jobs stay far below.
inline constexpr std::uint64_t JOB_FILE_SIZE_LIMIT = std::uint64_t{256} << 20;

// The job as text (what SaveJob writes).
std::string JobText(const TShellState& shell);

// Writes the job to `path`, replacing the file whole (never left cut).
// False with `error` naming the file and the cause when it cannot be written.
bool SaveJob(const TShellState& shell, const std::string& path, std::string& error);

// Reads the job at `path` into the shell: both tables and their archives,
// the settings and the result (the first layout shown, nothing picked up).
// False with `error` naming the file and what is wrong (for a file of a
// newer version, which version) when it cannot be taken, or while a run
// works; the shell is then left exactly as it was.
bool OpenJob(TShellState& shell, const std::string& path, std::string& error);
