// The remnants of a sheet by polygon booleans on flattened outlines.
#include "output/offcut_region.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>

#include "geometry/drawn_outline.h"

namespace bg = boost::geometry;

namespace {

using Point = bg::model::d2::point_xy<double>;
using Polygon = bg::model::polygon<Point>;
using Region = bg::model::multi_polygon<Polygon>;
using Ring = Polygon::ring_type;

// Points on a circle of the buffers' round joins.
constexpr int kCirclePoints = 72;

// A closed chain of pieces as a ring of points; an arc as chords that stray
// at most `chord` from it.
Ring Flattened(const TDrawnChain& chain, double chord) {
  Ring ring;
  for (const TDrawnPiece& p : chain.pieces) {
    ring.push_back(Point(p.a.X, p.a.Y));
    if (!p.arc || p.r <= 0) continue;
    const double step = chord < p.r ? 2 * std::acos(1 - chord / p.r) : std::numbers::pi / 2;
    const int n = std::clamp(static_cast<int>(std::ceil(std::fabs(p.sweep) / std::max(step, 1e-6))), 1, 4096);
    for (int k = 1; k < n; ++k) {
      const double t = p.start + p.sweep * k / n;
      ring.push_back(Point(p.c.X + p.r * std::cos(t), p.c.Y + p.r * std::sin(t)));
    }
  }
  bg::correct(ring);
  return ring;
}

// The closed contours of a profile's drawing as rings, largest area first.
std::vector<Ring> RingsOf(const TH_Profile& profile, double chord) {
  std::vector<const TH_ATOM*> atoms;
  for (const TH_1Poly& poly : profile.lines_set.polys)
    for (const TH_ATOM& atom : poly.atoms) atoms.push_back(&atom);
  std::vector<Ring> rings;
  for (const TDrawnChain& chain : DrawnOutline(atoms).chains) {
    if (!chain.closed || chain.pieces.empty()) continue;
    Ring ring = Flattened(chain, chord);
    if (ring.size() >= 4 && bg::area(ring) > 0) rings.push_back(std::move(ring));
  }
  std::stable_sort(rings.begin(), rings.end(),
                   [](const Ring& a, const Ring& b) { return bg::area(a) > bg::area(b); });
  return rings;
}

Region Grown(const Region& r, double distance, bool round) {
  Region out;
  if (bg::is_empty(r)) return out;
  const bg::strategy::buffer::distance_symmetric<double> d(distance);
  const bg::strategy::buffer::side_straight side;
  const bg::strategy::buffer::end_flat end;
  const bg::strategy::buffer::point_square point;
  if (round) {
    bg::buffer(r, out, d, side, bg::strategy::buffer::join_round(kCirclePoints), end, point);
  } else {
    bg::buffer(r, out, d, side, bg::strategy::buffer::join_miter(5), end, point);
  }
  return out;
}

Region Of(const Ring& ring) {
  Polygon p;
  p.outer() = ring;
  bg::correct(p);
  return Region{p};
}

// The union of regions, in pairs so that no region grows large early.
Region UnionOf(std::vector<Region> regions) {
  if (regions.empty()) return {};
  while (regions.size() > 1) {
    std::vector<Region> next;
    for (size_t i = 0; i + 1 < regions.size(); i += 2) {
      Region u;
      bg::union_(regions[i], regions[i + 1], u);
      next.push_back(std::move(u));
    }
    if (regions.size() % 2) next.push_back(std::move(regions.back()));
    regions = std::move(next);
  }
  return regions.front();
}

// The ring's points without the round joins' tiny steps: points within
// `chord` of the line through their neighbours go (the parts grew by chord,
// so the outline stays clear of them).
TRemnantRing PointsOf(const Ring& ring, double chord) {
  Ring thin;
  bg::simplify(ring, thin, chord / 2);
  if (thin.size() < 4) thin = ring;
  TRemnantRing out;
  for (const Point& p : thin) out.push_back(TH_XPOINT{p.x(), p.y()});
  if (out.size() > 1 && out.front().X == out.back().X && out.front().Y == out.back().Y) out.pop_back();
  return out;
}

}  // namespace

