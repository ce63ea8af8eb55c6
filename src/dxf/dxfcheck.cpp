#include "dxf/dxfcheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "base/numtext.h"
#include "geometry/chainpool.h"

namespace {

// A coordinate for a message: up to four decimals, at least one.
std::string Coordinate(double v) {
  std::string s = FormatFixedPoint(v, 4);
  if (s.find('.') == std::string::npos) return s;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s += '0';
  return s;
}

std::string PointText(const TH_XPOINT& p) { return "(" + Coordinate(p.X) + ", " + Coordinate(p.Y) + ")"; }

// End points where an odd number of element ends meet (within the chaining
// distance), in the order in which they first appear.
std::vector<TH_XPOINT> OddEnds(const TH_1Poly& elements) {
  const double reach = std::sqrt(20.0) * CHAIN_TOLERANCE;
  const double cell = 2 * reach;
  struct Cluster {
    TH_XPOINT at;
    int ends = 0;
  };
  std::vector<Cluster> clusters;
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<size_t>> grid;
  auto key = [cell](double x, double y) {
    return std::make_pair(static_cast<std::int64_t>(std::floor(x / cell)), static_cast<std::int64_t>(std::floor(y / cell)));
  };
  auto add = [&](const TH_XPOINT& p) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y)) return;
    const auto [cx, cy] = key(p.X, p.Y);
    for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
      for (std::int64_t y = cy - 1; y <= cy + 1; ++y) {
        const auto it = grid.find({x, y});
        if (it == grid.end()) continue;
        for (size_t i : it->second) {
          if (IsSamePoint(clusters[i].at, p, CHAIN_TOLERANCE)) {
            ++clusters[i].ends;
            return;
          }
        }
      }
    }
    grid[{cx, cy}].push_back(clusters.size());
    clusters.push_back({p, 1});
  };
  for (const TH_ATOM& a : elements.atoms) {
    if (a.line_type != SHAPE_LINE && a.line_type != SHAPE_ARC) continue;
    add(a.pt1);
    add(a.pt2);
  }
  std::vector<TH_XPOINT> odd;
  for (const Cluster& c : clusters) {
    if (c.ends % 2 != 0) odd.push_back(c.at);
  }
  return odd;
}

// Where p lies against the closed chain: 1 inside, -1 outside, 0 on its
// boundary (within tol). The chain's elements are taken as straight; the
// tangent pieces of its arcs lie close enough for telling a contour inside
// from one beside it.
int Side(const TH_1Poly& chain, const TH_XPOINT& p, double tol) {
  bool inside = false;
  for (const TH_ATOM& a : chain.atoms) {
    const TH_XPOINT& u = a.pt1;
    const TH_XPOINT& w = a.pt2;
    const double dx = w.X - u.X;
    const double dy = w.Y - u.Y;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.X - u.X) * dx + (p.Y - u.Y) * dy) / len2, 0.0, 1.0) : 0.0;
    if (std::hypot(u.X + t * dx - p.X, u.Y + t * dy - p.Y) <= tol) return 0;
    if ((u.Y > p.Y) != (w.Y > p.Y) && p.X < u.X + (p.Y - u.Y) * dx / dy) inside = !inside;
  }
  return inside ? 1 : -1;
}

// The first point of contour that lies outside the outline, if any.
const TH_ATOM* FirstOutside(const TH_1Poly& outline, const TH_1Poly& contour) {
  for (const TH_ATOM& a : contour.atoms) {
    if (Side(outline, a.pt1, CHAIN_TOLERANCE) < 0) return &a;
  }
  return nullptr;
}

}  // namespace

std::string DrawingCoordinateText(double v) { return Coordinate(v); }
std::string DrawingPointText(const TH_XPOINT& p) { return PointText(p); }

