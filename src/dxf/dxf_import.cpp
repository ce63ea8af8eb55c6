// Layers, units and the reading of a drawing as its parts.
#include "dxf/dxf_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/globals.h"
#include "base/numtext.h"
#include "model/layer_list.h"
#include "model/outline_clean.h"

namespace {

std::string Lower(std::string_view text) {
  std::string s(text);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Glob match of '*' only (any text, also none), both already in lower case.
bool Glob(std::string_view p, std::string_view s) {
  size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = si;
    } else if (pi < p.size() && p[pi] == s[si]) {
      ++pi;
      ++si;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

void ScaleElement(TH_ATOM& a, double k) {
  a.pt1 = {a.pt1.X * k, a.pt1.Y * k};
  a.pt2 = {a.pt2.X * k, a.pt2.Y * k};
  a.pt_ori1 = {a.pt_ori1.X * k, a.pt_ori1.Y * k};
  a.radius1 *= k;
}

}  // namespace

bool LayerPatternMatches(const std::string& pattern, const std::string& layer) {
  return Glob(Lower(Trim(pattern)), Lower(Trim(layer)));
}

bool LayerLeftOut(const std::string& layer, const TDxfReadSettings& settings,
                  const std::vector<std::string>& skip_layers) {
  const std::string name = Lower(Trim(layer));
  for (const std::string& skip : skip_layers) {
    if (Lower(Trim(skip)) == name) return true;
  }
  for (const std::string& pattern : settings.ignore_layers) {
    if (!Trim(pattern).empty() && Glob(Lower(Trim(pattern)), name)) return true;
  }
  return false;
}

double MillimetresPerUnit(int insunits) {
  switch (insunits) {
    case 1: return 25.4;
    case 2: return 304.8;
    case 3: return 1609344;
    case 4: return 1;
    case 5: return 10;
    case 6: return 1000;
    case 7: return 1e6;
    case 8: return 25.4e-6;
    case 9: return 0.0254;
    case 10: return 914.4;
    case 11: return 1e-7;
    case 12: return 1e-6;
    case 13: return 1e-3;
    case 14: return 100;
    case 15: return 1e4;
    case 16: return 1e5;
    case 17: return 1e12;
    case 21: return 1200.0 / 3937.0 * 1000;
    case 22: return 1000.0 / 39.37;
    case 23: return 3600.0 / 3937.0 * 1000;
    case 24: return 6336000.0 / 3937.0 * 1000;
    default: return 0;
  }
}

double UnitScale(int insunits, int target_units) {
  if (target_units <= 0 || insunits == target_units) return 1;
  const double from = MillimetresPerUnit(insunits);
  const double to = MillimetresPerUnit(target_units);
  if (from <= 0 || to <= 0) return 1;
  return from / to;
}

bool KeepLayersAndScale(const TDxfDrawing& drawing, const TDxfReadSettings& settings,
                        const std::vector<std::string>& skip_layers, TH_1Poly& kept, TMessages* messages,
                        const std::string& filename, std::vector<std::uint32_t>* block_of, double* scale) {
  kept.RemoveAll();
  if (block_of) block_of->clear();
  const double k = UnitScale(drawing.insunits, settings.units);
  if (scale) *scale = k;
  const bool filter = !skip_layers.empty() || !settings.ignore_layers.empty();
  std::vector<std::string> left_out;
  for (size_t i = 0; i < drawing.elements.atoms.size(); ++i) {
    const TH_ATOM& a = drawing.elements.atoms[i];
    if (filter && LayerLeftOut(a.layer, settings, skip_layers)) {
      if (std::find(left_out.begin(), left_out.end(), a.layer) == left_out.end()) left_out.push_back(a.layer);
      continue;
    }
    kept.atoms.push_back(a);
    if (k != 1) ScaleElement(kept.atoms.back(), k);
    if (block_of) block_of->push_back(i < drawing.block_of.size() ? drawing.block_of[i] : 0);
  }
  if (kept.length() > 0) return true;
  if (messages) {
    messages->Append("DXF file \"" + filename + "\": no usable geometry (every element lies on a layer not read: " +
                     JoinLayerList(left_out) + ")");
  }
  return false;
}

bool ImportDxfParts(const std::string& filename, const TDxfReadSettings& settings,
                    const std::vector<std::string>& skip_layers, TDxfImport& result, TMessages* messages) {
  result = TDxfImport();
  TDxfDrawing drawing;
  if (!ReadDxfDrawing(filename, settings, drawing, messages)) return false;
  result.layers = drawing.layers;
  result.insunits = drawing.insunits;
  result.declared_units = drawing.declared_units;
  TH_1Poly kept;
  std::vector<std::uint32_t> block_of;
  if (!KeepLayersAndScale(drawing, settings, skip_layers, kept, messages, filename, &block_of, &result.scale)) {
    return false;
  }
  // The join distance is in the units read; ends are never joined closer
  // than the chaining does by itself.
  TDrawingParts split = SplitDrawingIntoParts(kept, block_of, drawing.block_names, settings.join_gap);
  if (!split.problem.empty()) {
    // An outline drawn out and back along itself (a zero-width spur or
    // loop) cannot be sorted as it stands: the drawing is sorted again with
    // them removed, and one that then encloses nothing is refused as such.
    TH_1Polys whole;
    whole.polys.push_back(kept);
    const int spurs = RemoveZeroWidthSpurs(whole, DEFAULT_TOLERANCE);
    const std::string none = DescribeNoArea(whole, DEFAULT_TOLERANCE);
    if (!none.empty()) {
      result.problem = "DXF file \"" + filename + "\": " + none;
      result.no_area = result.problem;
      result.parts.emplace_back();
      result.parts.back().polys.push_back(std::move(kept));
      return true;
    }
    if (spurs > 0) {
      TDrawingParts cleaned = SplitDrawingIntoParts(whole.polys[0], {}, drawing.block_names, settings.join_gap);
      if (cleaned.problem.empty()) split = std::move(cleaned);
    }
  }
  if (!split.problem.empty()) {
    // Kept whole, as read: whoever uses it says why it cannot be cut.
    result.problem = "DXF file \"" + filename + "\": " + split.problem;
    result.parts.emplace_back();
    result.parts.back().polys.push_back(std::move(kept));
    return true;
  }
  result.parts = std::move(split.parts);
  result.left_out = std::move(split.left_out);
  // Each part made fit to cut: zero-width spurs go, and a part that
  // encloses nothing refuses the drawing, naming the part in a sheet of them.
  for (size_t i = 0; i < result.parts.size(); ++i) {
    const std::string none = CleanOutlineAfterReading(result.parts[i], DEFAULT_TOLERANCE);
    if (none.empty()) continue;
    result.problem = "DXF file \"" + filename + "\": " +
                     (result.parts.size() == 1 ? none
                                               : "part " + std::to_string(i + 1) + " of " +
                                                     std::to_string(result.parts.size()) + " " + none);
    result.no_area = result.problem;
    break;
  }
  return true;
}
