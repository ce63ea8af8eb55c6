// Helpers shared by the engine tests: prepared profiles and panels built from
// polygons, layouts around them, and the bridge to the independent polygon check.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/globals.h"
#include "base/numtext.h"
#include "engine/layout.h"
#include "engine/project.h"
#include "support/polygon_check.h"

// Every engine test starts and ends with the start tolerance, a point as the
// decimal separator, no stop request and an empty error text.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    SetTolerance(DEFAULT_TOLERANCE);
    SetDecimalSeparator('.');
    b_stop_optimize.store(false);
    error_text::Clear();
  }
};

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
  t.lines_set.GenRealRawProfile(sheet, 0, pool, true);
  t.GetArea();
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

inline bool Near(const TH_XPOINT& a, const TH_XPOINT& b, double eps = 1e-9) {
  return std::fabs(a.X - b.X) <= eps && std::fabs(a.Y - b.Y) <= eps;
}

// The element of contour `contour` running from a to b.
inline const TH_ATOM& EdgeOf(const TH_Profile& p, int contour, TH_XPOINT a, TH_XPOINT b) {
  for (const TH_ATOM& e : p.lines_set[contour].atoms) {
    if (Near(e.pt1, a) && Near(e.pt2, b)) return e;
  }
  ADD_FAILURE() << "no element (" << a.X << "," << a.Y << ")->(" << b.X << "," << b.Y << ")";
  static const TH_ATOM none;
  return none;
}

// Index of that element in its contour, -1 when there is none.
inline int EdgeIndex(const TH_Profile& p, int contour, TH_XPOINT a, TH_XPOINT b) {
  const std::vector<TH_ATOM>& atoms = p.lines_set[contour].atoms;
  for (size_t i = 0; i < atoms.size(); ++i) {
    if (Near(atoms[i].pt1, a) && Near(atoms[i].pt2, b)) return static_cast<int>(i);
  }
  return -1;
}

// The box of the profile's outline.
inline TH_XRect BoxOf(const TH_Profile& p) { return p.GetBlock(); }

inline poly_check::Shape ShapeOf(const TH_Profile& p) {
  poly_check::Shape s;
  for (const TH_1Poly& c : p.lines_set.polys) {
    poly_check::Ring r;
    for (const TH_ATOM& a : c.atoms) r.push_back(poly_check::Pt{a.pt1.X, a.pt1.Y});
    s.push_back(r);
  }
  return s;
}
