// Shell state, options file, command line, start-up and exit.
#include "app/shell/shell.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "base/errors.h"
#include "base/inifile.h"
#include "base/user_numtext.h"

namespace fs = std::filesystem;

namespace {

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Joins a folder and a file name with the platform's separator.
std::string JoinPath(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / fs::path(name)).string();
}

}  // namespace

TShellState::TShellState(TShellUi& shell_ui, std::string start_dir) : ui(shell_ui) {
  options.order_optimize = true;
  env_var.m_cur_dir = std::move(start_dir);
}

std::string TShellState::OptionsFileName() const { return JoinPath(env_var.m_cur_dir, "default.opt"); }

// The value of one switch: the first argument (1 to 100, up to the first
// empty one) that begins with the tag in any letter case gives the rest of
// its text, at most 1024 characters, trimmed. The value keeps its own case:
// paths on case-sensitive file systems must reach the program unchanged.
std::string GetParaValue(const std::vector<std::string>& args, const std::string& tag) {
  std::string result;
  if (tag.empty()) return result;
  const std::string lower_tag = AsciiLower(tag);
  for (size_t i = 1; i <= 100 && i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty()) break;
    if (arg.size() >= lower_tag.size() && AsciiLower(arg.substr(0, lower_tag.size())) == lower_tag) {
      result = Trim(std::string_view(arg).substr(lower_tag.size(), 1024));
      break;
    }
  }
  return result;
}

bool IsYesValue(const std::string& value) { return AsciiLower(value) == "yes"; }

std::vector<std::string> UnknownSwitches(const std::vector<std::string>& args) {
  // -units: is not in the usage text: a fixed number of work units for benchmarks.
  static const char* const known[] = {"-panel:", "-profile:", "-auto:", "-hide:",
                                      "-export:", "-report:", "-time:", "-units:"};
  std::vector<std::string> unknown;
  for (size_t i = 1; i <= 100 && i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.empty()) break;  // the switches end here
    const std::string lower = AsciiLower(arg);
    const bool matched = std::any_of(std::begin(known), std::end(known),
                                     [&](const char* tag) { return lower.rfind(tag, 0) == 0; });
    if (!matched) unknown.push_back(arg);
  }
  return unknown;
}

bool TrySearchSeconds(const std::string& text, double& seconds) {
  double value = 0;
  if (!TryStrToFloat(text, value) || !(value >= 0) || value > 1e9) return false;
  seconds = value;
  return true;
}

std::string ExportFolderProblem(const std::string& prefix) {
  const fs::path folder = fs::path(prefix).parent_path();
  const std::string shown = folder.empty() ? std::string(".") : folder.string();
  const std::string head = "Cannot write " + prefix + "_1.dxf and the other result files: the folder \"" + shown + "\" ";
  std::error_code ec;
  const fs::file_status status = fs::status(folder.empty() ? fs::path(".") : folder, ec);
  if (!fs::exists(status)) return head + "does not exist";
  if (!fs::is_directory(status)) return head + "is not a folder";
  if (::access(shown.c_str(), W_OK | X_OK) != 0)
    return head + "cannot be written: " + std::generic_category().message(errno);
  return "";
}

std::string TShellState::GetParaValue(const std::string& tag) const { return ::GetParaValue(args, tag); }

bool TShellState::ReadCommandLine(TShellNotes& notes) {
  const auto read = [&notes](TTableLoad load) {
    notes.insert(notes.end(), load.notes.begin(), load.notes.end());
    return load.ok;
  };
  if (!read(Read_Panels_CSV_File(GetParaValue("-panel:")))) return false;
  if (!read(Read_Profiles_CSV_File(GetParaValue("-profile:")))) return false;
  b_auto_run = IsYesValue(GetParaValue("-auto:"));
  b_hide_window = IsYesValue(GetParaValue("-hide:"));
  s_export_path = GetParaValue("-export:");
  return true;
}

bool TShellState::FormCreate(TShellNotes& notes) {
  const bool has_command_line = args.size() > 1 && !args[1].empty();
  // Settings the options file could not give, or a misspelt switch, would
  // let a run start on what the user did not ask for: -auto:yes then waits
  // for the user.
  const bool auto_asked = has_command_line && IsYesValue(GetParaValue("-auto:"));
  const std::string waits = auto_asked ? "; the optimisation does not start by itself" : "";
  if (!options_file_problems.empty()) {
    std::string text;
    for (const std::string& problem : options_file_problems) text += problem + "\r\n";
    notes.push_back({TShellNote::Warning, text +
                                              "Settings that could not be read are at their defaults (the blade "
                                              "width field shows the text as found); on closing the program asks "
                                              "before it writes over the file" +
                                              waits + "."});
  }
  if (has_command_line) {
    const std::vector<std::string> unknown = UnknownSwitches(args);
    if (!ReadCommandLine(notes)) return false;
    if (!unknown.empty()) {
      std::string text = "Unknown switch";
      for (const std::string& arg : unknown) text += " \"" + arg + "\"";
      notes.push_back({TShellNote::Warning,
                       text + " ignored (known: -panel:, -profile:, -auto:, -hide:, -export:, -report:, -time:)" + waits});
    }
    if (!unknown.empty() || !options_file_problems.empty()) b_auto_run = false;
  }
  if (Trim(env_var.m_cur_raw_panels_file).empty())
    env_var.m_cur_raw_panels_file = JoinPath(env_var.m_cur_dir, "default.rpd");
  TTableLoad panels = OpenRawPanelsFile(env_var.m_cur_raw_panels_file);
  notes.insert(notes.end(), panels.notes.begin(), panels.notes.end());
  if (Trim(env_var.m_cur_profiles_file).empty())
    env_var.m_cur_profiles_file = JoinPath(env_var.m_cur_dir, "default.ppd");
  TTableLoad parts = OpenProfilesFile(env_var.m_cur_profiles_file);
  notes.insert(notes.end(), parts.notes.begin(), parts.notes.end());
  return true;
}

std::string TShellState::OptionsOverwriteQuestion() const {
  // A file that could not be read whole at start is written over only when
  // the user agrees: it may hold settings worth saving by hand.
  if (options_file_problems.empty()) return "";
  return "The options file \"" + OptionsFileName() +
         "\" could not be read whole when the program started. Write the current settings over it?";
}

void TShellState::FormExit(bool write_options) {
  if (!write_options) return;
  WriteOptionsFile(OptionsFileName());
  options_file_problems.clear();
}

std::string TShellState::UpdateQuestion(std::chrono::system_clock::time_point now) const {
  using namespace std::chrono;
  const sys_days release = year{2012} / April / 29;
  if (now > release + days{180} && !Trim(update_url).empty()) return "find a new version, update now?";
  return "";
}

void TShellState::OnActivateMyInit() { ui.ActivateTab(b_auto_run ? TShellTab::Layouts : TShellTab::RawPanels); }

