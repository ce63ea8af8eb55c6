// Helpers shared by the model tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/globals.h"
#include "support/polygon.h"
#include "support/temp_dir.h"
#include "support/test_context.h"
#include "base/numtext.h"
#include "geometry/pieces.h"
#include "model/profile.h"

// Every model test has its own tolerance, message log and DXF reader's
// settings (the BLOCKS sections skipped).
class ModelTest : public ::testing::Test {
 protected:
  TTestContext ctx;
};

inline TH_XPOINT Pt(double x, double y) { return TH_XPOINT{x, y}; }

inline TH_Profile ProfileOf(std::initializer_list<TH_1Poly> contours) {
  TH_Profile p;
  for (const TH_1Poly& c : contours) p.lines_set.AddPoly(c);
  return p;
}

// The area as the plain description has it: every strip built from all
// elements, pieces sorted by their left ends, near ties at the left border
// ordered by their right ends, bands paired even-odd.
inline double PlainArea(const TH_Profile& p, double tol = DEFAULT_TOLERANCE) {
  TH_PiecesCutter cutter;
  p.GetProfilePiecesCutter(-BIG_NUMBER, BIG_NUMBER, cutter, true, -1, tol);
  cutter.Sort(tol);
  double sum = 0;
  TH_Pieces pieces;
  for (int i = 0; i + 1 < cutter.length; ++i) {
    const double x1 = cutter.X[static_cast<size_t>(i)], x2 = cutter.X[static_cast<size_t>(i) + 1];
    pieces.GenPolysPieces(p.lines_set, x1, x2, false, -1, tol);
    pieces.SortPieces();
    std::vector<TH_ATOM>& a = pieces.lines.atoms;
    for (size_t pass = 0; pass < a.size(); ++pass) {
      bool swapped = false;
      for (size_t k = 0; k + 1 < a.size(); ++k) {
        if (std::fabs(a[k].pt1.Y - a[k + 1].pt1.Y) < tol && a[k + 1].pt2.Y < a[k].pt2.Y) {
          std::swap(a[k], a[k + 1]);
          swapped = true;
        }
      }
      if (!swapped) break;
    }
    for (size_t k = 0; k + 1 < a.size(); k += 2)
      sum += (std::fabs(a[k].pt1.Y - a[k + 1].pt1.Y) + std::fabs(a[k].pt2.Y - a[k + 1].pt2.Y)) * std::fabs(x1 - x2) / 2;
  }
  return sum;
}

// Length of a line, or of an arc along its circle.
inline double ElementLength(const TH_ATOM& a) {
  if (a.line_type != SHAPE_ARC) return GetDistance(a.pt1, a.pt2);
  const double a1 = std::atan2(a.pt1.Y - a.pt_ori1.Y, a.pt1.X - a.pt_ori1.X);
  const double a2 = std::atan2(a.pt2.Y - a.pt_ori1.Y, a.pt2.X - a.pt_ori1.X);
  double sweep = a.clockwise ? a1 - a2 : a2 - a1;
  while (sweep <= 1e-12) sweep += 2 * PI;
  return sweep * a.radius1;
}

inline double TotalLength(const TH_1Poly& poly) {
  double sum = 0;
  for (const TH_ATOM& a : poly.atoms) sum += ElementLength(a);
  return sum;
}

// A drawing chained as a run prepares it (the engine's angle, blade width 0)
// and measured: the closed contours, the open chains dropped, and the
// even-odd area of the contours with every arc taken as its true circle (the
// tangent pieces of each arc replaced, after chaining, by fine chords), so
// that the figure is that of the drawing, not of the engine's polygons.
struct Measured {
  int loops = 0;
  int open = 0;
  double area = 0;
};

inline Measured MeasureAsRun(const TH_Profile& raw) {
  Measured m;
  TMessages log;
  TH_1Polys copy(raw.lines_set);
  TH_1Polys real;
  // Measured at the tolerance the contours need, as a run measures them.
  double tol = DEFAULT_TOLERANCE;
  real.GenRealRawProfile(false, 0, copy, true, ENGINE_TANGENT_ANGLE, tol, &log);
  const std::string messages = log.Take();
  for (size_t pos = messages.find("not a closed curve"); pos != std::string::npos;
       pos = messages.find("not a closed curve", pos + 1))
    ++m.open;
  m.loops = real.length();
  TH_Profile fine;
  for (const TH_1Poly& contour : real.polys) {
    const std::vector<TH_ATOM>& a = contour.atoms;
    const size_t n = a.size();
    // Start where an arc's tangent chain starts (or at a line).
    size_t first = 0;
    for (size_t k = 0; k < n; ++k) {
      const TH_ATOM& prev = a[(k + n - 1) % n];
      if (a[k].line_type == SHAPE_LINE ||
          (a[k].line_type == SHAPE_TANGENT_HALF && prev.line_type != SHAPE_TANGENT)) {
        first = k;
        break;
      }
    }
    std::vector<TH_XPOINT> pts;
    for (size_t i = 0; i < n;) {
      const TH_ATOM& e = a[(first + i) % n];
      if (e.line_type != SHAPE_TANGENT_HALF) {
        pts.push_back(e.pt1);
        ++i;
        continue;
      }
      // The arc's pieces run from this half piece to the next one.
      size_t j = i + 1;
      while (j < n && a[(first + j) % n].line_type != SHAPE_TANGENT_HALF) ++j;
      const TH_ATOM& last = a[(first + std::min(j, n - 1)) % n];
      const TH_XPOINT c = e.pt_ori1;
      const double r = e.radius1;
      const double a1 = std::atan2(e.pt1.Y - c.Y, e.pt1.X - c.X);
      const double a2 = std::atan2(last.pt2.Y - c.Y, last.pt2.X - c.X);
      const bool ccw = (e.pt1.X - c.X) * (e.pt2.Y - e.pt1.Y) - (e.pt1.Y - c.Y) * (e.pt2.X - e.pt1.X) > 0;
      double sweep = ccw ? a2 - a1 : a1 - a2;
      while (sweep <= 1e-12) sweep += 2 * PI;
      const int steps = std::max(1, static_cast<int>(std::ceil(sweep / (PI / 256))));
      for (int k = 0; k < steps; ++k) {
        const double t = a1 + (ccw ? 1 : -1) * sweep * k / steps;
        pts.push_back(k == 0 ? e.pt1 : TH_XPOINT{c.X + r * std::cos(t), c.Y + r * std::sin(t)});
      }
      i = j + 1;
    }
    TH_1Poly poly;
    for (size_t k = 0; k < pts.size(); ++k) {
      const TH_XPOINT& p = pts[k];
      const TH_XPOINT& q = pts[(k + 1) % pts.size()];
      poly.AddDirectLine("", p.X, p.Y, q.X, q.Y);
    }
    fine.lines_set.AddPoly(poly);
  }
  m.area = fine.GetArea(tol);
  return m;
}

