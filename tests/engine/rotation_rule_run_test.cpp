// Rotation rules in the engine: whatever turns a part (seeds and pairs, the
// growth along edges, the selection's fallback, Auto Fill, the pixel placer,
// the anchoring of a drop), every placed part ends at a turn its rule allows,
// mirrored copies too, and the parts that fit at an allowed turn are placed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/improve/schedule.h"
#include "engine/improve/strategies.h"
#include "engine/turn_limits.h"
#include "engine_test_util.h"
#include "support/bench_instance.h"

namespace {

// Parts with no edge along an axis: laying their long edges on the panel's
// edges turns them, which only `free` allows.
Ring Slant() { return {Pt(0, 0), Pt(30, 0), Pt(40, 17), Pt(10, 17)}; }
Ring Wedge() { return {Pt(0, 0), Pt(25, 8), Pt(6, 20)}; }
Ring Hook() { return {Pt(0, 0), Pt(22, 6), Pt(19, 17), Pt(12, 9), Pt(3, 14)}; }

struct RuleCase {
  const char* name;
  TRotationRule rule;
};
const RuleCase kRules[] = {{"free", TRotationRule::free},
                           {"90", TRotationRule::quarter},
                           {"180", TRotationRule::half},
                           {"none", TRotationRule::none}};

class RotationRules : public EngineTest {
 protected:
  TH_Profiles sheets;
  TH_Profiles parts;
  TH_Options options;
  TH_Project project;

  void SetUp() override {
    EngineTest::SetUp();
    options.order_optimize = true;
  }
  void Add(TH_Profiles& list, const std::string& guid, const std::vector<Ring>& r, int num, bool mirror = false,
           TRotationRule rule = TRotationRule::job_default) {
    TH_Profile p = RawProfile(guid, r);
    p.Num = num;
    p.bCanMirror = mirror;
    p.rotation_rule = rule;
    list.Add(p);
  }
  void Job() {
    Add(sheets, "SHEET", {Rect(0, 0, 100, 60)}, 4);
    Add(parts, "SLANT", {Slant()}, 5);
    Add(parts, "WEDGE", {Wedge()}, 4);
    Add(parts, "HOOK", {Hook()}, 3, true);
  }
  std::string Run(int n_auto_fill = -1) {
    if (n_auto_fill < 0) project.BestResult.Removeall();
    TH_Profiles s(sheets), p(parts);
    return RunText(project, n_auto_fill, false, s, p, options);
  }
  TRotationRule RuleOf(const TH_Profile& placed) const {
    return EffectiveRotationRule(parts.Get_with_guid(placed.GUID)->rotation_rule, options.rotation);
  }
  // Every placed part at an allowed turn, inside its panel and apart from the
  // others (checked independently of the engine), and the parts cut.
  std::map<std::string, int> Check(const TH_Schemes& plan) {
    for (const auto& l : plan.schemes) {
      for (const TH_Profile& q : l->profiles.profiles) {
        EXPECT_TRUE(IsTurnAllowed(RuleOf(q), TurnOfMatrix(q.my_matrix), 1e-6))
            << q.GUID << " turned " << TurnOfMatrix(q.my_matrix) * 180 / PI << " degrees";
      }
    }
    const bench_instance::Check check = bench_instance::CheckResult(plan, sheets, parts, 1e-6);
    for (const std::string& f : check.faults) ADD_FAILURE() << f;
    return check.cut;
  }
  // Whether some placed part lies at a turn other than 0 (what `free` gives here).
  static bool AnyTurned(const TH_Schemes& plan) {
    for (const auto& l : plan.schemes)
      for (const TH_Profile& q : l->profiles.profiles)
        if (!IsTurnAllowed(TRotationRule::none, TurnOfMatrix(q.my_matrix), 1e-6)) return true;
    return false;
  }
};

TEST_F(RotationRules, EveryRuleKeepsItsTurnsAndPlacesEveryPart) {
  Job();
  const std::map<std::string, int> all = {{"SLANT", 5}, {"WEDGE", 4}, {"HOOK", 3}};
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.name);
    options.rotation = c.rule;
    Run();
    EXPECT_EQ(Check(project.BestResult), all);
    // Free turns the parts onto the panel's edges (the case means something).
    if (c.rule == TRotationRule::free) {
      EXPECT_TRUE(AnyTurned(project.BestResult));
    }
  }
}

TEST_F(RotationRules, APartsOwnRuleHoldsOverTheJobsRule) {
  Add(sheets, "SHEET", {Rect(0, 0, 100, 60)}, 4);
  Add(parts, "SLANT", {Slant()}, 5, false, TRotationRule::none);
  Add(parts, "WEDGE", {Wedge()}, 4, false, TRotationRule::free);
  Add(parts, "HOOK", {Hook()}, 3);  // the job's
  options.rotation = TRotationRule::half;
  Run();
  EXPECT_EQ(Check(project.BestResult), (std::map<std::string, int>{{"SLANT", 5}, {"WEDGE", 4}, {"HOOK", 3}}));
  bool wedge_turned = false;
  for (const auto& l : project.BestResult.schemes)
    for (const TH_Profile& q : l->profiles.profiles)
      wedge_turned = wedge_turned || (q.GUID == "WEDGE" && !IsTurnAllowed(TRotationRule::half, TurnOfMatrix(q.my_matrix), 1e-6));
  EXPECT_TRUE(wedge_turned) << "the free wedge keeps to the job's rule";
}

