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

// A 120 x 80 plate with round corners of radius 15 and two round holes of
// radius 10 (full circles), as drawn: lines and arcs.
TH_Profile RoundedPlate(const std::string& guid) {
  TH_Profile p;
  TH_1Poly pool;
  const double w = 120, h = 80, r = 15;
  pool.AddDirectLine("0", r, 0, w - r, 0);
  pool.AddArc("0", w - r, r, r, -PI / 2, 0);
  pool.AddDirectLine("0", w, r, w, h - r);
  pool.AddArc("0", w - r, h - r, r, 0, PI / 2);
  pool.AddDirectLine("0", w - r, h, r, h);
  pool.AddArc("0", r, h - r, r, PI / 2, PI);
  pool.AddDirectLine("0", 0, h - r, 0, r);
  pool.AddArc("0", r, r, r, PI, 3 * PI / 2);
  pool.AddArc("0", 35, 40, 10, 0, 2 * PI);
  pool.AddArc("0", 85, 40, 10, 0, 2 * PI);
  p.lines_set.AddPoly(pool);
  p.GUID = guid;
  p.Name = guid;
  p.Material_type = "M";
  p.Num = 1;
  return p;
}

// Arcs count as drawn, not as the chords between their ends: a square at the
// plate's rounded corner overlaps where it reaches the arc, and only there;
// one in a round hole lies in the hole.
TEST(CuttingRulesTest, ArcsCountAsDrawn) {
  TH_Profiles sheets;
  sheets.Add(RawProfile("S", {Rect(0, 0, 600, 400)}));
  TH_Profiles parts;
  parts.Add(RoundedPlate("P"));
  parts.Add(RawProfile("A", {Rect(0, 0, 8, 8)}));
  auto at = [&](const std::string& guid, double x, double y) {
    TH_Profile p(*parts.Get_with_guid(guid));
    TH_XFORM m;
    MatrixInit(m);
    MatrixMove(m, x, y);
    p.ConvMatrix(m);
    return p;
  };
  // The plate at (100, 100): its lower left corner's arc about (115, 115),
  // radius 15, passes (104.4, 104.4); its first hole about (135, 140).
  struct Case {
    double x, y;
    const char* expected;
  };
  for (const Case& c : {Case{97, 97, "overlap(0,1)"}, Case{96, 96, ""}, Case{131, 136, ""}, Case{121, 136, "overlap(0,1)"}}) {
    TH_Layout layout;
    layout.container_profile = *sheets.Get_with_guid("S");
    layout.AddProfile(at("P", 100, 100));
    layout.AddProfile(at("A", c.x, c.y));
    TRuleChecker checker(TCuttingRules{}, sheets, parts);
    EXPECT_EQ(Summary(checker.CheckLayout(layout)), c.expected) << c.x << ", " << c.y;
  }
}

// Each placed copy is measured in its drawing's own frame; a copy without a
// table row is measured where it lies. Both must find the same breaches, at
// any turn, mirrored or not, with arcs and holes, near each other, nested in
// a hole or on the sheet's edge.
TEST(CuttingRulesTest, APlacedCopyIsMeasuredAsItLies) {
  TH_Profiles sheets;
  sheets.Add(RawProfile("S", {Rect(0, 0, 600, 400), Rect(400, 200, 450, 260)}));
  TH_Profiles parts;
  parts.Add(RoundedPlate("P"));
  parts.Add(RawProfile("A", {Rect(0, 0, 8, 8)}));
  CaseRng rng(27);
  for (int round = 0; round < 40; ++round) {
    TCuttingRules rules;
    rules.blade_width = round % 3 == 0 ? 0 : 1.5;
    rules.edge_margin = round % 4 == 1 ? 6 : 0;
    TH_Layout in_frame;
    TH_Layout as_drawn;
    in_frame.container_profile = as_drawn.container_profile = *sheets.Get_with_guid("S");
    auto add = [&](const std::string& guid, const TH_XFORM& m) {
      TH_Profile placed(*parts.Get_with_guid(guid));
      placed.ConvMatrix(m);
      in_frame.AddProfile(placed);
      placed.GUID += "*";  // no table row: measured as it lies
      as_drawn.AddProfile(placed);
    };
    // Four plates side by side, a few units apart or over each other and
    // the sheet's edge, turned a little or by 180 degrees about their middle,
    // some mirrored; a square in a hole of the first and the last.
    std::vector<TH_XFORM> plates;
    for (int k = 0; k < 4; ++k) {
      TH_XFORM m;
      MatrixInit(m);
      if (rng.Below(2) == 0) {
        m.M[0][0] = -1;
        m.M[0][2] = 120;
      }
      MatrixRotateAt(m, rng.In(-0.05, 0.05) + rng.Below(2) * PI, 60, 40);
      MatrixMove(m, 4 + (k % 2) * 126 + rng.In(-5, 5), 4 + (k / 2) * 86 + rng.In(-5, 5));
      plates.push_back(m);
      add("P", m);
    }
    for (int k : {0, 3}) {
      const TH_XPOINT hole = ConvPoint(plates[static_cast<size_t>(k)], TH_XPOINT{35, 40});
      TH_XFORM m;
      MatrixInit(m);
      MatrixMove(m, -4, -4);
      MatrixRotate(m, rng.In(0, 2 * PI));
      MatrixMove(m, hole.X + rng.In(-3, 3), hole.Y + rng.In(-3, 3));
      add("A", m);
    }
    TRuleChecker checker(rules, sheets, parts);
    const std::vector<TRuleBreach> a = checker.CheckLayout(in_frame);
    const std::vector<TRuleBreach> b = checker.CheckLayout(as_drawn);
    ASSERT_EQ(Summary(a), Summary(b)) << "round " << round;
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i].measured, b[i].measured, 1e-6) << "round " << round;
  }
}

}  // namespace