void PartExtent(const TH_Profile& part, double& narrower_side, double& area) {
  std::vector<const TH_ATOM*> atoms;
  for (const TH_1Poly& poly : part.lines_set.polys)
    for (const TH_ATOM& atom : poly.atoms) atoms.push_back(&atom);
  const TDrawnOutline drawn = DrawnOutline(atoms);
  narrower_side = drawn.box.Empty() ? 0 : std::min(drawn.box.r - drawn.box.l, drawn.box.t - drawn.box.b);
  area = std::fabs(drawn.net_area);
}

std::vector<std::vector<TRemnantRing>> SheetRemnants(const TH_Profile& sheet, const std::vector<TH_Profile>& parts,
                                                     const TRemnantRules& rules) {
  const double chord = std::max(rules.chord_tolerance, 1e-9);
  // The sheet: its largest contour less every other one (its holes and
  // defects, grown by the chord tolerance, so that no chord of a hole's arc
  // lies in the hole).
  const std::vector<Ring> sheet_rings = RingsOf(sheet, chord);
  if (sheet_rings.empty()) return {};
  Region region = Of(sheet_rings.front());
  if (sheet_rings.size() > 1) {
    std::vector<Region> holes;
    for (size_t i = 1; i < sheet_rings.size(); ++i) holes.push_back(Of(sheet_rings[i]));
    Region rest;
    bg::difference(region, Grown(UnionOf(std::move(holes)), chord, true), rest);
    region = std::move(rest);
  }

  // The parts, filled (what lies in a part's hole falls out with it), grown
  // by the blade width and the chord tolerance with mitred corners: a little
  // more than the kerf takes at a corner, and an offcut outline without the
  // many short edges of rounded corners, which a run on the offcut has to
  // keep clear of.
  std::vector<Region> grown;
  const double by = std::max(rules.blade_width, 0.0) + chord;
  for (const TH_Profile& part : parts) {
    const std::vector<Ring> rings = RingsOf(part, chord);
    if (!rings.empty()) grown.push_back(Grown(Of(rings.front()), by, false));
  }
  Region remnant;
  bg::difference(region, UnionOf(std::move(grown)), remnant);

  // Slivers: what a disc of the least width cannot pass through is dropped;
  // the rest keeps its corners (grown back with mitred corners, within the
  // remnant).
  // Piece by piece, each on its own (a piece the booleans cannot mend is
  // kept as it is).
  if (rules.least_width > 0) {
    const double r = rules.least_width / 2;
    Region opened;
    for (const Polygon& piece : remnant) {
      const Region one{piece};
      const Region core = Grown(one, -r, true);
      if (bg::is_empty(core)) continue;
      const Region back = Grown(core, r + chord, false);
      Region kept;
      if (bg::is_valid(back)) bg::intersection(back, one, kept);
      if (!bg::is_valid(back) || !bg::is_valid(kept)) kept = one;
      opened.insert(opened.end(), kept.begin(), kept.end());
    }
    remnant = std::move(opened);
  }

  // A hole that touches its outline at a point would read back either way
  // round that point: a hair's breadth less material parts them.
  if (!bg::is_empty(remnant)) {
    Region parted = Grown(remnant, -chord / 4, false);
    if (bg::is_valid(parted)) remnant = std::move(parted);
  }

  std::vector<std::vector<TRemnantRing>> out;
  for (const Polygon& p : remnant) {
    const double area = bg::area(p);
    if (area <= 0 || area < rules.least_area) continue;
    std::vector<TRemnantRing> rings{PointsOf(p.outer(), chord)};
    for (const Ring& hole : p.inners())
      if (std::fabs(bg::area(hole)) > chord * chord) rings.push_back(PointsOf(hole, chord));
    out.push_back(std::move(rings));
  }
  return out;
}
