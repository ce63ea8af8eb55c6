// Pair sliding, the innermost step of the search.
//
//   build/bench/bench_slide                       # all
//   build/bench/bench_slide --benchmark_filter=Panel40
//
// Each benchmark runs a fixed set of slides per iteration; the argument picks
// the implementation: 0 = TH_Project::Nest2Lines_Slide, 1 = the plain
// reference form (every step on whole layout copies), for side-by-side figures.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/engine/slide_cases.h"

namespace {

struct Slide {
  const TH_Layout* fixed;
  const TH_Layout* moving;
  bool container;
  TH_ATOM e1;
  TH_ATOM e2;
};

void Run(benchmark::State& state, const std::vector<Slide>& slides) {
  const bool reference = state.range(0) == 1;
  TH_Project project;
  TH_Schemes dest;
  long results = 0;
  for (auto _ : state) {
    for (const Slide& s : slides) {
      dest.Removeall();
      if (reference) {
        Nest2Lines_Slide_Reference(*s.fixed, *s.moving, s.container, s.e1, s.e2, dest, false, DEFAULT_TOLERANCE);
      } else {
        project.Nest2Lines_Slide(*s.fixed, *s.moving, s.container, s.e1, s.e2, dest);
      }
      results += dest.length();
    }
  }
  state.counters["slides/s"] =
      benchmark::Counter(static_cast<double>(slides.size()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["results/slide"] = static_cast<double>(results) / static_cast<double>(state.iterations()) /
                                    static_cast<double>(slides.size());
}

// Two parts of 50 edges each (stars with 25 points), without a panel: the
// 16 pairs of their four longest edges.
void BM_SlideTwoParts(benchmark::State& state) {
  CaseRng rng(11);
  static const TH_Profile a = Part("A", {StarRing(rng, 25, 20, 30)});
  static const TH_Profile b = Part("B", {StarRing(rng, 25, 15, 25)});
  static const TH_Layout la = SeedLayout({a});
  static const TH_Layout lb = SeedLayout({b});
  std::vector<Slide> slides;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      slides.push_back({&la, &lb, false, a.lines_set[0][SortedEdge(a.lines_set[0], i)],
                        b.lines_set[0][SortedEdge(b.lines_set[0], j)]});
    }
  }
  Run(state, slides);
}
BENCHMARK(BM_SlideTwoParts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A panel holding 40 parts of several kinds (8 x 5), and a part of 50 edges
// slid against edges of placed parts in the middle and at the end, and
// against the panel's edges: 26 slides.
const TH_Layout& Panel40() {
  static const TH_Layout layout = [] {
    CaseRng rng(5);
    const double cell = 40;
    TH_Layout l = PanelLayout(Panel("S", {Rect(0, 0, 8 * cell + 40, 5 * cell + 40)}));
    for (int k = 0; k < 40; ++k) {
      const TH_Profile p = RandomPart(rng, "P" + std::to_string(k % 7), 24);
      const TH_XRect b = p.GetBlock();
      l.AddProfile(Moved(p, (k % 8) * cell + 2 - b.Left, (k / 8) * cell + 2 - b.Top));
    }
    return l;
  }();
  return layout;
}

void BM_SlidePanel40(benchmark::State& state) {
  const TH_Layout& fixed = Panel40();
  CaseRng rng(12);
  static const TH_Profile m = Part("M", {StarRing(rng, 25, 4, 7)});
  static const TH_Layout lm = SeedLayout({m});
  std::vector<Slide> slides;
  for (int k : {19, 20, 39}) {
    const TH_1Poly& c = fixed.profiles[k].lines_set[0];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 2; ++j) {
        slides.push_back({&fixed, &lm, true, c[SortedEdge(c, i)], m.lines_set[0][SortedEdge(m.lines_set[0], j)]});
      }
    }
  }
  const TH_1Poly& outline = fixed.container_profile.lines_set[0];
  for (int e = 0; e < outline.length(); ++e) {
    slides.push_back({&fixed, &lm, true, outline[e], m.lines_set[0][SortedEdge(m.lines_set[0], 0)]});
    slides.push_back({&fixed, &lm, true, outline[e], m.lines_set[0][SortedEdge(m.lines_set[0], 1)]});
  }
  Run(state, slides);
}
BENCHMARK(BM_SlidePanel40)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