// Mirrored copies obey the same rule: a mirrored seed and its pair stand at
// allowed turns, and so do the turned-over parts of a run.
TEST_F(RotationRules, MirroredCopiesKeepTheRule) {
  Add(sheets, "SHEET", {Rect(0, 0, 100, 60)}, 4);
  Add(parts, "HOOK", {Hook()}, 12, true);
  for (const RuleCase& c : kRules) {
    if (c.rule == TRotationRule::free) continue;
    SCOPED_TRACE(c.name);
    options.rotation = c.rule;
    Run();
    EXPECT_EQ(Check(project.BestResult), (std::map<std::string, int>{{"HOOK", 12}}));
    int mirrored_seeds = 0;
    for (const auto& s : project.seeds.schemes) {
      for (const TH_Profile& q : s->profiles.profiles) {
        mirrored_seeds += MatrixReflects(q.my_matrix) ? 1 : 0;
        EXPECT_TRUE(IsTurnAllowed(c.rule, TurnOfMatrix(q.my_matrix), 1e-6)) << "seed " << s->seed_ID;
      }
    }
    EXPECT_GT(mirrored_seeds, 0);
  }
}

// The selection's fallback grows new layouts for what the candidates leave:
// one candidate of two parts for five wanted, picked twice, leaves one part
// for the fallback; and Auto Fill completes a layout of one part.
TEST_F(RotationRules, TheFallbackAndAutoFillKeepTheRule) {
  Add(sheets, "SHEET", {Rect(0, 0, 100, 60)}, 4);
  Add(parts, "SLANT", {Slant()}, 5);
  options.rotation = TRotationRule::none;
  {
    TH_Profiles s(sheets), p(parts);
    RunText(project, -1, true, s, p, options);
  }
  project.GenerateSeed(project.seeds);
  TH_Layout two = PanelLayout(project.sheets[0]);
  two.AddProfile(project.parts[0]);
  two.AddProfile(Moved(project.parts[0], 0, 20));
  TH_Schemes candidates;
  candidates.AddNewScheme(two);
  TH_numbers stock, wanted;
  TH_Project::GetNumbers(project.sheets, stock, "M");
  TH_Project::GetNumbers(project.parts, wanted, "M");
  TH_Schemes plan;
  project.PickUpBestResult(stock, wanted, candidates, plan);
  EXPECT_EQ(Check(plan), (std::map<std::string, int>{{"SLANT", 5}}));

  TH_Layout one = PanelLayout(project.sheets[0]);
  one.AddProfile(project.parts[0]);
  project.BestResult.Removeall();
  project.BestResult.AddNewScheme(one);
  sheets[0].Num = 1;
  parts[0].Num = 3;
  Run(0);
  ASSERT_EQ(project.BestResult.length(), 1);
  EXPECT_GT(Check(project.BestResult)["SLANT"], 1);
}

// The pixel placer turns parts only to the turns they allow (from the left
// as well, where its grid is turned a quarter).
TEST_F(RotationRules, ThePixelPlacerKeepsTheRule) {
  Job();
  for (const RuleCase& c : kRules) {
    if (c.rule == TRotationRule::free) continue;
    SCOPED_TRACE(c.name);
    options.rotation = c.rule;
    TH_Profiles s(sheets), p(parts);
    RunText(project, -1, true, s, p, options);
    TH_numbers stock, wanted;
    TH_Project::GetNumbers(project.sheets, stock, "M");
    TH_Project::GetNumbers(project.parts, wanted, "M");
    for (int n : {0, 1}) {
      SCOPED_TRACE("placer unit " + std::to_string(n));
      const TH_Schemes none;
      TUnitWork unit{project.UnitCopy(nullptr, nullptr), "M", stock, wanted, none};
      TUnitSettings settings;
      settings.raster = PixelPlacerSettings(n);
      const TH_Schemes plan = PixelPlacer(unit, settings);
      ASSERT_GT(plan.length(), 0);
      EXPECT_EQ(Check(plan), (std::map<std::string, int>{{"SLANT", 5}, {"WEDGE", 4}, {"HOOK", 3}}));
    }
  }
}

