// The options file default.opt and the Setting tab's values for a run.
#include <algorithm>
#include <cmath>

#include "app/shell/recent_jobs.h"
#include "app/shell/settings_table.h"
#include "app/shell/shell.h"
#include "base/inifile.h"
#include "base/user_numtext.h"

namespace {

const std::string kSection = "OPTIONS";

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
  for (const TSettingRow& row : SettingRows()) {
    if (row.check.accepts == nullptr || !ini.ValueExists(kSection, row.key)) continue;
    const std::string value = ini.ReadString(kSection, row.key, "");
    const int line = ini.LineOf(kSection, row.key);
    const std::string where = row.key + std::string("=") + value + " (line " + IntToStr(line) + " of " +
                              Quoted(ini.FileName()) + ") ";
    if (row.check.accepts(value)) {
      // A whole number a run steers by must also lie in its range (the
      // control's): a run would otherwise use a value nobody set.
      const auto* range = std::get_if<TIntSetting>(&row.value);
      int number = 0;
      if (range != nullptr && TryStrToInt(value, number) && (number < range->lo || number > range->hi))
        found.emplace_back(line, where + "is out of its range, " + IntToStr(range->lo) + " to " + IntToStr(range->hi));
      continue;
    }
    const std::string head = row.check.head != nullptr ? captions.*row.check.head + ": " : std::string();
    found.emplace_back(line, head + where + row.check.why());
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> problems;
  for (auto& entry : found) problems.push_back(std::move(entry.second));
  return problems;
}

// One key into its slot and its use. A number that does not convert reads
// as 0 for its use, but the field shows the text the file holds: the run is
// refused until it is corrected, and the file is never given a value the
// user did not write.
void ReadSetting(const TIniFile& ini, const TSettingRow& row, TShellState& shell) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, TIntSetting>) {
          const int value = ini.ReadInteger(kSection, row.key, v.def);
          v.slot(shell) = std::clamp(value, v.lo, v.hi);
          if (v.use != nullptr) v.use(shell, value);
        } else if constexpr (std::is_same_v<T, TBoolSetting>) {
          const bool value = ini.ReadBool(kSection, row.key, v.def);
          v.slot(shell) = value;
          if (v.use != nullptr) v.use(shell, value);
        } else if constexpr (std::is_same_v<T, TTextSetting>) {
          const std::string text = ini.ReadString(kSection, row.key, v.def);
          double number = 0;
          const bool converts = v.is_number && TryStrToFloat(text, number);
          v.slot(shell) = converts ? FloatToStr(number) : text;
          if (v.use != nullptr) v.use(shell, converts ? number : 0);
          if (v.use_text != nullptr) v.use_text(shell, text);
        } else {
          // A colour defaults to its current value.
          TColor& shown = v.shown(shell);
          shown = static_cast<TColor>(ini.ReadInteger(kSection, row.key, static_cast<int>(shown)));
          v.slot(shell) = shown;
        }
      },
      row.value);
}

void WriteSetting(TIniFile& ini, const TSettingRow& row, TShellState& shell) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, TIntSetting>) {
          ini.WriteInteger(kSection, row.key, v.slot(shell));
        } else if constexpr (std::is_same_v<T, TBoolSetting>) {
          ini.WriteBool(kSection, row.key, v.slot(shell));
        } else if constexpr (std::is_same_v<T, TTextSetting>) {
          const std::string& text = v.slot(shell);
          double number = 0;
          ini.WriteString(kSection, row.key, v.is_number && TryStrToFloat(text, number) ? FloatToStr(number) : text);
        } else {
          ini.WriteInteger(kSection, row.key, static_cast<int>(v.slot(shell)));
        }
      },
      row.value);
}

}  // namespace

bool TryBladeWidth(const std::string& text, double& width) {
  double value = 0;
  if (!TryStrToFloat(text, value) || !std::isfinite(value) || value < 0) return false;
  width = value;
  return true;
}

bool TryEdgeMargin(const std::string& text, double& margin) { return TryBladeWidth(text, margin); }

std::string CuttingGapsText(double blade_width, double edge_margin, bool nest_in_holes) {
  const double apart = 2 * blade_width;
  const double holes = std::max(apart, edge_margin);
  std::string text = "parts " + FloatToStr(apart) + " apart";
  if (nest_in_holes) text += " (also from the edge of a part's hole they sit in)";
  text += ", " + FloatToStr(edge_margin) + " from the sheet's edge";
  text += holes == edge_margin ? " and its holes" : ", " + FloatToStr(holes) + " from its holes";
  return text;
}

