/*
 * Slides one layout along an edge of another and checks the layouts that come out, on small
 * squares whose places can be worked out by hand. Nest2Lines_Slide takes a stationary layout, a
 * moving one, a flag that is true here when the stationary one has a panel, and one edge from
 * each. It adds its results to the list given last without clearing it. In a result the stationary
 * profiles come first and the moving ones after them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/project.h"
#include "engine_test_util.h"

namespace {

// GoogleTest builds a fresh fixture for every test, so options set on project and layouts left in
// dest do not reach the next test.
class Slide : public EngineTest {
 protected:
  TH_Project project;
  TH_Schemes dest;
};

TEST_F(Slide, SorterOrdersLongestFirstWithTheExchangeTies) {
  TH_1Poly c;
  for (double len : {3.0, 5.0, 5.0, 1.0}) {
    TH_ATOM a;
    a.line_type = SHAPE_LINE;
    a.distance = len;
    c.AddLine(a);
  }
  TH_Sort_Profile_Lines s;
  s.sort(c);
  ASSERT_EQ(s.Len_Line_Dis_array, 4);
  std::vector<int> order;
  for (const TH_Index_Dis& e : s.Line_Dis_array) order.push_back(e.index);
  // The two lines of length 5 tie and keep their drawing order, index 1 before 2; then come length
  // 3 at index 0 and length 1 at index 3.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 3}));
  EXPECT_EQ(s.Line_Dis_array[0].distance, 5.0);

  s.sort(TH_1Poly());
  EXPECT_EQ(s.Len_Line_Dis_array, 0);
  EXPECT_TRUE(s.Line_Dis_array.empty());
}

TEST_F(Slide, PreparedSquareRunsWithItsMaterialOnTheRight) {
  const TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  ASSERT_EQ(sq.lines_set.length(), 1);
  // Material on the right of travel: the bottom edge runs right to left.
  EXPECT_GE(EdgeIndex(sq, 0, Pt(1, 0), Pt(0, 0)), 0);
  EXPECT_DOUBLE_EQ(EdgeOf(sq, 0, Pt(1, 0), Pt(0, 0)).distance, 1.0);
  const TH_Profile panel = Panel("P", {Rect(0, 0, 10, 10)});
  // A panel's outline runs the other way, with its material on the left of travel, so a part's
  // bottom edge meets it in the opposite direction.
  EXPECT_GE(EdgeIndex(panel, 0, Pt(0, 0), Pt(10, 0)), 0);
}

// The left and bottom of the outline box of profile k of a layout.
TH_XPOINT Corner(const TH_Layout& l, int k) {
  const TH_XRect b = l.profiles[k].GetBlock();
  return Pt(b.Left, b.Top);
}

TEST_F(Slide, TwoUnitSquaresWithoutPanelGiveOneFlushLayout) {
  const TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  const TH_Layout fixed = SeedLayout({sq});
  const TH_Layout moving = SeedLayout({sq});
  // The right side of the fixed square (running down) against the left side
  // of the moving one (running up).
  project.Nest2Lines_Slide(fixed, moving, false, EdgeOf(sq, 0, Pt(1, 1), Pt(1, 0)), EdgeOf(sq, 0, Pt(0, 0), Pt(0, 1)),
                           dest);
  // Both sides are 1 long, so flush at one end is flush at the other, hence a single layout.
  ASSERT_EQ(dest.length(), 1);
  const TH_Layout& r = *dest[0];
  ASSERT_EQ(r.profiles.length(), 2);
  EXPECT_TRUE(Near(Corner(r, 0), Pt(0, 0)));
  EXPECT_TRUE(Near(Corner(r, 1), Pt(1, 0)));
  EXPECT_EQ(r.numbers.Quantity("S"), 2);
  EXPECT_DOUBLE_EQ(r.nest_power, 1 * 1 * (1.0 + 1.0));
}

// One slide of the unit square along the panel's bottom edge; lefts follows the order in which
// results are added.
struct PanelEdgeCase {
  const char* name;
  std::vector<Ring> obstacles;
  std::vector<double> lefts;  // left end of the placed square in each result
};

TEST_F(Slide, SquareAlongPanelEdge) {
  // The results are the outermost free places, not every place beside an obstacle: with 5 to 6
  // blocked, 4 and 6 are free too, but only 0 and 9 come out. With 8.5 to 9.5 blocked, the 0.5
  // beyond is too short, so the last place is 8.5 - 1 = 7.5. In the last case the gap from 4 to 5
  // fits exactly and its two ends are one place.
  const std::vector<PanelEdgeCase> cases = {
      {"free edge", {}, {0, 9}},
      {"obstacle halfway, room beyond", {Rect(5, 0, 6, 1)}, {0, 9}},
      {"obstacle near the end, no room beyond", {Rect(8.5, 0, 9.5, 1)}, {0, 7.5}},
      {"obstacle at the start", {Rect(0, 0, 2, 3)}, {2, 9}},
      {"only one place left", {Rect(0, 0, 4, 1), Rect(5, 0, 10, 1)}, {4}},
  };
  const TH_Profile panel = Panel("P", {Rect(0, 0, 10, 10)});
  const TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  const TH_ATOM& e1 = EdgeOf(panel, 0, Pt(0, 0), Pt(10, 0));
  const TH_ATOM& e2 = EdgeOf(sq, 0, Pt(1, 0), Pt(0, 0));
  for (const PanelEdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TH_Layout fixed = PanelLayout(panel);
    for (size_t i = 0; i < c.obstacles.size(); ++i) fixed.AddProfile(Part("O" + std::to_string(i), {c.obstacles[i]}));
    const TH_Layout before(fixed);
    // The list is shared by all cases, and the count below must cover this slide alone.
    dest.Removeall();
    project.Nest2Lines_Slide(fixed, SeedLayout({sq}), true, e1, e2, dest);
    ASSERT_EQ(dest.length(), static_cast<int>(c.lefts.size()));
    for (size_t k = 0; k < c.lefts.size(); ++k) {
      const TH_Layout& r = *dest[static_cast<int>(k)];
      ASSERT_EQ(r.profiles.length(), static_cast<int>(c.obstacles.size()) + 1);
      EXPECT_TRUE(Near(Corner(r, r.profiles.length() - 1), Pt(c.lefts[k], 0))) << "result " << k;
      // The stationary layout's profiles stand where they stood.
      for (int i = 0; i < before.profiles.length(); ++i) {
        EXPECT_TRUE(Near(Corner(r, i), Corner(before, i)));
      }
      EXPECT_EQ(r.container_profile.GUID, "P");
      EXPECT_TRUE(Near(r.container_profile.lines_set[0][0].pt1, panel.lines_set[0][0].pt1));
    }
    // The input is untouched, bit for bit.
    ASSERT_EQ(fixed.profiles.length(), before.profiles.length());
    for (int i = 0; i < fixed.profiles.length(); ++i) {
      EXPECT_EQ(fixed.profiles[i].GetJiaoYanCode(), before.profiles[i].GetJiaoYanCode());
    }
    EXPECT_EQ(fixed.container_profile.GetJiaoYanCode(), before.container_profile.GetJiaoYanCode());
  }
}

TEST_F(Slide, ResultsKeepPanelSeedAndUtilAndCountTheNewProfiles) {
  const TH_Profile panel = Panel("P", {Rect(0, 0, 10, 10)});
  const TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  TH_Layout fixed = PanelLayout(panel);
  fixed.AddProfile(Moved(sq, 5, 5));
  fixed.seed_ID = 4;
  fixed.Util = 0.25;
  fixed.nest_power = 3;
  TH_Layout moving = SeedLayout({sq, Moved(sq, 1, 0)});  // a pair of two squares
  moving.nest_power = 2;
  const TH_Profile pair_edge_owner = moving.profiles[0];
  // The sliding edge belongs to the pair's first square, but both squares must move with it.
  project.Nest2Lines_Slide(fixed, moving, true, EdgeOf(panel, 0, Pt(0, 0), Pt(10, 0)),
                           EdgeOf(pair_edge_owner, 0, Pt(1, 0), Pt(0, 0)), dest);
  ASSERT_EQ(dest.length(), 2);
  for (int k = 0; k < 2; ++k) {
    const TH_Layout& r = *dest[k];
    EXPECT_EQ(r.seed_ID, 4);
    EXPECT_EQ(r.Util, 0.25);
    EXPECT_EQ(r.numbers.Quantity("S"), 3);
    EXPECT_EQ(r.profiles.length(), 3);
    // s^2 (l1 + l2) + the two layouts' own values.
    EXPECT_DOUBLE_EQ(r.nest_power, 2 * 2 * (10.0 + 1.0) + 3 + 2);
  }
  EXPECT_TRUE(Near(Corner(*dest[0], 1), Pt(0, 0)));
  // Index 0 is the square already at (5, 5), so index 1 is the pair's first; with its left at 8,
  // the second ends at 10.
  EXPECT_TRUE(Near(Corner(*dest[1], 1), Pt(8, 0)));  // the pair is 2 long
}

TEST_F(Slide, NothingWhenNoPlaceOrNoFit) {
  const TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  // Fit check: the panel is lower than the square is deep.
  {
    const TH_Profile low = Panel("P", {Rect(0, 0, 10, 0.8)});
    project.Nest2Lines_Slide(PanelLayout(low), SeedLayout({sq}), true, EdgeOf(low, 0, Pt(0, 0), Pt(10, 0)),
                             EdgeOf(sq, 0, Pt(1, 0), Pt(0, 0)), dest);
    EXPECT_EQ(dest.length(), 0);
  }
  // No free offset: a second square covers the whole side being slid along.
  {
    // The blocker reaches 0.5 past the side at both ends. Even pushed to y -1 or y 1, the moving
    // square would still overlap it.
    const TH_Layout fixed = SeedLayout({sq, Part("T", {Rect(1, -0.5, 2, 1.5)})});
    project.Nest2Lines_Slide(fixed, SeedLayout({sq}), false, EdgeOf(sq, 0, Pt(1, 1), Pt(1, 0)),
                             EdgeOf(sq, 0, Pt(0, 0), Pt(0, 1)), dest);
    EXPECT_EQ(dest.length(), 0);
  }
  // Exactly one: the square fills the panel.
  {
    const TH_Profile unit = Panel("U", {Rect(0, 0, 1, 1)});
    project.Nest2Lines_Slide(PanelLayout(unit), SeedLayout({sq}), true, EdgeOf(unit, 0, Pt(0, 0), Pt(1, 0)),
                             EdgeOf(sq, 0, Pt(1, 0), Pt(0, 0)), dest);
    // The first and last place are both at 1 - 1 = 0, and the shared place is listed once.
    ASSERT_EQ(dest.length(), 1);
    EXPECT_TRUE(Near(Corner(*dest[0], 0), Pt(0, 0)));
  }
  // A half tangent piece is never a seed's sliding edge.
  {
    dest.Removeall();
    // A copy, because its type is changed. The same two edges gave one layout in the two squares
    // test, so the type alone makes the difference.
    TH_ATOM half = EdgeOf(sq, 0, Pt(1, 1), Pt(1, 0));
    half.line_type = SHAPE_TANGENT_HALF;
    project.Nest2Lines_Slide(SeedLayout({sq}), SeedLayout({sq}), false, half, EdgeOf(sq, 0, Pt(0, 0), Pt(0, 1)), dest);
    EXPECT_EQ(dest.length(), 0);
  }
}

TEST_F(Slide, ResultsAlreadyListedAreNotAddedAgain) {
  const TH_Profile panel = Panel("P", {Rect(0, 0, 10, 10)});
  const TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  const TH_ATOM& e1 = EdgeOf(panel, 0, Pt(0, 0), Pt(10, 0));
  const TH_ATOM& e2 = EdgeOf(sq, 0, Pt(1, 0), Pt(0, 0));
  project.Nest2Lines_Slide(PanelLayout(panel), SeedLayout({sq}), true, e1, e2, dest);
  // The list is not cleared in between: the second slide finds the same two places, and the count
  // stays 2 instead of 4.
  project.Nest2Lines_Slide(PanelLayout(panel), SeedLayout({sq}), true, e1, e2, dest);
  EXPECT_EQ(dest.length(), 2);
}

TEST_F(Slide, HolesOfPlacedProfilesTakePartOnlyWhenAllowed) {
  const TH_Profile panel = Panel("P", {Rect(0, 0, 20, 20)});
  // A frame: outline 0..10, hole 2..8.
  const TH_Profile frame = Part("F", {Rect(0, 0, 10, 10), Rect(2, 2, 8, 8)});
  ASSERT_EQ(frame.lines_set.length(), 2);
  const TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  TH_Layout fixed = PanelLayout(panel);
  fixed.AddProfile(frame);
  // The hole's bottom side, material (the frame) below it, runs left to right.
  const TH_ATOM& hole_bottom = EdgeOf(frame, 1, Pt(2, 2), Pt(8, 2));
  const TH_ATOM& sq_bottom = EdgeOf(sq, 0, Pt(1, 0), Pt(0, 0));
  for (bool nest : {true, false}) {
    SCOPED_TRACE(nest);
    // The slide reads this option from the project; layout and edges are the same in both rounds.
    project.option.be_nest_in_closed = nest;
    dest.Removeall();
    project.Nest2Lines_Slide(fixed, SeedLayout({sq}), true, hole_bottom, sq_bottom, dest);
    if (!nest) {
      EXPECT_EQ(dest.length(), 0);  // the hole is material of the frame
      continue;
    }
    ASSERT_EQ(dest.length(), 2);
    EXPECT_TRUE(Near(Corner(*dest[0], 1), Pt(2, 2)));
    // The hole is 6 wide, so the square's left side can go from 2 to 8 - 1 = 7.
    EXPECT_TRUE(Near(Corner(*dest[1], 1), Pt(7, 2)));
  }
}

}  // namespace
