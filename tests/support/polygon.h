// Contours of straight lines for tests: a closed polygon through points and
// an axis-parallel rectangle.
#pragma once

#include <initializer_list>
#include <vector>

#include "geometry/poly.h"

// A contour of lines through the points, closed back to the first one.
inline TH_1Poly PolygonOf(std::initializer_list<TH_XPOINT> pts) {
  std::vector<TH_XPOINT> v(pts);
  TH_1Poly poly;
  for (size_t i = 0; i < v.size(); ++i) {
    const TH_XPOINT& a = v[i];
    const TH_XPOINT& b = v[(i + 1) % v.size()];
    poly.AddDirectLine("", a.X, a.Y, b.X, b.Y);
  }
  return poly;
}

// An axis-parallel rectangle as a closed contour, counter-clockwise from (x, y).
inline TH_1Poly RectOf(double x, double y, double w, double h) {
  return PolygonOf({TH_XPOINT{x, y}, TH_XPOINT{x + w, y}, TH_XPOINT{x + w, y + h}, TH_XPOINT{x, y + h}});
}