void TShellState::ReadOptionsFile(const std::string& s_filename) {
  TIniFile ini(s_filename);
  options_file_problems = FileProblems(ini);
  for (std::string& problem : ValueProblems(ini, captions)) options_file_problems.push_back(std::move(problem));

  for (const TSettingRow& row : SettingRows()) ReadSetting(ini, row, *this);
  // Where there is no options file yet (a first start in a folder), the one
  // written searches for a better plan for a while: the workshop's default.
  // A file written before keeps the time it holds, and one without the key
  // (written by hand or by a script) the method alone, as it always did.
  if (ini.ReadStatus() == TIniReadStatus::Missing) setting.search_seconds = kNewFileSearchSeconds;
  recent_jobs = ReadRecentJobs(ini);
}

void TShellState::WriteOptionsFile(const std::string& s_filename) {
  TIniFile ini(s_filename);
  for (const TSettingRow& row : SettingRows()) WriteSetting(ini, row, *this);
  WriteRecentJobs(ini, recent_jobs);
  ini.UpdateFile();
}

std::string TShellState::ReadOptions() {
  std::string result;
  // The switches a run steers by go to the options again; a run always orders.
  for (const TSettingRow& row : SettingRows()) {
    if ((row.use_at & kUseAtRun) == 0) continue;
    if (const auto* v = std::get_if<TIntSetting>(&row.value)) v->use(*this, v->slot(*this));
    if (const auto* v = std::get_if<TBoolSetting>(&row.value)) v->use(*this, v->slot(*this));
    if (const auto* v = std::get_if<TTextSetting>(&row.value); v && v->use_text) v->use_text(*this, v->slot(*this));
  }
  // -time: overrides the search time of the options file for this run
  // (batch mode refuses a bad value before it starts).
  double seconds = 0;
  if (TrySearchSeconds(GetParaValue("-time:"), seconds)) options.search_seconds = seconds;
  // -units: (for benchmarks, not in the usage text) ends the phase after so
  // many work units, so that its result does not depend on the machine's load.
  int units = 0;
  if (TryStrToInt(GetParaValue("-units:"), units) && units > 0) options.search_units = units;
  // A run always orders, and the options file remembers it.
  options.order_optimize = setting.order_optimize_checked = true;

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

  // The same for the edge margin; a value that is no finite number is never taken.
  double margin = 0;
  const bool margin_ok = TryStrToFloat(setting.edge_margin_text, margin) && std::isfinite(margin);
  if (margin_ok) options.edge_margin = margin;
  if (!margin_ok || margin < 0) {
    ui.ActivateTab(TShellTab::Setting);
    ui.FocusField(TShellField::EdgeMargin);
    result = captions.MSG_ERROR_EDGE_MARGIN_FORMAT;
  }

  // A rotation rule the options file names wrongly is not run as free.
  const auto rule = ParseRotationRule(setting.rotation_text);
  if (!rule || *rule == TRotationRule::job_default) {
    ui.ActivateTab(TShellTab::Setting);
    ui.FocusField(TShellField::Rotation);
    result = captions.MSG_ERROR_ROTATION_FORMAT;
  }

  int size = 0;
  const bool size_ok = TryStrToInt(setting.dxf_font_size_text, size);
  if (size_ok) dxf_write.font_size = size;
  if (!size_ok || size <= 0) {
    ui.ActivateTab(TShellTab::Setting);
    ui.FocusField(TShellField::DxfFontSize);
    result = captions.MSG_ERROR_DXF_FONT_SIZE_FORMAT;
  }
  return result;
}

TSettingValue TShellState::SettingValue(std::string_view key) {
  const TSettingRow* row = FindSettingRow(key);
  if (row == nullptr) return {};
  return std::visit([&](const auto& v) -> TSettingValue { return v.slot(*this); }, row->value);
}

// A control's change: its slot, and its use at once where the row says so
// (a colour always). Texts typed into a field are taken when a run starts.
void TShellState::SetSetting(std::string_view key, const TSettingValue& value) {
  const TSettingRow* row = FindSettingRow(key);
  if (row == nullptr) return;
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, TIntSetting>) {
          if (const int* number = std::get_if<int>(&value)) {
            v.slot(*this) = *number;
            if (row->use_at & kUseOnChange) v.use(*this, *number);
          }
        } else if constexpr (std::is_same_v<T, TBoolSetting>) {
          if (const bool* flag = std::get_if<bool>(&value)) {
            v.slot(*this) = *flag;
            if (row->use_at & kUseOnChange) v.use(*this, *flag);
          }
        } else if constexpr (std::is_same_v<T, TTextSetting>) {
          if (const std::string* text = std::get_if<std::string>(&value)) {
            v.slot(*this) = *text;
            if (row->use_at & kUseOnChange) {
              double number = 0;
              if (v.use != nullptr && v.is_number && TryStrToFloat(*text, number)) v.use(*this, number);
              if (v.use_text != nullptr) v.use_text(*this, *text);
            }
          }
        } else {
          if (const TColor* colour = std::get_if<TColor>(&value)) {
            v.slot(*this) = *colour;
            v.shown(*this) = *colour;
          }
        }
      },
      row->value);
}
