#include "engine/run_result.h"

#include "engine/rolls.h"

#include "base/globals.h"
#include "base/numtext.h"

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

// The area of a table outline as it would be cut: closed contours without
// kerf, holes subtracted. Measured at the tolerance the contours need,
// which is kept for the outlines measured after it, as a run keeps it for
// the profiles it prepares after one.
double NetArea(const TH_Profile& row, bool b_sheet, double& tol) {
  TH_Profile work(row);
  TH_1Polys raw(row.lines_set);
  work.lines_set.GenRealRawProfile(b_sheet, 0, raw, true, ENGINE_TANGENT_ANGLE, tol, nullptr);
  return work.lines_set.length() > 0 ? work.GetArea(tol) : 0.0;
}

double CachedArea(std::map<std::string, double>& cache, const TH_Profiles& table, const std::string& guid,
                  bool b_sheet, double& tol) {
  auto found = cache.find(guid);
  if (found != cache.end()) return found->second;
  const TH_Profile* raw = table.Get_with_guid(guid);
  const double area = raw ? NetArea(*raw, b_sheet, tol) : 0.0;
  cache.emplace(guid, area);
  return area;
}

TMaterialFigures& FiguresOf(std::vector<TMaterialFigures>& materials, const std::string& material) {
  for (TMaterialFigures& m : materials)
    if (m.material == material) return m;
  materials.push_back(TMaterialFigures{});
  materials.back().material = material;
  return materials.back();
}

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
    if (!added && (" / " + entry.label + " / ").find(" / " + row.Name + " / ") == std::string::npos)
      entry.label += " / " + row.Name;
    entry.quantity += row.Num;
  }
  return rows;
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
  result.layouts = project.BestResult;
  AdoptPreparedTables(result, project);
  RefreshFigures(result);
  return result;
}

void AdoptPreparedTables(TRunResult& result, const TH_Project& project) {
  result.options = project.option;
  result.tolerance = project.context.tolerance;
  result.raw_sheets = project.raw_sheets;
  result.raw_parts = project.raw_parts;
  result.sheets = RowsOf(project.sheets);
  result.parts = RowsOf(project.parts);
  result.sheet_net_area.clear();
  result.part_net_area.clear();
}

void RefreshFigures(TRunResult& result) {
  // The areas are measured for the figures only: their messages are not the
  // run's, and the tolerance they need is carried from outline to outline
  // here only, starting from the run's.
  double tol = result.tolerance;

  result.materials.clear();
  result.sheets_used = 0;
  result.parts_placed = 0;
  for (const auto& slot : result.layouts.schemes) {
    if (!slot) continue;
    const TH_Layout& layout = *slot;
    const int qty = layout.container_profile.Num;
    TMaterialFigures& m = FiguresOf(result.materials, layout.container_profile.Material_type);
    double sheet_area = CachedArea(result.sheet_net_area, result.raw_sheets, layout.container_profile.GUID, true, tol);
    // A sheet cut from a roll is as large as the length it uses.
    if (const auto roll = RollUseOf(layout, result.options, result.raw_sheets, result.raw_parts, tol))
      sheet_area = roll->roll.width * roll->used;
    double parts_area = 0;
    for (const TH_Profile& placed : layout.profiles.profiles)
      parts_area += CachedArea(result.part_net_area, result.raw_parts, placed.GUID, false, tol);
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

const TResultRow* FindRow(const std::vector<TResultRow>& rows, const std::string& guid) {
  for (const TResultRow& row : rows)
    if (row.GUID == guid) return &row;
  return nullptr;
}
