// Keeping the offcut in one piece: the least-filled sheet of each material is
// packed against one side, and nothing else of the plan changes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/compact_sheet.h"
#include "engine/cutting_rules.h"
#include "engine_test_util.h"
#include "support/bench_instance.h"

namespace {

constexpr TSheetSide kAllSides[] = {TSheetSide::left, TSheetSide::right, TSheetSide::bottom, TSheetSide::top};

// The largest free strip of a layout's rectangular sheet from one side up to
// its parts, as a share of the sheet.
double FreeStripShare(const TRunResult& r, const TH_Layout& layout) {
  const TH_Profile* raw = r.raw_sheets.Get_with_guid(layout.container_profile.GUID);
  const auto box = RectangleOfPanel(*raw, DEFAULT_TOLERANCE);
  EXPECT_TRUE(box.has_value());
  double best = 0;
  for (const TSheetSide side : kAllSides) {
    const bool along_x = side == TSheetSide::left || side == TSheetSide::right;
    const double length = along_x ? box->Right - box->Left : box->Bottom - box->Top;
    best = std::max(best, 1 - UsedExtent(layout, *box, side, r.options) / length);
  }
  return best;
}

int LeastFilled(const TH_Schemes& plan) {
  int found = 0;
  for (int i = 1; i < plan.length(); ++i)
    if (plan[i]->Util <= plan[found]->Util) found = i;
  return found;
}

class CompactSheet : public EngineRunTest {};

// On benchmark instances under their rotation rules, with and without a
// blade width and an edge margin: the plan keeps its sheets and every part,
// only the least-filled sheet's placements change, its free strip grows,
// and every layout keeps every cutting rule.
TEST_F(CompactSheet, LeastFilledSheetLeavesOneFreeStripUnderEveryRule) {
  struct Case {
    const char* instance;
    TRotationRule rule;
    double blade;
    double margin;
  };
  for (const Case& c : {Case{"jakobs1", TRotationRule::free, 0, 0}, Case{"jakobs1", TRotationRule::quarter, 0.1, 0.3},
                        Case{"trousers", TRotationRule::half, 0.2, 0}, Case{"shapes0", TRotationRule::free, 0, 0.2}}) {
    SCOPED_TRACE(std::string(c.instance) + " blade " + std::to_string(c.blade) + " margin " + std::to_string(c.margin));
    const std::string dir = std::string(TESSOR_INSTANCE_DIR) + "/" + c.instance;
    std::string error;
    sheets.RemoveAll();
    parts.RemoveAll();
    ASSERT_TRUE(bench_instance::LoadList(dir, "raw_panels.csv", true, sheets, error)) << error;
    ASSERT_TRUE(bench_instance::LoadList(dir, "profiles.csv", false, parts, error)) << error;
    options.rotation = c.rule;
    options.blade_width = c.blade;
    options.edge_margin = c.margin;

    options.compact_last_sheet = false;
    Run();
    const TRunResult off = result;
    const auto cut = Cut();
    const auto used = SheetsUsed();
    options.compact_last_sheet = true;
    Run();
    EXPECT_EQ(Cut(), cut);
    EXPECT_EQ(SheetsUsed(), used);
    ASSERT_EQ(result.layouts.length(), off.layouts.length());
    const int last = LeastFilled(off.layouts);
    for (int i = 0; i < off.layouts.length(); ++i)
      EXPECT_TRUE(TH_numbers(off.layouts[i]->numbers).compare(result.layouts[i]->numbers)) << "layout " << i;
    // Every layout but the least-filled one lies exactly as without the option.
    TH_Schemes others_off(off.layouts);
    TH_Schemes others_on(result.layouts);
    others_off.Delete_scheme_at(last);
    others_on.Delete_scheme_at(last);
    EXPECT_EQ(DescribePlacements(others_on), DescribePlacements(others_off));
    EXPECT_GT(FreeStripShare(result, *result.layouts[last]), FreeStripShare(off, *off.layouts[last]) + 0.01);

    TRuleChecker checker(result);
    for (int i = 0; i < result.layouts.length(); ++i)
      EXPECT_TRUE(checker.CheckLayout(*result.layouts[i]).empty()) << "layout " << i << " breaks a rule";
  }
}

// jakobs1 under its quarter-turn rule: no stretch shorter than the method's
// extent holds the last sheet's parts for the method (its free strip stays
// at 52.5 %), the strip fill packs them into less of the sheet. Its plan
// keeps every rule and is the same with one thread or several.
TEST_F(CompactSheet, StripFillLeavesALargerStripThanTheMethodAlone) {
  const std::string dir = std::string(TESSOR_INSTANCE_DIR) + "/jakobs1";
  std::string error;
  ASSERT_TRUE(bench_instance::LoadList(dir, "raw_panels.csv", true, sheets, error)) << error;
  ASSERT_TRUE(bench_instance::LoadList(dir, "profiles.csv", false, parts, error)) << error;
  options.rotation = TRotationRule::quarter;
  // The strip fill runs where the run searches; one work unit keeps the
  // search itself the same on every run.
  options.search_seconds = 1000;
  options.search_units = 1;
  options.compact_last_sheet = false;
  Run();
  const TRunResult off = result;
  const int last = LeastFilled(off.layouts);
  options.compact_last_sheet = true;
  std::string placed;
  for (const int threads : {1, 3}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    options.threads = threads;
    Run();
    ASSERT_EQ(result.layouts.length(), off.layouts.length());
    EXPECT_GT(FreeStripShare(result, *result.layouts[last]), FreeStripShare(off, *off.layouts[last]) + 0.04);
    EXPECT_TRUE(TH_numbers(off.layouts[last]->numbers).compare(result.layouts[last]->numbers));
    TRuleChecker checker(result);
    EXPECT_TRUE(checker.CheckLayout(*result.layouts[last]).empty());
    if (placed.empty()) placed = DescribePlacements(result.layouts);
    EXPECT_EQ(DescribePlacements(result.layouts), placed);
  }
}

// A sheet that is no plain rectangle (a hole, a slanted side) keeps the
// layout the method gave it.
TEST_F(CompactSheet, OtherOutlinesAreLeftAsTheMethodPlacedThem) {
  sheets.Add(Row("HOLED", {Rect(0, 0, 40, 20), Rect(18, 8, 22, 12)}, 2));
  sheets.Add(Row("SLANT", {{Pt(0, 0), Pt(40, 0), Pt(40, 12), Pt(0, 20)}}, 2, "W"));
  parts.Add(Row("A", {Rect(0, 0, 6, 3)}, 9));
  parts.Add(Row("B", {Rect(0, 0, 5, 4)}, 7, "W"));
  options.compact_last_sheet = false;
  Run();
  const std::string off = DescribePlacements(result.layouts);
  options.compact_last_sheet = true;
  Run();
  EXPECT_EQ(DescribePlacements(result.layouts), off);
}

}  // namespace
