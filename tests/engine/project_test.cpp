#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
  // An entry from before the call: the size of 3 checked below shows that GetNumbers drops it
  // instead of adding to it.
  n.assing_Item("old", 9);
  // The tab here and the blanks in " Oak " must not matter: rows 1, 3 and 4 match, giving A 3 + 7
  // = 10 and C 5.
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
  // Taken before the import, so the exact comparison below catches any change to the caller's
  // outlines.
  const double raw_code = table[0].GetJiaoYanCode();
  EXPECT_EQ(project.ImportData(false, table), "");
  ASSERT_EQ(project.parts.length(), 2);
  EXPECT_EQ(project.sheets.length(), 0);
  const TH_Profile& a = project.parts[0];
  // Grown by the blade width on every side.
  EXPECT_NEAR(a.Area, 12 * 6, 1e-9);
  // Half the diagonal of the grown 12 x 6 box, about 6.71; growing evenly leaves the centre at (5,
  // 2).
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
  // A single line cannot close, yet the import still returns no message.
  open.lines_set[0].AddDirectLine("0", 0, 0, 10, 0);
  panels.Add(open);
  EXPECT_EQ(project.ImportData(true, panels), "");
  ASSERT_EQ(project.sheets.length(), 1);
  EXPECT_EQ(project.sheets[0].lines_set.length(), 0);
  EXPECT_EQ(project.sheets[0].hold_radius, BIG_NUMBER);
  // The parts of the first import survive, as importing panels replaces only the panels.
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

TEST_F(Project, LongChainedHideOutlineIsThinnedInward) {
  // A hide outline of 2400 points with a fine wiggle, drawn as five open
  // pieces (two of them backwards, out of order), and a defect close to it.
  constexpr int kPoints = 2400;
  constexpr double kPi = 3.14159265358979323846;
  poly_check::Ring outline;
  for (int i = 0; i < kPoints; ++i) {
    const double t = 2 * kPi * i / kPoints;
    const double r = 1000 + 6 * std::sin(13 * t) + 0.4 * std::sin(401 * t) + 0.2 * std::sin(1187 * t);
    outline.push_back({r * std::cos(t), r * std::sin(t)});
  }
  const poly_check::Ring defect{{975, -10}, {975, 10}, {990, 10}, {990, -10}};
  TH_Profile raw = RawProfile("HIDE", {});
  TH_1Poly& pool = raw.lines_set[0];
  for (const int piece : {3, 0, 4, 1, 2}) {
    const int from = piece * kPoints / 5, to = (piece + 1) * kPoints / 5;
    for (int k = from; k < to; ++k) {
      const poly_check::Pt& a = outline[static_cast<size_t>(k)];
      const poly_check::Pt& b = outline[static_cast<size_t>((k + 1) % kPoints)];
      if (piece % 2 == 1) pool.AddDirectLine("0", b.x, b.y, a.x, a.y);
      else pool.AddDirectLine("0", a.x, a.y, b.x, b.y);
    }
  }
  for (size_t k = 0; k < defect.size(); ++k) {
    const poly_check::Pt& a = defect[k];
    const poly_check::Pt& b = defect[(k + 1) % defect.size()];
    pool.AddDirectLine("0", a.x, a.y, b.x, b.y);
  }
  TH_Profiles table;
  table.Add(raw);
  TH_Project project;
  ASSERT_EQ(project.ImportData(true, table), "");
  const TH_Profile& hide = project.sheets[0];
  ASSERT_EQ(hide.lines_set.length(), 2);
  EXPECT_LT(hide.lines_set[0].length(), kPoints / 2);  // thinned
  EXPECT_EQ(hide.lines_set[1].length(), 4);             // a short contour stays as drawn

  const poly_check::Shape drawn{outline, defect};
  const poly_check::Shape prepared = ShapeOf(hide);
  // Nothing outside the drawn hide, nothing in its defect: every point just
  // inside the prepared hide lies in the drawn one.
  for (const poly_check::Pt& p : poly_check::Probes(prepared, 1e-6)) {
    ASSERT_TRUE(poly_check::InMaterial(p, drawn)) << p.x << ", " << p.y;
  }
  // The boundary moved inward by at most 0.3 % of the hide's size.
  double moved = 0;
  for (const poly_check::Pt& p : outline) moved = std::max(moved, poly_check::BoundaryDistance(p, prepared));
  EXPECT_LE(moved, 0.003 * 2012 + 1e-9);
  double drawn_area = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const poly_check::Pt& a = outline[i];
    const poly_check::Pt& b = outline[(i + 1) % outline.size()];
    drawn_area += (a.x * b.y - b.x * a.y) / 2;
  }
  drawn_area -= 15 * 20;
  EXPECT_LE(hide.Area, drawn_area);
  EXPECT_GT(hide.Area, drawn_area - 2 * kPi * 1006 * 0.003 * 2012);  // at most the shift along the outline
}

}  // namespace
