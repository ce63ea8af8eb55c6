// Shapes, prepared profiles and layouts for the engine tests and the slide
// benchmark: polygons (and arcs) turned into profiles the way a run prepares
// its tables, and a small portable random generator for reproducible cases.
// Uses no test framework, so the benchmarks can share it.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/globals.h"
#include "support/test_context.h"
#include "engine/layout.h"

using Ring = std::vector<TH_XPOINT>;

inline TH_XPOINT Pt(double x, double y) { return TH_XPOINT{x, y}; }

inline Ring Rect(double x0, double y0, double x1, double y1) {
  return Ring{Pt(x0, y0), Pt(x1, y0), Pt(x1, y1), Pt(x0, y1)};
}

// A profile as the loaders leave it: one pool contour holding the lines of
// every ring, the GUID given.
inline TH_Profile RawProfile(const std::string& guid, const std::vector<Ring>& rings, const std::string& material = "M") {
  TH_Profile p;
  TH_1Poly pool;
  for (const Ring& r : rings) {
    for (size_t i = 0; i < r.size(); ++i) {
      const TH_XPOINT& a = r[i];
      const TH_XPOINT& b = r[(i + 1) % r.size()];
      pool.AddDirectLine("0", a.X, a.Y, b.X, b.Y);
    }
  }
  p.lines_set.AddPoly(pool);
  p.GUID = guid;
  p.Name = guid;
  p.Material_type = material;
  p.Num = 1;
  return p;
}

// Prepared as a run prepares its tables (blade width 0): closed, oriented
// contours with their element lengths, the area and the hold circle.
inline TH_Profile Prepare(const TH_Profile& raw, bool sheet) {
  TH_Profile t(raw);
  TH_1Polys pool(raw.lines_set);
  double tol = DEFAULT_TOLERANCE;
  t.lines_set.GenRealRawProfile(sheet, 0, pool, true, ENGINE_TANGENT_ANGLE, tol, nullptr);
  t.GetArea(tol);
  t.Gen_hold_data();
  t.b_sheet = sheet;
  return t;
}

inline TH_Profile Part(const std::string& guid, const std::vector<Ring>& rings, const std::string& material = "M") {
  return Prepare(RawProfile(guid, rings, material), false);
}
inline TH_Profile Panel(const std::string& guid, const std::vector<Ring>& rings, const std::string& material = "M") {
  return Prepare(RawProfile(guid, rings, material), true);
}

inline TH_Profile Moved(TH_Profile p, double dx, double dy) {
  TH_XFORM m;
  MatrixInit(m);
  MatrixMove(m, dx, dy);
  p.ConvMatrix(m);
  return p;
}

inline TH_Layout PanelLayout(const TH_Profile& panel) {
  TH_Layout l;
  l.container_profile = panel;
  return l;
}

// A layout without panel geometry holding the profiles, as seeds are.
inline TH_Layout SeedLayout(const std::vector<TH_Profile>& parts) {
  TH_Layout l;
  for (const TH_Profile& p : parts) l.AddProfile(p);
  if (!parts.empty()) l.container_profile.Material_type = parts[0].Material_type;
  return l;
}

// A "D": a straight bottom from (x, y) to (x + 2r, y) and a half circle over it.
inline TH_Profile DPart(const std::string& guid, double x, double y, double r, const std::string& material = "M") {
  TH_Profile p;
  TH_1Poly pool;
  pool.AddDirectLine("0", x, y, x + 2 * r, y);
  pool.AddArc("0", x + r, y, r, 0, PI);
  p.lines_set.AddPoly(pool);
  p.GUID = guid;
  p.Name = guid;
  p.Material_type = material;
  p.Num = 1;
  return Prepare(p, false);
}

// A portable generator (64-bit LCG): the same cases on every platform.
struct CaseRng {
  std::uint64_t s;
  explicit CaseRng(std::uint64_t seed) : s(seed * 2862933555777941757ULL + 3037000493ULL) {}
  double Next() {  // [0, 1)
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
  }
  double In(double lo, double hi) { return lo + (hi - lo) * Next(); }
  int Below(int n) { return static_cast<int>(Next() * n); }
};

// A convex polygon: n points on a circle at sorted random angles.
inline Ring ConvexRing(CaseRng& rng, int n, double r, double cx = 0, double cy = 0) {
  std::vector<double> angles;
  for (int i = 0; i < n; ++i) angles.push_back((i + rng.In(0.1, 0.9)) * 2 * PI / n);
  Ring ring;
  for (double a : angles) ring.push_back(TH_XPOINT{cx + r * std::cos(a), cy + r * std::sin(a)});
  return ring;
}

// A star: `spikes` outer points between inner ones, 2 * spikes edges (concave).
inline Ring StarRing(CaseRng& rng, int spikes, double r_in, double r_out, double cx = 0, double cy = 0) {
  Ring ring;
  for (int i = 0; i < 2 * spikes; ++i) {
    const double a = (i + rng.In(-0.2, 0.2)) * PI / spikes;
    const double r = (i % 2 == 0 ? r_out : r_in) * rng.In(0.9, 1.1);
    ring.push_back(TH_XPOINT{cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return ring;
}

// An L: a w x h box without its upper right w - t x h - t corner.
inline Ring LRing(double w, double h, double t) {
  return Ring{TH_XPOINT{0, 0}, TH_XPOINT{w, 0}, TH_XPOINT{w, t}, TH_XPOINT{t, t}, TH_XPOINT{t, h}, TH_XPOINT{0, h}};
}

// A U: a w x h box with a slot of width w - 2t from the top down to t.
inline Ring URing(double w, double h, double t) {
  return Ring{TH_XPOINT{0, 0},     TH_XPOINT{w, 0},     TH_XPOINT{w, h}, TH_XPOINT{w - t, h},
              TH_XPOINT{w - t, t}, TH_XPOINT{t, t},     TH_XPOINT{t, h}, TH_XPOINT{0, h}};
}

// One of several kinds of part of about the given size, chosen by the generator.
inline TH_Profile RandomPart(CaseRng& rng, const std::string& guid, double size) {
  switch (rng.Below(6)) {
    case 0: return Part(guid, {ConvexRing(rng, 3 + rng.Below(10), size / 2)});
    case 1: return Part(guid, {StarRing(rng, 3 + rng.Below(6), size / 4, size / 2)});
    case 2: return Part(guid, {LRing(size, size * rng.In(0.5, 1.5), size * rng.In(0.2, 0.5))});
    case 3: return Part(guid, {URing(size, size * rng.In(0.5, 1.2), size * rng.In(0.15, 0.3))});
    case 4: return Part(guid, {Rect(0, 0, size, size * rng.In(0.3, 1)), Rect(size * 0.2, size * 0.1, size * 0.6, size * 0.25)});
    default: return DPart(guid, 0, 0, size / 2);
  }
}
