#include "app/shell/shortfall.h"

#include <map>

#include "base/numtext.h"

namespace {

// One GUID of a table: its rows' labels, the first row's material, and the
// rows' quantities together.
struct TGuidRows {
  std::string label;
  std::string material;
  long long quantity = 0;
};

// The table's GUIDs in table order.
std::vector<std::pair<std::string, TGuidRows>> ByGuid(const TH_Profiles& table) {
  std::vector<std::pair<std::string, TGuidRows>> rows;
  std::map<std::string, size_t> index;
  for (const TH_Profile& row : table.profiles) {
    auto [it, added] = index.emplace(row.GUID, rows.size());
    if (added) rows.push_back({row.GUID, TGuidRows{row.Name, Trim(row.Material_type), 0}});
    TGuidRows& entry = rows[it->second].second;
    if (!added && (" / " + entry.label + " / ").find(" / " + row.Name + " / ") == std::string::npos)
      entry.label += " / " + row.Name;
    entry.quantity += row.Num;
  }
  return rows;
}

std::string Shown(const std::string& label, const std::string& material) {
  return "'" + label + "' (" + (material.empty() ? std::string("no material type") : material) + ")";
}

}  // namespace

TShortfall FindShortfall(const TH_Schemes& result, const TH_Profiles& panels, const TH_Profiles& parts) {
  std::map<std::string, long long> sheets_used;
  std::map<std::string, long long> parts_placed;
  for (const auto& layout : result.schemes) {
    if (!layout || layout->container_profile.Num <= 0) continue;
    const long long sheets = layout->container_profile.Num;
    sheets_used[layout->container_profile.GUID] += sheets;
    for (const TH_ID_QTY& entry : layout->numbers.guids_qty) parts_placed[entry.GUID] += entry.quanity * sheets;
  }

  TShortfall shortfall;
  for (const auto& [guid, rows] : ByGuid(parts)) {
    const long long placed = parts_placed.count(guid) ? parts_placed[guid] : 0;
    if (placed < rows.quantity) shortfall.parts.push_back({rows.label, rows.material, rows.quantity, placed});
  }
  for (const auto& [guid, rows] : ByGuid(panels)) {
    const long long used = sheets_used.count(guid) ? sheets_used[guid] : 0;
    if (used > rows.quantity) shortfall.panels.push_back({rows.label, rows.material, rows.quantity, used});
  }
  return shortfall;
}

std::vector<std::string> ShortfallLines(const TShortfall& shortfall) {
  std::vector<std::string> lines;
  if (!shortfall.parts.empty()) {
    lines.push_back("Parts not placed (label, material, wanted, placed):");
    for (const TPartShortfall& p : shortfall.parts)
      lines.push_back("  " + Shown(p.label, p.material) + ": " + IntToStr(p.wanted) + " wanted, " +
                      IntToStr(p.placed) + " placed");
  }
  if (!shortfall.panels.empty()) {
    lines.push_back("Raw panels used beyond their stock (label, stock, times used, shortfall):");
    for (const TPanelOveruse& p : shortfall.panels)
      lines.push_back("  " + Shown(p.label, p.material) + ": stock " + IntToStr(p.stock) + ", used " +
                      IntToStr(p.used) + " times, " + IntToStr(p.shortfall()) + " short");
  }
  return lines;
}

void AppendShortfallReport(const TShortfall& shortfall, std::vector<std::string>& lines) {
  auto field = [](const std::string& text) { return text + ","; };
  if (!shortfall.parts.empty()) {
    lines.push_back(" ");
    lines.push_back("Not placed");
    lines.push_back("Label,Material type,Quantity,Placed,");
    for (const TPartShortfall& p : shortfall.parts)
      lines.push_back(field(p.label) + field(p.material) + field(IntToStr(p.wanted)) + field(IntToStr(p.placed)));
  }
  if (!shortfall.panels.empty()) {
    lines.push_back(" ");
    lines.push_back("Beyond stock");
    lines.push_back("Label,Material type,Quantity,Used,Shortfall,");
    for (const TPanelOveruse& p : shortfall.panels)
      lines.push_back(field(p.label) + field(p.material) + field(IntToStr(p.stock)) + field(IntToStr(p.used)) +
                      field(IntToStr(p.shortfall())));
  }
}
