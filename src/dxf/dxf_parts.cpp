// A drawing's elements sorted into parts.
//
// Elements whose ends meet (within the chaining tolerance) form connected
// groups; a group closes when an even number of ends meets at each of its
// points, as the chaining of a run needs. Groups that touch or cross each
// other are one group for what follows. A closed group is material; an open
// one is annotation (set aside) unless it touches a closed one or surrounds
// one, which is an outline with a gap. Closed groups nest by containment: a
// group within an even number of others is a part's outline, one within an
// odd number a hole of the group just around it. A part whose loops meet at
// their ends (sectors tip to tip, a circle divided by its radii) is one part
// per loop when the loops bound regions side by side.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <set>
#include <unordered_map>
#include <vector>

#include "base/numtext.h"
#include "dxf/dxf_import.h"
#include "dxf/dxfcheck.h"

namespace {

std::string Coordinate(double v) { return DrawingCoordinateText(v); }
std::string PointText(const TH_XPOINT& p) { return DrawingPointText(p); }

struct UnionFind {
  std::vector<int> parent;
  explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  int Find(int i) {
    while (parent[static_cast<size_t>(i)] != i) {
      parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
      i = parent[static_cast<size_t>(i)];
    }
    return i;
  }
  void Join(int a, int b) {
    a = Find(a);
    b = Find(b);
    if (a != b) parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
  }
};

// End points clustered as the chaining sees them: each element end gets the
// index of its cluster.
struct Ends {
  std::vector<TH_XPOINT> at;     // per cluster: its first point
  std::vector<int> degree;       // per cluster: element ends that meet there
  std::vector<int> node1, node2;  // per element
};

Ends ClusterEnds(const std::vector<TH_ATOM>& atoms, double tol) {
  Ends ends;
  const double cell = 2 * std::sqrt(20.0) * tol;
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<int>> grid;
  auto key = [cell](const TH_XPOINT& p) {
    return std::make_pair(static_cast<std::int64_t>(std::floor(p.X / cell)),
                          static_cast<std::int64_t>(std::floor(p.Y / cell)));
  };
  auto add = [&](const TH_XPOINT& p) {
    const auto [cx, cy] = key(p);
    for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
      for (std::int64_t y = cy - 1; y <= cy + 1; ++y) {
        const auto it = grid.find({x, y});
        if (it == grid.end()) continue;
        for (int i : it->second) {
          if (IsSamePoint(ends.at[static_cast<size_t>(i)], p, tol)) {
            ++ends.degree[static_cast<size_t>(i)];
            return i;
          }
        }
      }
    }
    const int id = static_cast<int>(ends.at.size());
    grid[{cx, cy}].push_back(id);
    ends.at.push_back(p);
    ends.degree.push_back(1);
    return id;
  };
  for (const TH_ATOM& a : atoms) {
    ends.node1.push_back(add(a.pt1));
    ends.node2.push_back(add(a.pt2));
  }
  return ends;
}

// The element as straight pieces: a line itself, an arc its chords.
void Pieces(const TH_ATOM& a, std::vector<TH_XPOINT>& points) {
  points.clear();
  if (a.line_type != SHAPE_ARC || a.radius1 <= 0) {
    points.push_back(a.pt1);
    points.push_back(a.pt2);
    return;
  }
  TH_XPOINT p1 = a.pt1, p2 = a.pt2;
  if (a.clockwise) std::swap(p1, p2);
  const TH_XPOINT& c = a.pt_ori1;
  const double a1 = std::atan2(p1.Y - c.Y, p1.X - c.X);
  const double a2 = std::atan2(p2.Y - c.Y, p2.X - c.X);
  // As the run turns arcs into pieces: the counter-clockwise sweep; one
  // below the tolerance is a full circle when the ends coincide, else a chord.
  double sweep = a2 - a1;
  while (sweep < 0) sweep += 2 * PI;
  while (sweep >= 2 * PI) sweep -= 2 * PI;
  if (sweep < CHAIN_TOLERANCE) {
    if (!IsSamePoint(p1, p2, CHAIN_TOLERANCE)) {
      points.push_back(p1);
      points.push_back(p2);
      return;
    }
    sweep = 2 * PI;
  }
  const int n = std::max(2, static_cast<int>(std::ceil(sweep / (PI / 36))));
  points.push_back(p1);
  for (int k = 1; k < n; ++k) {
    const double t = a1 + sweep * k / n;
    points.push_back({c.X + a.radius1 * std::cos(t), c.Y + a.radius1 * std::sin(t)});
  }
  points.push_back(p2);
}

