#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "model/profile.h"
#include "model/profile_io.h"
#include "model/rotation_rule.h"
#include "model_test_util.h"

namespace {

constexpr double pi = std::numbers::pi;

TEST(RotationRule, TextForms) {
  struct Case {
    const char* text;
    std::optional<TRotationRule> rule;
  };
  for (const Case& c : {Case{"", TRotationRule::job_default}, Case{"free", TRotationRule::free},
                        Case{" 90 ", TRotationRule::quarter}, Case{"180\r", TRotationRule::half},
                        Case{"none", TRotationRule::none}, Case{"fixed", TRotationRule::none},
                        Case{"45", std::nullopt}, Case{"Free", std::nullopt}, Case{"0x5A", std::nullopt}}) {
    EXPECT_EQ(ParseRotationRule(c.text), c.rule) << '"' << c.text << '"';
  }
  for (TRotationRule r : {TRotationRule::job_default, TRotationRule::free, TRotationRule::quarter,
                          TRotationRule::half, TRotationRule::none})
    EXPECT_EQ(ParseRotationRule(RotationRuleText(r)), r);
  EXPECT_EQ(EffectiveRotationRule(TRotationRule::job_default, TRotationRule::half), TRotationRule::half);
  EXPECT_EQ(EffectiveRotationRule(TRotationRule::none, TRotationRule::free), TRotationRule::none);
  EXPECT_EQ(EffectiveRotationRule(TRotationRule::job_default, TRotationRule::job_default), TRotationRule::free);
}

TEST(RotationRule, TurnsOfPlacementsMirroredOrNot) {
  for (double turn : {0.0, pi / 2, pi, 1.5 * pi, 0.3, 4.0}) {
    for (bool mirrored : {false, true}) {
      TH_XFORM m;
      if (mirrored) m.M[0][0] = -1;  // reflection in x = 0, as a mirrored copy is made
      MatrixRotate(m, turn);
      MatrixMove(m, 12.5, -3);
      const double got = TurnOfMatrix(m);
      EXPECT_NEAR(std::remainder(got - turn, 2 * pi), 0, 1e-12) << turn << (mirrored ? " mirrored" : "");
      const bool quarter = std::abs(std::remainder(turn, pi / 2)) < 1e-9;
      const bool half = std::abs(std::remainder(turn, pi)) < 1e-9;
      EXPECT_EQ(IsTurnAllowed(TRotationRule::quarter, got, 1e-6), quarter) << turn;
      EXPECT_EQ(IsTurnAllowed(TRotationRule::half, got, 1e-6), half) << turn;
      EXPECT_EQ(IsTurnAllowed(TRotationRule::none, got, 1e-6), std::abs(std::remainder(turn, 2 * pi)) < 1e-9);
      EXPECT_TRUE(IsTurnAllowed(TRotationRule::free, got, 1e-6));
    }
  }
  EXPECT_TRUE(IsTurnAllowed(TRotationRule::none, 2 * pi - 1e-9, 1e-6));  // just below a full turn is as drawn
  EXPECT_DOUBLE_EQ(NearestAllowedTurn(TRotationRule::half, 2.0), pi);
  EXPECT_DOUBLE_EQ(NearestAllowedTurn(TRotationRule::quarter, -0.2), 0);
  EXPECT_DOUBLE_EQ(NearestAllowedTurn(TRotationRule::free, 2.0), 2.0);
}

class RotationTable : public ModelTest {
 protected:
  TTempDir dir;
};

TEST_F(RotationTable, KeptInTablesAndOldTablesReadAsTheJobRule) {
  TH_Profiles table;
  for (TRotationRule r : {TRotationRule::job_default, TRotationRule::half, TRotationRule::none}) {
    TH_Profile p = ProfileOf({RectOf(0, 0, 10, 5)});
    p.rotation_rule = r;
    table.Add(p);
  }
  const std::string file = dir.File("r.ppd");
  ASSERT_TRUE(SaveProfileTable(table, file, '.', &ctx.log));
  TH_Profiles back;
  ASSERT_TRUE(ReadProfileTable(back, file, '.', &ctx.log));
  ASSERT_EQ(back.length(), 3);
  EXPECT_EQ(back[0].rotation_rule, TRotationRule::job_default);
  EXPECT_EQ(back[1].rotation_rule, TRotationRule::half);
  EXPECT_EQ(back[2].rotation_rule, TRotationRule::none);

  TMessages log;
  const std::string bad = dir.Write("bad.ppd", "[PROFILE1]\r\nLABEL=a\r\nROTATION=45\r\nLine_num=0\r\n");
  TH_Profiles none;
  EXPECT_FALSE(ReadProfileTable(none, bad, '.', &log));
  EXPECT_EQ(none.length(), 0);
  EXPECT_NE(log.Text().find("line 3 (PROFILE1): the rotation rule \"45\""), std::string::npos) << log.Text();
}

}  // namespace
