// The gaps a run keeps, measured on the true outlines (the table drawings
// moved by the placements), independently of the engine's strips: parts
// 2 x blade width apart, the edge margin from the raw panel's outline, and
// from its holes and defects the margin or 2 x blade width, whichever is
// more; with nesting in holes, a nested part 2 x blade width from the edge
// of the hole it sits in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine_test_util.h"
#include "support/bench_instance.h"

namespace {

using bench_instance::Placed;
using bench_instance::RawShape;

// The least distances found in a result.
struct Gaps {
  double between_parts = 1e300;
  double to_outline = 1e300;  // from a part to its panel's outline
  double to_holes = 1e300;    // from a part to its panel's holes and defects
  double nested = 1e300;      // from a nested part to the part whose hole it sits in
  int nested_parts = 0;
};

poly_check::Shape Ring0(const poly_check::Shape& s) { return {s[0]}; }

poly_check::Shape Holes(const poly_check::Shape& s) { return poly_check::Shape(s.begin() + 1, s.end()); }

// Whether a (a convex part) lies in one of b's holes.
bool InHoleOf(const poly_check::Shape& a, const poly_check::Shape& b) {
  poly_check::Pt p;
  for (const poly_check::Pt& v : a[0]) p = poly_check::Pt{p.x + v.x / a[0].size(), p.y + v.y / a[0].size()};
  return poly_check::InMaterial(p, Ring0(b)) && !poly_check::InMaterial(p, b);
}

class CuttingGaps : public EngineTest {
 protected:
  TH_Profiles sheets;
  TH_Profiles parts;
  TH_Options options;
  TH_Project project;

  void SetUp() override {
    EngineTest::SetUp();
    options.order_optimize = true;  // as the shell always sets it
  }
  void Add(TH_Profiles& table, const std::string& label, const std::vector<Ring>& rings, int num) {
    TH_Profile p = RawProfile(label, rings, "M");
    p.Num = num;
    p.bCanMirror = false;
    table.Add(p);
  }
  std::string Run() {
    project.BestResult.Removeall();
    return RunText(project, -1, false, sheets, parts, options);
  }
  int Cut() const {
    int n = 0;
    for (const auto& l : project.BestResult.schemes) n += l->profiles.length() * l->container_profile.Num;
    return n;
  }
  Gaps Measure() const {
    Gaps g;
    for (const auto& l : project.BestResult.schemes) {
      const poly_check::Shape panel = RawShape(*sheets.Get_with_guid(l->container_profile.GUID));
      std::vector<poly_check::Shape> placed;
      for (const TH_Profile& p : l->profiles.profiles) {
        placed.push_back(Placed(RawShape(*parts.Get_with_guid(p.GUID)), p.my_matrix));
      }
      for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(poly_check::Inside(placed[i], panel, 1e-9)) << "part " << i << " leaves its panel";
        g.to_outline = std::min(g.to_outline, Gap(placed[i], Ring0(panel)));
        if (panel.size() > 1) g.to_holes = std::min(g.to_holes, Gap(placed[i], Holes(panel)));
        for (size_t j = 0; j < placed.size(); ++j) {
          if (j == i) continue;
          if (placed[j].size() > 1 && InHoleOf(placed[i], placed[j])) {
            g.nested = std::min(g.nested, Gap(placed[i], placed[j]));
            ++g.nested_parts;
          } else if (j > i && !(placed[i].size() > 1 && InHoleOf(placed[j], placed[i]))) {
            g.between_parts = std::min(g.between_parts, Gap(placed[i], placed[j]));
          }
        }
      }
    }
    return g;
  }
};

