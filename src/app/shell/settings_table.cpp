// The rows of the settings table.
#include "app/shell/settings_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/shell/shell.h"
#include "base/user_numtext.h"
#include "model/layer_list.h"

namespace {

// Binds each options key to a field of the shell state through small functions, so code that walks
// the rows needs no knowledge of single settings. A row's slot function returns a reference to the
// live field, and its use function, where there is one, passes the value on to the options,
// display or DXF settings. The tests and refusal texts at the top are paired in a row's check, and
// they judge the raw text before any value is taken from it. The rows themselves are constant and
// hold no state: everything that changes lives in the TShellState passed in.
bool IsWholeNumber(const std::string& value) {
  int number = 0;
  return TryStrToInt(value, number);
}

bool IsEdgeMargin(const std::string& value) {
  double margin = 0;
  return TryEdgeMargin(value, margin);
}

// Stricter than IsWholeNumber: "0" and "-2" convert but are refused, because the size must be
// above 0.
bool IsFontSize(const std::string& value) {
  int size = 0;
  return TryStrToInt(value, size) && size > 0;
}

// Uses the same conversion as the Setting tab's field, so file and control accept the same widths;
// the converted number is dropped, as only success counts here.
bool IsBladeWidth(const std::string& value) {
  double width = 0;
  return TryBladeWidth(value, width);
}

bool IsRotationRule(const std::string& value) {
  const auto rule = ParseRotationRule(value);
  return rule && *rule != TRotationRule::job_default;
}

// The job's rotation rule; a text that is none reads as free (the options
// file's check names it, and a run refuses it).
void UseRotationRule(TShellState& s, const std::string& text) {
  const auto rule = ParseRotationRule(text);
  s.options.rotation = rule && *rule != TRotationRule::job_default ? *rule : TRotationRule::free;
}

// "as drawn" (0), "mm" (4) or "inch" (1), any letter case; -1 for another text.
int DxfUnitsCode(const std::string& value) {
  std::string v = Trim(value);
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (v == "as drawn" || v.empty()) return 0;
  if (v == "mm") return 4;
  if (v == "inch") return 1;
  return -1;
}

bool IsDxfUnits(const std::string& value) { return DxfUnitsCode(value) >= 0; }

bool IsJoinGap(const std::string& value) {
  double gap = 0;
  return TryStrToFloat(value, gap) && std::isfinite(gap) && gap >= 0;
}

std::string NotDxfUnits() { return "is not one of as drawn, mm, inch"; }
std::string NotJoinGap() {
  return "is not a distance of 0 or more (decimal separator '" + std::string(1, DecimalSeparator()) + "')";
}

std::string NotWhole() { return "is not a whole number"; }
std::string NotRotationRule() { return "is not a rotation rule (free, 90, 180 or none)"; }
std::string NotFontSize() { return "is not a whole number above 0"; }
std::string NotBladeWidth() {
  return "is not a number of 0 or more (decimal separator '" + std::string(1, DecimalSeparator()) + "')";
}

// A whole number a run steers by: a value that does not convert would run
// the job with the key's default instead of the user's setting.
constexpr TSettingCheck kRunNumber{IsWholeNumber, nullptr, NotWhole};

using S = TShellState;

const TSettingRow kRows[] = {
    {"SPEED",
     TIntSetting{[](S& s) -> int& { return s.setting.speed_position; }, 0, 0, 10,
                 [](S& s, int v) { s.options.speed = v; }},
     kUseAtRun, kRunNumber},
    // A file without the key searches as before the key's default of a new
    // file (ReadOptionsFile: kNewFileSearchSeconds) existed: 0, the method alone.
    {"SEARCH_SECONDS",
     TIntSetting{[](S& s) -> int& { return s.setting.search_seconds; }, 0, 0, 86400,
                 [](S& s, int v) { s.options.search_seconds = std::max(v, 0); }},
     kUseAtRun, kRunNumber},
    {"THREADS",
     TIntSetting{[](S& s) -> int& { return s.setting.threads; }, 0, 0, 64,
                 [](S& s, int v) { s.options.threads = std::max(v, 0); }},
     kUseAtRun, kRunNumber},
    {"ROLLING_MODE",
     TBoolSetting{[](S& s) -> bool& { return s.setting.rolling_selected; }, false,
                  [](S& s, bool v) { s.options.rolling_sheet = v; }},
     kUseAtRun, kRunNumber},
    {"COST_MODE",
     TBoolSetting{[](S& s) -> bool& { return s.setting.cost_optimize_checked; }, false,
                  [](S& s, bool v) { s.options.cost_optimize = v; }},
     kUseAtRun, kRunNumber},
    // Hidden; a run always orders (ReadOptions).
    {"ORDER_MODE",
     TBoolSetting{[](S& s) -> bool& { return s.setting.order_optimize_checked; }, true,
                  [](S& s, bool v) { s.options.order_optimize = v; }},
     kUseAtFileOnly, kRunNumber},
    {"BLADE_WIDTH",
     TTextSetting{[](S& s) -> std::string& { return s.setting.blade_width_text; }, "0", true,
                  [](S& s, double v) { s.options.blade_width = v; }},
     kUseAtRun, {IsBladeWidth, &TH_Caption_List::MSG_ERROR_BLADE_WIDTH_FORMAT, NotBladeWidth}},
    // The least distance from a part to the raw panel's edge, holes and defects.
    {"EDGE_MARGIN",
     TTextSetting{[](S& s) -> std::string& { return s.setting.edge_margin_text; }, "0", true,
                  [](S& s, double v) { s.options.edge_margin = std::isfinite(v) ? v : 0; }},
     kUseAtRun, {IsEdgeMargin, &TH_Caption_List::MSG_ERROR_EDGE_MARGIN_FORMAT, NotBladeWidth}},
    {"RAW_PANELS_FILENAME", TTextSetting{[](S& s) -> std::string& { return s.env_var.m_cur_raw_panels_file; }, ""}},
    {"PROFILES_FILENAME", TTextSetting{[](S& s) -> std::string& { return s.env_var.m_cur_profiles_file; }, ""}},
    {"COLOR_FONT", TColorSetting{[](S& s) -> TColor& { return s.setting.color_font; },
                                 [](S& s) -> TColor& { return s.display.color_font; }}},
    {"COLOR_FILL_PROFILE", TColorSetting{[](S& s) -> TColor& { return s.setting.color_fill_profile; },
                                         [](S& s) -> TColor& { return s.display.color_fill_profile; }}},
    {"COLOR_FILL_RAWPANEL", TColorSetting{[](S& s) -> TColor& { return s.setting.color_fill_raw_panel; },
                                          [](S& s) -> TColor& { return s.display.color_fill_raw_panel; }}},
    {"COLOR_EDGE_PROFILE", TColorSetting{[](S& s) -> TColor& { return s.setting.color_edge_profile; },
                                         [](S& s) -> TColor& { return s.display.color_edge_profile; }}},
    {"COLOR_EDGE_RAWPANEL", TColorSetting{[](S& s) -> TColor& { return s.setting.color_edge_raw_panel; },
                                          [](S& s) -> TColor& { return s.display.color_edge_raw_panel; }}},
    {"FONT_SIZE_DISPLAY", TTextSetting{[](S& s) -> std::string& { return s.setting.display_font_size_text; }, "8"}},
    {"FONT_SIZE_PRINT", TTextSetting{[](S& s) -> std::string& { return s.setting.print_font_size_text; }, "8"}},
    // Only the field: the DXF text height is taken from it when a run starts.
    {"FONT_SIZE_DXF", TTextSetting{[](S& s) -> std::string& { return s.setting.dxf_font_size_text; }, "8"},
     kUseAtRun, {IsFontSize, &TH_Caption_List::MSG_ERROR_DXF_FONT_SIZE_FORMAT, NotFontSize}},
    {"DXF_EXPORT_DIR", TTextSetting{[](S& s) -> std::string& { return s.env_var.m_cur_dxf_export_dir; }, ""}},
    {"RAW_PANEL_DXF_DIR",
     TTextSetting{[](S& s) -> std::string& { return s.env_var.m_cur_raw_panel_dxf_file_dir; }, ""}},
    {"PROFILE_DXF_DIR", TTextSetting{[](S& s) -> std::string& { return s.env_var.m_cur_profile_dxf_file_dir; }, ""}},
    {"KEEP_DXF_LAYER",
     TBoolSetting{[](S& s) -> bool& { return s.setting.keep_dxf_layer_checked; }, true,
                  [](S& s, bool v) { s.dxf_write.keep_dxf_layer = v; }},
     kUseOnChange, kRunNumber},
    {"IGNORE_BLOCKS_SECTIONS",
     TBoolSetting{[](S& s) -> bool& { return s.setting.ignore_blocks_checked; }, true,
                  [](S& s, bool v) { s.dxf_read.ignore_blocks_sections = v; }},
     kUseOnChange, kRunNumber},
    // How drawings are read when they are added (the tabs, the CSV lists).
    {"DXF_UNITS",
     TTextSetting{[](S& s) -> std::string& { return s.setting.dxf_units_text; }, "as drawn", false, nullptr,
                  [](S& s, const std::string& v) { s.dxf_read.units = std::max(DxfUnitsCode(v), 0); }},
     kUseOnChange, {IsDxfUnits, nullptr, NotDxfUnits}},
    {"DXF_JOIN_GAP",
     TTextSetting{[](S& s) -> std::string& { return s.setting.dxf_join_gap_text; }, "0.001", true,
                  [](S& s, double v) { s.dxf_read.join_gap = std::isfinite(v) && v > 0 ? v : 0; }},
     kUseOnChange, {IsJoinGap, nullptr, NotJoinGap}},
    {"DXF_IGNORE_LAYERS",
     TTextSetting{[](S& s) -> std::string& { return s.setting.dxf_ignore_layers_text; }, "", false, nullptr,
                  [](S& s, const std::string& v) { s.dxf_read.ignore_layers = SplitLayerList(v); }},
     kUseOnChange},
    {"USE_INNER",
     TBoolSetting{[](S& s) -> bool& { return s.setting.nest_in_closed_checked; }, false,
                  [](S& s, bool v) { s.options.be_nest_in_closed = v; }},
     kUseOnChange, kRunNumber},
    {"FILL_PROFILE", TBoolSetting{[](S& s) -> bool& { return s.setting.fill_profile_checked; }, false,
                                  [](S& s, bool v) { s.b_fill_profile = v; }}},
    {"STOCK_IS_LIMIT",
     TBoolSetting{[](S& s) -> bool& { return s.setting.stock_is_limit_checked; }, false,
                  [](S& s, bool v) { s.options.stock_is_limit = v; }},
     kUseOnChange | kUseAtRun, kRunNumber},
    // The parts of each material's least-filled sheet packed against one side.
    {"COMPACT_LAST_SHEET",
     TBoolSetting{[](S& s) -> bool& { return s.setting.compact_last_sheet_checked; }, true,
                  [](S& s, bool v) { s.options.compact_last_sheet = v; }},
     kUseOnChange | kUseAtRun, kRunNumber},
    {"ROTATION",
     TTextSetting{[](S& s) -> std::string& { return s.setting.rotation_text; }, "free", false, nullptr,
                  UseRotationRule},
     kUseOnChange | kUseAtRun, {IsRotationRule, &TH_Caption_List::MSG_ERROR_ROTATION_FORMAT, NotRotationRule}},
    {"UPDATE_URL", TTextSetting{[](S& s) -> std::string& { return s.update_url; }, ""}},
    // The main window's place and size ("x,y,width,height", empty: centred)
    // and whether it was maximised, as it was closed.
    {"WINDOW_GEOMETRY", TTextSetting{[](S& s) -> std::string& { return s.window_geometry; }, ""}},
    {"WINDOW_MAXIMIZED", TBoolSetting{[](S& s) -> bool& { return s.window_maximized; }, false, [](S&, bool) {}}},
};

}  // namespace

// The span views a static array, so it and pointers to its rows stay valid while the program runs.
std::span<const TSettingRow> SettingRows() { return kRows; }

// Compares keys exactly, letter case included, so "speed" does not find SPEED. The search is
// linear and the first match wins, so a second row with the same key would never be found here.
const TSettingRow* FindSettingRow(std::string_view key) {
  const auto it = std::find_if(std::begin(kRows), std::end(kRows), [&](const TSettingRow& row) { return key == row.key; });
  return it == std::end(kRows) ? nullptr : &*it;
}