struct Segment {
  TH_XPOINT u, w;
  int element;
};

double PointSegmentDistance(const TH_XPOINT& p, const TH_XPOINT& u, const TH_XPOINT& w) {
  const double dx = w.X - u.X, dy = w.Y - u.Y;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((p.X - u.X) * dx + (p.Y - u.Y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(u.X + t * dx - p.X, u.Y + t * dy - p.Y);
}

double Cross(const TH_XPOINT& o, const TH_XPOINT& a, const TH_XPOINT& b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

// Whether the segments come within tol of each other.
bool Touch(const Segment& s, const Segment& t, double tol) {
  const double d1 = Cross(s.u, s.w, t.u), d2 = Cross(s.u, s.w, t.w);
  const double d3 = Cross(t.u, t.w, s.u), d4 = Cross(t.u, t.w, s.w);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  return PointSegmentDistance(s.u, t.u, t.w) <= tol || PointSegmentDistance(s.w, t.u, t.w) <= tol ||
         PointSegmentDistance(t.u, s.u, s.w) <= tol || PointSegmentDistance(t.w, s.u, s.w) <= tol;
}

// Even-odd: whether p lies within the segments.
bool Inside(const std::vector<Segment>& segments, const std::vector<size_t>& which, const TH_XPOINT& p) {
  bool inside = false;
  for (size_t i : which) {
    const TH_XPOINT& u = segments[i].u;
    const TH_XPOINT& w = segments[i].w;
    if ((u.Y > p.Y) != (w.Y > p.Y) && p.X < u.X + (p.Y - u.Y) * (w.X - u.X) / (w.Y - u.Y)) inside = !inside;
  }
  return inside;
}

struct Box {
  double l = BIG_NUMBER, b = BIG_NUMBER, r = -BIG_NUMBER, t = -BIG_NUMBER;
  void Add(const TH_XPOINT& p) {
    l = std::min(l, p.X);
    r = std::max(r, p.X);
    b = std::min(b, p.Y);
    t = std::max(t, p.Y);
  }
  bool Holds(const TH_XPOINT& p) const { return p.X >= l && p.X <= r && p.Y >= b && p.Y <= t; }
  double Area() const { return (r - l) * (t - b); }
};

// Pairs of (first-level) components whose segments touch or cross.
std::set<std::pair<int, int>> TouchingComponents(const std::vector<Segment>& segments, const std::vector<int>& comp_of,
                                                 double tol) {
  std::set<std::pair<int, int>> touching;
  if (segments.empty()) return touching;
  Box all;
  for (const Segment& s : segments) {
    all.Add(s.u);
    all.Add(s.w);
  }
  const double extent = std::max({all.r - all.l, all.t - all.b, tol});
  const double cell = std::max(extent / std::sqrt(static_cast<double>(segments.size())) * 2, 100 * tol);
  std::unordered_map<std::uint64_t, std::vector<size_t>> grid;
  auto index = [&](double v, double origin) { return static_cast<std::int64_t>(std::floor((v - origin) / cell)); };
  auto key = [](std::int64_t x, std::int64_t y) {
    return (static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint64_t>(y & 0xffffffff);
  };
  for (size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    const std::int64_t x0 = index(std::min(s.u.X, s.w.X) - tol, all.l), x1 = index(std::max(s.u.X, s.w.X) + tol, all.l);
    const std::int64_t y0 = index(std::min(s.u.Y, s.w.Y) - tol, all.b), y1 = index(std::max(s.u.Y, s.w.Y) + tol, all.b);
    for (std::int64_t x = x0; x <= x1; ++x)
      for (std::int64_t y = y0; y <= y1; ++y) grid[key(x, y)].push_back(i);
  }
  for (const auto& [cell_key, list] : grid) {
    for (size_t a = 0; a < list.size(); ++a) {
      const Segment& s = segments[list[a]];
      const int ca = comp_of[static_cast<size_t>(s.element)];
      for (size_t b = a + 1; b < list.size(); ++b) {
        const Segment& t = segments[list[b]];
        const int cb = comp_of[static_cast<size_t>(t.element)];
        if (ca == cb) continue;
        const auto pair = std::minmax(ca, cb);
        if (touching.count(pair) != 0) continue;
        if (Touch(s, t, tol)) touching.insert(pair);
      }
    }
  }
  return touching;
}

// Where the group stays open; the narrowest gap between two of its open ends
// is named with its place when it is narrow for the group's size (a gap in
// an outline, not the two ends of a stray line).
std::string OpenEndsText(const std::vector<TH_XPOINT>& odd, double join_gap, double size) {
  std::string text = "does not close: ";
  if (odd.size() == 1) {
    text += "1 open end, at " + PointText(odd[0]);
  } else {
    text += IntToStr(static_cast<long long>(odd.size())) + " open ends, the first at " + PointText(odd[0]);
  }
  // The narrowest gap between two open ends, where it is.
  double best = -1;
  TH_XPOINT where{0, 0};
  for (size_t i = 0; i < odd.size() && i < 2000; ++i) {
    for (size_t k = i + 1; k < odd.size() && k < 2000; ++k) {
      const double d = GetDistance(odd[i], odd[k]);
      if (best < 0 || d < best) {
        best = d;
        where = odd[i];
      }
    }
  }
  if (best >= 0 && best <= size / 10) {
    text += "; the narrowest gap is " + Coordinate(best) + " wide, at " + PointText(where) +
            ", wider than the join distance " + Coordinate(join_gap);
  }
  return text;
}


// The faces of a closed group of elements that meet only at their ends:
// the loops that bound the regions between the elements, each walked with
// the region on its left (the turn at each end point is the next element
// clockwise). Two sectors that meet at their tips, or four that share their
// radial lines, give one loop per sector. Returns the loops as lists of
// elements, or nothing when the group is no such set of loops: an element
// that bounds two regions, a loop within another, a full circle.
std::vector<std::vector<size_t>> SeparateLoops(const std::vector<TH_ATOM>& atoms, const Ends& ends,
                                               const std::vector<size_t>& elements, double tol) {
  struct HalfEdge {
    size_t element;
    bool forward;  // from the first point of its pieces to the last
  };
  std::vector<std::vector<TH_XPOINT>> points(elements.size());
  std::vector<int> from(elements.size()), to(elements.size());
  // Per node: the half-edges that leave it by angle. An element drawn twice
  // leaves both its nodes at the same angle as its copy; the copies are
  // taken in one order at the lower node and in the other at the higher, so
  // that each region keeps to the same copy along its whole length.
  struct Leaving {
    double angle;
    long long tie;
    size_t half;
    bool operator<(const Leaving& o) const { return angle != o.angle ? angle < o.angle : tie < o.tie; }
  };
  std::map<int, std::vector<Leaving>> leaving;
  std::vector<HalfEdge> half;
  for (size_t i = 0; i < elements.size(); ++i) {
    const size_t e = elements[i];
    Pieces(atoms[e], points[i]);
    const bool reversed = atoms[e].line_type == SHAPE_ARC && atoms[e].clockwise;
    from[i] = reversed ? ends.node2[e] : ends.node1[e];
    to[i] = reversed ? ends.node1[e] : ends.node2[e];
    if (from[i] == to[i] || points[i].size() < 2) return {};
    points[i].front() = ends.at[static_cast<size_t>(from[i])];
    points[i].back() = ends.at[static_cast<size_t>(to[i])];
    const std::vector<TH_XPOINT>& q = points[i];
    const size_t last = q.size() - 1;
    const long long low = static_cast<long long>(i), high = -low;
    leaving[from[i]].push_back({std::atan2(q[1].Y - q[0].Y, q[1].X - q[0].X), from[i] < to[i] ? low : high, half.size()});
    half.push_back({i, true});
    leaving[to[i]].push_back({std::atan2(q[last - 1].Y - q[last].Y, q[last - 1].X - q[last].X), to[i] < from[i] ? low : high, half.size()});
    half.push_back({i, false});
  }
  for (auto& [node, list] : leaving) std::sort(list.begin(), list.end());
  auto start_of = [&](size_t h) { return half[h].forward ? from[half[h].element] : to[half[h].element]; };
  auto end_of = [&](size_t h) { return half[h].forward ? to[half[h].element] : from[half[h].element]; };
  std::vector<char> walked(half.size(), 0);
  std::vector<int> region_of(elements.size(), -1);
  std::vector<std::vector<size_t>> loops;
  std::vector<std::vector<TH_XPOINT>> rings;
  for (size_t h0 = 0; h0 < half.size(); ++h0) {
    if (walked[h0] != 0) continue;
    std::vector<size_t> face;
    std::vector<TH_XPOINT> ring;
    size_t h = h0;
    while (walked[h] == 0) {
      walked[h] = 1;
      face.push_back(h);
      const std::vector<TH_XPOINT>& q = points[half[h].element];
      if (half[h].forward) ring.insert(ring.end(), q.begin(), q.end() - 1);
      else ring.insert(ring.end(), q.rbegin(), q.rend() - 1);
      // Arrived at the end node: the twin leaves it; the next is the one
      // before the twin in counter-clockwise order.
      const std::vector<Leaving>& out = leaving[end_of(h)];
      const size_t twin = h ^ 1u;
      size_t k = 0;
      while (out[k].half != twin) ++k;
      h = out[(k + out.size() - 1) % out.size()].half;
    }
    if (h != h0 || start_of(h0) != end_of(face.back())) return {};
    double area = 0, length = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
      const TH_XPOINT& u = ring[i];
      const TH_XPOINT& w = ring[(i + 1) % ring.size()];
      area += u.X * w.Y - w.X * u.Y;
      length += GetDistance(u, w);
    }
    area /= 2;
    // The region around the group, and the slivers between elements drawn
    // twice, bound no material.
    if (area <= tol * length) continue;
    std::vector<size_t> list;
    for (size_t f : face) {
      const size_t i = half[f].element;
      if (region_of[i] >= 0) return {};
      region_of[i] = static_cast<int>(loops.size());
      list.push_back(elements[i]);
    }
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    loops.push_back(std::move(list));
    rings.push_back(std::move(ring));
  }
  if (loops.size() < 2) return {};
  // Every element bounds a region; an element drawn twice bounds the two
  // regions it lies between, once in each copy.
  for (int r : region_of)
    if (r < 0) return {};
  // Loops that cross each other are no separate parts (elements that cross
  // away from their ends do not bound regions as walked above).
  size_t total = 0;
  std::vector<Box> boxes(rings.size());
  for (size_t r = 0; r < rings.size(); ++r) {
    total += rings[r].size();
    for (const TH_XPOINT& p : rings[r]) boxes[r].Add(p);
  }
  // (Pairs of pieces are compared: a large group is kept as read.)
  if (total > 4000) return {};
  auto crosses = [tol](const TH_XPOINT& a, const TH_XPOINT& b, const TH_XPOINT& c, const TH_XPOINT& d) {
    const double ab = std::max(GetDistance(a, b), tol), cd = std::max(GetDistance(c, d), tol);
    const double d1 = Cross(a, b, c) / ab, d2 = Cross(a, b, d) / ab;
    const double d3 = Cross(c, d, a) / cd, d4 = Cross(c, d, b) / cd;
    return ((d1 > tol && d2 < -tol) || (d1 < -tol && d2 > tol)) && ((d3 > tol && d4 < -tol) || (d3 < -tol && d4 > tol));
  };
  for (size_t r = 0; r < rings.size(); ++r) {
    for (size_t o = r + 1; o < rings.size(); ++o) {
      if (boxes[r].r < boxes[o].l || boxes[o].r < boxes[r].l || boxes[r].t < boxes[o].b || boxes[o].t < boxes[r].b) continue;
      const std::vector<TH_XPOINT>& x = rings[r];
      const std::vector<TH_XPOINT>& y = rings[o];
      for (size_t i = 0; i < x.size(); ++i)
        for (size_t k = 0; k < y.size(); ++k)
          if (crosses(x[i], x[(i + 1) % x.size()], y[k], y[(k + 1) % y.size()])) return {};
    }
  }
  return loops;
}
}  // namespace

TDrawingParts SplitDrawingIntoParts(const TH_1Poly& input, const std::vector<std::uint32_t>& block_of_input,
                                    const std::vector<std::string>& block_names, double join_gap) {
  TDrawingParts result;
  const double tol = CHAIN_TOLERANCE;
  std::vector<TH_ATOM> atoms;
  std::vector<std::uint32_t> block_of;
  for (size_t i = 0; i < input.atoms.size(); ++i) {
    const TH_ATOM& a = input.atoms[i];
    if (a.line_type != SHAPE_LINE && a.line_type != SHAPE_ARC) continue;
    atoms.push_back(a);
    block_of.push_back(i < block_of_input.size() ? block_of_input[i] : 0);
  }
  if (atoms.empty()) {
    result.problem = "no usable geometry";
    return result;
  }

  Ends ends = ClusterEnds(atoms, tol);
  // Gaps within the join distance: the nearest pairs of open ends first,
  // each end joined once, by a line on the layer of the element it ends.
  if (join_gap > tol) {
    std::vector<int> odd;
    for (size_t n = 0; n < ends.at.size(); ++n)
      if (ends.degree[n] % 2 != 0) odd.push_back(static_cast<int>(n));
    std::vector<std::pair<double, std::pair<int, int>>> pairs;
    if (odd.size() <= 20000) {
      for (size_t i = 0; i < odd.size(); ++i)
        for (size_t k = i + 1; k < odd.size(); ++k) {
          const double d = GetDistance(ends.at[static_cast<size_t>(odd[i])], ends.at[static_cast<size_t>(odd[k])]);
          if (d <= join_gap) pairs.push_back({d, {odd[i], odd[k]}});
        }
    }
    std::sort(pairs.begin(), pairs.end());
    std::set<int> used;
    const size_t original = atoms.size();
    for (const auto& [d, pr] : pairs) {
      if (used.count(pr.first) != 0 || used.count(pr.second) != 0) continue;
      used.insert(pr.first);
      used.insert(pr.second);
      TH_ATOM bridge;
      bridge.line_type = SHAPE_LINE;
      bridge.pt1 = ends.at[static_cast<size_t>(pr.first)];
      bridge.pt2 = ends.at[static_cast<size_t>(pr.second)];
      std::uint32_t block = 0;
      for (size_t e = 0; e < original; ++e) {
        if (ends.node1[e] == pr.first || ends.node2[e] == pr.first) {
          bridge.layer = atoms[e].layer;
          block = block_of[e];
          break;
        }
      }
      atoms.push_back(bridge);
      block_of.push_back(block);
      ++result.bridged_gaps;
    }
    if (result.bridged_gaps > 0) ends = ClusterEnds(atoms, tol);
  }

  // Components by shared ends.
  const size_t n = atoms.size();
  UnionFind by_ends(ends.at.size());
  for (size_t e = 0; e < n; ++e) by_ends.Join(ends.node1[e], ends.node2[e]);
  std::vector<int> comp_of(n);
  for (size_t e = 0; e < n; ++e) comp_of[e] = by_ends.Find(ends.node1[e]);
  std::vector<char> comp_open(ends.at.size(), 0);
  for (size_t node = 0; node < ends.at.size(); ++node)
    if (ends.degree[node] % 2 != 0) comp_open[static_cast<size_t>(by_ends.Find(static_cast<int>(node)))] = 1;

  // Segments of every element, then the components that touch each other.
  std::vector<Segment> segments;
  std::vector<TH_XPOINT> points;
  for (size_t e = 0; e < n; ++e) {
    Pieces(atoms[e], points);
    // Ends where the chaining joins them, so that the pieces of a closed
    // group close exactly.
    const bool reversed = atoms[e].line_type == SHAPE_ARC && atoms[e].clockwise;
    points.front() = ends.at[static_cast<size_t>(reversed ? ends.node2[e] : ends.node1[e])];
    points.back() = ends.at[static_cast<size_t>(reversed ? ends.node1[e] : ends.node2[e])];
    for (size_t k = 0; k + 1 < points.size(); ++k) segments.push_back({points[k], points[k + 1], static_cast<int>(e)});
  }
  const std::set<std::pair<int, int>> touching = TouchingComponents(segments, comp_of, tol);
  UnionFind groups(ends.at.size());
  for (const auto& [a, b] : touching) groups.Join(a, b);

  // Per group: its elements, segments, box; whether it is open or closed.
  struct Group {
    std::vector<size_t> elements;
    std::vector<size_t> segments;
    Box box;
    bool open = false, closed = false;
    std::vector<TH_XPOINT> odd;
  };
  std::map<int, Group> by_root;
  for (size_t e = 0; e < n; ++e) {
    Group& g = by_root[groups.Find(comp_of[e])];
    g.elements.push_back(e);
    (comp_open[static_cast<size_t>(comp_of[e])] != 0 ? g.open : g.closed) = true;
  }
  for (size_t s = 0; s < segments.size(); ++s) {
    Group& g = by_root[groups.Find(comp_of[static_cast<size_t>(segments[s].element)])];
    g.segments.push_back(s);
    g.box.Add(segments[s].u);
    g.box.Add(segments[s].w);
  }
  for (size_t node = 0; node < ends.at.size(); ++node) {
    if (ends.degree[node] % 2 == 0) continue;
    const auto it = by_root.find(groups.Find(by_ends.Find(static_cast<int>(node))));
    if (it != by_root.end()) it->second.odd.push_back(ends.at[node]);
  }
  std::vector<Group*> closed, open;
  for (auto& [root, g] : by_root) {
    // A closed group smaller than the tolerance (a line of no length) is
    // nothing to cut: it goes with the annotation.
    if (!g.open && g.box.r - g.box.l <= tol && g.box.t - g.box.b <= tol) {
      open.push_back(&g);
      continue;
    }
    (g.open ? open : closed).push_back(&g);
  }
  auto first_element = [](const Group* g) { return g->elements.front(); };
  auto by_file_order = [&](const Group* a, const Group* b) { return first_element(a) < first_element(b); };
  std::sort(closed.begin(), closed.end(), by_file_order);
  std::sort(open.begin(), open.end(), by_file_order);

  if (closed.empty()) {
    TH_1Polys all;
    all.polys.emplace_back();
    for (const TH_ATOM& a : input.atoms) all.polys[0].atoms.push_back(a);
    result.problem = DescribeOutlineProblem(all);
    if (result.problem.empty()) result.problem = "no usable geometry";
    return result;
  }
  // Open geometry that touches an outline, or surrounds one: a gap in a cut
  // contour. Line-work with closed contours of its own (a title block's
  // frame and rows, a symbol) is annotation when it comes from block
  // references only, or lies on layers that hold no outline of a part.
  std::set<std::string> cut_layers;
  for (const Group* g : closed)
    for (size_t e : g->elements) cut_layers.insert(atoms[e].layer);
  for (const Group* g : open) {
    if (g->open && g->closed) {
      bool from_blocks = true, off_cut_layers = true;
      for (size_t e : g->elements) {
        if (block_of[e] == 0) from_blocks = false;
        if (cut_layers.count(atoms[e].layer) != 0) off_cut_layers = false;
      }
      if (from_blocks || off_cut_layers) continue;
      result.problem = OpenEndsText(g->odd, join_gap, std::hypot(g->box.r - g->box.l, g->box.t - g->box.b));
      return result;
    }
    if (g->odd.size() != 2) continue;
    std::vector<Segment> ring;
    std::vector<size_t> which;
    for (size_t s : g->segments) ring.push_back(segments[s]);
    ring.push_back({g->odd[0], g->odd[1], -1});
    which.resize(ring.size());
    std::iota(which.begin(), which.end(), size_t{0});
    Box box = g->box;
    box.Add(g->odd[0]);
    box.Add(g->odd[1]);
    for (const Group* c : closed) {
      const TH_XPOINT& p = atoms[c->elements.front()].pt1;
      if (box.Holds(p) && Inside(ring, which, p)) {
        result.problem = OpenEndsText(g->odd, join_gap, std::hypot(g->box.r - g->box.l, g->box.t - g->box.b));
        return result;
      }
    }
  }

  // Nesting. The groups' boxes go into a grid, so that a point is tested
  // against the groups whose box may hold it only.
  const size_t m = closed.size();
  Box all;
  for (const Group* g : closed) {
    all.Add({g->box.l, g->box.b});
    all.Add({g->box.r, g->box.t});
  }
  const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(m))), 1, 1024);
  const double cw = std::max((all.r - all.l) / side, tol), ch = std::max((all.t - all.b) / side, tol);
  auto cell_x = [&](double x) { return std::clamp(static_cast<int>((x - all.l) / cw), 0, side - 1); };
  auto cell_y = [&](double y) { return std::clamp(static_cast<int>((y - all.b) / ch), 0, side - 1); };
  std::vector<std::vector<size_t>> boxes(static_cast<size_t>(side) * static_cast<size_t>(side));
  for (size_t a = 0; a < m; ++a) {
    const Box& bx = closed[a]->box;
    for (int x = cell_x(bx.l); x <= cell_x(bx.r); ++x)
      for (int y = cell_y(bx.b); y <= cell_y(bx.t); ++y) boxes[static_cast<size_t>(y) * side + x].push_back(a);
  }
  std::vector<int> depth(m, 0), parent(m, -1);
  for (size_t b = 0; b < m; ++b) {
    const TH_XPOINT& p = atoms[closed[b]->elements.front()].pt1;
    for (size_t a : boxes[static_cast<size_t>(cell_y(p.Y)) * side + cell_x(p.X)]) {
      if (a == b || !closed[a]->box.Holds(p)) continue;
      if (!Inside(segments, closed[a]->segments, p)) continue;
      ++depth[b];
      // The nearest container: the one with the smallest box.
      if (parent[b] < 0 || closed[a]->box.Area() < closed[static_cast<size_t>(parent[b])]->box.Area()) {
        parent[b] = static_cast<int>(a);
      }
    }
  }
  std::vector<std::vector<size_t>> part_elements;
  std::vector<int> part_of(m, -1);
  for (size_t g = 0; g < m; ++g) {
    if (depth[g] % 2 != 0) continue;
    part_of[g] = static_cast<int>(part_elements.size());
    part_elements.push_back(closed[g]->elements);
  }
  for (size_t g = 0; g < m; ++g) {
    if (depth[g] % 2 == 0) continue;
    const int holder = parent[g] >= 0 ? part_of[static_cast<size_t>(parent[g])] : -1;
    if (holder < 0) {  // cannot happen with proper nesting; kept as a part of its own
      part_elements.push_back(closed[g]->elements);
      continue;
    }
    std::vector<size_t>& list = part_elements[static_cast<size_t>(holder)];
    list.insert(list.end(), closed[g]->elements.begin(), closed[g]->elements.end());
  }
  for (std::vector<size_t>& list : part_elements) {
    std::sort(list.begin(), list.end());
    TH_1Polys part;
    part.polys.emplace_back();
    for (size_t e : list) part.polys[0].atoms.push_back(atoms[e]);
    std::string problem = DescribeShapeProblem(part);
    // Closed loops that meet at their ends (sectors tip to tip, a circle
    // divided by its radii): each loop is a part of its own. A chaining run
    // through such a meeting point gives a figure of eight, or one outline
    // with the dividing lines cut through it.
    bool one_component = true, branches = false;
    for (size_t e : list) {
      if (comp_of[e] != comp_of[list.front()]) one_component = false;
      if (ends.degree[static_cast<size_t>(ends.node1[e])] > 2 || ends.degree[static_cast<size_t>(ends.node2[e])] > 2) branches = true;
    }
    if (one_component && branches) {
      const std::vector<std::vector<size_t>> loops = SeparateLoops(atoms, ends, list, tol);
      std::vector<TH_1Polys> split;
      for (const std::vector<size_t>& loop : loops) {
        TH_1Polys one;
        one.polys.emplace_back();
        for (size_t e : loop) one.polys[0].atoms.push_back(atoms[e]);
        if (!DescribeShapeProblem(one).empty()) {
          split.clear();
          break;
        }
        split.push_back(std::move(one));
      }
      if (!split.empty()) {
        for (TH_1Polys& one : split) result.parts.push_back(std::move(one));
        continue;
      }
    }
    if (!problem.empty()) {
      // Contours that cross each other and the outline chain as a run
      // chains them only in the drawing's own order: a drawing that reads
      // whole as one outline with holes stays one part.
      result.parts.clear();
      result.left_out.clear();
      TH_1Polys whole;
      whole.polys.emplace_back();
      for (const TH_ATOM& a : input.atoms) whole.polys[0].atoms.push_back(a);
      if (DescribeShapeProblem(whole).empty()) {
        result.parts.push_back(std::move(whole));
        result.bridged_gaps = 0;
      } else {
        result.problem = problem;
      }
      return result;
    }
    result.parts.push_back(std::move(part));
  }

  // What was set aside.
  size_t count = 0;
  std::set<std::string> layers, blocks;
  for (const Group* g : open) {
    for (size_t e : g->elements) {
      ++count;
      layers.insert(atoms[e].layer.empty() ? std::string("0") : atoms[e].layer);
      if (block_of[e] > 0 && block_of[e] <= block_names.size()) blocks.insert(block_names[block_of[e] - 1]);
    }
  }
  if (count > 0) {
    auto list = [](const std::set<std::string>& names) {
      std::string s;
      for (const std::string& name : names) s += (s.empty() ? "" : ", ") + name;
      return s;
    };
    result.left_out = "left out " + IntToStr(static_cast<long long>(count)) + " open element" + (count == 1 ? " that touches" : "s that touch") +
                      " no closed outline (layer" + (layers.size() == 1 ? " " : "s ") + list(layers);
    if (!blocks.empty()) result.left_out += "; block" + std::string(blocks.size() == 1 ? " " : "s ") + list(blocks);
    result.left_out += ")";
  }
  return result;
}
