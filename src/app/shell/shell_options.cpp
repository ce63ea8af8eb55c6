// The options file default.opt and the Setting tab's values for a run.
#include <algorithm>
#include <cmath>

#include "app/shell/shell.h"
#include "base/inifile.h"
#include "base/numtext.h"

namespace {

const std::string kSection = "OPTIONS";

// Keys whose value steers a run: a value that does not convert would run
// the job with the key's default instead of the user's setting.
const char* const kRunIntegerKeys[] = {"SPEED",    "ROLLING_MODE",   "COST_MODE",      "ORDER_MODE",
                                       "USE_INNER", "STOCK_IS_LIMIT", "KEEP_DXF_LAYER", "IGNORE_BLOCKS_SECTIONS"};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Faults of the file as a whole: it cannot be read, is empty, is not text,
// has no [OPTIONS] section, or holds lines that are no settings (a file cut
// short or garbled). A missing file is no fault: every key takes its default.
std::vector<std::string> FileProblems(const TIniFile& ini) {
  const std::string name = Quoted(ini.FileName());
  switch (ini.ReadStatus()) {
    case TIniReadStatus::Missing: return {};
    case TIniReadStatus::Unreadable: return {"The options file " + name + " cannot be read: " + ini.ReadError()};
    case TIniReadStatus::Read: break;
  }
  if (ini.ReadHasNul()) return {"The options file " + name + " is not a text file"};
  if (!ini.SectionExists(kSection)) {
    if (ini.ReadSize() == 0) return {"The options file " + name + " is empty"};
    return {"The options file " + name + " has no [" + kSection + "] section"};
  }
  std::vector<std::string> problems;
  for (const std::string& line : ini.StrayLines(kSection))
    problems.push_back("The options file " + name + " is damaged at " + line);
  return problems;
}

// Faults of single values, in file order: a key that is there with a value
// that does not convert, or a blade width or DXF font size that a run would
// refuse.
std::vector<std::string> ValueProblems(const TIniFile& ini, const TH_Caption_List& captions) {
  std::vector<std::pair<int, std::string>> found;  // line, message
  auto add = [&](const std::string& key, const std::string& value, const std::string& head, const char* why) {
    const int line = ini.LineOf(kSection, key);
    found.emplace_back(line, head + key + "=" + value + " (line " + IntToStr(line) + " of " +
                                 Quoted(ini.FileName()) + ") " + why);
  };
  for (const char* key : kRunIntegerKeys) {
    if (!ini.ValueExists(kSection, key)) continue;
    const std::string value = ini.ReadString(kSection, key, "");
    int number = 0;
    if (!TryStrToInt(value, number)) add(key, value, "", "is not a whole number");
  }
  if (ini.ValueExists(kSection, "BLADE_WIDTH")) {
    const std::string value = ini.ReadString(kSection, "BLADE_WIDTH", "");
    const std::string why = "is not a number of 0 or more (decimal separator '" +
                            std::string(1, DecimalSeparator()) + "')";
    double width = 0;
    if (!TryBladeWidth(value, width))
      add("BLADE_WIDTH", value, captions.MSG_ERROR_BLADE_WIDTH_FORMAT + ": ", why.c_str());
  }
  if (ini.ValueExists(kSection, "FONT_SIZE_DXF")) {
    const std::string value = ini.ReadString(kSection, "FONT_SIZE_DXF", "");
    int size = 0;
    if (!TryStrToInt(value, size) || size <= 0)
      add("FONT_SIZE_DXF", value, captions.MSG_ERROR_DXF_FONT_SIZE_FORMAT + ": ", "is not a whole number above 0");
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> problems;
  for (auto& entry : found) problems.push_back(std::move(entry.second));
  return problems;
}

}  // namespace

bool TryBladeWidth(const std::string& text, double& width) {
  double value = 0;
  if (!TryStrToFloat(text, value) || !std::isfinite(value) || value < 0) return false;
  width = value;
  return true;
}

void TShellState::ReadOptionsFile(const std::string& s_filename) {
  TIniFile ini(s_filename);
  options_file_problems = FileProblems(ini);
  for (std::string& problem : ValueProblems(ini, captions)) options_file_problems.push_back(std::move(problem));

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

  // A width that does not convert reads as 0 for the options, but the field
  // shows the text the file holds: the run is refused until it is corrected,
  // and the file is never given a width the user did not write.
  const std::string width_text = ini.ReadString(kSection, "BLADE_WIDTH", "0");
  double width = 0;
  if (TryStrToFloat(width_text, width)) {
    options.blade_width = width;
    setting.blade_width_text = FloatToStr(width);
  } else {
    options.blade_width = 0;
    setting.blade_width_text = width_text;
  }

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

  options.stock_is_limit = ini.ReadBool(kSection, "STOCK_IS_LIMIT", false);
  setting.stock_is_limit_checked = options.stock_is_limit;

  update_url = ini.ReadString(kSection, "UPDATE_URL", "");
}

void TShellState::WriteOptionsFile(const std::string& s_filename) {
  TIniFile ini(s_filename);
  ini.WriteInteger(kSection, "SPEED", setting.speed_position);
  ini.WriteBool(kSection, "ROLLING_MODE", options.rolling_sheet);
  ini.WriteBool(kSection, "COST_MODE", options.cost_optimize);
  ini.WriteBool(kSection, "ORDER_MODE", options.order_optimize);
  // The field's width in the general form; a text that is no number goes
  // back as the user left it, never replaced by another width.
  double width = 0;
  ini.WriteString(kSection, "BLADE_WIDTH",
                  TryStrToFloat(setting.blade_width_text, width) ? FloatToStr(width) : setting.blade_width_text);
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
  ini.WriteBool(kSection, "STOCK_IS_LIMIT", setting.stock_is_limit_checked);
  ini.WriteString(kSection, "UPDATE_URL", update_url);
  ini.UpdateFile();
}

std::string TShellState::ReadOptions() {
  std::string result;
  options.speed = setting.speed_position;
  options.rolling_sheet = setting.rolling_selected;
  options.cost_optimize = setting.cost_optimize_checked;
  options.order_optimize = true;
  options.stock_is_limit = setting.stock_is_limit_checked;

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
