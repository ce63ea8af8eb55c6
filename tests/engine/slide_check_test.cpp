// Pair sliding checked from outside: random convex and concave parts, slid
// against each other and against partly filled panels; every result is
// checked with the independent polygon test, and the slide must agree bit
// for bit with the plain reference form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/pair_slide.h"
#include "engine_test_util.h"
#include "slide_cases.h"

namespace {

class SlideCheck : public EngineTest {};

double Along(const TH_XPOINT& p, const TH_XPOINT& o, double ux, double uy) { return (p.X - o.X) * ux + (p.Y - o.Y) * uy; }

TEST_F(SlideCheck, ResultsAreFreeOfOverlapAndTheEdgesMeet) {
  const double tol = ctx.tol;
  TH_Project project;
  int results = 0;
  // TESSOR_SLIDE_CHECK_SEED=<n> runs another set of cases (a search for faults).
  const char* env_seed = std::getenv("TESSOR_SLIDE_CHECK_SEED");
  for (const SlideCase& c : MakeSlideCases(env_seed ? std::strtoull(env_seed, nullptr, 10) : 1, 300)) {
    SCOPED_TRACE(c.name);
    project.option.be_nest_in_closed = c.nest;
    project.context.tolerance = ctx.tol;  // the tolerance the cases were prepared at
    TH_Schemes dest;
    project.Nest2Lines_Slide(c.fixed, c.moving, c.container, c.e1, c.e2, dest);

    const int n1 = c.fixed.profiles.length();
    const int m = c.moving.profiles.length();
    const double len1 = GetDistance(c.e1.pt1, c.e1.pt2);
    const double ux = (c.e1.pt2.X - c.e1.pt1.X) / len1, uy = (c.e1.pt2.Y - c.e1.pt1.Y) / len1;
    for (int k = 0; k < dest.length(); ++k) {
      const TH_Layout& r = *dest[k];
      ++results;
      ASSERT_EQ(r.profiles.length(), n1 + m);
      // The stationary profiles stay where they were.
      for (int i = 0; i < n1; ++i) {
        const TH_1Poly& was = c.fixed.profiles[i].lines_set[0];
        const TH_1Poly& now = r.profiles[i].lines_set[0];
        ASSERT_EQ(was.length(), now.length());
        for (int e = 0; e < was.length(); ++e) ASSERT_TRUE(Near(was[e].pt1, now[e].pt1, 1e-9));
      }
      // The new profiles overlap nothing and stay on the panel.
      for (int j = n1; j < n1 + m; ++j) {
        const poly_check::Shape placed = ShapeOf(r.profiles[j]);
        for (int i = 0; i < n1; ++i) {
          EXPECT_FALSE(poly_check::Overlap(placed, ShapeOf(r.profiles[i]), tol)) << "result " << k << " new " << j
                                                                                 << " against " << i;
        }
        if (c.container) {
          EXPECT_TRUE(poly_check::Inside(placed, ShapeOf(r.container_profile), tol)) << "result " << k;
        }
      }
      // The moved edge lies on the fixed edge, the other way round, overlapping it.
      const TH_ATOM& moved = r.profiles[n1 + c.moved_profile].lines_set[0][c.e2_index];
      const auto off = [&](const TH_XPOINT& p) { return std::fabs((p.X - c.e1.pt1.X) * uy - (p.Y - c.e1.pt1.Y) * ux); };
      EXPECT_LT(off(moved.pt1), 1e-6);
      EXPECT_LT(off(moved.pt2), 1e-6);
      const double a = Along(moved.pt1, c.e1.pt1, ux, uy), b = Along(moved.pt2, c.e1.pt1, ux, uy);
      EXPECT_GT(a, b);  // antiparallel
      EXPECT_GT(std::min(a, len1) - std::max(b, 0.0), tol / 2);
    }
  }
  EXPECT_GE(results, 150);
}

TEST_F(SlideCheck, SameResultsAsTheReferenceForm) {
  TH_Project project;
  int results = 0;
  for (const SlideCase& c : MakeSlideCases(2, 300)) {
    project.option.be_nest_in_closed = c.nest;
    project.context.tolerance = ctx.tol;  // the tolerance the cases were prepared at
    TH_Schemes fast, plain;
    // Both add to lists that already hold a layout, as the search does.
    fast.AddNewScheme(c.fixed);
    plain.AddNewScheme(c.fixed);
    project.Nest2Lines_Slide(c.fixed, c.moving, c.container, c.e1, c.e2, fast);
    Nest2Lines_Slide_Reference(c.fixed, c.moving, c.container, c.e1, c.e2, plain, c.nest, ctx.tol);
    ASSERT_EQ(Serialize(fast), Serialize(plain)) << c.name;
    results += plain.length() - 1;
  }
  EXPECT_GE(results, 150);
}

// The fit check starts where the last slides on the thread failed, so the
// slides here run as the search runs them, several moving layouts along each
// stationary edge, and give the reference form's results bit for bit.
TEST_F(SlideCheck, FitChecksAfterOtherSlidesGiveTheReferenceResults) {
  const std::vector<SlideCase> cases = MakeSlideCases(5, 200);
  TH_Project project;
  project.context.tolerance = ctx.tol;  // the tolerance the cases were prepared at
  int results = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const SlideCase& c = cases[i];
    project.option.be_nest_in_closed = c.nest;
    for (size_t k = 0; k < 6; ++k) {
      const SlideCase& m = cases[(i + k) % cases.size()];
      if (m.nest != c.nest) continue;
      TH_Schemes fast, plain;
      project.Nest2Lines_Slide(c.fixed, m.moving, c.container, c.e1, m.e2, fast);
      Nest2Lines_Slide_Reference(c.fixed, m.moving, c.container, c.e1, m.e2, plain, c.nest, ctx.tol);
      ASSERT_EQ(Serialize(fast), Serialize(plain)) << c.name << " with the moving layout of " << m.name;
      results += plain.length();
    }
  }
  EXPECT_GE(results, 150);
}

