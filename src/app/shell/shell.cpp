// Shell state, options file, command line, start-up and exit.
#include "app/shell/shell.h"

#include <algorithm>
#include <filesystem>

#include "base/errors.h"
#include "base/inifile.h"
#include "base/numtext.h"

namespace fs = std::filesystem;

namespace {

const std::string kSection = "OPTIONS";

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

std::string TShellState::GetParaValue(const std::string& tag) const { return ::GetParaValue(args, tag); }

void TShellState::ReadOptionsFile(const std::string& s_filename) {
  TIniFile ini(s_filename);

  // Each key sets its state, then its control; a check box's click handler
  // writes the same value into its setting again.
  options.speed = ini.ReadInteger(kSection, "SPEED", 0);
  setting.speed_position = std::clamp(options.speed, 0, 10);

  options.rolling_sheet = ini.ReadBool(kSection, "ROLLING_MODE", false);
  setting.rolling_selected = options.rolling_sheet;

  options.cost_optimize = ini.ReadBool(kSection, "COST_MODE", false);
  setting.cost_optimize_checked = options.cost_optimize;

  options.order_optimize = ini.ReadBool(kSection, "ORDER_MODE", true);
  setting.order_optimize_checked = options.order_optimize;

  options.blade_width = ini.ReadFloat(kSection, "BLADE_WIDTH", 0);
  setting.blade_width_text = FloatToStr(options.blade_width);

  env_var.m_cur_raw_panels_file = ini.ReadString(kSection, "RAW_PANELS_FILENAME", "");
  env_var.m_cur_profiles_file = ini.ReadString(kSection, "PROFILES_FILENAME", "");

  // Colours default to their current values.
  auto read_color = [&](const char* key, std::atomic<TColor>& value, TColor& picker) {
    value = static_cast<TColor>(ini.ReadInteger(kSection, key, static_cast<int>(value.load())));
    picker = value;
  };
  read_color("COLOR_FONT", color_font, setting.color_font);
  read_color("COLOR_FILL_PROFILE", color_fill_profile, setting.color_fill_profile);
  read_color("COLOR_FILL_RAWPANEL", color_fill_raw_panel, setting.color_fill_raw_panel);
  read_color("COLOR_EDGE_PROFILE", color_edge_profile, setting.color_edge_profile);
  read_color("COLOR_EDGE_RAWPANEL", color_edge_raw_panel, setting.color_edge_raw_panel);

  setting.display_font_size_text = ini.ReadString(kSection, "FONT_SIZE_DISPLAY", "8");
  setting.print_font_size_text = ini.ReadString(kSection, "FONT_SIZE_PRINT", "8");
  // Only the field: dxf_font_size is taken from it when a run starts.
  setting.dxf_font_size_text = ini.ReadString(kSection, "FONT_SIZE_DXF", "8");

  env_var.m_cur_dxf_export_dir = ini.ReadString(kSection, "DXF_EXPORT_DIR", "");
  env_var.m_cur_raw_panel_dxf_file_dir = ini.ReadString(kSection, "RAW_PANEL_DXF_DIR", "");
  env_var.m_cur_profile_dxf_file_dir = ini.ReadString(kSection, "PROFILE_DXF_DIR", "");

  b_keep_dxf_layer = ini.ReadBool(kSection, "KEEP_DXF_LAYER", true);
  setting.keep_dxf_layer_checked = b_keep_dxf_layer;

  b_ignore_blocks_sections = ini.ReadBool(kSection, "IGNORE_BLOCKS_SECTIONS", true);
  setting.ignore_blocks_checked = b_ignore_blocks_sections;

  options.be_nest_in_closed = ini.ReadBool(kSection, "USE_INNER", false);
  setting.nest_in_closed_checked = options.be_nest_in_closed;

  b_fill_profile = ini.ReadBool(kSection, "FILL_PROFILE", false);
  setting.fill_profile_checked = b_fill_profile;

  update_url = ini.ReadString(kSection, "UPDATE_URL", "");
}

void TShellState::WriteOptionsFile(const std::string& s_filename) {
  TIniFile ini(s_filename);
  ini.WriteInteger(kSection, "SPEED", setting.speed_position);
  ini.WriteBool(kSection, "ROLLING_MODE", options.rolling_sheet);
  ini.WriteBool(kSection, "COST_MODE", options.cost_optimize);
  ini.WriteBool(kSection, "ORDER_MODE", options.order_optimize);
  ini.WriteFloat(kSection, "BLADE_WIDTH", options.blade_width);
  ini.WriteString(kSection, "RAW_PANELS_FILENAME", env_var.m_cur_raw_panels_file);
  ini.WriteString(kSection, "PROFILES_FILENAME", env_var.m_cur_profiles_file);
  ini.WriteInteger(kSection, "COLOR_FONT", static_cast<int>(setting.color_font));
  ini.WriteInteger(kSection, "COLOR_FILL_PROFILE", static_cast<int>(setting.color_fill_profile));
  ini.WriteInteger(kSection, "COLOR_FILL_RAWPANEL", static_cast<int>(setting.color_fill_raw_panel));
  ini.WriteInteger(kSection, "COLOR_EDGE_PROFILE", static_cast<int>(setting.color_edge_profile));
  ini.WriteInteger(kSection, "COLOR_EDGE_RAWPANEL", static_cast<int>(setting.color_edge_raw_panel));
  ini.WriteString(kSection, "FONT_SIZE_DISPLAY", setting.display_font_size_text);
  ini.WriteString(kSection, "FONT_SIZE_PRINT", setting.print_font_size_text);
  ini.WriteString(kSection, "FONT_SIZE_DXF", setting.dxf_font_size_text);
  ini.WriteString(kSection, "DXF_EXPORT_DIR", env_var.m_cur_dxf_export_dir);
  ini.WriteString(kSection, "RAW_PANEL_DXF_DIR", env_var.m_cur_raw_panel_dxf_file_dir);
  ini.WriteString(kSection, "PROFILE_DXF_DIR", env_var.m_cur_profile_dxf_file_dir);
  ini.WriteBool(kSection, "KEEP_DXF_LAYER", setting.keep_dxf_layer_checked);
  ini.WriteBool(kSection, "IGNORE_BLOCKS_SECTIONS", setting.ignore_blocks_checked);
  ini.WriteBool(kSection, "USE_INNER", setting.nest_in_closed_checked);
  ini.WriteBool(kSection, "FILL_PROFILE", setting.fill_profile_checked);
  ini.WriteString(kSection, "UPDATE_URL", update_url);
  ini.UpdateFile();
}

std::string TShellState::ReadOptions() {
  std::string result;
  options.speed = setting.speed_position;
  options.rolling_sheet = setting.rolling_selected;
  options.cost_optimize = setting.cost_optimize_checked;
  options.order_optimize = true;

  // A width that does not convert leaves the old one; a negative one is kept
  // (and refused again at the next start).
  double width = 0;
  const bool width_ok = TryStrToFloat(setting.blade_width_text, width);
  if (width_ok) options.blade_width = width;
  if (!width_ok || width < 0) {
    ui.ActivateTab(TShellTab::Setting);
    ui.FocusField(TShellField::BladeWidth);
    result = captions.MSG_ERROR_BLADE_WIDTH_FORMAT;
  }

  int size = 0;
  const bool size_ok = TryStrToInt(setting.dxf_font_size_text, size);
  if (size_ok) dxf_font_size = size;
  if (!size_ok || size <= 0) {
    ui.ActivateTab(TShellTab::Setting);
    ui.FocusField(TShellField::DxfFontSize);
    result = captions.MSG_ERROR_DXF_FONT_SIZE_FORMAT;
  }
  return result;
}

bool TShellState::ReadCommandLine() {
  if (!Read_Panels_CSV_File(GetParaValue("-panel:"))) return false;
  if (!Read_Profiles_CSV_File(GetParaValue("-profile:"))) return false;
  b_auto_run = IsYesValue(GetParaValue("-auto:"));
  b_hide_window = IsYesValue(GetParaValue("-hide:"));
  s_export_path = GetParaValue("-export:");
  return true;
}

bool TShellState::FormCreate() {
  if (args.size() > 1 && !args[1].empty()) {
    if (!ReadCommandLine()) return false;
  }
  if (Trim(env_var.m_cur_raw_panels_file).empty())
    env_var.m_cur_raw_panels_file = JoinPath(env_var.m_cur_dir, "default.rpd");
  OpenRawPanelsFile(env_var.m_cur_raw_panels_file);
  if (Trim(env_var.m_cur_profiles_file).empty())
    env_var.m_cur_profiles_file = JoinPath(env_var.m_cur_dir, "default.ppd");
  OpenProfilesFile(env_var.m_cur_profiles_file);
  return true;
}

void TShellState::FormExit(std::chrono::system_clock::time_point now) {
  WriteOptionsFile(OptionsFileName());
  using namespace std::chrono;
  const sys_days release = year{2012} / April / 29;
  if (now > release + days{180} && !Trim(update_url).empty()) {
    if (ui.Confirm("find a new version, update now?")) ui.OpenDocument(update_url);
  }
}

void TShellState::OnActivateMyInit() { ui.ActivateTab(b_auto_run ? TShellTab::Layouts : TShellTab::RawPanels); }

void TShellState::HelpContents() { ui.OpenDocument(JoinPath(env_var.m_cur_dir, "zarvohelp.pdf")); }
