#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_test_util.h"

namespace {

class Manual : public EngineTest {
 protected:
  TH_Project project;
};

TH_Profile Turned(TH_Profile p, double degrees, TH_XPOINT about) {
  TH_XFORM m;
  MatrixInit(m);
  MatrixRotateAt(m, degrees * PI / 180, about.X, about.Y);
  p.ConvMatrix(m);
  return p;
}

void ExpectBox(const TH_Profile& p, double left, double top, double right, double bottom) {
  const TH_XRect b = p.GetBlock();
  EXPECT_NEAR(b.Left, left, 1e-9);
  EXPECT_NEAR(b.Top, top, 1e-9);
  EXPECT_NEAR(b.Right, right, 1e-9);
  EXPECT_NEAR(b.Bottom, bottom, 1e-9);
}

TEST_F(Manual, DroppedNearAPanelEdgeIsPushedFlatAgainstIt) {
  const TH_Profile panel = Panel("P", {Rect(0, 0, 10, 10)});
  const TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  // Half a unit above the bottom edge: pushed down onto it, at the end of
  // the edge nearer to the drop.
  struct Case {
    double x;
    double left;
  };
  for (const Case& c : {Case{3, 0}, Case{7, 9}}) {
    SCOPED_TRACE(c.x);
    TH_Layout l = PanelLayout(panel);
    l.AddProfile(Moved(sq, 4, 6));  // elsewhere, out of the way
    ASSERT_TRUE(project.manual_nest_layouts(l, Moved(sq, c.x, 0.5), true, project.option));
    ASSERT_EQ(l.profiles.length(), 2);
    ExpectBox(l.profiles[1], c.left, 0, c.left + 1, 1);
    ExpectBox(l.profiles[0], 4, 6, 5, 7);  // the layout's own profiles stay
    EXPECT_EQ(l.numbers.Quantity("S"), 2);
    EXPECT_EQ(l.container_profile.GUID, "P");
    EXPECT_GT(l.nest_power, 0);
  }
}

TEST_F(Manual, NoEdgePairMeansFalseAndNoChange) {
  const TH_Profile panel = Panel("P", {Rect(0, 0, 100, 100)});
  const TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  struct Case {
    const char* name;
    TH_Profile dropped;
  };
  const std::vector<Case> cases = {
      // Turned 15 degrees: no edge runs within 10 degrees of an edge nearby.
      {"turned", Turned(Moved(sq, 5, 0.3), 15, Pt(5.5, 0.8))},
      // Far from everything: every gap is larger than the shorter edge.
      {"far", Moved(sq, 50, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TH_Layout l = PanelLayout(panel);
    EXPECT_FALSE(project.manual_nest_layouts(l, c.dropped, true, project.option));
    EXPECT_EQ(l.profiles.length(), 0);
    EXPECT_TRUE(l.numbers.guids_qty.empty());
  }
}

TEST_F(Manual, WithoutAnchoringTheProfileStaysWhereItWasDropped) {
  TH_Layout l = PanelLayout(Panel("P", {Rect(0, 0, 10, 10)}));
  const TH_Profile sq = Part("S", {Rect(0, 0, 2, 2)});
  l.AddProfile(Moved(sq, 3, 3));
  EXPECT_TRUE(project.manual_nest_layouts(l, Moved(sq, 4, 4), false, project.option));
  ASSERT_EQ(l.profiles.length(), 2);
  ExpectBox(l.profiles[1], 4, 4, 6, 6);
  EXPECT_EQ(l.numbers.Quantity("S"), 2);
  EXPECT_TRUE(l.is_overlap(1, ctx.tol));  // no overlap test is made here
}

TEST_F(Manual, NextPairWhenTheNearestGivesNoPlace) {
  // A small block T stands on the panel bottom, a ceiling U hangs 1.3 above
  // it. The square is dropped 0.1 above T: there it cannot sit (0.8 of
  // room below U), so the next pair in gap order, its top against U's
  // underside (0.3 away), docks it; the end of U nearer to the drop wins.
  TH_Layout l = PanelLayout(Panel("P", {Rect(0, 0, 10, 10)}));
  l.AddProfile(Part("T", {Rect(5, 0, 5.5, 0.5)}));
  l.AddProfile(Part("U", {Rect(0, 1.3, 10, 10)}));
  const TH_Profile sq = Moved(Part("S", {Rect(0, 0, 1, 1)}), 4.9, 0.6);
  ASSERT_TRUE(project.manual_nest_layouts(l, sq, true, project.option));
  ASSERT_EQ(l.profiles.length(), 3);
  ExpectBox(l.profiles[2], 9, 0.3, 10, 1.3);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(poly_check::Overlap(ShapeOf(l.profiles[2]), ShapeOf(l.profiles[i]), 1e-6));
  }
}

}  // namespace
