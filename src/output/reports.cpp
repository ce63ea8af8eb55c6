#include "output/reports.h"

#include <algorithm>
#include <map>

#include "base/user_numtext.h"
#include "engine/rolls.h"

namespace {

// Builds one report line: every field is followed by a comma; nothing is quoted.
class ReportLine {
 public:
  // Returns the object itself so that calls can be chained; the order of the calls is the order of
  // the columns.
  ReportLine& s(const std::string& text) {
    line_ += text;
    line_ += ',';
    return *this;
  }
  // Takes long long so that the 64-bit use counts and the plain int quantities go through one
  // method without narrowing.
  ReportLine& d(long long value) { return s(IntToStr(value)); }
  ReportLine& f(double value) { return s(FormatFixed(value, 5, 6)); }  // "%6.5f"
  // Adds text with no comma after it: for a last field that must not end in one, or for a
  // ready-made run of commas that skips columns.
  ReportLine& raw(const std::string& text) {
    line_ += text;
    return *this;
  }
  // Returns a copy, which outlives the temporary ReportLine that a chain starts from.
  std::string str() const { return line_; }

 private:
  std::string line_;
};

// The heading of the summary's section on rolls.
constexpr const char* kRollsHeading = "Rolls";

// Entries of the scheme list can be null, so a list that is not empty may still hold no layout;
// both reports test this before writing any heading.
bool HasLayout(const TRunResult& p_result) {
  for (const auto& layout : p_result.layouts.schemes)
    if (layout) return true;
  return false;
}

}  // namespace

void report_summary(const TRunResult& p_result, std::vector<std::string>& p_strlist,
                    const TH_Caption_List& captions) {
  p_strlist.clear();
  if (!HasLayout(p_result)) return;

  // Sheets used per panel GUID, and parts used per profile GUID: each layout
  // counts once per sheet it stands for (its container's Num). A layout with
  // a quantity of 0 or less counts nothing.
  std::map<std::string, long long> sheets_used;
  std::map<std::string, long long> parts_used;
  for (const auto& layout : p_result.layouts.schemes) {
    if (!layout) continue;
    const int sheets = layout->container_profile.Num;
    sheets_used[layout->container_profile.GUID] += sheets;
    if (sheets <= 0) continue;
    for (const TH_ID_QTY& entry : layout->numbers.guids_qty)
      parts_used[entry.GUID] += static_cast<long long>(entry.quanity) * sheets;
  }
  // Rows of one drawing share a GUID (the same drawing listed twice): the
  // uses of the GUID are shared out over its rows in table order, each row
  // up to its quantity and the last row taking what is left.
  auto share_out = [](std::map<std::string, long long> used, const std::vector<TResultRow>& table) {
    std::map<std::string, int> rows_left;
    for (const TResultRow& p : table) ++rows_left[p.GUID];
    std::vector<long long> per_row;
    for (const TResultRow& p : table) {
      long long& rest = used[p.GUID];
      const long long take = --rows_left[p.GUID] == 0 ? rest : std::min<long long>(std::max(p.Num, 0), rest);
      per_row.push_back(take);
      rest -= take;
    }
    return per_row;
  };
  const std::vector<long long> sheets_used_per_row = share_out(sheets_used, p_result.sheets);
  const std::vector<long long> parts_used_per_row = share_out(parts_used, p_result.parts);

  p_strlist.push_back(" ");
  p_strlist.push_back(captions.CAP_SUMMARY_REPORT);
  p_strlist.push_back(ReportLine().s(captions.CAP_BLADE_WIDTH).raw(FormatFixed(p_result.options.blade_width, 5, 6)).str());
  p_strlist.push_back(" ");

  p_strlist.push_back(captions.CAP_RAW_PANELS_TAB);
  p_strlist.push_back(ReportLine()
                          .s(captions.CAP_RAW_PANEL_LABEL)
                          .s(captions.CAP_RAW_PANEL_MAT_TYPE)
                          .s(captions.CAP_RAW_PANEL_QUANTITY)
                          .s(captions.CAP_RAW_PANEL_USED)
                          .s(captions.CAP_RAW_PANEL_REST_QUANTITY)
                          .s(captions.CAP_RAW_PANEL_PRORITY)
                          .s(captions.CAP_RAW_PANEL_COST)
                          .s(captions.CAP_RAW_PANEL_AREA)
                          .s(captions.CAP_RAW_PANEL_COMMENT)
                          .s(captions.CAP_RAW_PANEL_SOURCE_FILE)
                          .str());
  for (size_t i = 0; i < p_result.sheets.size(); ++i) {
    const TResultRow& sheet = p_result.sheets[i];
    const long long used = sheets_used_per_row[i];
    p_strlist.push_back(ReportLine()
                            .s(sheet.Name)
                            .s(sheet.Material_type)
                            .d(sheet.Num)
                            .d(used)
                            .d(sheet.Num - used)
                            .d(sheet.prority)
                            .f(sheet.cost)
                            .f(sheet.Area)
                            .s(sheet.comment)
                            .s(sheet.SourceFile)
                            .str());
  }

  p_strlist.push_back(" ");
  p_strlist.push_back(captions.CAP_PROFILES_TAB);
  p_strlist.push_back(ReportLine()
                          .s(captions.CAP_PROFILE_LABEL)
                          .s(captions.CAP_PROFILE_MAT_TYPE)
                          .s(captions.CAP_PROFILE_QUANTITY)
                          .s(captions.CAP_PROFILE_USED)
                          .s(captions.CAP_PROFILE_REST_QUANTITY)
                          .s(captions.CAP_PROFILE_B_MIRROR)
                          .s(captions.CAP_PROFILE_AREA)
                          .s(captions.CAP_PROFILE_COMMENT)
                          .s(captions.CAP_PROFILE_SOURCE_FILE)
                          .str());
  for (size_t i = 0; i < p_result.parts.size(); ++i) {
    const TResultRow& part = p_result.parts[i];
    const long long used = parts_used_per_row[i];
    p_strlist.push_back(ReportLine()
                            .s(part.Name)
                            .s(part.Material_type)
                            .d(part.Num)
                            .d(used)
                            .d(part.Num - used)
                            .s(part.bCanMirror ? captions.CAP_YES : captions.CAP_NO)
                            .f(part.Area)
                            .s(part.comment)
                            .s(part.SourceFile)
                            .str());
  }
  // Rolling mode: every layout on a roll with the length one sheet of it
  // uses, the cut across the roll, and the parts' density on that length.
  if (!p_result.options.rolling_sheet) return;
  std::vector<std::string> rolls;
  for (size_t i = 0; i < p_result.layouts.schemes.size(); ++i) {
    const auto& layout = p_result.layouts.schemes[i];
    if (!layout) continue;
    const auto roll = RollUseOf(*layout, p_result.options, p_result.raw_sheets, p_result.raw_parts, p_result.tolerance);
    if (!roll) continue;
    double parts_area = 0;
    for (const TH_Profile& placed : layout->profiles.profiles) {
      const auto area = p_result.part_net_area.find(placed.GUID);
      if (area != p_result.part_net_area.end()) parts_area += area->second;
    }
    const double used_area = roll->roll.width * roll->used;
    rolls.push_back(ReportLine()
                        .d(static_cast<long long>(i) + 1)
                        .s(layout->container_profile.Name)
                        .s(layout->container_profile.Material_type)
                        .d(layout->container_profile.Num)
                        .f(roll->roll.width)
                        .f(roll->roll.length)
                        .f(roll->used)
                        .f(used_area > 0 ? parts_area / used_area : 0)
                        .str());
  }
  if (rolls.empty()) return;
  p_strlist.push_back(" ");
  p_strlist.push_back(kRollsHeading);
  p_strlist.push_back("Layout,Label,Material type,Quantity,Width,Length,Used length,Density,");
  p_strlist.insert(p_strlist.end(), rolls.begin(), rolls.end());
}

