// A part that fits an empty panel is placed on it, whatever its longest
// edges look like; a part that fits nowhere is named and left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine_test_util.h"
#include "support/bench_instance.h"

namespace {

// A star-shaped outline: n vertices at sorted random angles, each at a random
// radius of 150 to 350, the whole stretched along x by 1 to 4 (so about
// 1000 x 700). Its longest edges often dip inwards, off the convex hull.
Ring OrganicRing(CaseRng& rng) {
  const int n = 8 + rng.Below(23);
  std::vector<double> angles;
  for (int i = 0; i < n; ++i) angles.push_back(rng.In(0, 2 * PI));
  std::sort(angles.begin(), angles.end());
  const double stretch = rng.In(1, 4);
  Ring ring;
  for (double a : angles) {
    const double r = rng.In(150, 350);
    ring.push_back(Pt(stretch * r * std::cos(a), r * std::sin(a)));
  }
  return ring;
}

class EmptyPanel : public EngineRunTest {
 protected:
  void Add(TH_Profiles& list, const std::string& guid, const Ring& r, int num) { list.Add(Row(guid, {r}, num)); }
  long long Placed() const {
    long long n = 0;
    for (const auto& [guid, cut] : Cut()) n += cut;
    return n;
  }
};

TEST_F(EmptyPanel, EveryOrganicPartIsPlacedAloneOnALargeSheet) {
  CaseRng rng(11);
  std::vector<int> unplaced;
  for (int member = 0; member < 60; ++member) {
    SCOPED_TRACE("member " + IntToStr(member));
    sheets.RemoveAll();
    parts.RemoveAll();
    Add(sheets, "SHEET", Rect(0, 0, 10000, 10000), 1);
    Add(parts, "ORGANIC", OrganicRing(rng), 1);
    const std::string message = Run();
    if (Placed() != 1) {
      unplaced.push_back(member);
      continue;
    }
    EXPECT_EQ(message, "");
    const bench_instance::Check check = bench_instance::CheckResult(result.layouts, sheets, parts, 1e-6);
    for (const std::string& f : check.faults) ADD_FAILURE() << f;
  }
  EXPECT_EQ(unplaced, std::vector<int>{});
}

// The same parts under rules that forbid most of the turns edge alignment
// would give them: each still finds its place at an allowed turn.
TEST_F(EmptyPanel, EveryOrganicPartIsPlacedUnderTheRotationRules) {
  for (const TRotationRule rule : {TRotationRule::none, TRotationRule::half}) {
    SCOPED_TRACE(RotationRuleText(rule));
    options.rotation = rule;
    CaseRng rng(11);
    std::vector<int> unplaced;
    for (int member = 0; member < 60; ++member) {
      SCOPED_TRACE("member " + IntToStr(member));
      sheets.RemoveAll();
      parts.RemoveAll();
      Add(sheets, "SHEET", Rect(0, 0, 10000, 10000), 1);
      Add(parts, "ORGANIC", OrganicRing(rng), 1);
      Run();
      if (Placed() != 1) {
        unplaced.push_back(member);
        continue;
      }
      const TH_Profile& placed = result.layouts[0]->profiles[0];
      EXPECT_TRUE(IsTurnAllowed(rule, TurnOfMatrix(placed.my_matrix), 1e-6));
      const bench_instance::Check check = bench_instance::CheckResult(result.layouts, sheets, parts, 1e-6);
      for (const std::string& f : check.faults) ADD_FAILURE() << f;
    }
    EXPECT_EQ(unplaced, std::vector<int>{});
  }
}

}  // namespace