TEST_F(CuttingGaps, PartsKeepTheEdgeMarginFromThePanelAndItsHoles) {
  // A panel with a defect in the middle, and parts that fill it well.
  Add(sheets, "P", {Rect(0, 0, 140, 90), Rect(57, 33, 79, 52)}, 9);
  Add(parts, "R", {Rect(0, 0, 30, 14)}, 20);
  Add(parts, "L", {{Pt(0, 0), Pt(24, 0), Pt(24, 6), Pt(6, 6), Pt(6, 18), Pt(0, 18)}}, 4);
  Add(parts, "T", {{Pt(0, 0), Pt(20, 0), Pt(0, 12)}}, 4);
  const int wanted = 28;
  struct Case {
    double blade, margin;
    double outline, holes;  // least distances the rules ask for
  };
  for (const Case& c : {Case{0, 5, 5, 5}, Case{1, 5, 5, 5}, Case{2, 3, 3, 4}, Case{2, 1, 1, 4}, Case{0.5, 0, 0, 1}}) {
    SCOPED_TRACE("blade " + FloatToStr(c.blade, '.') + ", margin " + FloatToStr(c.margin, '.'));
    options.blade_width = c.blade;
    options.edge_margin = c.margin;
    Run();
    ASSERT_EQ(Cut(), wanted);
    const Gaps g = Measure();
    const double eps = 1e-6;
    EXPECT_GE(g.between_parts, 2 * c.blade - eps);
    EXPECT_GE(g.to_holes, c.holes - eps);
    EXPECT_GE(g.to_outline, c.outline - eps);
    // Parts are laid against the panel's edges: the distances are kept, not more.
    EXPECT_LE(g.to_outline, c.outline + 1e-3);
    EXPECT_LE(g.to_holes, c.holes + 1e-3);
  }
}

TEST_F(CuttingGaps, AMarginLargerThanThePanelLeavesEveryPartOut) {
  Add(sheets, "P", {Rect(0, 0, 50, 30), Rect(20, 10, 30, 20)}, 1);
  Add(parts, "S", {Rect(0, 0, 4, 4)}, 2);
  options.edge_margin = 15;  // no point of the panel is 15 from its edge
  EXPECT_EQ(Run().rfind("Part 'S' (M) fits no raw panel of that material at edge margin 15: left out\r\n", 0), 0u);
  EXPECT_EQ(Cut(), 0);
}

TEST_F(CuttingGaps, ANestedPartKeepsTwiceTheBladeWidthFromItsHole) {
  // Outside the frame the panel has no room for a square: they can only be
  // cut from the frame's window. Widened by the blade width, four squares
  // fit the window shrunk by it (28 x 28), nine the window widened (32 x 32).
  Add(sheets, "P", {Rect(0, 0, 44, 44)}, 1);
  Add(parts, "FRAME", {Rect(0, 0, 40, 40), Rect(5, 5, 35, 35)}, 1);
  Add(parts, "SQ", {Rect(0, 0, 8, 8)}, 4);
  options.be_nest_in_closed = true;
  for (const double blade : {1.0, 0.5}) {
    SCOPED_TRACE("blade " + FloatToStr(blade, '.'));
    options.blade_width = blade;
    options.edge_margin = 1;
    Run();
    ASSERT_EQ(Cut(), 5);
    const Gaps g = Measure();
    EXPECT_EQ(g.nested_parts, 4);
    EXPECT_GE(g.nested, 2 * blade - 1e-6);
    EXPECT_LE(g.nested, 2 * blade + 1e-3);  // laid against the hole's edge
    EXPECT_GE(g.between_parts, 2 * blade - 1e-6);
    EXPECT_GE(g.to_outline, 1 - 1e-6);
  }
}

TEST_F(CuttingGaps, ALineOfNoLengthAtACornerLeavesThePartOnItsSheet) {
  // The triangle's outline closes with a line of no length, as a polyline
  // whose last vertex repeats its first is read. Widened by the blade width
  // with that line left in, the outline ran through the true corner, and a
  // triangle laid against the sheet's edge reached half the blade width beyond it.
  Add(sheets, "S", {Rect(0, 0, 120, 60)}, 1);
  Add(parts, "T", {{Pt(0, 0), Pt(30, 0), Pt(30, 60), Pt(0, 0)}}, 5);
  parts.profiles[0].bCanMirror = true;
  options.blade_width = 0.25;
  Run();
  ASSERT_EQ(Cut(), 5);
  const Gaps g = Measure();  // every part inside its panel
  EXPECT_GE(g.between_parts, 2 * options.blade_width - 1e-6);
}

}  // namespace