namespace {

// What DescribeOutlineProblem and DescribeShapeProblem say; the second also
// looks at contours that lie beside the outline.
std::string Describe(const TH_1Polys& raw, bool b_separate_outlines) {
  if (raw.length() == 0 || raw[0].length() == 0) return "no usable geometry";
  // The pool as a run prepares it: lines, and arcs as their tangent pieces.
  TH_1Poly pool;
  TH_1Poly pieces;
  for (const TH_ATOM& a : raw[0].atoms) {
    if (a.line_type == SHAPE_LINE) {
      pool.AddLine(a);
    } else if (a.line_type == SHAPE_ARC) {
      pieces.ConvertArcToTangent(a, ENGINE_TANGENT_ANGLE, CHAIN_TOLERANCE);
      pool.AppendPoly(pieces);
    }
  }
  if (pool.length() == 0) return "no usable geometry";
  TH_ChainPool chains(pool, CHAIN_TOLERANCE, nullptr);
  // The outline is the closed chain through the leftmost point; every other
  // contour is cut as a hole, so it must lie within the outline.
  TH_1Poly outline;
  chains.FindOneClosed(outline, true);
  int beside = 0;
  TH_XPOINT first_beside{0, 0};
  TH_1Poly k;
  while (chains.Remaining() > 0) {
    k.RemoveAll();
    chains.FindOneClosed(k, false);
    if (k.length() == 0) continue;
    if (const TH_ATOM* out = FirstOutside(outline, k)) {
      if (beside++ == 0) first_beside = out->pt1;
    }
  }
  if (chains.OpenChains() == 0) {
    if (beside == 0 || !b_separate_outlines) return "";
    return "is " + IntToStr(beside + 1) + " separate outlines, not one outline with holes (one at " +
           PointText(first_beside) + ")";
  }
  const std::vector<TH_XPOINT> odd = OddEnds(raw[0]);
  if (odd.empty()) return "does not close: its ends meet only within " + Coordinate(CHAIN_TOLERANCE) +
                         " of each other in turn, first near " + PointText(chains.FirstOpenStart());
  if (odd.size() == 1) return "does not close: 1 open end, at " + PointText(odd[0]);
  return "does not close: " + IntToStr(static_cast<long long>(odd.size())) + " open ends, the first at " +
         PointText(odd[0]);
}

}  // namespace

std::string DescribeOutlineProblem(const TH_1Polys& raw) { return Describe(raw, false); }

std::string DescribeShapeProblem(const TH_1Polys& raw) { return Describe(raw, true); }

std::string DxfUnitsName(int insunits) {
  static const char* const names[] = {"unitless",      "inches",      "feet",        "miles",      "millimetres",
                                      "centimetres",   "metres",      "kilometres",  "microinches", "mils",
                                      "yards",         "angstroms",   "nanometres",  "microns",    "decimetres",
                                      "decametres",    "hectometres", "gigametres",  "astronomical units",
                                      "light years",   "parsecs",     "US survey feet", "US survey inches",
                                      "US survey yards", "US survey miles"};
  if (insunits >= 0 && insunits < static_cast<int>(sizeof names / sizeof names[0])) return names[insunits];
  return "units code " + IntToStr(insunits);
}

std::string DescribeMixedUnits(const TH_Profiles& panels, const TH_Profiles& parts) {
  return DescribeMixedUnits(panels, parts, DxfDeclaredUnits);
}

std::string DescribeMixedUnits(const TH_Profiles& panels, const TH_Profiles& parts,
                               const std::function<int(const std::string&)>& declared_units) {
  std::map<int, std::vector<std::string>> by_unit;
  std::set<std::string> seen;
  for (const TH_Profiles* table : {&panels, &parts}) {
    for (const TH_Profile& row : table->profiles) {
      const std::string file = Trim(row.SourceFile);
      if (file.empty() || !seen.insert(file).second) continue;
      const int units = declared_units(file);
      if (units > 0) by_unit[units].push_back(file);
    }
  }
  if (by_unit.size() < 2) return "";
  std::string text = "The drawings declare different units and are read as drawn, without conversion:";
  bool first = true;
  for (const auto& [units, files] : by_unit) {
    text += first ? " " : ", ";
    first = false;
    text += IntToStr(static_cast<long long>(files.size())) + " in " + DxfUnitsName(units);
  }
  return text + " (Units on the Setting tab, key DXF_UNITS, scales them as they are added)";
}
