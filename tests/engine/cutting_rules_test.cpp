// The cutting rules' check on small layouts: each rule broken and kept at
// its edge, parts that touch without overlapping, coincident parts, a part
// nested in another's hole, and the rules a part keeps on its own.
#include <gtest/gtest.h>

#include <functional>

#include "engine/cutting_rules.h"
#include "engine_shapes.h"

namespace {

// A 1000 x 500 sheet with a 100 x 100 defect at (400..500, 200..300);
// part "A" 100 x 50; part "R" a 400 x 400 frame with a 200 x 200 window.
struct TRulesFixture {
  TH_Profiles sheets;
  TH_Profiles parts;
  TRulesFixture() {
    sheets.Add(RawProfile("S", {Rect(0, 0, 1000, 500), Rect(400, 200, 500, 300)}));
    parts.Add(RawProfile("A", {Rect(0, 0, 100, 50)}));
    parts.Add(RawProfile("R", {Rect(0, 0, 400, 400), Rect(100, 100, 300, 300)}));
  }
  // The row `guid` placed by `m` (turn, mirror, move applied after the drawing).
  TH_Profile Placed(const std::string& guid, const TH_XFORM& m) const {
    TH_Profile p(*parts.Get_with_guid(guid));
    p.ConvMatrix(m);
    return p;
  }
  TH_Profile At(const std::string& guid, double x, double y) const {
    TH_XFORM m;
    MatrixInit(m);
    MatrixMove(m, x, y);
    return Placed(guid, m);
  }
  TH_Layout Layout(const std::vector<TH_Profile>& placed) const {
    TH_Layout l;
    l.container_profile = *sheets.Get_with_guid("S");
    for (const TH_Profile& p : placed) l.AddProfile(p);
    return l;
  }
};

std::string Summary(const std::vector<TRuleBreach>& breaches) {
  std::string text;
  for (const TRuleBreach& b : breaches)
    text += (text.empty() ? "" : " ") + CuttingRuleName(b.rule) + "(" + std::to_string(b.part) + "," +
            std::to_string(b.other) + (b.holder >= 0 ? ",in " + std::to_string(b.holder) : "") + ")";
  return text;
}

TEST(CuttingRulesTest, PlacementRulesBreakAtTheirEdges) {
  const TRulesFixture f;
  struct Case {
    const char* what;
    double blade;
    double margin;
    std::vector<TH_Profile> placed;
    const char* expected;
  };
  const Case cases[] = {
      {"side by side, touching", 0, 0, {f.At("A", 100, 100), f.At("A", 200, 100)}, ""},
      {"touching the sheet's edge", 0, 0, {f.At("A", 0, 0)}, ""},
      {"1 over the neighbour", 0, 0, {f.At("A", 100, 100), f.At("A", 199, 100)}, "overlap(0,1)"},
      {"one exactly on the other", 0, 0, {f.At("A", 100, 100), f.At("A", 100, 100)}, "overlap(0,1)"},
      {"crossing without a corner inside", 0, 0,
       {f.At("A", 100, 100), f.Placed("A", [] {
          TH_XFORM m;
          MatrixInit(m);
          MatrixRotate(m, PI / 2);
          MatrixMove(m, 165, 75);  // 115..165 x 75..175 across A's middle
          return m;
        }())},
       "overlap(0,1)"},
      {"wholly inside the other's material", 0, 0, {f.At("R", 550, 50), f.At("A", 560, 60)}, "overlap(0,1)"},
      {"1 past the sheet's edge", 0, 0, {f.At("A", -1, 100)}, "usable region(0,-1)"},
      {"off the sheet", 0, 0, {f.At("A", 2000, 100)}, "usable region(0,-1)"},
      {"on the defect", 0, 0, {f.At("A", 420, 220)}, "usable region(0,-1)"},
      {"gap of 4 kept at blade 2", 2, 0, {f.At("A", 100, 100), f.At("A", 204, 100)}, ""},
      {"3.9 apart at blade 2", 2, 0, {f.At("A", 100, 100), f.At("A", 203.9, 100)}, "gap(0,1)"},
      {"3 from the defect at blade 2", 2, 0, {f.At("A", 297, 220)}, "gap(0,-1)"},
      {"touching the sheet's edge at blade 2", 2, 0, {f.At("A", 0, 0)}, ""},
      {"nested in the window, touching", 0, 0, {f.At("R", 550, 50), f.At("A", 650, 150)}, ""},
      {"nested in the window at blade 2", 2, 0, {f.At("R", 550, 50), f.At("A", 650, 150)}, "gap(0,1,in 0)"},
      {"nested 4 from the window at blade 2", 2, 0, {f.At("R", 550, 50), f.At("A", 654, 154)}, ""},
      {"9 from the edge, margin 10", 0, 10, {f.At("A", 9, 100)}, "edge margin(0,-1)"},
      {"10 from the edge, margin 10", 0, 10, {f.At("A", 10, 100)}, ""},
      {"9 from the defect, margin 10", 0, 10, {f.At("A", 291, 220)}, "edge margin(0,-1)"},
  };
  for (const Case& c : cases) {
    TCuttingRules rules;
    rules.blade_width = c.blade;
    rules.edge_margin = c.margin;
    TRuleChecker checker(rules, f.sheets, f.parts);
    const TH_Layout layout = f.Layout(c.placed);
    EXPECT_EQ(Summary(checker.CheckLayout(layout)), c.expected) << c.what;
  }
}

TEST(CuttingRulesTest, ARuleBrokenByOnePartIsFoundFromEitherPart) {
  const TRulesFixture f;
  TCuttingRules rules;
  rules.blade_width = 2;
  TRuleChecker checker(rules, f.sheets, f.parts);
  const TH_Layout layout = f.Layout({f.At("R", 550, 50), f.At("A", 650, 151), f.At("A", 100, 100)});
  const std::vector<TRuleBreach> nested = checker.CheckPart(layout, 1);
  ASSERT_EQ(nested.size(), 1u);
  EXPECT_EQ(nested[0].rule, TCuttingRule::Gap);
  EXPECT_EQ(nested[0].holder, 0);
  EXPECT_NEAR(nested[0].measured, 0, 1e-9);
  EXPECT_EQ(Summary(checker.CheckPart(layout, 0)), "gap(0,1,in 0)");
  EXPECT_EQ(Summary(checker.CheckPart(layout, 2)), "");
}

TEST(CuttingRulesTest, APartKeepsItsRotationRuleMirrorFlagAndMaterial) {
  TRulesFixture f;
  auto turned = [](double angle, bool mirrored) {
    TH_XFORM m;
    MatrixInit(m);
    if (mirrored) m.M[0][0] = -1;
    MatrixRotate(m, angle);
    MatrixMove(m, 300, 300);
    return m;
  };
  struct Case {
    const char* what;
    TRotationRule part_rule;
    TRotationRule job_rule;
    bool may_mirror;
    double angle;
    bool mirrored;
    const char* expected;
  };
  const Case cases[] = {
      {"free at 33 degrees", TRotationRule::free, TRotationRule::none, true, 33 * PI / 180, false, ""},
      {"none at 90", TRotationRule::none, TRotationRule::free, true, PI / 2, false, "rotation rule(0,-1)"},
      {"the job's none at 0", TRotationRule::job_default, TRotationRule::none, true, 0, false, ""},
      {"the job's 90 at 270", TRotationRule::job_default, TRotationRule::quarter, true, 3 * PI / 2, false, ""},
      {"180 at 90", TRotationRule::half, TRotationRule::free, true, PI / 2, false, "rotation rule(0,-1)"},
      {"180 at 180, mirrored", TRotationRule::half, TRotationRule::free, true, PI, true, ""},
      {"mirrored, flag No", TRotationRule::free, TRotationRule::free, false, 0, true, "mirror flag(0,-1)"},
  };
  for (const Case& c : cases) {
    f.parts.Get_with_guid("A")->rotation_rule = c.part_rule;
    f.parts.Get_with_guid("A")->bCanMirror = c.may_mirror;
    TCuttingRules rules;
    rules.job_rotation = c.job_rule;
    TRuleChecker checker(rules, f.sheets, f.parts);
    EXPECT_EQ(Summary(checker.CheckLayout(f.Layout({f.Placed("A", turned(c.angle, c.mirrored))}))), c.expected)
        << c.what;
  }
  TH_Profile alu = f.At("A", 300, 300);
  alu.Material_type = "alu ";
  TRuleChecker checker(TCuttingRules{}, f.sheets, f.parts);
  EXPECT_EQ(Summary(checker.CheckLayout(f.Layout({alu}))), "material(0,-1)");
  alu.Material_type = " M";
  EXPECT_EQ(Summary(checker.CheckLayout(f.Layout({alu}))), "");
}

}  // namespace
