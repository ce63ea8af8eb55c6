#include "model/outline_clean.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/true_area.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

// The lines along each list of points, as one unsorted contour (as read).
TH_1Polys Outline(const std::vector<Points>& paths) {
  TH_1Poly elements;
  for (const Points& pts : paths)
    for (size_t i = 0; i + 1 < pts.size(); ++i)
      elements.AddDirectLine("0", pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second);
  TH_1Polys raw;
  raw.AddPoly(elements);
  return raw;
}

double Area(const TH_1Polys& raw) {
  TH_1Poly pool(raw[0]);
  TH_1Poly contour;
  double area = 0;
  while (pool.FindOneClosed(contour, true, DEFAULT_TOLERANCE, nullptr)) area += std::fabs(SignedAreaWithArcs(contour));
  return area;
}

const Points kRect = {{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}};

}  // namespace

// Spurs and loops of no width go, whatever way they run; the rest of the
// outline stays, and an outline without them is left exactly as it was.
TEST(OutlineClean, ZeroWidthSpursAndLoopsAreRemoved) {
  struct Case {
    const char* name;
    std::vector<Points> paths;
    int elements;  // left after cleaning
  };
  const std::vector<Case> cases = {
      {"spur along the bottom", {{{0, 0}, {100, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}}, 4},
      {"spur out of a corner", {{{0, 0}, {20, 0}, {50, 30}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}}, 4},
      {"spur that folds twice", {{{0, 0}, {20, 0}, {20, 10}, {20, 40}, {20, 25}, {20, 30}, {20, 10}, {0, 10}, {0, 0}}}, 4},
      {"loop of its own at a corner", {kRect, {{20, 10}, {60, 50}, {20, 10}}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TH_1Polys raw = Outline(c.paths);
    EXPECT_GT(RemoveZeroWidthSpurs(raw, DEFAULT_TOLERANCE), 0);
    EXPECT_EQ(raw[0].length(), c.elements);
    const TH_XRect box = raw[0].GetBlock();
    EXPECT_NEAR(box.Right, 20, 1e-9);
    EXPECT_NEAR(box.Bottom, 10, 1e-9);
    EXPECT_NEAR(Area(raw), 200, 1e-9);
    EXPECT_EQ(DescribeNoArea(raw, DEFAULT_TOLERANCE), "");
  }
  // Nothing to clean, or an outline that does not close: untouched.
  for (const std::vector<Points>& paths : {std::vector<Points>{kRect}, std::vector<Points>{{{0, 0}, {10, 0}, {5, 0}}}}) {
    TH_1Polys raw = Outline(paths);
    const double code = raw[0].GetJiaoYanCode();
    EXPECT_EQ(RemoveZeroWidthSpurs(raw, DEFAULT_TOLERANCE), 0);
    EXPECT_EQ(raw[0].GetJiaoYanCode(), code);
  }
}

TEST(OutlineClean, OutlinesThatEncloseNothingAreNamed) {
  struct Case {
    const char* name;
    std::vector<Points> paths;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"out and back", {{{0, 0}, {10, 0}, {0, 0}}}, "has no area"},
      {"three points on a line", {{{0, 0}, {10, 0}, {5, 0}, {0, 0}}}, "has no area"},
      {"a rectangle", {kRect}, ""},
      {"an open outline (named elsewhere)", {{{0, 0}, {10, 0}, {10, 10}}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TH_1Polys raw = Outline(c.paths);
    EXPECT_EQ(CleanOutlineAfterReading(raw, DEFAULT_TOLERANCE), c.problem);
  }
  // A whole circle far smaller than the tolerance.
  TH_1Poly circle;
  circle.AddArc("0", 5, 5, 5e-10, 0, 2 * PI);
  TH_1Polys raw;
  raw.AddPoly(circle);
  EXPECT_EQ(DescribeNoArea(raw, DEFAULT_TOLERANCE), "is smaller than the tolerance");
}
