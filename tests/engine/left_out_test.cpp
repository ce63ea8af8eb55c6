// Whole runs where some wanted parts cannot be cut: each such part is named
// in its own message line and left out, and the rest of its material is
// nested as usual; parts stay on panels of their own material, and panels
// within their stock when the stock is a limit.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/captions.h"
#include "engine_test_util.h"
#include "support/bench_instance.h"

namespace {

class LeftOut : public EngineRunTest {
 protected:
  void AddSheet(const std::string& label, const std::vector<Ring>& r, int num, const std::string& material = "M") {
    sheets.Add(Row(label, r, num, material));
  }
  void AddPart(const std::string& label, const std::vector<Ring>& r, int num, const std::string& material = "M") {
    TH_Profile p = Row(label, r, num, material);
    p.bCanMirror = false;
    parts.Add(p);
  }
  void ExpectValid() const {
    const bench_instance::Check check = bench_instance::CheckResult(result.layouts, sheets, parts, 1e-6);
    for (const std::string& f : check.faults) ADD_FAILURE() << f;
  }
};

TEST_F(LeftOut, EachPartThatCannotBeCutIsNamedAndTheRestIsNested) {
  struct Case {
    const char* name;
    std::vector<Ring> outline;
    std::string material;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"larger than every panel by area", {Rect(0, 0, 150, 150)}, "M",
       "Part 'X' (M) fits no raw panel of that material: left out"},
      {"smaller by area, but too long for every orientation", {Rect(0, 0, 150, 5)}, "M",
       "Part 'X' (M) fits no raw panel of that material: left out"},
      {"no panel of its material", {Rect(0, 0, 10, 10)}, "Oak",
       "Part 'X' (Oak) has no raw panel of that material: left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheets.RemoveAll();
    parts.RemoveAll();
    AddSheet("P", {Rect(0, 0, 100, 100)}, 2);
    AddPart("S", {Rect(0, 0, 30, 30)}, 5);
    AddPart("X", c.outline, 1, c.material);
    AddPart("T", {{Pt(0, 0), Pt(40, 0), Pt(0, 30)}}, 3);
    EXPECT_EQ(Run(), c.message);
    EXPECT_EQ(Cut()["S"], 5);
    EXPECT_EQ(Cut()["T"], 3);
    EXPECT_EQ(Cut()["X"], 0);
    ExpectValid();
  }
}

TEST_F(LeftOut, APartThatDoesNotCloseIsNamedAndLeftOut) {
  AddSheet("P", {Rect(0, 0, 100, 100)}, 2);
  AddPart("S", {Rect(0, 0, 30, 30)}, 2);
  // Three sides of a square.
  TH_Profile open = RawProfile("OPEN", {});
  TH_1Poly pool;
  pool.AddDirectLine("0", 0, 0, 10, 0);
  pool.AddDirectLine("0", 10, 0, 10, 10);
  pool.AddDirectLine("0", 10, 10, 0, 10);
  open.lines_set.RemoveAll();
  open.lines_set.AddPoly(pool);
  parts.Add(open);
  // The outline preparation's own line comes first, then the part's.
  EXPECT_EQ(Run(), "\r\n" + ModelCaptions().MSG_DXF_ERROR_NO_CLOSED + "\r\nPart 'OPEN' (M) does not close: 2 open ends, the first at (0.0, 0.0): left out");
  EXPECT_EQ(Cut()["S"], 2);
  ExpectValid();
}

// A drawing of two squares side by side would be cut as one square with the
// other as a "hole" beyond its edge; a square with a hole inside is a part.
TEST_F(LeftOut, APartOfSeparateOutlinesIsNamedAndLeftOut) {
  AddSheet("P", {Rect(0, 0, 100, 100)}, 1);
  AddPart("TWO", {Rect(0, 0, 10, 10), Rect(20, 0, 30, 10)}, 1);
  AddPart("FRAME", {Rect(0, 0, 30, 30), Rect(10, 10, 20, 20)}, 2);
  const std::string messages = Run();
  EXPECT_NE(messages.find("Part 'TWO' (M) is 2 separate outlines, not one outline with holes (one at (2"),
            std::string::npos) << messages;
  EXPECT_EQ(messages.find("FRAME"), std::string::npos) << messages;
  EXPECT_EQ(Cut()["TWO"], 0);
  EXPECT_EQ(Cut()["FRAME"], 2);
  ExpectValid();
}

TEST_F(LeftOut, ABladeWidthThatMakesAPartTooBigIsNamedAsTheCause) {
  // A sharp triangle fits the panel as drawn, but widened by a blade width
  // of 3 its 6-degree corner reaches far beyond the panel.
  AddSheet("P", {Rect(0, 0, 100, 30)}, 1);
  AddPart("SHARP", {{Pt(0, 0), Pt(60, 0), Pt(0, 6)}}, 1);
  AddPart("S", {Rect(0, 0, 10, 10)}, 1);
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(Cut()["SHARP"], 1);
  options.blade_width = 3;
  EXPECT_EQ(Run(), "Part 'SHARP' (M) fits no raw panel of that material at blade width 3: left out");
  EXPECT_EQ(Cut()["S"], 1);
  // The width is written with the run's decimal separator.
  options.blade_width = 3.5;
  context.decimal_separator = ',';
  EXPECT_EQ(Run(), "Part 'SHARP' (M) fits no raw panel of that material at blade width 3,5: left out");
}

TEST_F(LeftOut, PartsStayOnPanelsOfTheirOwnMaterial) {
  // Only the aluminium sheet could hold the big steel part.
  AddSheet("sheetA", {Rect(0, 0, 1000, 1000)}, 5, "steel");
  AddSheet("sheetB", {Rect(0, 0, 2000, 1000)}, 5, "alu");
  AddPart("big", {Rect(0, 0, 1800, 900)}, 1, "steel");
  AddPart("small", {Rect(0, 0, 100, 100)}, 2, "steel");
  const std::string message = Run();
  EXPECT_EQ(message, "Part 'big' (steel) fits no raw panel of that material: left out\r\n" +
                         ModelCaptions().MSG_NOT_ENOUGH_PROFILES);
  EXPECT_EQ(Cut()["small"], 2);
  EXPECT_EQ(SheetsUsed()["sheetB"], 0);
  for (const auto& l : result.layouts.schemes) EXPECT_EQ(l->container_profile.Material_type, "steel");
  ExpectValid();
}

TEST_F(LeftOut, StockIsALimitWhenAskedAndMessagesStandOnTheirOwnLines) {
  // Three parts that each need a hide of their own, and two hides of one each.
  AddSheet("H1", {Rect(0, 0, 100, 100)}, 1);
  AddSheet("H2", {{Pt(0, 0), Pt(110, 0), Pt(110, 90), Pt(0, 100)}}, 1);
  AddSheet("W", {Rect(0, 0, 50, 50)}, 1, "wood");
  AddPart("S", {Rect(0, 0, 60, 60)}, 3);

  // By default a hide is used beyond its stock, and the result says so.
  const TH_Caption_List& cap = ModelCaptions();
  EXPECT_EQ(Run(), cap.MSG_DEFICIT_RAW_PANELS + "\r\n" + cap.MSG_NOT_ENOUGH_PROFILES);
  EXPECT_EQ(Cut()["S"], 3);

  options.stock_is_limit = true;
  EXPECT_EQ(Run(), "Part 'S' (M) has no raw panel of that material left in stock: left out\r\n" +
                       cap.MSG_NOT_ENOUGH_PROFILES);
  EXPECT_EQ(Cut()["S"], 2);
  for (const auto& [panel, used] : SheetsUsed()) EXPECT_LE(used, 1) << panel;
  ExpectValid();

  // Without any stock of the material at all.
  sheets[0].Num = 0;
  sheets[1].Num = 0;
  EXPECT_EQ(Run(), "Part 'S' (M) has no raw panel of that material left in stock: left out\r\n" +
                       cap.MSG_NOT_ENOUGH_RAWPANELS + "\r\n" + cap.MSG_NOT_ENOUGH_PROFILES);
  EXPECT_EQ(result.layouts.length(), 0);
}

// A part that fits only at a turn its rule forbids is told so; at a rule that
// allows the turn it is cut.
TEST_F(LeftOut, APartThatFitsOnlyAtAForbiddenTurnSaysSo) {
  AddSheet("S", {Rect(0, 0, 100, 30)}, 1);
  AddPart("TALL", {Rect(0, 0, 20, 60)}, 1);
  AddPart("SMALL", {Rect(0, 0, 10, 10)}, 1);
  options.rotation = TRotationRule::none;
  EXPECT_EQ(Run(), "Part 'TALL' (M) fits no raw panel of that material at rotation none: left out");
  EXPECT_EQ(Cut(), (std::map<std::string, long long>{{"SMALL", 1}}));
  options.rotation = TRotationRule::quarter;
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(Cut(), (std::map<std::string, long long>{{"SMALL", 1}, {"TALL", 1}}));
  ExpectValid();
}

}  // namespace
