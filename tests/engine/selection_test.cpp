#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/captions.h"
#include "engine_test_util.h"

namespace {

class Selection : public EngineTest {
 protected:
  TH_Project project;
  TH_Schemes result;
  int next_place = 0;

  // A candidate on a panel of area 100 holding the given parts, the placed
  // area split evenly so that the layout's Util is `util`. Every placed
  // profile stands in its own place, so different candidates never compare
  // as the same layout by accident.
  TH_Layout Candidate(const std::string& panel, double util, std::vector<std::string> guids, double cost = 1) {
    TH_Layout l;
    l.container_profile.GUID = panel;
    l.container_profile.Material_type = "M";
    l.container_profile.Area = 100;
    l.container_profile.cost = cost;
    l.container_profile.Num = 7;  // the selection resets it
    for (const std::string& g : guids) {
      const double x = 3 * next_place++;
      TH_Profile p = Part(g, {Rect(x, 0, x + 1, 1)});
      p.Area = 100 * util / static_cast<double>(guids.size());
      l.AddProfile(p);
    }
    return l;
  }
  static TH_numbers Ledger(std::initializer_list<std::pair<const char*, int>> q) {
    TH_numbers n;
    for (const auto& [guid, num] : q) n.assing_Item(guid, num);
    return n;
  }
  std::string Pick(const TH_numbers& sheets, const TH_numbers& parts, TH_Schemes& candidates) {
    return project.PickUpBestResult(sheets, parts, candidates, result);
  }
};

TEST_F(Selection, MessagesBeforeAnyPick) {
  const TH_Caption_List& cap = ModelCaptions();
  TH_Schemes c;
  c.AddNewScheme(Candidate("P", 0.5, {"A"}));
  EXPECT_EQ(Pick(Ledger({{"P", 0}}), Ledger({{"A", 1}}), c), cap.MSG_NOT_ENOUGH_RAWPANELS);
  EXPECT_EQ(Pick(Ledger({{"P", 1}}), Ledger({{"A", 0}, {"B", -1}}), c), cap.MSG_NOT_ENOUGH_PROFILES);
  TH_Schemes none;
  EXPECT_EQ(Pick(Ledger({{"P", 1}}), Ledger({{"A", 1}}), none), cap.MSG_CANT_GET_SOLUTION);
  // Nothing fits at the first pick: the only candidate asks for two A.
  TH_Schemes greedy;
  greedy.AddNewScheme(Candidate("P", 0.5, {"A", "A"}));
  EXPECT_EQ(Pick(Ledger({{"P", 1}}), Ledger({{"A", 1}}), greedy), cap.MSG_CANT_GET_SOLUTION);
  EXPECT_EQ(result.length(), 0);
  EXPECT_EQ(cap.MSG_CANT_GET_SOLUTION, "Cannot find any solution");
}

TEST_F(Selection, ScoreCountsTheProfilesInMainPicking) {
  // A: Util 0.8 with 4 profiles scores 3.2; B: Util 0.9 with 3 scores 2.7.
  TH_Schemes c;
  c.AddNewScheme(Candidate("P", 0.9, {"B", "B", "B"}));
  c.AddNewScheme(Candidate("P", 0.8, {"A", "A", "A", "A"}));
  project.option.order_optimize = true;
  EXPECT_EQ(Pick(Ledger({{"P", 5}}), Ledger({{"A", 4}, {"B", 3}}), c), "");
  ASSERT_EQ(result.length(), 2);
  EXPECT_EQ(result[0]->numbers.Quantity("A"), 4);
  EXPECT_EQ(result[1]->numbers.Quantity("B"), 3);
  // Every candidate's panel count is 1 and its Util computed.
  for (const auto& l : c.schemes) EXPECT_EQ(l->container_profile.Num, 1);
  EXPECT_DOUBLE_EQ(c[0]->Util, 0.9);
}

TEST_F(Selection, ZeroCostCountsAsATinyCost) {
  TH_Schemes c;
  c.AddNewScheme(Candidate("PRICED", 0.95, {"A"}, 2));
  c.AddNewScheme(Candidate("FREE", 0.9, {"A"}, 0));
  project.option.cost_optimize = true;
  EXPECT_EQ(Pick(Ledger({{"PRICED", 1}, {"FREE", 1}}), Ledger({{"A", 1}}), c), "");
  ASSERT_EQ(result.length(), 1);
  EXPECT_EQ(result[0]->container_profile.GUID, "FREE");
  EXPECT_EQ(result[0]->container_profile.cost, 0.0000001);
  EXPECT_EQ(c[1]->container_profile.cost, 0);  // the candidate scored is left as it was
  EXPECT_EQ(c[0]->container_profile.cost, 2);
}

TEST_F(Selection, PanelsWithoutStock) {
  const std::string deficit = ModelCaptions().MSG_DEFICIT_RAW_PANELS;
  // With order_optimize a panel out of stock scores 1/99: its better
  // layout is taken only once nothing else fits.
  TH_Schemes c;
  c.AddNewScheme(Candidate("EMPTY", 0.9, {"A", "A"}));
  c.AddNewScheme(Candidate("STOCK", 0.3, {"A", "A"}));
  project.option.order_optimize = true;
  EXPECT_EQ(Pick(Ledger({{"EMPTY", 0}, {"STOCK", 1}}), Ledger({{"A", 4}}), c), deficit);
  ASSERT_EQ(result.length(), 2);
  EXPECT_EQ(result[0]->container_profile.GUID, "STOCK");
  EXPECT_EQ(result[1]->container_profile.GUID, "EMPTY");

  // Without it such panels are not eligible at all.
  result.Removeall();
  TH_Schemes only_empty;
  only_empty.AddNewScheme(Candidate("EMPTY", 0.9, {"A"}));
  project.option.order_optimize = false;
  EXPECT_EQ(Pick(Ledger({{"EMPTY", 0}, {"STOCK", 1}}), Ledger({{"A", 1}}), only_empty),
            ModelCaptions().MSG_CANT_GET_SOLUTION);
  EXPECT_EQ(result.length(), 0);
}

TEST_F(Selection, RepeatedPicksMergeIntoOneLayout) {
  TH_Schemes c;
  c.AddNewScheme(Candidate("P", 0.6, {"A", "A"}));
  EXPECT_EQ(Pick(Ledger({{"P", 3}}), Ledger({{"A", 6}}), c), "");
  ASSERT_EQ(result.length(), 1);
  EXPECT_EQ(result[0]->container_profile.Num, 3);

  // Picking against what is left: {A: 3} first (the better score), then {A: 2}.
  result.Removeall();
  TH_Schemes d;
  d.AddNewScheme(Candidate("P", 0.5, {"A", "A"}));
  d.AddNewScheme(Candidate("P", 0.6, {"A", "A", "A"}));
  EXPECT_EQ(Pick(Ledger({{"P", 5}}), Ledger({{"A", 5}}), d), "");
  ASSERT_EQ(result.length(), 2);
  EXPECT_EQ(result[0]->numbers.Quantity("A"), 3);
  EXPECT_EQ(result[1]->numbers.Quantity("A"), 2);
  EXPECT_EQ(result[0]->container_profile.Num + result[1]->container_profile.Num, 2);
}

TEST_F(Selection, LayoutsOfEqualCheckCodesButOtherPartsAreBothCut) {
  // A 5 x 5 square and a right triangle in the same box have equal check
  // code sums; each layout must be cut once, neither merged into the other.
  TH_Layout square = PanelLayout(Panel("P", {Rect(0, 0, 5, 5)}));
  square.AddProfile(Part("SQ", {Rect(0, 0, 5, 5)}));
  TH_Layout triangle = PanelLayout(Panel("P", {Rect(0, 0, 5, 5)}));
  triangle.AddProfile(Part("TRI", {{Pt(5, 0), Pt(5, 5), Pt(0, 5)}}));
  TH_Schemes c;
  c.AddNewScheme(square);
  c.AddNewScheme(triangle);
  EXPECT_EQ(Pick(Ledger({{"P", 2}}), Ledger({{"SQ", 1}, {"TRI", 1}}), c), "");
  ASSERT_EQ(result.length(), 2);
  EXPECT_EQ(result[0]->container_profile.Num, 1);
  EXPECT_EQ(result[0]->numbers.Quantity("SQ"), 1);
  EXPECT_EQ(result[1]->container_profile.Num, 1);
  EXPECT_EQ(result[1]->numbers.Quantity("TRI"), 1);
}

class Fallback : public EngineTest {
 protected:
  TH_Project project;
  TH_Schemes result;
  void SetUp() override {
    EngineTest::SetUp();
    project.option.order_optimize = true;
  }
};

TEST_F(Fallback, NewCandidatesForWhatIsLeft) {
  // The only candidate holds two squares; the third is placed by the
  // fallback generation on the panel, and the two picks of the same layout merge.
  TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  sq.bCanMirror = false;
  TH_Profile panel = Panel("P", {Rect(0, 0, 2, 1)});
  panel.Num = 5;
  project.parts.Add(sq);
  project.sheets.Add(panel);
  project.GenerateSeed(project.seeds);
  TH_numbers wanted;
  wanted.assing_Item("S", 3);
  TH_numbers stock;
  stock.assing_Item("P", 5);
  TH_Schemes candidates;
  project.GenerateSchemes(PanelLayout(panel), wanted, project.seeds, candidates);
  candidates.Filter_better_schemes(1, true);
  ASSERT_GT(candidates.length(), 0);
  EXPECT_EQ(candidates[0]->numbers.Quantity("S"), 2);

  EXPECT_EQ(project.PickUpBestResult(stock, wanted, candidates, result), "");
  int cut = 0;
  for (const auto& l : result.schemes) cut += l->container_profile.Num * l->numbers.Quantity("S");
  EXPECT_EQ(cut, 3);
  EXPECT_EQ(result.length(), 2);  // the pair, and the single square made by the fallback
}

TEST_F(Fallback, PartLargerThanEveryPanelIsLeftOutAndTheRestKept) {
  TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  TH_Profile big = Part("BIG", {Rect(0, 0, 20, 20)});
  TH_Profile panel = Panel("P", {Rect(0, 0, 5, 5)});
  panel.Num = 1;
  project.parts.Add(sq);
  project.parts.Add(big);
  project.sheets.Add(panel);
  project.GenerateSeed(project.seeds);
  TH_numbers wanted;
  wanted.assing_Item("S", 1);
  wanted.assing_Item("BIG", 1);
  TH_numbers stock;
  stock.assing_Item("P", 1);
  TH_Schemes candidates;
  project.GenerateSchemes(PanelLayout(panel), wanted, project.seeds, candidates);
  ASSERT_GT(candidates.length(), 0);
  TH_Layout keep;
  keep.container_profile.GUID = "EARLIER";
  result.AddNewScheme(keep);
  EXPECT_EQ(project.PickUpBestResult(stock, wanted, candidates, result),
            "Part 'BIG' (M) fits no raw panel of that material: left out");
  ASSERT_EQ(result.length(), 2);  // what was there stays, and the square's layout follows
  EXPECT_EQ(result[0]->container_profile.GUID, "EARLIER");
  EXPECT_EQ(result[1]->numbers.Quantity("S"), 1);
  EXPECT_EQ(result[1]->numbers.Quantity("BIG"), 0);
}

TEST_F(Fallback, StopRequestEndsWithoutASolution) {
  // The candidates cover one square on P; the second would have to come
  // from the fallback on Q, whose generation a stop request leaves empty.
  TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  TH_Profile p = Panel("P", {Rect(0, 0, 1, 1)});
  TH_Profile q = Panel("Q", {Rect(0, 0, 1, 1)});
  project.option.order_optimize = false;
  project.parts.Add(sq);
  project.sheets.Add(p);
  project.sheets.Add(q);
  project.GenerateSeed(project.seeds);
  TH_numbers wanted;
  wanted.assing_Item("S", 2);
  TH_numbers stock;
  stock.assing_Item("P", 1);
  stock.assing_Item("Q", 1);
  TH_Schemes candidates;
  project.GenerateSchemes(PanelLayout(p), wanted, project.seeds, candidates);
  ASSERT_GT(candidates.length(), 0);
  const TH_Schemes again(candidates);

  EXPECT_EQ(project.PickUpBestResult(stock, wanted, candidates, result), "");
  EXPECT_EQ(result.length(), 2);  // P, and Q from the fallback

  result.Removeall();
  candidates = again;
  project.context.stop = &ctx.stop;
  ctx.stop.store(true);
  EXPECT_EQ(project.PickUpBestResult(stock, wanted, candidates, result), ModelCaptions().MSG_CANT_GET_SOLUTION);
  EXPECT_EQ(result.length(), 0);
}

TEST_F(Fallback, CandidatesThatNeverScoreEndTheSearch) {
  // A negative cost makes every score negative. The main picking takes the
  // pair regardless; the single squares of the fallback can never be
  // picked, and generating them again would not change that.
  TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  sq.bCanMirror = false;
  TH_Profile panel = Panel("P", {Rect(0, 0, 2, 1)});
  panel.cost = -1;
  project.option.cost_optimize = true;
  project.parts.Add(sq);
  project.sheets.Add(panel);
  project.GenerateSeed(project.seeds);
  TH_numbers wanted;
  wanted.assing_Item("S", 3);
  TH_numbers stock;
  stock.assing_Item("P", 2);
  TH_Schemes candidates;
  project.GenerateSchemes(PanelLayout(panel), wanted, project.seeds, candidates);
  candidates.Filter_better_schemes(1, true);
  ASSERT_GT(candidates.length(), 0);
  EXPECT_EQ(project.PickUpBestResult(stock, wanted, candidates, result), ModelCaptions().MSG_CANT_GET_SOLUTION);
  EXPECT_EQ(result.length(), 0);
}

TEST_F(Fallback, PanelsInStockAreUsedBeforeAnyPanelBeyondIt) {
  // Three unique panels: Z (taken by the main picking for U), Q (room for one
  // square) and R (room for three). The fallback's first round offers Q{S},
  // Q{T} and R{S,T}; after Q{S} the only candidate that still fits is Q{T},
  // on Q, now out of stock. The rest belongs on R, which is still in stock.
  for (const char* g : {"S", "T", "U"}) {
    TH_Profile sq = Part(g, {Rect(0, 0, 1, 1)});
    sq.bCanMirror = false;
    project.parts.Add(sq);
  }
  TH_Profile z = Panel("Z", {Rect(0, 0, 1, 1)});
  project.sheets.Add(Panel("Q", {Rect(0, 0, 1, 1)}));
  project.sheets.Add(Panel("R", {Rect(0, 0, 3, 1)}));
  project.sheets.Add(z);
  project.GenerateSeed(project.seeds);
  TH_numbers stock;
  for (const char* g : {"Q", "R", "Z"}) stock.assing_Item(g, 1);
  TH_numbers wanted;
  for (const char* g : {"S", "T", "U"}) wanted.assing_Item(g, 1);
  TH_numbers only_u;
  only_u.assing_Item("U", 1);
  TH_Schemes candidates;
  project.GenerateSchemes(PanelLayout(z), only_u, project.seeds, candidates);
  ASSERT_GT(candidates.length(), 0);

  for (const bool limit : {false, true}) {
    SCOPED_TRACE(limit ? "stock is a limit" : "panels may go beyond their stock");
    project.option.stock_is_limit = limit;
    result.Removeall();
    TH_Schemes c(candidates);
    EXPECT_EQ(project.PickUpBestResult(stock, wanted, c, result), "");
    std::string panels;
    int placed = 0;
    for (const auto& l : result.schemes) {
      panels += l->container_profile.GUID + "x" + std::to_string(l->container_profile.Num) + " ";
      placed += l->container_profile.Num * l->numbers.GetTotal();
    }
    EXPECT_EQ(panels, "Zx1 Qx1 Rx1 ");
    EXPECT_EQ(placed, 3);
  }
}

TEST_F(Fallback, BeyondTheStockOnlyWhenThePanelsInStockTakeNothingMore) {
  // One unique panel holds one square of the three wanted: the other two go
  // on it beyond its stock, and the plan says so.
  TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  sq.bCanMirror = false;
  TH_Profile panel = Panel("P", {Rect(0, 0, 1, 1)});
  project.parts.Add(sq);
  project.sheets.Add(panel);
  project.GenerateSeed(project.seeds);
  TH_numbers stock;
  stock.assing_Item("P", 1);
  TH_numbers wanted;
  wanted.assing_Item("S", 3);
  TH_Schemes candidates;
  project.GenerateSchemes(PanelLayout(panel), wanted, project.seeds, candidates);
  ASSERT_GT(candidates.length(), 0);
  EXPECT_EQ(project.PickUpBestResult(stock, wanted, candidates, result), ModelCaptions().MSG_DEFICIT_RAW_PANELS);
  int sheets = 0;
  for (const auto& l : result.schemes) sheets += l->container_profile.Num;
  EXPECT_EQ(sheets, 3);
}

}  // namespace
