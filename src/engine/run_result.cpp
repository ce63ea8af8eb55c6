#include "engine/run_result.h"

#include <optional>
#include "engine/rolls.h"

#include "base/globals.h"
#include "base/numtext.h"
#include "geometry/drawn_outline.h"

#include <utility>

namespace {

TResultRow RowOf(const TH_Profile& p) {
  TResultRow row;
  row.GUID = p.GUID;
  row.Name = p.Name;
  row.Material_type = p.Material_type;
  row.Num = p.Num;
  row.prority = p.prority;
  row.cost = p.cost;
  row.Area = p.Area;
  row.bCanMirror = p.bCanMirror;
  row.comment = p.comment;
  row.SourceFile = p.SourceFile;
  return row;
}

std::vector<TResultRow> RowsOf(const TH_Profiles& table) {
  std::vector<TResultRow> rows;
  rows.reserve(table.profiles.size());
  for (const TH_Profile& p : table.profiles) rows.push_back(RowOf(p));
  return rows;
}

// The net area of a placed profile (or a layout's panel) as drawn: the
// outline of its row in the table (the first contour, true arcs, no kerf,
// holes subtracted), kept by GUID; a profile whose GUID no row holds, or
// whose row draws nothing, is measured on its own placed copy (all its
// contours), as the views then draw it.
double DrawnArea(std::map<std::string, double>& cache, const TH_Profiles& table, const TH_Profile& placed) {
  auto found = cache.find(placed.GUID);
  if (found != cache.end()) return found->second;
  const TH_Profile* row = table.Get_with_guid(placed.GUID);
  if (row != nullptr && !row->lines_set.polys.empty()) {
    const TDrawnOutline outline = DrawnOutline(row->lines_set.polys[0]);
    if (!outline.Empty()) {
      cache.emplace(placed.GUID, outline.net_area);
      return outline.net_area;
    }
  }
  std::vector<const TH_ATOM*> atoms;
  for (const TH_1Poly& poly : placed.lines_set.polys)
    for (const TH_ATOM& a : poly.atoms) atoms.push_back(&a);
  return DrawnOutline(atoms).net_area;
}

// A new entry can move the vector's storage, so the reference holds only until the next call that
// adds one.
TMaterialFigures& FiguresOf(std::vector<TMaterialFigures>& materials, const std::string& material) {
  for (TMaterialFigures& m : materials)
    if (m.material == material) return m;
  materials.push_back(TMaterialFigures{});
  materials.back().material = material;
  return materials.back();
}

// Trims both sides because ByGuid hands over trimmed materials while FiguresOf keeps the layouts'
// text. Adds no entry: a material without a layout yields null, and its count goes into no
// figures.
TMaterialFigures* FiguresOfTrimmed(std::vector<TMaterialFigures>& materials, const std::string& material) {
  for (TMaterialFigures& m : materials)
    if (Trim(m.material) == Trim(material)) return &m;
  return nullptr;
}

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
    // The separators around both sides make whole labels match: with "AB / C" held, the name "A"
    // is not found and the label becomes "AB / C / A".
    if (!added && (" / " + entry.label + " / ").find(" / " + row.Name + " / ") == std::string::npos)
      entry.label += " / " + row.Name;
    entry.quantity += row.Num;
  }
  return rows;
}

// Copies, as the lists' assignments make them (fresh working fields): the
// layouts, options, tolerance, the tables as read and the report rows.
void CopyRunState(TRunResult& result, const TH_Project& project) {
  result.layouts = project.BestResult;
  result.options = project.option;
  result.tolerance = project.context.tolerance;
  result.search = project.SearchOutcome();
  result.raw_sheets = project.raw_sheets;
  result.raw_parts = project.raw_parts;
  result.sheets = RowsOf(project.sheets);
  result.parts = RowsOf(project.parts);
}

// The reports give each row the area of its table outline as drawn (arcs as
// arcs), the one the figures use, not its prepared outline's.
void TrueRowAreas(TRunResult& result) {
  for (TResultRow& row : result.sheets)
    if (const TH_Profile* drawn = result.raw_sheets.Get_with_guid(row.GUID))
      row.Area = DrawnArea(result.sheet_net_area, result.raw_sheets, *drawn);
  for (TResultRow& row : result.parts)
    if (const TH_Profile* drawn = result.raw_parts.Get_with_guid(row.GUID))
      row.Area = DrawnArea(result.part_net_area, result.raw_parts, *drawn);
}

}  // namespace

std::vector<std::string> TRunResult::PartOrder() const {
  std::vector<std::string> order;
  order.reserve(parts.size());
  for (const TResultRow& row : parts) order.push_back(row.GUID);
  return order;
}

