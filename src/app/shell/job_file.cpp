// Job files: the whole job as one JSON text, written safely and read
// all-or-nothing.
#include "app/shell/job_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "app/shell/job_codec.h"
#include "app/shell/shell.h"
#include "base/errors.h"
#include "base/readfile.h"
#include "base/safefile.h"

namespace {

// Keys of the options file that say where this workstation keeps its files
// (the table files in use, the last folders, the update address, the
// window's place): they
// belong to the machine, not to the job, and a job neither saves nor
// changes them.
bool IsWorkstationKey(std::string_view key) {
  for (const char* k : {"RAW_PANELS_FILENAME", "PROFILES_FILENAME", "DXF_EXPORT_DIR", "RAW_PANEL_DXF_DIR",
                        "PROFILE_DXF_DIR", "UPDATE_URL", "WINDOW_GEOMETRY", "WINDOW_MAXIMIZED"})
    if (key == k) return true;
  return false;
}

TJson SettingJson(const TSettingValue& value) {
  if (const int* v = std::get_if<int>(&value)) return TJson::Number(*v);
  if (const bool* v = std::get_if<bool>(&value)) return TJson::Bool(*v);
  if (const std::string* v = std::get_if<std::string>(&value)) return TJson::String(*v);
  return TJson::Number(std::get<TColor>(value));
}

// The settings in the table's order, as the Setting tab holds them.
TJson EncodeSettings(const TShellState& shell) {
  // Reading a slot changes nothing; the slots are reached through the
  // non-const state only.
  TShellState& state = const_cast<TShellState&>(shell);
  TJson o = TJson::Object();
  for (const TSettingRow& row : SettingRows())
    if (!IsWorkstationKey(row.key)) o.Set(row.key, SettingJson(state.SettingValue(row.key)));
  return o;
}

// Each key of the table that the file holds, converted to its row's kind.
// Keys the table does not know, and the workstation's, are passed over.
std::vector<std::pair<std::string, TSettingValue>> DecodeSettings(const TJson& o, const std::string& where) {
  if (o.kind() != TJson::Kind::Object) throw TJobFault(where + ": an object expected");
  std::vector<std::pair<std::string, TSettingValue>> values;
  for (const TSettingRow& row : SettingRows()) {
    if (IsWorkstationKey(row.key)) continue;
    const TJson* value = o.Find(row.key);
    if (value == nullptr) continue;
    const std::string at = where + "." + row.key;
    TSettingValue v;
    if (std::holds_alternative<TIntSetting>(row.value)) {
      v = IntOf(*value, at);
    } else if (std::holds_alternative<TBoolSetting>(row.value)) {
      v = BoolOf(*value, at);
    } else if (std::holds_alternative<TTextSetting>(row.value)) {
      v = StringOf(*value, at);
    } else {
      const double n = value->kind() == TJson::Kind::Number ? value->AsNumber() : -1;
      if (n < 0 || n > 0xFFFFFFFF || n != static_cast<double>(static_cast<TColor>(n)))
        throw TJobFault(at + ": a colour (a whole number from 0 to 4294967295) expected");
      v = static_cast<TColor>(n);
    }
    values.emplace_back(row.key, std::move(v));
  }
  return values;
}

// Everything a job file holds, read and checked before the shell changes.
struct TJobContents {
  std::vector<std::pair<std::string, TSettingValue>> settings;
  TH_Profiles raw_panels;
  TH_Profiles profiles;
  TH_Profiles raw_panels_archive;
  TH_Profiles profiles_archive;
  TRunResult result;
};

void CheckFormat(const TJson& root) {
  if (root.kind() != TJson::Kind::Object) throw TJobFault("it is not a Tessor Plano job file (no JSON object)");
  const TJson* format = root.Find("format");
  if (format == nullptr || format->kind() != TJson::Kind::String || format->AsString() != kJobFormat)
    throw TJobFault("it is not a Tessor Plano job file (\"format\" is not \"" + std::string(kJobFormat) + "\")");
  const TJson* version = root.Find("version");
  if (version == nullptr) throw TJobFault("\"version\" is missing");
  const int v = IntOf(*version, "version");
  if (v > kJobVersion)
    throw TJobFault("it was written by a newer version of Tessor Plano (job file version " + std::to_string(v) +
                    "; this version reads version " + std::to_string(kJobVersion) + " and older)");
  if (v < 1) throw TJobFault("version: " + std::to_string(v) + " is no job file version");
}

TJobContents DecodeJob(const TJson& root) {
  CheckFormat(root);
  TJobContents job;
  job.settings = DecodeSettings(Member(root, "settings", ""), "settings");
  job.raw_panels = DecodeProfiles(Member(root, "raw_panels", ""), "raw_panels");
  job.profiles = DecodeProfiles(Member(root, "profiles", ""), "profiles");
  job.raw_panels_archive = DecodeProfiles(Member(root, "raw_panels_archive", ""), "raw_panels_archive");
  job.profiles_archive = DecodeProfiles(Member(root, "profiles_archive", ""), "profiles_archive");
  const TJson& result = Member(root, "result", "");
  if (!result.IsNull()) job.result = DecodeResult(result, "result");
  return job;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return false;  // a read error the stream reports by throwing
  }
  return !in.bad();
}

