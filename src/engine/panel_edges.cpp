// The further search along an empty panel's edges. A part is laid on a panel
// edge by one of its own edges; when its few longest edges dip inwards (off
// its convex hull), each such position leaves part of it outside the panel.
// The edges of the convex hull always leave the part on one side, so they are
// tried next (as edges of their own, joining hull vertices), and then every
// other edge of the outlines, for panels with inward corners.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/project.h"
#include "engine/search_util.h"
#include "engine/turn_limits.h"

namespace {

// Positions of the edge sorter that the two scan ranges of the search have
// tried already (0 to 2, then 1 to 5).
constexpr int kTriedPositions = 6;

double Cross(const TH_XPOINT& o, const TH_XPOINT& a, const TH_XPOINT& b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// The convex hull of the points, counter-clockwise, without collinear points.
std::vector<TH_XPOINT> Hull(std::vector<TH_XPOINT> p) {
  std::sort(p.begin(), p.end(), [](const TH_XPOINT& a, const TH_XPOINT& b) {
    return a.X < b.X || (a.X == b.X && a.Y < b.Y);
  });
  if (p.size() < 3) return p;
  std::vector<TH_XPOINT> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k - 1);
  return h;
}

// Twice the signed area of a contour's vertex polygon (positive counter-clockwise).
double SignedArea2(const TH_1Poly& c) {
  double a = 0;
  for (const TH_ATOM& e : c.atoms) a += e.pt1.X * e.pt2.Y - e.pt2.X * e.pt1.Y;
  return a;
}

TH_ATOM Chord(const TH_XPOINT& a, const TH_XPOINT& b) {
  TH_ATOM e;
  e.line_type = SHAPE_LINE;
  e.pt1 = a;
  e.pt2 = b;
  e.distance = GetDistance(a, b);
  return e;
}

bool SameEdge(const TH_ATOM& a, const TH_ATOM& b, double tol) {
  return GetDistance(a.pt1, b.pt1) <= tol && GetDistance(a.pt2, b.pt2) <= tol;
}

bool Listed(const std::vector<TH_ATOM>& list, const TH_ATOM& e, double tol) {
  return std::any_of(list.begin(), list.end(), [&](const TH_ATOM& x) { return SameEdge(x, e, tol); });
}

// The hull edges of a layout's outlines, running the way its outlines run
// (material on the same side), longest first.
std::vector<TH_ATOM> HullEdges(const TH_Layout& l) {
  std::vector<TH_XPOINT> points;
  const TH_1Poly* first = nullptr;  // the first outline: it tells the way the outlines run
  for (const TH_Profile& p : l.profiles.profiles) {
    if (p.lines_set.length() == 0) continue;
    if (!first) first = &p.lines_set[0];
    for (const TH_ATOM& e : p.lines_set[0].atoms) {
      if (std::isfinite(e.pt1.X) && std::isfinite(e.pt1.Y)) points.push_back(e.pt1);
    }
  }
  std::vector<TH_XPOINT> h = Hull(points);
  if (h.size() < 3) return {};
  if (SignedArea2(*first) < 0) std::reverse(h.begin(), h.end());
  std::vector<TH_ATOM> edges;
  for (size_t i = 0; i < h.size(); ++i) edges.push_back(Chord(h[i], h[(i + 1) % h.size()]));
  std::stable_sort(edges.begin(), edges.end(), [](const TH_ATOM& a, const TH_ATOM& b) { return a.distance > b.distance; });
  return edges;
}

// The edges the search has not tried for this moving layout: its hull edges
// (phase 0), then its outlines' other edges, longest first (phase 1).
std::pair<std::vector<TH_ATOM>, std::vector<TH_ATOM>> FurtherEdges(const TH_Layout& l, double tol) {
  std::vector<TH_ATOM> tried;
  std::vector<TH_ATOM> rest;
  TH_Sort_Profile_Lines sorter;
  for (const TH_Profile& p : l.profiles.profiles) {
    if (p.lines_set.length() == 0) continue;
    const TH_1Poly& outline = p.lines_set[0];
    sorter.sort(outline);
    for (int pos = 0; pos < sorter.Len_Line_Dis_array; ++pos) {
      const TH_ATOM& e = outline[sorter.Line_Dis_array[static_cast<size_t>(pos)].index];
      (pos < kTriedPositions ? tried : rest).push_back(e);
    }
  }
  std::vector<TH_ATOM> hull;
  for (const TH_ATOM& e : HullEdges(l)) {
    if (!Listed(tried, e, tol)) hull.push_back(e);
  }
  std::vector<TH_ATOM> other;
  for (const TH_ATOM& e : rest) {
    if (!Listed(hull, e, tol)) other.push_back(e);
  }
  return {std::move(hull), std::move(other)};
}

double PlacedArea(const TH_Layout& l) {
  double a = 0;
  for (const TH_Profile& p : l.profiles.profiles) a += p.Area;
  return a;
}

}  // namespace

void TH_Project::NestAlongPanelFurther(const TH_Layout& p_layout1, const TH_Schemes& p_layout2s,
                                       TH_Schemes& p_layouts_dest, int max_number, const TH_numbers& p_old_numbers,
                                       const TH_numbers& p_rest_numbers) {
  if (p_layout1.container_profile.lines_set.length() == 0) return;
  const TH_1Poly& outline = p_layout1.container_profile.lines_set[0];
  const double tol = context.tolerance;
  const double room = p_layout1.container_profile.Area;

  // The moving layouts that are wanted and not larger than the panel, with their edges.
  // (A moving layout of parts with a rotation rule only at the turns they allow.)
  std::vector<std::pair<const TH_Layout*, std::pair<std::vector<TH_ATOM>, std::vector<TH_ATOM>>>> moving;
  std::vector<TH_TurnLimits> limits;
  for (int k = 0; k < p_layout2s.length(); ++k) {
    const TH_Layout& L2 = *p_layout2s[k];
    if (!QuantityFits(p_layout1, L2, p_old_numbers, p_rest_numbers)) continue;
    if (PlacedArea(L2) > room) continue;
    moving.emplace_back(&L2, FurtherEdges(L2, tol));
    limits.push_back(TurnLimitsOf(L2, option.rotation));
  }

  const int start_length = p_layouts_dest.length();
  for (int phase = 0; phase < 2; ++phase) {
    for (size_t m = 0; m < moving.size(); ++m) {
      const auto& [L2, edges] = moving[m];
      for (const TH_ATOM& e2 : phase == 0 ? edges.first : edges.second) {
        for (const TH_ATOM& e1 : outline.atoms) {
          if (e1.line_type != SHAPE_LINE) continue;
          if (!SlideTurnAllowed(limits[m], e1, e2, tol)) continue;
          Nest2Lines_Slide(p_layout1, *L2, true, e1, e2, p_layouts_dest);
          if (p_layouts_dest.length() - start_length >= max_number) return;
        }
      }
    }
  }
}
