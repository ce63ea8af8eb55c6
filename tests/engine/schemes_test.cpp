#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine_test_util.h"

namespace {

class Schemes : public EngineTest {
 protected:
  const TH_Profile panel = Panel("P", {Rect(0, 0, 100, 100)});
  const TH_Profile unit = Part("A", {Rect(0, 0, 1, 1)});

  // A layout on a panel with this GUID holding copies of `unit` (GUID guid)
  // at the given places.
  TH_Layout On(const std::string& panel_guid, const std::string& guid, const std::vector<TH_XPOINT>& at,
               double nest_power = 0) const {
    TH_Layout l = PanelLayout(panel);
    l.container_profile.GUID = panel_guid;
    for (const TH_XPOINT& p : at) {
      TH_Profile u = Moved(unit, p.X, p.Y);
      u.GUID = guid;
      l.AddProfile(u);
    }
    l.nest_power = nest_power;
    return l;
  }

  // The panel GUID and the profiles' first corners, to tell layouts apart.
  static std::string Tag(const TH_Layout& l) {
    std::string s = l.container_profile.GUID + ":";
    for (const TH_Profile& p : l.profiles.profiles) {
      const TH_XRect b = p.GetBlock();
      s += p.GUID + "@" + FloatToStr(b.Left, '.') + "," + FloatToStr(b.Top, '.') + ";";
    }
    return s;
  }
  static std::vector<std::string> Tags(const TH_Schemes& s) {
    std::vector<std::string> out;
    for (int i = 0; i < s.length(); ++i) out.push_back(s[i] ? Tag(*s[i]) : "(empty)");
    return out;
  }
};

TEST_F(Schemes, AddingCopyingAndRemoving) {
  TH_Schemes s;
  TH_Layout l = On("P", "A", {Pt(0, 0)});
  l.area = 8;
  s.AddScheme(l);
  s.AddScheme(l);
  EXPECT_EQ(s.length(), 1);
  EXPECT_EQ(s[0]->area, 0);  // a new layout made by Copy
  s.AddNewScheme(l);
  EXPECT_EQ(s.length(), 2);

  const TH_Layout m = On("P", "A", {Pt(5, 0)});
  s.Insert_Scheme_At(1, m);
  EXPECT_EQ(Tags(s), (std::vector<std::string>{Tag(l), Tag(m), Tag(l)}));
  s.Insert_Scheme_At(7, m);  // beyond the end: ignored
  s.Delete_scheme_at(-1);
  s.Delete_scheme_at(3);
  EXPECT_EQ(s.length(), 3);
  s.Delete_scheme_at(0);
  EXPECT_EQ(Tags(s), (std::vector<std::string>{Tag(m), Tag(l)}));

  s.AppendSchemes(s);  // duplicates included, the list doubled once
  EXPECT_EQ(s.length(), 4);
  s.Exchange(0, 1);
  EXPECT_EQ(Tag(*s[0]), Tag(l));

  s.Util = 0.75;
  TH_Schemes c;
  c.AddNewScheme(m);
  c.Copy(s);
  EXPECT_EQ(c.length(), 4);
  EXPECT_EQ(c.Util, 0.75);
  c[0]->profiles[0].Name = "changed";
  EXPECT_EQ(s[0]->profiles[0].Name, "A");

  s.Removeall();
  EXPECT_EQ(s.length(), 0);

  // A layout given up is moved in, reset as a copy would be.
  TH_Layout moved = On("P", "A", {Pt(9, 9)});
  moved.area = 3;
  moved.in_MaxEmptyArea = 2;
  moved.profiles[0].b_ignore = true;
  moved.container_profile.b_ignore = true;
  s.AddScheme(std::move(moved));
  ASSERT_EQ(s.length(), 1);
  EXPECT_EQ(s[0]->area, 0);
  EXPECT_EQ(s[0]->in_MaxEmptyArea, 0);
  EXPECT_FALSE(s[0]->profiles[0].b_ignore);
  EXPECT_FALSE(s[0]->container_profile.b_ignore);
  s.AddScheme(On("P", "A", {Pt(9, 9)}));  // the same again: not added
  EXPECT_EQ(s.length(), 1);
}

// Under TKeepCodeSums the list compares with the check code sums it kept;
// its own changes (removing, inserting, reordering, emptying) forget them,
// and once the keeper is gone a layout changed in place is compared as it is.
TEST_F(Schemes, KeptCodeSumsFollowTheListsOwnChanges) {
  const TH_Layout a = On("P", "A", {Pt(0, 0)}), b = On("P", "A", {Pt(5, 0)}), c = On("P", "A", {Pt(9, 9)});
  using Tags_ = std::vector<std::string>;
  TH_Schemes s;
  {
    const TH_Schemes::TKeepCodeSums keep(s);
    s.AddScheme(a);
    s.AddNewScheme(b);  // its sum is not known until a comparison needs it
    s.AddScheme(TH_Layout(a));
    s.AddScheme(TH_Layout(b));
    EXPECT_EQ(Tags(s), (Tags_{Tag(a), Tag(b)}));
    s.Delete_scheme_at(0);  // b moves up: the first slot's sum is now b's
    s.AddScheme(TH_Layout(b));
    s.AddScheme(TH_Layout(a));
    EXPECT_EQ(Tags(s), (Tags_{Tag(b), Tag(a)}));
    s.Exchange(0, 1);
    s.AddScheme(TH_Layout(a));
    s.AddScheme(c);
    EXPECT_EQ(Tags(s), (Tags_{Tag(a), Tag(b), Tag(c)}));
    s.Insert_Scheme_At(0, c);
    s.AddScheme(TH_Layout(b));
    s.Filter_better_schemes(9, false);  // keeps one of each, reordered
    const Tags_ filtered = Tags(s);
    s.AddScheme(TH_Layout(a));
    s.AddScheme(TH_Layout(b));
    s.AddScheme(TH_Layout(c));
    EXPECT_EQ(Tags(s), filtered);
    s.Removeall();
    s.AddScheme(TH_Layout(c));
    EXPECT_EQ(Tags(s), (Tags_{Tag(c)}));
  }
  TH_Profile moved = Moved(unit, 5, 0);
  moved.GUID = "A";
  s[0]->profiles[0] = moved;  // c changed in place into b
  s.AddScheme(TH_Layout(b));
  EXPECT_EQ(s.length(), 1);
}

TEST_F(Schemes, PickupMergesIdenticalLayouts) {
  TH_Schemes s;
  TH_Layout l = On("P", "A", {Pt(0, 0)});
  l.container_profile.Num = 4;
  for (int i = 0; i < 3; ++i) s.AddPickupSolution(l);
  ASSERT_EQ(s.length(), 1);
  EXPECT_EQ(s[0]->container_profile.Num, 6);
  s.AddPickupSolution(On("P", "A", {Pt(3, 0)}));
  EXPECT_EQ(s.length(), 2);
}

// A 5 x 5 square and a right triangle in the same box: their check code sums
// agree, yet they are different layouts wherever layouts are judged equal.
TEST_F(Schemes, SquareAndTriangleOfEqualCheckCodesStayApart) {
  TH_Layout square = PanelLayout(Panel("P", {Rect(0, 0, 5, 5)}));
  square.AddProfile(Part("SQ", {Rect(0, 0, 5, 5)}));
  TH_Layout triangle = PanelLayout(Panel("P", {Rect(0, 0, 5, 5)}));
  triangle.AddProfile(Part("TRI", {{Pt(5, 0), Pt(5, 5), Pt(0, 5)}}));
  ASSERT_NEAR(square.CheckCodeSum(), triangle.CheckCodeSum(), 1e-9);

  TH_Schemes added;
  added.AddScheme(square);
  added.AddScheme(triangle);
  EXPECT_EQ(added.length(), 2);

  TH_Schemes picked;
  square.container_profile.Num = 1;
  triangle.container_profile.Num = 1;
  picked.AddPickupSolution(square);
  picked.AddPickupSolution(triangle);
  ASSERT_EQ(picked.length(), 2);
  EXPECT_EQ(picked[0]->container_profile.Num, 1);
  EXPECT_EQ(picked[1]->numbers.Quantity("TRI"), 1);

  TH_Schemes filtered;
  filtered.AddNewScheme(square);
  filtered.AddNewScheme(triangle);
  filtered.Filter_better_schemes(1, true);
  EXPECT_EQ(filtered.length(), 2);
}

TEST_F(Schemes, UtilAndUsedNumbers) {
  TH_Schemes s;
  TH_numbers parts, panels;
  parts.assing_Item("keep", 1);
  s.Get_used_profiles_and_panels_number(parts, panels);  // empty list: untouched
  EXPECT_EQ(parts.Quantity("keep"), 1);

  TH_Layout l = On("P", "A", {Pt(0, 0), Pt(2, 0)});
  l.container_profile.Num = 3;
  s.AddNewScheme(l);
  s.Get_used_profiles_and_panels_number(parts, panels);
  EXPECT_EQ(parts.Quantity("keep"), 0);
  EXPECT_EQ(parts.Quantity("A"), 6);
  EXPECT_EQ(panels.Quantity("P"), 3);

  s.AddNewScheme(On("Q", "A", {Pt(0, 0)}));
  s.GetUtil();  // every layout once, whatever its Num
  EXPECT_DOUBLE_EQ(s.Util, 3.0 / 20000.0);

  // Two layouts standing for 1.5 billion panels each are counted at once,
  // and the counts stop at the largest integer.
  s[1]->container_profile.Num = 1500000000;
  s.AddNewScheme(*s[1]);
  s.Get_used_profiles_and_panels_number(parts, panels);
  EXPECT_EQ(parts.Quantity("A"), INT_MAX);
  EXPECT_EQ(panels.Quantity("Q"), INT_MAX);
  EXPECT_EQ(panels.Quantity("P"), 3);
}

TEST_F(Schemes, ClearEmptyLayouts) {
  TH_Schemes s;
  const TH_Layout empty = On("P", "A", {});
  const TH_Layout l = On("P", "A", {Pt(0, 0)});
  s.AddNewScheme(empty);
  s.AddNewScheme(empty);
  s.AddNewScheme(l);
  s.AddNewScheme(empty);
  s.set_length(5);  // an empty slot
  s.clear_empty_Layouts();
  EXPECT_EQ(Tags(s), (std::vector<std::string>{Tag(l)}));
}

TEST_F(Schemes, FilterRanksSameProfilesByDensityWithinOnePercentByNestPower) {
  // Y: two unit squares 1 apart, box 3 x 1. X: the second square moved so the
  // box grows by 0.5 % or by 2 %.
  struct Case {
    const char* name;
    double x_box;       // X's box width
    bool clean;
    std::vector<std::string> expected;  // panel:profile tags by name
  };
  const std::vector<Case> cases = {
      {"0.5 % larger, larger nest_power first", 3 * 1.005, false, {"X", "Y"}},
      {"2 % larger: the denser first", 3 * 1.02, false, {"Y", "X"}},
      {"2 % larger, cleaned: only the denser", 3 * 1.02, true, {"Y"}},
      {"0.5 % larger, cleaned: only the better", 3 * 1.005, true, {"X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TH_Layout X = On("P", "A", {Pt(0, 0), Pt(c.x_box - 1, 0)}, 10);
    const TH_Layout Y = On("P", "A", {Pt(0, 0), Pt(2, 0)}, 5);
    TH_Schemes s;
    s.AddNewScheme(X);
    s.AddNewScheme(Y);
    s.Filter_better_schemes(3, c.clean);
    std::vector<std::string> got;
    for (int i = 0; i < s.length(); ++i) got.push_back(Tag(*s[i]) == Tag(X) ? "X" : Tag(*s[i]) == Tag(Y) ? "Y" : "?");
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(Schemes, FilterDropsDominatedSetsEitherWay) {
  const TH_Layout a2 = On("P", "A", {Pt(0, 0), Pt(2, 0)});
  const TH_Layout a3 = On("P", "A", {Pt(0, 0), Pt(2, 0), Pt(4, 0)});
  for (bool a2_first : {true, false}) {
    TH_Schemes s;
    s.AddNewScheme(a2_first ? a2 : a3);
    s.AddNewScheme(a2_first ? a3 : a2);
    s.Filter_better_schemes(1, false);
    EXPECT_EQ(Tags(s), (std::vector<std::string>{Tag(a3)})) << a2_first;
  }
}

TEST_F(Schemes, FilterKeepsIncomparableSetsAndTheirZeroEntries) {
  const TH_Layout a = On("P", "A", {Pt(0, 0)});
  const TH_Layout b = On("P", "B", {Pt(5, 0)});
  TH_Schemes s;
  s.AddNewScheme(a);
  s.AddNewScheme(b);
  s.Filter_better_schemes(1, false);
  ASSERT_EQ(Tags(s), (std::vector<std::string>{Tag(a), Tag(b)}));
  // The comparisons looked up each other's GUIDs, which stay as zero entries.
  ASSERT_EQ(s[0]->numbers.guids_qty.size(), 2u);
  EXPECT_EQ(s[0]->numbers.Quantity("B"), 0);
  ASSERT_EQ(s[1]->numbers.guids_qty.size(), 2u);
  EXPECT_EQ(s[1]->numbers.Quantity("A"), 0);
}

TEST_F(Schemes, FilterLimitPerKindAndCutOff) {
  // Twelve layouts, one panel, each a different single profile: none holds another's.
  std::vector<TH_Layout> ls;
  TH_Schemes s;
  for (int i = 0; i < 12; ++i) {
    ls.push_back(On("P", "G" + std::to_string(i + 10), {Pt(i * 2, 0)}));
    s.AddNewScheme(ls.back());
  }
  s.Filter_better_schemes(2, false);
  std::vector<std::string> expected;
  for (int i = 0; i < 9; ++i) expected.push_back(Tag(ls[static_cast<size_t>(i)]));
  expected.push_back(Tag(ls[11]));
  EXPECT_EQ(Tags(s), expected);
  EXPECT_EQ(s.Util, 0);

  // Cleaned lists are not cut off.
  TH_Schemes c;
  for (const TH_Layout& l : ls) c.AddNewScheme(l);
  c.Filter_better_schemes(2, true);
  EXPECT_EQ(c.length(), 12);
}

TEST_F(Schemes, FilterCountsPerPanelAndSetButNotTheFirst) {
  // Three layouts of one profile set on one panel, limit 1: the first goes in
  // uncounted, the next one counts, the third is over the limit.
  const TH_Layout a = On("P", "A", {Pt(0, 0), Pt(1, 0)});
  const TH_Layout b = On("P", "A", {Pt(0, 0), Pt(2, 0)});
  const TH_Layout c = On("P", "A", {Pt(0, 0), Pt(3, 0)});
  TH_Schemes s;
  s.AddNewScheme(c);
  s.AddNewScheme(b);
  s.AddNewScheme(a);
  s.Filter_better_schemes(1, false);
  EXPECT_EQ(Tags(s), (std::vector<std::string>{Tag(a), Tag(b)}));  // densest first
}

TEST_F(Schemes, FilterGroupsByPanelGuid) {
  TH_Schemes s;
  const TH_Layout lc = On("C", "A", {Pt(0, 0)});
  const TH_Layout la = On("A", "A", {Pt(0, 0)});
  const TH_Layout lb = On("B", "A", {Pt(0, 0)});
  const TH_Layout lb2 = On("B", "Z", {Pt(7, 0)});
  s.AddNewScheme(lc);
  s.AddNewScheme(lb2);
  s.AddNewScheme(la);
  s.AddNewScheme(lb);
  s.Filter_better_schemes(5, false);
  std::vector<std::string> panels;
  for (int i = 0; i < s.length(); ++i) panels.push_back(s[i]->container_profile.GUID);
  EXPECT_EQ(panels, (std::vector<std::string>{"A", "B", "B", "C"}));

  // Cleaned: one layout per set of profiles and panel.
  TH_Schemes t;
  t.AddNewScheme(On("P", "A", {Pt(0, 0), Pt(5, 0)}));
  t.AddNewScheme(On("P", "A", {Pt(0, 0), Pt(1, 0)}));
  t.AddNewScheme(On("P", "B", {Pt(0, 0)}));
  t.AddNewScheme(On("Q", "A", {Pt(0, 0), Pt(3, 0)}));
  t.Filter_better_schemes(1, true);
  EXPECT_EQ(Tags(t), (std::vector<std::string>{Tag(On("P", "A", {Pt(0, 0), Pt(1, 0)})), Tag(On("P", "B", {Pt(0, 0)})),
                                               Tag(On("Q", "A", {Pt(0, 0), Pt(3, 0)}))}));

  TH_Schemes none;
  none.Filter_better_schemes(1, false);
  EXPECT_EQ(none.length(), 0);
}

}  // namespace