void report_detail_1(const TRunResult& p_result, std::vector<std::string>& p_strlist,
                     const TH_Caption_List& captions) {
  p_strlist.clear();
  if (!HasLayout(p_result)) return;

  // One heading line serves two kinds of row: the first eight columns belong to the sheet, the
  // last seven to its parts.
  p_strlist.push_back(ReportLine()
                          .s(captions.CAP_RAW_PANEL_LABEL)
                          .s(captions.CAP_RAW_PANEL_MAT_TYPE)
                          .s(captions.CAP_RAW_PANEL_QUANTITY)
                          .s(captions.CAP_RAW_PANEL_PRORITY)
                          .s(captions.CAP_RAW_PANEL_COST)
                          .s(captions.CAP_RAW_PANEL_AREA)
                          .s(captions.CAP_RAW_PANEL_COMMENT)
                          .s(captions.CAP_RAW_PANEL_SOURCE_FILE)
                          .s(captions.CAP_PROFILE_LABEL)
                          .s(captions.CAP_PROFILE_MAT_TYPE)
                          .s(captions.CAP_PROFILE_QUANTITY)
                          .s(captions.CAP_PROFILE_B_MIRROR)
                          .s(captions.CAP_PROFILE_AREA)
                          .s(captions.CAP_PROFILE_COMMENT)
                          .s(captions.CAP_PROFILE_SOURCE_FILE)
                          .str());

  for (const auto& layout : p_result.layouts.schemes) {
    if (!layout) continue;
    const TH_Profile& sheet = layout->container_profile;
    p_strlist.push_back(ReportLine()
                            .s(sheet.Name)
                            .s(sheet.Material_type)
                            .d(sheet.Num)
                            .d(sheet.prority)
                            .f(sheet.cost)
                            .f(sheet.Area)
                            .s(sheet.comment)
                            .s(sheet.SourceFile)
                            .str());
    // The part fields sit under the profile headings, after eight empty columns.
    for (const TH_ID_QTY& entry : layout->numbers.guids_qty) {
      // Entries without a positive quantity get no line, nor do those whose GUID has no row in the
      // part table, as the name, area and other fields come from that row.
      if (entry.quanity <= 0) continue;
      const TResultRow* part = FindRow(p_result.parts, entry.GUID);
      if (!part) continue;
      // The eight commas stand for the eight sheet columns, so adding or removing a sheet column
      // means changing this literal too. The quantity is for one sheet, not multiplied by the
      // sheet's Num as in the summary.
      p_strlist.push_back(ReportLine()
                              .raw(",,,,,,,,")
                              .s(part->Name)
                              .s(part->Material_type)
                              .d(entry.quanity)
                              .s(part->bCanMirror ? captions.CAP_YES : captions.CAP_NO)
                              .f(part->Area)
                              .s(part->comment)
                              .s(part->SourceFile)
                              .str());
    }
  }
}
