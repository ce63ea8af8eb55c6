// DXF drawings as text for tests: LINE and CIRCLE entities, closed chains of
// lines, and the ENTITIES section around them. Numbers are written with a
// point, as DXF files always have them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/numtext.h"

inline std::string DxfLine(double x1, double y1, double x2, double y2) {
  return "0\nLINE\n8\n0\n10\n" + FloatToStr(x1, '.') + "\n20\n" + FloatToStr(y1, '.') + "\n11\n" +
         FloatToStr(x2, '.') + "\n21\n" + FloatToStr(y2, '.') + "\n";
}

inline std::string DxfCircle(double x, double y, double r) {
  return "0\nCIRCLE\n8\n0\n10\n" + FloatToStr(x, '.') + "\n20\n" + FloatToStr(y, '.') + "\n40\n" +
         FloatToStr(r, '.') + "\n";
}

// A drawing of the entities, nothing but its ENTITIES section.
inline std::string DxfDrawing(const std::string& entities) {
  return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// Lines through the points, closed back to the first one when `closed`.
inline std::string DxfChain(const std::vector<std::pair<double, double>>& pts, bool closed = true) {
  std::string text;
  const size_t n = closed ? pts.size() : pts.size() - 1;
  for (size_t i = 0; i < n; ++i) {
    const auto& a = pts[i];
    const auto& b = pts[(i + 1) % pts.size()];
    text += DxfLine(a.first, a.second, b.first, b.second);
  }
  return text;
}

// A w x h rectangle at (x, y) drawn as four LINE entities.
inline std::string RectDxf(double x, double y, double w, double h) {
  return DxfDrawing(DxfChain({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}));
}

// Three sides of a 100 x 50 rectangle: a drawing that does not close.
inline std::string OpenDxf() { return DxfDrawing(DxfChain({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, false)); }

// An L: a 100 x 100 square less its upper right 60 x 60 quarter.
inline std::string LDxf() {
  return DxfDrawing(DxfChain({{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}}));
}
