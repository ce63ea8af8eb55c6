#include <gtest/gtest.h>

#include <string>

#include "engine_test_util.h"

namespace {

class Project : public EngineTest {};

TEST_F(Project, GetNumbersCountsOneMaterial) {
  TH_Profiles list;
  auto add = [&list](const std::string& guid, const std::string& material, int num) {
    TH_Profile p = RawProfile(guid, {Rect(0, 0, 1, 1)}, material);
    p.Num = num;
    list.Add(p);
  };
  add("A", " Oak ", 3);
  add("B", "Pine", 4);
  add("C", "Oak", 5);
  add("A", "Oak", 7);  // the same drawing listed twice: both rows count
  add("C", "Pine", 2);  // the same GUID in another material adds nothing
  TH_numbers n;
  n.assing_Item("old", 9);
  TH_Project::GetNumbers(list, n, "Oak\t");
  ASSERT_EQ(n.guids_qty.size(), 3u);
  EXPECT_EQ(n.Quantity("A"), 3 + 7);
  EXPECT_EQ(n.Quantity("B"), 0);  // listed, with 0
  EXPECT_EQ(n.Quantity("C"), 5);
}

TEST_F(Project, ImportPreparesCopiesAndLeavesTheTableAlone) {
  TH_Project project;
  project.option.blade_width = 1;
  TH_Profiles table;
  table.Add(RawProfile("A", {Rect(0, 0, 10, 4)}));
  table.Add(RawProfile("B", {Rect(0, 0, 6, 6), Rect(2, 2, 4, 4)}));
  const double raw_code = table[0].GetJiaoYanCode();
  EXPECT_EQ(project.ImportData(false, table), "");
  ASSERT_EQ(project.parts.length(), 2);
  EXPECT_EQ(project.sheets.length(), 0);
  const TH_Profile& a = project.parts[0];
  // Grown by the blade width on every side.
  EXPECT_NEAR(a.Area, 12 * 6, 1e-9);
  EXPECT_NEAR(a.hold_radius, std::sqrt(12.0 * 12 + 6 * 6) / 2, 1e-9);
  EXPECT_TRUE(Near(a.hold_origin, Pt(5, 2)));
  EXPECT_EQ(project.parts[1].lines_set.length(), 2);
  EXPECT_NEAR(project.parts[1].Area, 8 * 8 - 4 * 4, 1e-9);  // the hole grows as well
  EXPECT_EQ(table[0].GetJiaoYanCode(), raw_code);
  EXPECT_EQ(table[0].lines_set.length(), 1);

  // Panels go to their own list; an outline that does not close leaves the
  // panel without contours and its hold circle unset.
  TH_Profiles panels;
  TH_Profile open = RawProfile("O", {});
  open.lines_set[0].AddDirectLine("0", 0, 0, 10, 0);
  panels.Add(open);
  EXPECT_EQ(project.ImportData(true, panels), "");
  ASSERT_EQ(project.sheets.length(), 1);
  EXPECT_EQ(project.sheets[0].lines_set.length(), 0);
  EXPECT_EQ(project.sheets[0].hold_radius, BIG_NUMBER);
  EXPECT_EQ(project.parts.length(), 2);
}

TEST_F(Project, CopyAndRemoveAll) {
  TH_Project p;
  p.option.speed = 4;
  p.option.be_nest_in_closed = true;
  p.parts.Add(Part("A", {Rect(0, 0, 1, 1)}));
  p.sheets.Add(Panel("P", {Rect(0, 0, 9, 9)}));
  p.raw_parts.Add(RawProfile("A", {Rect(0, 0, 1, 1)}));
  p.raw_sheets.Add(RawProfile("P", {Rect(0, 0, 9, 9)}));
  p.seeds.AddNewScheme(SeedLayout({p.parts[0]}));
  p.schemes.AddNewScheme(PanelLayout(p.sheets[0]));
  p.BestResult.AddNewScheme(PanelLayout(p.sheets[0]));

  TH_Project q;
  q.copy(p);
  EXPECT_EQ(q.option.speed, 4);
  EXPECT_TRUE(q.option.be_nest_in_closed);
  EXPECT_EQ(q.parts.length(), 1);
  EXPECT_EQ(q.sheets.length(), 1);
  EXPECT_EQ(q.raw_parts.length(), 1);
  EXPECT_EQ(q.raw_sheets.length(), 1);
  EXPECT_EQ(q.seeds.length(), 1);
  EXPECT_EQ(q.schemes.length(), 1);
  EXPECT_EQ(q.BestResult.length(), 1);

  q.removeall();
  EXPECT_EQ(q.option.speed, 4);  // the options stay
  EXPECT_EQ(q.parts.length() + q.sheets.length() + q.raw_parts.length() + q.raw_sheets.length(), 0);
  EXPECT_EQ(q.seeds.length() + q.schemes.length() + q.BestResult.length(), 0);
  EXPECT_EQ(p.parts.length(), 1);

}

}  // namespace
