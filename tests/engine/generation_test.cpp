#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine_test_util.h"

namespace {

class Generation : public EngineTest {
 protected:
  TH_Project project;
};

Ring LShape() { return {Pt(0, 0), Pt(6, 0), Pt(6, 2), Pt(2, 2), Pt(2, 6), Pt(0, 6)}; }

// An eight-pointed star whose pairs all stand too far apart to be a pair seed.
Ring Star() { return {Pt(0, 0), Pt(5, 2), Pt(10, 0), Pt(8, 5), Pt(10, 10), Pt(5, 8), Pt(0, 10), Pt(2, 5)}; }

double BoxArea(const TH_XRect& b) { return (b.Right - b.Left) * (b.Bottom - b.Top); }

// A circle of the given radius: one arc whose ends meet, so that the outline
// is made of tangent pieces only.
TH_Profile Disc(const std::string& guid, double r) {
  TH_Profile p;
  TH_1Poly pool;
  pool.AddArc("0", r, r, r, 0, 2 * PI);
  p.lines_set.AddPoly(pool);
  p.GUID = guid;
  p.Name = guid;
  p.Material_type = "M";
  p.Num = 1;
  return Prepare(p, false);
}

TEST_F(Generation, SeedsOfAMirrorablePartLargestFirst) {
  TH_Profile l = Part("L", {LShape()});
  project.parts.Add(l);
  project.GenerateSeed(project.seeds);
  const TH_Schemes& s = project.seeds;
  ASSERT_EQ(s.length(), 4);  // single, pair, mirrored single, mirrored pair
  int pairs = 0;
  int mirrored = 0;
  for (int i = 0; i < s.length(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s[i]->seed_ID, i);
    if (i > 0) {
      EXPECT_GE(s[i - 1]->area, s[i]->area);
    }
    EXPECT_EQ(s[i]->container_profile.Material_type, "M");
    EXPECT_EQ(s[i]->container_profile.lines_set.length(), 0);
    const int n = s[i]->profiles.length();
    EXPECT_EQ(s[i]->numbers.Quantity("L"), n);
    EXPECT_DOUBLE_EQ(s[i]->area, 20.0 * n);
    if (n == 2) {
      ++pairs;
      // The kept pair is compact: its box at most 2.2 times the part's own.
      EXPECT_LE(BoxArea(s[i]->GetProfilesBlock(false)), 2.2 * BoxArea(s[i]->profiles[0].GetBlock()));
    }
    if (s[i]->profiles[0].hold_origin.X < 0) ++mirrored;  // mirrored in x = 0
  }
  EXPECT_EQ(pairs, 2);
  EXPECT_EQ(mirrored, 2);
  EXPECT_EQ(s[0]->profiles.length(), 2);  // pairs first: twice the area

  l.bCanMirror = false;
  project.parts.RemoveAll();
  project.parts.Add(l);
  project.GenerateSeed(project.seeds);  // rebuilds the list
  EXPECT_EQ(project.seeds.length(), 2);
}

TEST_F(Generation, PartsThatShareASingleSeed) {
  // Two table entries of one part (same GUID, same outline, same place):
  // one single seed, the first one's; both pair searches append their pair.
  TH_Profile sq = Part("S", {Rect(0, 0, 2, 1)});
  sq.bCanMirror = false;
  project.parts.Add(sq);
  project.parts.Add(sq);
  project.GenerateSeed(project.seeds);
  int singles = 0;
  int pairs = 0;
  for (const auto& s : project.seeds.schemes) (s->profiles.length() == 1 ? singles : pairs)++;
  EXPECT_EQ(singles, 1);
  EXPECT_EQ(pairs, 2);

  // A 5 x 5 square and a triangle of the same box have equal check codes,
  // but they are different parts: each keeps its own single seed.
  TH_Profile square = Part("SQ", {Rect(0, 0, 5, 5)});
  TH_Profile triangle = Part("TR", {{Pt(5, 0), Pt(5, 5), Pt(0, 5)}});
  ASSERT_EQ(square.GetJiaoYanCode(), triangle.GetJiaoYanCode());
  square.bCanMirror = triangle.bCanMirror = false;
  project.parts.RemoveAll();
  project.parts.Add(square);
  project.parts.Add(triangle);
  project.GenerateSeed(project.seeds);
  int sq_single = 0;
  int tr_single = 0;
  for (const auto& s : project.seeds.schemes) {
    if (s->profiles.length() != 1) continue;
    sq_single += s->numbers.Quantity("SQ");
    tr_single += s->numbers.Quantity("TR");
  }
  EXPECT_EQ(sq_single, 1);
  EXPECT_EQ(tr_single, 1);
}

TEST_F(Generation, NoPairSeedWhenPairsAreLooseOrEdgesAreArcs) {
  project.parts.Add(Part("STAR", {Star()}));
  project.GenerateSeed(project.seeds);
  ASSERT_EQ(project.seeds.length(), 2);  // the single and its mirror image
  for (const auto& s : project.seeds.schemes) EXPECT_EQ(s->profiles.length(), 1);

  // A disc has only tangent pieces, which seeds never slide along: its pair
  // search finds nothing, and the mirror image, copied after that search,
  // carries the memo and skips its own.
  project.parts.RemoveAll();
  project.parts.Add(Disc("D", 3));
  project.GenerateSeed(project.seeds);
  ASSERT_EQ(project.seeds.length(), 2);
  int memo9 = 0;
  for (const auto& s : project.seeds.schemes) {
    EXPECT_EQ(s->profiles.length(), 1);
    memo9 += s->profiles[0].no_found_range == 9;
  }
  EXPECT_EQ(memo9, 1);  // the mirror image; the single was listed before its search
}

TEST_F(Generation, FilterSeedsKeepsTheMostCompactPairs) {
  const TH_Profile sq = Part("S", {Rect(0, 0, 1, 1)});
  const TH_Profile big = Part("B", {Rect(0, 0, 2, 2)});
  auto pair = [](const TH_Profile& p, double dx) { return SeedLayout({p, Moved(p, dx, 0)}); };

  TH_Schemes few;
  few.AddNewScheme(pair(sq, 5));
  project.filter_seeds(few, 2);  // fewer than the limit: left alone
  EXPECT_EQ(few.length(), 1);

  // Box areas 2.5, 1.5, 2, 3 (own box 1): sorted, cut to three, the loose 2.5 dropped.
  TH_Schemes list;
  for (double dx : {1.5, 0.5, 1.0, 2.0}) list.AddNewScheme(pair(sq, dx));
  project.filter_seeds(list, 3);
  ASSERT_EQ(list.length(), 2);
  EXPECT_DOUBLE_EQ(BoxArea(list[0]->GetProfilesBlock(false)), 1.5);
  EXPECT_DOUBLE_EQ(BoxArea(list[1]->GetProfilesBlock(false)), 2.0);

  // The factor is taken per layout against its own first profile: the
  // smaller but loose pair goes, the later compact one closes up.
  TH_Schemes mixed;
  mixed.AddNewScheme(pair(big, 2));  // box 8, own 4: ratio 2
  mixed.AddNewScheme(pair(sq, 2));   // box 3, own 1: ratio 3
  project.filter_seeds(mixed, 2);
  ASSERT_EQ(mixed.length(), 1);
  EXPECT_EQ(mixed[0]->profiles[0].GUID, "B");
}

class Growth : public Generation {
 protected:
  // Seeds of the given parts (mirroring off, so the counts stay small).
  void Seeds(std::vector<TH_Profile> parts) {
    project.parts.RemoveAll();
    for (TH_Profile& p : parts) {
      p.bCanMirror = false;
      project.parts.Add(p);
    }
    project.GenerateSeed(project.seeds);
  }
  static TH_numbers Wanted(std::initializer_list<std::pair<const char*, int>> q) {
    TH_numbers n;
    for (const auto& [guid, num] : q) n.assing_Item(guid, num);
    return n;
  }
};

TEST_F(Growth, NothingWithoutWantedPartsOrSeeds) {
  Seeds({Part("S", {Rect(0, 0, 1, 1)})});
  const TH_Layout panel = PanelLayout(Panel("P", {Rect(0, 0, 10, 10)}));
  TH_Schemes out;
  out.AddNewScheme(panel);
  TH_numbers none = Wanted({{"S", 0}});
  project.GenerateSchemes(panel, none, project.seeds, out);
  EXPECT_EQ(out.length(), 1);  // untouched
  TH_numbers owed = Wanted({{"S", -2}});
  project.GenerateSchemes(panel, owed, project.seeds, out);
  EXPECT_EQ(out.length(), 1);
  TH_numbers some = Wanted({{"S", 3}});
  TH_Schemes no_seeds;
  project.GenerateSchemes(panel, some, no_seeds, out);
  EXPECT_EQ(out.length(), 1);
}

TEST_F(Growth, FillsAPanelWithinTheQuantities) {
  Seeds({Part("S", {Rect(0, 0, 2, 2)}), Part("T", {Rect(0, 0, 3, 1)})});
  const TH_Layout panel = PanelLayout(Panel("P", {Rect(0, 0, 6, 4)}));
  TH_numbers wanted = Wanted({{"S", 3}, {"T", 2}});
  TH_Schemes out;
  project.GenerateSchemes(panel, wanted, project.seeds, out);
  ASSERT_GT(out.length(), 0);
  int best = 0;
  for (const auto& l : out.schemes) {
    EXPECT_LE(l->numbers.Quantity("S"), 3);
    EXPECT_LE(l->numbers.Quantity("T"), 2);
    EXPECT_EQ(l->container_profile.GUID, "P");
    best = std::max(best, l->profiles.length());
    for (int i = 0; i < l->profiles.length(); ++i) {
      EXPECT_TRUE(poly_check::Inside(ShapeOf(l->profiles[i]), ShapeOf(panel.container_profile), 1e-6));
      for (int j = i + 1; j < l->profiles.length(); ++j) {
        EXPECT_FALSE(poly_check::Overlap(ShapeOf(l->profiles[i]), ShapeOf(l->profiles[j]), 1e-6));
      }
    }
  }
  EXPECT_EQ(best, 5);  // 3 squares and 2 bars fill the 6 x 4 panel exactly
}

TEST_F(Growth, QuantityCheckDiscountsWhatTheLayoutStartedWith) {
  Seeds({Part("S", {Rect(0, 0, 1, 1)})});
  TH_Layout start = PanelLayout(Panel("P", {Rect(0, 0, 10, 10)}));
  start.AddProfile(Moved(Part("S", {Rect(0, 0, 1, 1)}), 5, 5));
  TH_numbers rest = Wanted({{"S", 1}});
  // Counted against what the layout already holds, nothing more may come...
  TH_numbers none;
  TH_Schemes dest;
  project.NestLayouts(false, start, project.seeds, dest, 99, &none, &rest, 0, 2);
  EXPECT_EQ(dest.length(), 0);
  // ...discounting it, one more square may.
  TH_Layout again = PanelLayout(Panel("P", {Rect(0, 0, 10, 10)}));
  again.AddProfile(Moved(Part("S", {Rect(0, 0, 1, 1)}), 5, 5));
  TH_numbers old = again.numbers;
  project.NestLayouts(false, again, project.seeds, dest, 99, &old, &rest, 0, 2);
  ASSERT_GT(dest.length(), 0);
  for (const auto& l : dest.schemes) EXPECT_EQ(l->numbers.Quantity("S"), 2);
}

TEST_F(Growth, SpeedSetsTheStepWidthAndTheAnchors) {
  Seeds({Part("S", {Rect(0, 0, 1, 1)})});
  TH_numbers rest = Wanted({{"S", 50}});
  TH_numbers none;
  // At most max_number new layouts per step, counted from the list's length at the start.
  const TH_Layout empty = PanelLayout(Panel("P", {Rect(0, 0, 10, 10)}));
  TH_Schemes dest;
  dest.AddNewScheme(empty);
  TH_Layout work(empty);
  project.NestLayouts(false, work, project.seeds, dest, 2, &none, &rest, 0, 2);
  EXPECT_EQ(dest.length(), 3);

  // A full 3 x 1 panel: the anchors tried (and marked as finding nothing)
  // are the last 2 (speed + 1) placed profiles.
  const TH_Profile strip = Panel("P3", {Rect(0, 0, 3, 1)});
  for (int speed : {0, 1}) {
    SCOPED_TRACE(speed);
    project.option.speed = speed;
    TH_Layout full = PanelLayout(strip);
    for (int k = 0; k < 3; ++k) full.AddProfile(Moved(Part("S", {Rect(0, 0, 1, 1)}), k, 0));
    TH_Schemes out;
    project.NestLayouts(false, full, project.seeds, out, 99, &none, &rest, 0, 2);
    EXPECT_EQ(out.length(), 0);
    EXPECT_EQ(full.profiles[2].no_found_range, 2);
    EXPECT_EQ(full.profiles[1].no_found_range, 2);
    EXPECT_EQ(full.profiles[0].no_found_range, speed == 0 ? 0 : 2);
    // Marked anchors are skipped by searches with the same or a smaller range.
    full.profiles[2].no_found_range = 5;
    project.NestLayouts(false, full, project.seeds, out, 99, &none, &rest, 1, 5);
    EXPECT_EQ(full.profiles[1].no_found_range, 5);
  }
}

TEST_F(Growth, StuckSearchWidensTheScanRangeOnce) {
  // A 1 x 3 column whose long sides bend inwards by 0.1 at half height:
  // its four longest edges lean 3.8 degrees, and laid against an edge of a
  // 1.05 wide panel they tilt it too wide to fit. Only its foot or its top,
  // the fifth and sixth longest edges, stand it upright; the narrow scan
  // (0, 2) never tries them, the widened one (1, 5) does.
  const Ring column = {Pt(0, 0), Pt(1, 0), Pt(0.9, 1.5), Pt(1, 3), Pt(0, 3), Pt(0.1, 1.5)};
  Seeds({Part("C", {column})});
  const TH_Layout panel = PanelLayout(Panel("P", {Rect(0, 0, 1.05, 3.5)}));
  TH_numbers wanted = Wanted({{"C", 1}});
  TH_numbers none;
  TH_Schemes narrow;
  TH_Layout work(panel);
  project.NestLayouts(false, work, project.seeds, narrow, 99, &none, &wanted, 0, 2);
  EXPECT_EQ(narrow.length(), 0);

  TH_Schemes out;
  project.GenerateSchemes(panel, wanted, project.seeds, out);
  ASSERT_GT(out.length(), 0);
  for (const auto& l : out.schemes) {
    ASSERT_EQ(l->profiles.length(), 1);
    const TH_XRect b = l->profiles[0].GetBlock();
    EXPECT_NEAR(b.Right - b.Left, 1.0, 1e-9);  // upright
  }
}

TEST_F(Growth, APanelFullerThanTheGenerationBoundKeepsWhatWasGrown) {
  // A long strip takes 2400 triangles, two at each step (a pair seed) while
  // the search stops after 1000 generations: what it grew by then is
  // finished too, rather than the panel ending without a layout.
  Seeds({Part("T", {{Pt(0, 0), Pt(10, 0), Pt(0, 10)}})});
  TH_numbers wanted = Wanted({{"T", 1000000}});
  TH_Schemes out;
  project.GenerateSchemes(PanelLayout(Panel("P", {Rect(0, 0, 20, 6000)})), wanted, project.seeds, out);
  ASSERT_GT(out.length(), 0);
  EXPECT_EQ(out[0]->profiles.length(), 2000);
}

TEST_F(Growth, StopRequestLeavesTheListEmpty) {
  Seeds({Part("S", {Rect(0, 0, 1, 1)})});
  const TH_Layout panel = PanelLayout(Panel("P", {Rect(0, 0, 10, 10)}));
  TH_numbers wanted = Wanted({{"S", 4}});
  TH_Schemes out;
  out.AddNewScheme(panel);
  project.context.stop = &ctx.stop;
  ctx.stop.store(true);
  project.GenerateSchemes(panel, wanted, project.seeds, out);
  EXPECT_EQ(out.length(), 0);
}

TEST_F(Growth, HolesOfPlacedPartsOnlyWhenAllowed) {
  // A frame fills the panel; the small part can only go into its hole. The
  // slot takes the bar only lengthwise, and only just (the slides against
  // the slot's short edges, and every slide with the bar across it, can
  // find nothing; the long edges must still be tried).
  struct Case {
    const char* name;
    Ring hole, part;
  };
  for (const Case& c : {Case{"square hole", Rect(2, 2, 8, 8), Rect(0, 0, 1, 1)},
                        Case{"slot", Rect(2, 4, 8, 6), Rect(0, 0, 5.99, 1.99)}}) {
    SCOPED_TRACE(c.name);
    project.seeds.Removeall();
    Seeds({Part("F", {Rect(0, 0, 10, 10), c.hole}), Part("S", {c.part})});
    const TH_Layout panel = PanelLayout(Panel("P", {Rect(0, 0, 10, 10)}));
    for (bool nest : {false, true}) {
      SCOPED_TRACE(nest);
      project.option.be_nest_in_closed = nest;
      TH_numbers wanted = Wanted({{"F", 1}, {"S", 1}});
      TH_Schemes out;
      project.GenerateSchemes(panel, wanted, project.seeds, out);
      int both = 0;
      for (const auto& l : out.schemes) {
        if (l->numbers.Quantity("S") == 0 || l->numbers.Quantity("F") == 0) continue;
        ++both;
        // Inside the frame's hole as the frame was placed (turned or not).
        TH_XRect hole{}, part{};
        for (const TH_Profile& p : l->profiles.profiles) {
          if (p.GUID == "F") hole = p.lines_set[1].GetBlock();
          else part = p.GetBlock();
        }
        EXPECT_TRUE(part.Left >= hole.Left - 1e-9 && part.Right <= hole.Right + 1e-9 &&
                    std::min(part.Top, part.Bottom) >= std::min(hole.Top, hole.Bottom) - 1e-9 &&
                    std::max(part.Top, part.Bottom) <= std::max(hole.Top, hole.Bottom) + 1e-9);
      }
      EXPECT_EQ(both > 0, nest);
    }
  }
}

// With holes allowed, a part's hole may hold a defect of the panel: the
// frame fits the panel only with the defect inside its hole.
TEST_F(Growth, APartsHoleMayHoldADefectOfThePanel) {
  Seeds({Part("F", {Rect(0, 0, 10, 10), Rect(3, 3, 7, 7)})});
  const TH_Layout panel = PanelLayout(Panel("P", {Rect(0, 0, 10, 10), Rect(4, 4, 6, 6)}));
  for (bool nest : {false, true}) {
    SCOPED_TRACE(nest);
    project.option.be_nest_in_closed = nest;
    TH_numbers wanted = Wanted({{"F", 1}});
    TH_Schemes out;
    project.GenerateSchemes(panel, wanted, project.seeds, out);
    int placed = 0;
    for (const auto& l : out.schemes) placed += l->numbers.Quantity("F") > 0;
    EXPECT_EQ(placed > 0, nest);
  }
}

}  // namespace
