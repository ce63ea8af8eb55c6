// The result's figures per material, as the window states them.
#include "app/shell/result_summary.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

#include "base/numtext.h"
#include "dxf/dxfcheck.h"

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

std::vector<std::string> PlainRunMessages(const std::string& text, const TRunResult& result,
                                          const TH_Caption_List& c) {
  std::vector<std::string> lines;
  std::vector<int> counts;
  const auto add = [&](const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) {
        ++counts[i];
        return;
      }
    lines.push_back(line);
    counts.push_back(1);
  };
  bool open_drawings = false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    if (line == Trim(c.MSG_DXF_ERROR_NO_CLOSED)) open_drawings = true;
    else if (line == c.MSG_CANT_GET_SOLUTION)
      add("No layout could be made: no part fits on a raw panel of its material type (check the material types, "
          "the sizes and the blade width).");
    else if (line == c.MSG_NOT_ENOUGH_PROFILES)
      add("There is nothing to place: every part's quantity is 0 or already placed.");
    else if (line == c.MSG_NOT_ENOUGH_RAWPANELS)
      add("There are no raw panels left to cut: their quantities are 0 or used up.");
    else if (line == c.MSG_DEFICIT_RAW_PANELS)
      add("Some raw panels are used more often than their stock.");
    else add(line);
  }
  if (open_drawings) {
    // Once per drawing, with the file.
    std::vector<std::string> named;
    for (const TH_Profiles* table : {&result.raw_sheets, &result.raw_parts})
      for (const TH_Profile& row : table->profiles) {
        const std::string problem = DescribeShapeProblem(row.lines_set);
        if (problem.empty() || std::find(named.begin(), named.end(), row.SourceFile) != named.end()) continue;
        named.push_back(row.SourceFile);
        add("The drawing " + row.SourceFile + " ('" + row.Name + "') cannot be cut: " + problem + ".");
      }
    if (named.empty()) add("A drawing does not close into an outline.");
  }
  for (size_t i = 0; i < lines.size(); ++i)
    if (counts[i] > 1) lines[i] += " (" + IntToStr(counts[i]) + " times)";
  return lines;
}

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
