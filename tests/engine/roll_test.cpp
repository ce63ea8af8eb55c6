// Rolls: which raw panels are rolls, and a run in rolling mode that uses as
// little of a roll's length as the parts allow.
#include "engine/rolls.h"

#include <optional>
#include <string>
#include <vector>

#include "engine_test_util.h"

namespace {

class Rolls : public EngineTest {
 protected:
  TH_Project project;
  TH_Profiles sheets;
  TH_Profiles parts;
  TH_Options options;

  void SetUp() override {
    EngineTest::SetUp();
    options.order_optimize = true;
    options.rolling_sheet = true;
  }
  void AddSheet(const std::vector<Ring>& rings, int num = 1) {
    TH_Profile p = RawProfile("R", rings);
    p.Num = num;
    sheets.Add(p);
  }
  void AddPart(const std::string& guid, const Ring& r, int num) {
    TH_Profile p = RawProfile(guid, {r});
    p.Num = num;
    p.bCanMirror = false;
    parts.Add(p);
  }
  std::string Run() { return RunText(project, -1, false, sheets, parts, options); }
  int Placed() const {
    int n = 0;
    for (const auto& l : project.BestResult.schemes) n += l->profiles.length() * l->container_profile.Num;
    return n;
  }
};

TEST_F(Rolls, ARectangleIsARollAlongItsLongerSide) {
  struct Case {
    const char* what;
    std::vector<Ring> rings;
    bool roll;
    bool along_x;
    double start, length, cross, width;
  };
  const Ring ell{Pt(0, 0), Pt(100, 0), Pt(100, 10), Pt(50, 10), Pt(50, 30), Pt(0, 30)};
  const std::vector<Case> cases = {
      {"wide", {Rect(5, 2, 105, 32)}, true, true, 5, 100, 2, 30},
      {"tall", {Rect(0, 10, 30, 110)}, true, false, 10, 100, 0, 30},
      {"square", {Rect(0, 0, 20, 20)}, true, true, 0, 20, 0, 20},
      {"L-shaped", {ell}, false, false, 0, 0, 0, 0},
      {"with a hole", {Rect(0, 0, 100, 30), Rect(10, 10, 20, 20)}, false, false, 0, 0, 0, 0},
      {"two rectangles side by side", {Rect(0, 0, 50, 30), Rect(50, 0, 100, 30)}, false, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<TRoll> roll = RollOfPanel(RawProfile("R", c.rings), 0.001);
    ASSERT_EQ(roll.has_value(), c.roll);
    if (!roll) continue;
    EXPECT_EQ(roll->along_x, c.along_x);
    EXPECT_NEAR(roll->start, c.start, 1e-9);
    EXPECT_NEAR(roll->length, c.length, 1e-9);
    EXPECT_NEAR(roll->cross, c.cross, 1e-9);
    EXPECT_NEAR(roll->width, c.width, 1e-9);
  }
}

// Eight 5 x 5 squares tile a 10 wide roll exactly over 20 of its 100; with a
// blade width of 0.5 they keep 1 apart, and the cut lies half a unit behind
// the last column.
TEST_F(Rolls, TheUsedLengthIsTheShortestThatHoldsTheParts) {
  struct Case {
    double blade, edge_margin, roll_width, used;
    bool along_x;
  };
  const std::vector<Case> cases = {
      {0, 0, 10, 20, true},
      {0.5, 0, 11, 23.5, true},
      {0, 0, 10, 20, false},  // the roll drawn upright
      {0, 1, 12, 22, true},   // the margin on every side, also at the cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("blade " + std::to_string(c.blade) + " margin " + std::to_string(c.edge_margin) +
                 (c.along_x ? " across" : " upright"));
    sheets.RemoveAll();
    parts.RemoveAll();
    project.BestResult.Removeall();
    options.blade_width = c.blade;
    options.edge_margin = c.edge_margin;
    AddSheet({c.along_x ? Rect(0, 0, 100, c.roll_width) : Rect(0, 0, c.roll_width, 100)});
    AddPart("A", Rect(0, 0, 5, 5), 8);
    Run();
    ASSERT_EQ(project.BestResult.length(), 1);
    EXPECT_EQ(Placed(), 8);
    const TH_Layout& layout = *project.BestResult[0];
    const std::optional<TRoll> roll = RollOfPanel(sheets[0], 0.001);
    ASSERT_TRUE(roll);
    EXPECT_NEAR(RollUsedLength(layout, *roll, project.raw_parts, options), c.used, 1e-6);
    // Filled from the start end: no part lies beyond the cut.
    for (const TH_Profile& placed : layout.profiles.profiles) {
      const TH_XRect box = placed.GetBlock();
      EXPECT_LE(c.along_x ? box.Right : box.Bottom, c.used + c.blade - c.edge_margin + 1e-6);
    }
  }
}

// With a search time the strip fill packs the roll again: shorter than the
// method's plan, every part at a turn its rule allows and apart from the
// others on the true outlines.
TEST_F(Rolls, TheSearchPacksShorterUnderEveryRule) {
  // Per rule the length the strip fill stays below: the method alone uses
  // 25, 18 and 16, its own sweeps of a second 24.5, 17 and 15.
  const std::vector<std::pair<TRotationRule, double>> cases = {
      {TRotationRule::none, 24.2}, {TRotationRule::half, 16.6}, {TRotationRule::quarter, 14.8}};
  options.threads = 1;  // the least work the strip fill is given
  // Bounded by work units, the strip fill ends on its work alone, not on
  // the clock: the same plan however busy the machine is.
  options.search_units = 2;
  for (const auto& [rule, bound] : cases) {
    SCOPED_TRACE(RotationRuleText(rule));
    options.rotation = rule;
    auto used = [&](double seconds) {
      sheets.RemoveAll();
      parts.RemoveAll();
      project.BestResult.Removeall();
      options.search_seconds = seconds;
      AddSheet({Rect(0, 0, 200, 10)});
      AddPart("T", {Pt(0, 0), Pt(6, 0), Pt(0, 3)}, 9);
      AddPart("L", {Pt(0, 0), Pt(4, 0), Pt(4, 1), Pt(1, 1), Pt(1, 4), Pt(0, 4)}, 5);
      Run();
      EXPECT_EQ(project.BestResult.length(), 1);
      if (project.BestResult.length() != 1) return 0.0;
      EXPECT_EQ(Placed(), 14);
      TH_Layout& layout = *project.BestResult[0];
      for (int i = 0; i < layout.profiles.length(); ++i) {
        const TH_Profile& q = layout.profiles[i];
        EXPECT_TRUE(IsTurnAllowed(rule, TurnOfMatrix(q.my_matrix), 1e-6)) << TurnOfMatrix(q.my_matrix);
        EXPECT_FALSE(layout.is_overlap(i, 0.001)) << i;
      }
      const std::optional<TRoll> roll = RollOfPanel(sheets[0], 0.001);
      return roll ? RollUsedLength(layout, *roll, project.raw_parts, options) : 0.0;
    };
    const double method = used(0);
    const double searched = used(1);
    EXPECT_GT(searched, 0);
    EXPECT_LT(searched, bound) << "the method alone: " << method;
  }
}

// A panel that is no rectangle is nested as a sheet: the same plan with and
// without rolling mode; so is every panel while rolling mode is off.
TEST_F(Rolls, AnIrregularPanelIsNestedAsASheet) {
  AddSheet({Ring{Pt(0, 0), Pt(60, 0), Pt(60, 10), Pt(20, 10), Pt(20, 40), Pt(0, 40)}});
  AddPart("A", Rect(0, 0, 5, 5), 12);
  AddPart("B", Rect(0, 0, 8, 3), 6);
  Run();
  const TH_Schemes rolling = project.BestResult;
  project.BestResult.Removeall();
  options.rolling_sheet = false;
  Run();
  ASSERT_EQ(project.BestResult.length(), rolling.length());
  for (int i = 0; i < rolling.length(); ++i) {
    EXPECT_EQ(project.BestResult[i]->container_profile.Num, rolling[i]->container_profile.Num);
    EXPECT_TRUE(project.BestResult[i]->compare(*rolling[i]));
  }
}

}  // namespace
