// An overlap test for outlines that shares nothing with the engine's strip
// machinery: plain segment crossings and even-odd point-in-polygon tests.
//
// A shape is a list of closed polygons (vertex lists, the closing edge
// implied); its material is the even-odd region (an outline with holes).
// Contact within `tol` never counts: two shapes overlap only when an edge of
// one crosses an edge of the other with both ends more than `tol` away from
// the other edge's line, or when a probe point well inside one shape lies
// more than `tol` deep inside the other.
//
//   poly_check::Shape a = {{{0,0},{0,1},{1,1},{1,0}}};
//   poly_check::Shape b = {{{1,0},{1,1},{2,1},{2,0}}};
//   poly_check::Overlap(a, b, 1e-3)        -> false (they touch)
//   poly_check::Inside(a, panel, 1e-3)     -> true when a keeps within the panel's free region
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace poly_check {

struct Pt {
  double x = 0;
  double y = 0;
};
using Ring = std::vector<Pt>;
using Shape = std::vector<Ring>;

inline double Cross(const Pt& o, const Pt& a, const Pt& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

inline double SegDistance(const Pt& p, const Pt& a, const Pt& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// Signed distance of p from the line through a and b (0 for a degenerate segment).
inline double LineDistance(const Pt& p, const Pt& a, const Pt& b) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  return len > 0 ? Cross(a, b, p) / len : 0;
}

// Distance from p to the nearest edge of the shape.
inline double BoundaryDistance(const Pt& p, const Shape& s) {
  double best = std::numeric_limits<double>::infinity();
  for (const Ring& r : s) {
    for (size_t i = 0; i < r.size(); ++i) best = std::min(best, SegDistance(p, r[i], r[(i + 1) % r.size()]));
  }
  return best;
}

// Even-odd point in the shape's material (points on an edge give either answer).
inline bool InMaterial(const Pt& p, const Shape& s) {
  bool in = false;
  for (const Ring& r : s) {
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
      const Pt& a = r[i];
      const Pt& b = r[j];
      if ((a.y > p.y) != (b.y > p.y)) {
        const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (p.x < x) in = !in;
      }
    }
  }
  return in;
}

// Strictly inside the material: in it and farther than tol from every edge.
inline bool DeepIn(const Pt& p, const Shape& s, double tol) { return InMaterial(p, s) && BoundaryDistance(p, s) > tol; }

// Points just inside the material of s (or just outside it, with
// material false): beside every vertex and at several places along every
// edge, `depth` away from the edge on that side.
inline std::vector<Pt> Probes(const Shape& s, double depth, bool material = true) {
  std::vector<Pt> out;
  for (const Ring& r : s) {
    for (size_t i = 0; i < r.size(); ++i) {
      const Pt& a = r[i];
      const Pt& b = r[(i + 1) % r.size()];
      const double len = std::hypot(b.x - a.x, b.y - a.y);
      if (len <= 4 * depth) continue;
      const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;  // left normal
      for (double f : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0}) {
        // Near the ends the probe moves along the edge as well, off the corner.
        const double along = f == 0.0 ? 2 * depth / len : f == 1.0 ? 1 - 2 * depth / len : f;
        const Pt m{a.x + along * (b.x - a.x), a.y + along * (b.y - a.y)};
        for (double side : {1.0, -1.0}) {
          const Pt q{m.x + side * depth * nx, m.y + side * depth * ny};
          if (InMaterial(q, s) == material && BoundaryDistance(q, s) > depth / 2) out.push_back(q);
        }
      }
    }
  }
  return out;
}

// Edges that cut through each other: both ends of each edge more than tol
// from the other edge's line, on opposite sides.
inline bool EdgesCross(const Shape& a, const Shape& b, double tol) {
  for (const Ring& ra : a) {
    for (size_t i = 0; i < ra.size(); ++i) {
      const Pt& a1 = ra[i];
      const Pt& a2 = ra[(i + 1) % ra.size()];
      for (const Ring& rb : b) {
        for (size_t j = 0; j < rb.size(); ++j) {
          const Pt& b1 = rb[j];
          const Pt& b2 = rb[(j + 1) % rb.size()];
          const double d1 = LineDistance(a1, b1, b2), d2 = LineDistance(a2, b1, b2);
          const double d3 = LineDistance(b1, a1, a2), d4 = LineDistance(b2, a1, a2);
          if (((d1 > tol && d2 < -tol) || (d1 < -tol && d2 > tol)) &&
              ((d3 > tol && d4 < -tol) || (d3 < -tol && d4 > tol))) {
            return true;
          }
        }
      }
    }
  }
  return false;
}

// The materials of a and b share an area (contact within tol does not count).
// The probes lie 20 * tol inside their own shape, so shapes narrower than
// about 50 * tol are beyond this test.
inline bool Overlap(const Shape& a, const Shape& b, double tol) {
  if (EdgesCross(a, b, tol)) return true;
  for (const Pt& p : Probes(a, 20 * tol)) {
    if (DeepIn(p, b, tol)) return true;
  }
  for (const Pt& p : Probes(b, 20 * tol)) {
    if (DeepIn(p, a, tol)) return true;
  }
  return false;
}

// Shape a lies within the free region of a panel (inside its outline, outside
// its holes), contact within tol allowed.
inline bool Inside(const Shape& a, const Shape& panel, double tol) {
  if (EdgesCross(a, panel, tol)) return false;
  for (const Pt& p : Probes(a, 20 * tol)) {
    if (!InMaterial(p, panel) && BoundaryDistance(p, panel) > tol) return false;
  }
  // A panel hole (or outline corner) reaching into a without crossing its edges.
  for (const Pt& p : Probes(panel, 20 * tol, false)) {
    if (DeepIn(p, a, tol)) return false;
  }
  return true;
}

}  // namespace poly_check
