// Helpers shared by the geometry tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/globals.h"
#include "support/polygon.h"
#include "support/test_context.h"
#include "geometry/poly.h"

// Every geometry test has its own tolerance and message log.
class GeoTest : public ::testing::Test {
 protected:
  TTestContext ctx;
};

inline TH_XPOINT P(double x, double y) { return TH_XPOINT{x, y}; }

inline TH_ATOM Line(double x1, double y1, double x2, double y2, ENUM_SHAPES kind = SHAPE_LINE) {
  TH_ATOM a;
  a.line_type = kind;
  a.pt1 = P(x1, y1);
  a.pt2 = P(x2, y2);
  return a;
}

// An arc element from (x1, y1) to (x2, y2) about (cx, cy) with radius r.
inline TH_ATOM Arc(double x1, double y1, double x2, double y2, double cx, double cy, double r, bool cw) {
  TH_ATOM a = Line(x1, y1, x2, y2, SHAPE_ARC);
  a.pt_ori1 = P(cx, cy);
  a.radius1 = r;
  a.clockwise = cw;
  return a;
}


// The start points of the elements, the usual way to read a contour.
inline std::vector<std::pair<double, double>> Starts(const TH_1Poly& poly) {
  std::vector<std::pair<double, double>> out;
  for (const TH_ATOM& a : poly.atoms) out.emplace_back(a.pt1.X, a.pt1.Y);
  return out;
}

// The start points of the contour, each within 1e-9 of the expected one.
inline ::testing::AssertionResult StartsNear(const TH_1Poly& poly, const std::vector<std::pair<double, double>>& pts) {
  if (poly.length() != static_cast<int>(pts.size()))
    return ::testing::AssertionFailure() << poly.length() << " elements, expected " << pts.size();
  for (size_t i = 0; i < pts.size(); ++i) {
    const TH_XPOINT& p = poly.atoms[i].pt1;
    if (!(std::fabs(p.X - pts[i].first) <= 1e-9 && std::fabs(p.Y - pts[i].second) <= 1e-9))
      return ::testing::AssertionFailure() << "element " << i << " starts at (" << p.X << ", " << p.Y << "), expected ("
                                           << pts[i].first << ", " << pts[i].second << ")";
  }
  return ::testing::AssertionSuccess();
}

// Number of CR LF separated messages in the log.
inline int ErrorLines(const TMessages& log) {
  const std::string t = log.Text();
  int n = 0;
  for (size_t p = t.find("\r\n"); p != std::string::npos; p = t.find("\r\n", p + 2)) ++n;
  return n;
}

#define EXPECT_PT(pt, x, y)             \
  do {                                  \
    EXPECT_NEAR((pt).X, (x), 1e-9);     \
    EXPECT_NEAR((pt).Y, (y), 1e-9);     \
  } while (0)