TRunResult MakeRunResult(const TH_Project& project) {
  TRunResult result;
  CopyRunState(result, project);
  result.prepared_sheets = project.sheets;
  result.prepared_parts = project.parts;
  TrueRowAreas(result);
  RefreshFigures(result);
  return result;
}

TRunResult TakeRunResult(TH_Project&& project) {
  TRunResult result;
  CopyRunState(result, project);
  result.prepared_sheets = std::move(project.sheets);
  result.prepared_parts = std::move(project.parts);
  TrueRowAreas(result);
  RefreshFigures(result);
  return result;
}

void AdoptPreparedTables(TRunResult& result, TRunResult&& prepared) {
  result.options = prepared.options;
  result.tolerance = prepared.tolerance;
  result.raw_sheets = std::move(prepared.raw_sheets);
  result.raw_parts = std::move(prepared.raw_parts);
  result.sheets = std::move(prepared.sheets);
  result.parts = std::move(prepared.parts);
  result.prepared_sheets = std::move(prepared.prepared_sheets);
  result.prepared_parts = std::move(prepared.prepared_parts);
  result.sheet_net_area.clear();
  result.part_net_area.clear();
  TrueRowAreas(result);
}

void RefreshFigures(TRunResult& result) {
  result.materials.clear();
  result.layout_figures.clear();
  result.sheets_used = 0;
  result.parts_placed = 0;
  for (const auto& slot : result.layouts.schemes) {
    result.layout_figures.emplace_back();
    if (!slot) continue;
    const TH_Layout& layout = *slot;
    const int qty = layout.container_profile.Num;
    TMaterialFigures& m = FiguresOf(result.materials, layout.container_profile.Material_type);
    double sheet_area = DrawnArea(result.sheet_net_area, result.raw_sheets, layout.container_profile);
    // A sheet cut from a roll is as large as the length it uses.
    if (const auto roll = RollUseOf(layout, result.options, result.raw_sheets, result.raw_parts, result.tolerance))
      sheet_area = roll->roll.width * roll->used;
    double parts_area = 0;
    for (const TH_Profile& placed : layout.profiles.profiles)
      parts_area += DrawnArea(result.part_net_area, result.raw_parts, placed);
    result.layout_figures.back() = TLayoutFigures{sheet_area, parts_area, layout.profiles.length(), qty};
    m.sheets += qty;
    m.sheet_area += qty * sheet_area;
    m.parts_area += qty * parts_area;
    m.cost += qty * layout.container_profile.cost;
    m.parts_placed += static_cast<long long>(qty) * layout.profiles.length();
    result.sheets_used += qty;
    result.parts_placed += static_cast<long long>(qty) * layout.profiles.length();
  }
  result.parts_wanted = 0;
  for (const TH_Profile& p : result.raw_parts.profiles) result.parts_wanted += p.Num;

  result.shortfall = FindShortfall(result.layouts, result.raw_sheets, result.raw_parts);
  for (const TPartShortfall& p : result.shortfall.parts)
    if (TMaterialFigures* m = FiguresOfTrimmed(result.materials, p.material)) m->parts_not_placed += p.wanted - p.placed;
  for (const TPanelOveruse& p : result.shortfall.panels)
    if (TMaterialFigures* m = FiguresOfTrimmed(result.materials, p.material)) m->beyond_stock += p.shortfall();

}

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
  // Goes by the table, so a GUID found only in layouts is not reported. With 10 wanted, 2 per
  // sheet and 3 sheets, 6 are placed and an entry is made; a surplus makes none.
  for (const auto& [guid, rows] : ByGuid(parts)) {
    const long long placed = parts_placed.count(guid) ? parts_placed[guid] : 0;
    if (placed < rows.quantity) shortfall.parts.push_back({rows.label, rows.material, rows.quantity, placed});
  }
  for (const auto& [guid, rows] : ByGuid(panels)) {
    const long long used = sheets_used.count(guid) ? sheets_used[guid] : 0;
    // Using up the stock exactly is no overuse: stock 4 with 4 used gives no entry, with 6 used
    // one whose shortfall is 2.
    if (used > rows.quantity) shortfall.panels.push_back({rows.label, rows.material, rows.quantity, used});
  }
  return shortfall;
}

// The pointer refers into rows and holds only while that vector is unchanged.
const TResultRow* FindRow(const std::vector<TResultRow>& rows, const std::string& guid) {
  for (const TResultRow& row : rows)
    if (row.GUID == guid) return &row;
  return nullptr;
}