// The stationary layout kept turned per edge (one keeper for every slide,
// refilled as the layout or edge changes) and the moving layouts kept turned
// per edge: each case's stationary edge gets its own moving layout and those
// of the next cases, and the results equal the plain slide's bit for bit.
TEST_F(SlideCheck, KeptTurnsGiveThePlainResults) {
  const std::vector<SlideCase> cases = MakeSlideCases(3, 200);
  SlideStationaryTurn fixed;
  int results = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const SlideCase& c = cases[i];
    for (size_t k = 0; k < 4; ++k) {
      const SlideCase& m = cases[(i + k) % cases.size()];
      if (m.nest != c.nest) continue;
      SCOPED_TRACE(c.name + " with the moving layout of " + m.name);
      SlideMovingTurn moving;
      for (int again = 0; again < 2; ++again) {  // the second time from the filled keepers
        TH_Schemes kept, plain;
        PairSlide slide(c.fixed, m.moving, c.container, c.e1, m.e2, c.nest, ctx.tol);
        slide.UseStationaryTurn(&fixed);
        slide.UseMovingTurn(&moving);
        double t[2];
        slide.AddResults(t, slide.Find(t), kept);
        PairSlide(c.fixed, m.moving, c.container, c.e1, m.e2, c.nest, ctx.tol).Run(plain);
        ASSERT_EQ(Serialize(kept), Serialize(plain));
        results += plain.length();
      }
    }
  }
  EXPECT_GE(results, 150);
}

// The first fit check decided from the sorted border runs around the hold
// centre agrees with the check after every border is merged, and settles
// most slides on panels (both ways round) itself.
TEST_F(SlideCheck, HoldCheckFromTheRunsAgreesWithTheMergedBorders) {
  std::vector<SlideCase> cases = MakeSlideCases(4, 300);
  SlideStationaryTurn fixed;
  int settled = 0, fails = 0, panels = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const SlideCase& c = cases[i];
    if (!c.container) continue;
    for (size_t k = 0; k < 6; ++k) {  // several moving layouts along each stationary edge
      const SlideCase& m = cases[(i + k) % cases.size()];
      if (m.nest != c.nest) continue;
      PairSlide slide(c.fixed, m.moving, c.container, c.e1, m.e2, c.nest, ctx.tol);
      slide.UseStationaryTurn(&fixed);
      if (!slide.Begin()) continue;
      ++panels;
      bool merged = true;
      const int quick = slide.HoldCheckBothWays(&merged);
      if (quick < 0) continue;
      ++settled;
      fails += quick == 0;
      ASSERT_EQ(quick == 1, merged) << c.name << " with the moving layout of " << m.name;
    }
  }
  EXPECT_GE(settled, panels * 3 / 4);
  EXPECT_GE(fails, settled / 10);
  EXPECT_GE(settled - fails, settled / 10);
}

}  // namespace