// A drop near an edge that no edge of the part runs against: free parts turn
// onto it (within 10 degrees), a part that may not turn keeps its turn and
// docks with its nearest point against the edge.
TEST_F(RotationRules, AnchoringKeepsTheTurnOfALimitedPart) {
  // The panel's bottom rises by 5 degrees.
  const double slope = std::tan(5 * PI / 180);
  Add(sheets, "P", {{Pt(0, 0), Pt(100, 100 * slope), Pt(100, 60), Pt(0, 60)}}, 1);
  Add(parts, "S", {Rect(0, 0, 10, 10)}, 1);
  const TH_Profile panel = Prepare(sheets[0], true);
  const TH_Profile square = Moved(Prepare(parts[0], false), 40, 50 * slope + 1);
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.name);
    options.rotation = c.rule;
    project.option = options;
    TH_Schemes docked;
    docked.AddNewScheme(PanelLayout(panel));
    TH_Layout& l = *docked[0];
    l.container_profile.Num = 1;
    ASSERT_TRUE(project.manual_nest_layouts(l, square, true, project.option));
    ASSERT_EQ(l.profiles.length(), 1);
    EXPECT_EQ(Check(docked), (std::map<std::string, int>{{"S", 1}}));
    const double turn = TurnOfMatrix(l.profiles[0].my_matrix);
    if (c.rule == TRotationRule::free) {
      EXPECT_NEAR(turn, 5 * PI / 180, 1e-9);
    } else {
      // Unturned, its lower right corner on the bottom edge.
      EXPECT_NEAR(std::min(turn, 2 * PI - turn), 0, 1e-9);
      const TH_XRect b = l.profiles[0].GetBlock();
      EXPECT_NEAR(b.Top, slope * b.Right, 1e-6);
    }
  }
}

}  // namespace

namespace {

// The turn a slide gives its moving layout is the one SlideTurn reads from
// the two edges, axis rounding included; and a slide on SupportEdge turns it
// by exactly the turn asked for and leaves it touching the stationary
// edge's line, on its free side.
TEST(TurnLimits, SlidesTurnAsTheLimitsReadThem) {
  const TH_Profile panel = Panel("P", {Rect(0, 0, 200, 200)});
  const TH_Profile hook = Part("H", {Hook()});
  TH_Project project;
  project.option.rotation = TRotationRule::quarter;
  const double tol = project.context.tolerance;
  // Stationary edges: a panel edge, and the edges of a placed part turned
  // by a little less than the tolerance over its length (read as on the
  // axis) and by more.
  for (const double tilt : {0.0, 0.4 * tol / 22, 0.01}) {
    SCOPED_TRACE(tilt);
    TH_Layout l = PanelLayout(panel);
    TH_XFORM m;
    MatrixInit(m);
    MatrixRotateAt(m, tilt, 0, 0);
    MatrixMove(m, 100, 100);
    TH_Profile placed(hook);
    placed.ConvMatrix(m);
    l.AddProfile(placed);
    const TH_Layout moving = SeedLayout({hook});
    const TH_TurnLimits limits = TurnLimitsOf(moving, project.option.rotation);
    ASSERT_TRUE(limits.limited);
    ASSERT_EQ(limits.turns.size(), 4u);
    std::vector<const TH_ATOM*> edges;
    for (const TH_ATOM& e : l.container_profile.lines_set[0].atoms) edges.push_back(&e);
    for (const TH_ATOM& e : l.profiles[0].lines_set[0].atoms) edges.push_back(&e);
    int slid = 0;
    for (const TH_ATOM* e1 : edges) {
      // Edge pairs: the slide's turn is SlideTurn's.
      for (const TH_ATOM& e2 : moving.profiles[0].lines_set[0].atoms) {
        TH_Schemes out;
        project.Nest2Lines_Slide(l, moving, true, *e1, e2, out);
        for (const auto& r : out.schemes) {
          const double got = TurnOfMatrix(r->profiles[r->profiles.length() - 1].my_matrix);
          const double want = SlideTurn(*e1, e2, tol);
          EXPECT_NEAR(std::remainder(got - want, 2 * PI), 0, 1e-9);
        }
      }
      // Support lines: exactly the allowed turn, touching e1's line.
      for (double turn : limits.turns) {
        TH_ATOM e2;
        if (!SupportEdge(moving, *e1, turn, tol, e2)) continue;
        TH_Schemes out;
        project.Nest2Lines_Slide(l, moving, true, *e1, e2, out);
        for (const auto& r : out.schemes) {
          ++slid;
          const TH_Profile& q = r->profiles[r->profiles.length() - 1];
          EXPECT_NEAR(std::remainder(TurnOfMatrix(q.my_matrix) - turn, 2 * PI), 0, kTurnTolerance);
          // Every point of the part on e1's free side (left of its travel), the nearest on the line.
          const double len = GetDistance(e1->pt1, e1->pt2);
          double nearest = BIG_NUMBER;
          for (const TH_ATOM& a : q.lines_set[0].atoms) {
            const double side = ((e1->pt2.X - e1->pt1.X) * (a.pt1.Y - e1->pt1.Y) -
                                 (e1->pt2.Y - e1->pt1.Y) * (a.pt1.X - e1->pt1.X)) / len;
            nearest = std::min(nearest, side);
          }
          EXPECT_NEAR(nearest, 0, 1e-6);
        }
      }
    }
    EXPECT_GT(slid, 0);
  }
}

}  // namespace
