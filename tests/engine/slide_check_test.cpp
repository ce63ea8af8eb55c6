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

// The same places, up to rounding: as many results, every profile at the
// same transform within 1e-9 of the panel's size.
void ExpectSamePlaces(const TH_Schemes& a, const TH_Schemes& b, double size) {
  ASSERT_EQ(a.length(), b.length());
  for (int i = 0; i < a.length(); ++i) {
    ASSERT_EQ(a[i]->profiles.length(), b[i]->profiles.length());
    for (int k = 0; k < a[i]->profiles.length(); ++k) {
      ASSERT_EQ(a[i]->profiles[k].GUID, b[i]->profiles[k].GUID);
      for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
          const double scale = c == 2 ? size : 1;
          EXPECT_NEAR(a[i]->profiles[k].my_matrix.M[r][c], b[i]->profiles[k].my_matrix.M[r][c], 1e-9 * scale)
              << "result " << i << " profile " << k;
        }
      }
    }
  }
}

// With holes, a slide takes as solid the stationary holes with less room
// than the moving layout's smallest outline, and the moving holes with less
// room than the smallest of the placed outlines and the panel's defects: no
// profile fits into them, so it finds the places the reference form finds
// with every hole (their offsets may differ in the last bits, the strips
// being cut at fewer borders), on the plain path and with kept turns
// (several moving layouts along each stationary edge, so that the holes
// counted change from slide to slide on one keeper).
TEST_F(SlideCheck, HolesTooSmallForTheOtherLayoutTakenAsSolidGiveTheSamePlaces) {
  const auto area = [](const TH_1Poly& c) {
    double a = 0;
    for (const TH_ATOM& e : c.atoms) a += e.pt1.X * e.pt2.Y - e.pt2.X * e.pt1.Y;
    return std::fabs(a / 2);
  };
  std::vector<SlideCase> cases;
  {
    // A placed frame with a hole the square fits into and two it does not,
    // a placed small square, a defect; the ring's larger hole holds the
    // small square, its smaller one nothing. Slid along every edge of both.
    TH_Layout fixed = PanelLayout(Panel("S", {Rect(0, 0, 300, 300), Rect(250, 250, 256, 256)}));
    fixed.AddProfile(Part("F", {Rect(20, 20, 140, 140), Rect(40, 40, 100, 100), Rect(110, 110, 120, 120),
                                Rect(110, 40, 125, 55)}));
    fixed.AddProfile(Part("s", {Rect(200, 20, 215, 35)}));
    const TH_Layout square = SeedLayout({Part("Q", {Rect(0, 0, 30, 30)})});
    const TH_Layout ring = SeedLayout({Part("R", {Rect(0, 0, 60, 60), Rect(5, 5, 25, 25), Rect(40, 40, 44, 44)})});
    for (const TH_Layout* moving : {&square, &ring}) {
      for (int p = 0; p < fixed.profiles.length(); ++p) {
        for (int k = 0; k < fixed.profiles[p].lines_set.length(); ++k) {
          for (int e = 0; e < fixed.profiles[p].lines_set[k].length(); ++e) {
            SlideCase c;
            c.name = moving->profiles[0].GUID + " along " + fixed.profiles[p].GUID + " contour " + std::to_string(k) +
                     " edge " + std::to_string(e);
            c.fixed = fixed;
            c.moving = *moving;
            c.container = true;
            c.nest = true;
            c.e1 = c.fixed.profiles[p].lines_set[k][e];
            c.e2_index = e % 4;
            c.e2 = c.moving.profiles[0].lines_set[0][c.e2_index];
            cases.push_back(std::move(c));
          }
        }
      }
    }
  }
  for (const std::uint64_t seed : {6, 7, 8}) {
    for (SlideCase& c : MakeSlideCases(seed, 300)) {
      if (c.nest && c.container) cases.push_back(std::move(c));
    }
  }
  SlideStationaryTurn fixed;
  int results = 0, solid = 0, kept = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const SlideCase& c = cases[i];
    for (size_t k = 0; k < 4; ++k) {
      const SlideCase& m = cases[(i + k) % cases.size()];
      SCOPED_TRACE(c.name + " with the moving layout of " + m.name);
      SlideHoleUse holes{HUGE_VAL, HUGE_VAL};
      for (const TH_Profile& p : m.moving.profiles.profiles) holes.moving_area = std::min(holes.moving_area, area(p.lines_set[0]));
      for (const TH_Profile& p : c.fixed.profiles.profiles) holes.fixed_area = std::min(holes.fixed_area, area(p.lines_set[0]));
      const TH_1Polys& panel = c.fixed.container_profile.lines_set;
      for (int h = 1; h < panel.length(); ++h) holes.fixed_area = std::min(holes.fixed_area, area(panel[h]));
      const auto count = [&](const TH_Profiles& list, double other) {
        for (const TH_Profile& p : list.profiles) {
          for (int h = 1; h < p.lines_set.length(); ++h) (area(p.lines_set[h]) < other ? solid : kept) += 1;
        }
      };
      count(c.fixed.profiles, holes.moving_area);
      count(m.moving.profiles, holes.fixed_area);
      TH_Schemes plain, turned, reference;
      PairSlide(c.fixed, m.moving, true, c.e1, m.e2, true, ctx.tol, holes).Run(plain);
      SlideMovingTurn moving;
      PairSlide slide(c.fixed, m.moving, true, c.e1, m.e2, true, ctx.tol, holes);
      slide.UseStationaryTurn(&fixed);
      slide.UseMovingTurn(&moving);
      double t[2];
      slide.AddResults(t, slide.Find(t), turned);
      Nest2Lines_Slide_Reference(c.fixed, m.moving, true, c.e1, m.e2, reference, true, ctx.tol);
      const TH_XRect box = c.fixed.container_profile.GetBlock();
      const double size = std::max(box.Right - box.Left, box.Bottom - box.Top);
      ExpectSamePlaces(plain, reference, size);
      ExpectSamePlaces(turned, reference, size);
      ASSERT_EQ(Serialize(turned), Serialize(plain));
      results += reference.length();
    }
  }
  EXPECT_GE(results, 300);
  EXPECT_GE(solid, 100);
  EXPECT_GE(kept, 50);
}

}  // namespace
