// Quantities far beyond what a panel holds, and quantities below zero: the
// run's work must not grow with the quantity, and nothing below zero is
// wanted or in stock.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "base/captions.h"
#include "engine_test_util.h"
#include "support/bench_instance.h"

namespace {

class Quantities : public EngineRunTest {
 protected:
  void Add(TH_Profiles& list, const std::string& label, const Ring& r, int num) {
    TH_Profile p = Row(label, {r}, num);
    p.bCanMirror = false;
    list.Add(p);
  }
  long long SheetsCut() const {
    long long n = 0;
    for (const auto& [guid, sheets] : SheetsUsed()) n += sheets;
    return n;
  }
};

TEST_F(Quantities, TheLargestQuantityEndsWithEveryPartCut) {
  // A panel holds 16 squares and 16 triangles; 2 147 483 647 of each are wanted.
  Add(sheets, "P", Rect(0, 0, 40, 40), 2);
  Add(parts, "SQ", Rect(0, 0, 10, 10), INT_MAX);
  Add(parts, "TRI", {Pt(0, 0), Pt(10, 0), Pt(0, 10)}, INT_MAX);
  EXPECT_EQ(Run(), ModelCaptions().MSG_DEFICIT_RAW_PANELS);
  EXPECT_EQ(Cut()["SQ"], INT_MAX);
  EXPECT_EQ(Cut()["TRI"], INT_MAX);
  EXPECT_GT(SheetsCut(), INT_MAX / 16);
  const bench_instance::Check check = bench_instance::CheckResult(result.layouts, sheets, parts, 1e-6);
  for (const std::string& f : check.faults) ADD_FAILURE() << f;

  // With the stock as a limit, two panels' worth is cut and the rest named.
  options.stock_is_limit = true;
  EXPECT_EQ(Run(), "Part 'SQ' (M) has no raw panel of that material left in stock: left out\r\n"
                   "Part 'TRI' (M) has no raw panel of that material left in stock: left out");
  EXPECT_EQ(SheetsCut(), 2);
}

TEST_F(Quantities, BelowZeroIsNothingWantedAndNothingInStock) {
  Add(sheets, "OWED", Rect(0, 0, 40, 40), -3);
  Add(sheets, "P", Rect(0, 0, 20, 20), 1);
  Add(parts, "S", Rect(0, 0, 10, 10), 2);
  Add(parts, "NEG", Rect(0, 0, 5, 5), -4);
  // The panel in debt is never counted as used beyond its stock.
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(Cut()["S"], 2);
  EXPECT_EQ(Cut()["NEG"], 0);
  ASSERT_EQ(result.layouts.length(), 1);
  EXPECT_EQ(result.layouts[0]->container_profile.GUID, "P");
}

}  // namespace
