// The result's figures per material, as the window states them.
#include "app/shell/result_summary.h"

#include <cmath>
#include <cstdio>

#include "base/numtext.h"
#include "model/dxfcheck.h"

namespace {

std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", share * 100);
  return text;
}

std::string Amount(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string Plural(long long n, const char* one, const char* many) { return IntToStr(n) + " " + (n == 1 ? one : many); }

std::string MaterialName(const std::string& material) {
  return Trim(material).empty() ? std::string("(no material type)") : Trim(material);
}

TMaterialSummary& SummaryOf(std::vector<TMaterialSummary>& list, const std::string& material) {
  for (TMaterialSummary& m : list)
    if (Trim(m.material) == Trim(material)) return m;
  list.push_back(TMaterialSummary{});
  list.back().material = material;
  return list.back();
}

// Why wanted parts of a part row were not placed.
std::string NotPlacedReason(const TRunResult& result, const TPartShortfall& part) {
  bool has_panel = false;
  for (const TH_Profile& sheet : result.raw_sheets.profiles)
    if (Trim(sheet.Material_type) == Trim(part.material)) has_panel = true;
  if (!has_panel) return "no raw panel has this material type";
  for (const TH_Profile& row : result.raw_parts.profiles)
    if (row.Name == part.label && Trim(row.Material_type) == Trim(part.material) &&
        !DescribeShapeProblem(row.lines_set).empty())
      return "its drawing cannot be used (" + DescribeShapeProblem(row.lines_set) + ")";
  if (part.placed == 0) return "it fits on no raw panel of this material, or the search found no room for it";
  return "no room left on the raw panels of this material";
}

}  // namespace

std::string RunTimeText(double seconds) {
  if (seconds < 0) return "";
  char text[32];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  } else {
    const long long whole = static_cast<long long>(std::lround(seconds));
    std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
  }
  return text;
}

TResultSummary SummariseResult(const TRunResult& result, double seconds) {
  TResultSummary summary;
  summary.seconds = seconds;
  summary.cost_optimize = result.options.cost_optimize;
  for (const TMaterialFigures& figures : result.materials) {
    TMaterialSummary& m = SummaryOf(summary.materials, figures.material);
    m.sheets_used = figures.sheets;
    m.utilisation = figures.Utilisation();
    m.parts_placed = figures.parts_placed;
    m.cost = figures.cost;
  }
  for (const auto& slot : result.layouts.schemes) {
    if (!slot) continue;
    const TH_Layout& layout = *slot;
    const auto sheet_area = result.sheet_net_area.find(layout.container_profile.GUID);
    double parts_area = 0;
    for (const TH_Profile& placed : layout.profiles.profiles) {
      const auto area = result.part_net_area.find(placed.GUID);
      if (area != result.part_net_area.end()) parts_area += area->second;
    }
    TSheetSummary sheet;
    sheet.label = layout.container_profile.Name;
    sheet.count = layout.container_profile.Num;
    if (sheet_area != result.sheet_net_area.end() && sheet_area->second > 0)
      sheet.utilisation = parts_area / sheet_area->second;
    SummaryOf(summary.materials, layout.container_profile.Material_type).sheets.push_back(sheet);
  }
  for (const TH_Profile& part : result.raw_parts.profiles)
    SummaryOf(summary.materials, part.Material_type).parts_wanted += part.Num;
  for (const TPartShortfall& part : result.shortfall.parts)
    SummaryOf(summary.materials, part.material)
        .not_placed.push_back("'" + part.label + "': " + IntToStr(part.wanted - part.placed) + " of " +
                              IntToStr(part.wanted) + " not placed: " + NotPlacedReason(result, part));
  for (const TPanelOveruse& panel : result.shortfall.panels)
    SummaryOf(summary.materials, panel.material)
        .beyond_stock.push_back("'" + panel.label + "': stock " + IntToStr(panel.stock) + ", used " +
                                IntToStr(panel.used) + " (" + IntToStr(panel.shortfall()) + " beyond stock)");
  for (const TMaterialSummary& m : summary.materials) {
    summary.sheets_used += m.sheets_used;
    summary.parts_placed += m.parts_placed;
    summary.parts_wanted += m.parts_wanted;
    summary.total_cost += m.cost;
  }
  return summary;
}

std::vector<std::string> ResultSummaryLines(const TResultSummary& s) {
  std::vector<std::string> lines;
  std::string head = "Result: " + Plural(s.sheets_used, "sheet", "sheets") + ", " + IntToStr(s.parts_placed) + " of " +
                     Plural(s.parts_wanted, "part", "parts") + " placed";
  if (s.cost_optimize) head += ", total cost " + Amount(s.total_cost);
  if (s.seconds >= 0) head += ", found in " + RunTimeText(s.seconds);
  lines.push_back(head);
  for (const TMaterialSummary& m : s.materials) {
    std::string line = MaterialName(m.material) + ": " + Plural(m.sheets_used, "sheet", "sheets");
    if (m.sheets_used > 0) line += " at " + Percent(m.utilisation);
    line += ", " + IntToStr(m.parts_placed) + " of " + IntToStr(m.parts_wanted) + " parts placed";
    if (s.cost_optimize) line += ", cost " + Amount(m.cost);
    lines.push_back(line);
    for (const TSheetSummary& sheet : m.sheets)
      lines.push_back("  " + sheet.label + (sheet.count != 1 ? " × " + IntToStr(sheet.count) : "") + ": " +
                      Percent(sheet.utilisation) + " used");
    for (const std::string& text : m.not_placed) lines.push_back("  " + text);
    for (const std::string& text : m.beyond_stock) lines.push_back("  " + text);
  }
  return lines;
}
