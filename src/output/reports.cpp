#include "output/reports.h"

#include <map>

#include "base/numtext.h"

namespace {

// Builds one report line: every field is followed by a comma; nothing is quoted.
class ReportLine {
 public:
  ReportLine& s(const std::string& text) {
    line_ += text;
    line_ += ',';
    return *this;
  }
  ReportLine& d(long long value) { return s(IntToStr(value)); }
  ReportLine& f(double value) { return s(FormatFixed(value, 5, 6)); }  // "%6.5f"
  ReportLine& raw(const std::string& text) {
    line_ += text;
    return *this;
  }
  std::string str() const { return line_; }

 private:
  std::string line_;
};

bool HasLayout(const TH_Project& p_project) {
  for (const auto& layout : p_project.BestResult.schemes)
    if (layout) return true;
  return false;
}

}  // namespace

void report_summary(const TH_Project& p_project, std::vector<std::string>& p_strlist,
                    const TH_Caption_List& captions) {
  p_strlist.clear();
  if (!HasLayout(p_project)) return;

  // Sheets used per panel GUID, and parts used per profile GUID: each layout
  // counts once per sheet it stands for (its container's Num). A layout with
  // a quantity of 0 or less counts nothing.
  std::map<std::string, long long> sheets_used;
  std::map<std::string, long long> parts_used;
  for (const auto& layout : p_project.BestResult.schemes) {
    if (!layout) continue;
    const int sheets = layout->container_profile.Num;
    sheets_used[layout->container_profile.GUID] += sheets;
    if (sheets <= 0) continue;
    for (const TH_ID_QTY& entry : layout->numbers.guids_qty)
      parts_used[entry.GUID] += static_cast<long long>(entry.quanity) * sheets;
  }
  auto used_of = [](const std::map<std::string, long long>& used, const std::string& guid) {
    const auto it = used.find(guid);
    return it == used.end() ? 0LL : it->second;
  };

  p_strlist.push_back(" ");
  p_strlist.push_back(captions.CAP_SUMMARY_REPORT);
  p_strlist.push_back(ReportLine().s(captions.CAP_BLADE_WIDTH).raw(FormatFixed(p_project.option.blade_width, 5, 6)).str());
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
  for (const TH_Profile& sheet : p_project.sheets.profiles) {
    const long long used = used_of(sheets_used, sheet.GUID);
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
  for (const TH_Profile& part : p_project.parts.profiles) {
    const long long used = used_of(parts_used, part.GUID);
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
}

void report_detail_1(const TH_Project& p_project, std::vector<std::string>& p_strlist,
                     const TH_Caption_List& captions) {
  p_strlist.clear();
  if (!HasLayout(p_project)) return;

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

  for (const auto& layout : p_project.BestResult.schemes) {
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
      if (entry.quanity <= 0) continue;
      const TH_Profile* part = p_project.parts.Get_with_guid(entry.GUID);
      if (!part) continue;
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
