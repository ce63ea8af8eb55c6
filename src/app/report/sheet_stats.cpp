// Sheet figures, part numbers and parts lists of a result's layouts.
#include "app/report/sheet_stats.h"

#include <cmath>

#include "base/user_numtext.h"

TOutlineSource PanelOutlines(const TRunResult& result) { return TOutlineSource{&result.raw_sheets, nullptr}; }

TOutlineSource PartOutlines(const TRunResult& result) { return TOutlineSource{&result.raw_parts, nullptr}; }

TSheetStats LayoutStats(TOutlineLibrary& library, const TRunResult& result, int index) {
  TSheetStats stats;
  if (index < 0 || index >= result.layouts.length()) return stats;
  const TH_Layout& layout = *result.layouts[index];
  const TPlacedShape sheet = library.Placed(PanelOutlines(result), layout.container_profile);
  if (!sheet.shape.Empty()) {
    const QRectF box = sheet.place.mapRect(sheet.shape.box);
    stats.width = box.width();
    stats.height = box.height();
  }
  if (static_cast<size_t>(index) < result.layout_figures.size()) {
    const TLayoutFigures& f = result.layout_figures[static_cast<size_t>(index)];
    stats.sheet_area = f.sheet_area;
    stats.parts_area = f.parts_area;
  }
  stats.parts = layout.profiles.length();
  stats.sheets = layout.container_profile.Num;
  return stats;
}

std::map<std::string, int> PartNumbers(const std::vector<std::string>& part_order, const TH_Schemes& layouts) {
  std::map<std::string, int> numbers;
  int next = 1;
  // A repeated GUID keeps its first number and uses none up: A, B, A, C become 1, 2, 3.
  for (const std::string& guid : part_order)
    if (numbers.emplace(guid, next).second) ++next;
  for (int i = 0; i < layouts.length(); ++i)
    for (const TH_Profile& placed : layouts[i]->profiles.profiles)
      if (numbers.emplace(placed.GUID, next).second) ++next;
  return numbers;
}

std::vector<TPartLine> LayoutPartLines(TOutlineLibrary& library, const TOutlineSource& parts, const TH_Layout& layout,
                                       const std::map<std::string, int>& numbers) {
  std::map<int, TPartLine> lines;
  for (const TH_Profile& placed : layout.profiles.profiles) {
    const auto found = numbers.find(placed.GUID);
    // Parts missing from the map share number 0, hence one line with the first one's label and
    // size.
    const int number = found != numbers.end() ? found->second : 0;
    TPartLine& line = lines[number];
    if (line.per_sheet == 0) {
      line.number = number;
      line.label = placed.Name;
      // The box of the part's row as drawn (a layout's own copy: as placed).
      const QRectF box = library.Placed(parts, placed).shape.box;
      // The placement is not applied, so copies turned differently still show one size.
      line.width = box.width();
      line.height = box.height();
    }
    ++line.per_sheet;
  }
  std::vector<TPartLine> result;
  result.reserve(lines.size());
  for (auto& [number, line] : lines) result.push_back(std::move(line));
  return result;
}

std::string LengthText(double value) {
  if (!std::isfinite(value)) return "-";
  // 220.456 becomes 22045.6, then 22046, then 220.46.
  double rounded = std::round(value * 100) / 100;
  if (rounded == 0) rounded = 0;  // no "-0"
  return FloatToStr(rounded);
}

std::string SizeText(double width, double height) { return LengthText(width) + " \xC3\x97 " + LengthText(height); }

std::string PercentText(double share) {
  if (!std::isfinite(share)) return "-";
  return FormatFixed(share * 100, 1) + " %";
}