// The shell takes the job: nothing here can fail.
void TakeJob(TShellState& shell, TJobContents&& job) {
  for (const auto& [key, value] : job.settings) shell.SetSetting(key, value);
  shell.raw_panels_table = std::move(job.raw_panels);
  shell.profiles_table = std::move(job.profiles);
  shell.raw_panels_archive = std::move(job.raw_panels_archive);
  shell.profiles_archive = std::move(job.profiles_archive);
  shell.result = std::move(job.result);
  shell.last_run_seconds = -1;  // the job's result was not found by a run of this window
  shell.s_solution_message = shell.result.messages;
  shell.EndPickUp();
  shell.env_var.m_index_auto_fill = -1;
  shell.SetShownLayout(0);
  shell.b_layouts_ready = !shell.result.empty();
}

}  // namespace

std::string JobText(const TShellState& shell) {
  TJson root = TJson::Object();
  root.Set("format", TJson::String(kJobFormat));
  root.Set("version", TJson::Number(kJobVersion));
  root.Set("settings", EncodeSettings(shell));
  root.Set("raw_panels", EncodeProfiles(shell.raw_panels_table));
  root.Set("profiles", EncodeProfiles(shell.profiles_table));
  root.Set("raw_panels_archive", EncodeProfiles(shell.raw_panels_archive));
  root.Set("profiles_archive", EncodeProfiles(shell.profiles_archive));
  root.Set("result", shell.result.empty() ? TJson() : EncodeResult(shell.result));
  return WriteJson(root);
}

bool SaveJob(const TShellState& shell, const std::string& path, std::string& error) {
  try {
    SafeWriteFile(path, JobText(shell));
    return true;
  } catch (const EInOutError& e) {
    error = "The job file '" + path + "' was not saved: " + e.what();
    return false;
  }
}

bool OpenJob(TShellState& shell, const std::string& path, std::string& error) {
  const std::string head = "The job file '" + path + "' cannot be opened: ";
  // A run's end would replace the result just opened.
  if (shell.b_optimizing) {
    error = head + "a run is working; stop it first";
    return false;
  }
  // Only a regular file within the size limit: a named pipe would block,
  // a device never end, and the reading takes memory in proportion.
  if (const std::string problem = InputFileProblem(path, JOB_FILE_SIZE_LIMIT); !problem.empty()) {
    error = head + "it is " + problem;
    return false;
  }
  try {
    std::string text;
    if (!ReadWholeFile(path, text)) {
      error = head + "it cannot be read";
      return false;
    }
    TJson root;
    std::string problem;
    if (!ReadJson(text, root, problem)) {
      error = head + "it is damaged or not a job file (" + problem + ")";
      return false;
    }
    TakeJob(shell, DecodeJob(root));
    return true;
  } catch (const TJobFault& e) {
    error = head + e.what();
  } catch (const std::bad_alloc&) {
    error = head + "there is not enough memory to read it";
  } catch (const std::exception& e) {
    error = head + e.what();
  }
  return false;
}
