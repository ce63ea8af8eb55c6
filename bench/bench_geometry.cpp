// The geometry kernel's hot paths: chaining a large pool of loose elements,
// the strip loop (pieces of a layout and of one profile, sorted, tested for
// overlap), the piece sort with and without equal keys, the crossing sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "support/test_context.h"
#include "geometry/pieces.h"
#include "geometry/piecescutter.h"
#include "geometry/poly.h"

// The benchmarks' tolerance, message log and DXF reader's settings.
static TTestContext ctx;

namespace {

// One polygon of n edges on a circle, shuffled, every fourth edge reversed.
TH_1Poly ShuffledPolygon(int n) {
  TH_1Poly pool;
  for (int i = 0; i < n; ++i) {
    const double a1 = 2 * PI * i / n, a2 = 2 * PI * (i + 1) / n;
    pool.AddDirectLine("", 1e5 * std::cos(a1), 1e5 * std::sin(a1), 1e5 * std::cos(a2), 1e5 * std::sin(a2));
    if (i % 4 == 0) pool.atoms.back().ReversePt12();
  }
  std::mt19937 rng(1);
  std::shuffle(pool.atoms.begin(), pool.atoms.end(), rng);
  return pool;
}

void BM_FindOneClosed(benchmark::State& state) {
  const TH_1Poly start = ShuffledPolygon(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    TH_1Poly pool;
    pool.Copy(start);
    TH_1Poly k;
    state.ResumeTiming();
    benchmark::DoNotOptimize(pool.FindOneClosed(k, true, ctx.tol, &ctx.log));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindOneClosed)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity();

// A layout-like set: 60 round parts of 40 edges on a grid.
TH_1Polys Parts() {
  TH_1Polys set;
  for (int p = 0; p < 60; ++p) {
    TH_1Poly poly;
    const double cx = (p % 10) * 25 + 0.37 * p, cy = (p / 10) * 25;
    for (int i = 0; i < 40; ++i) {
      const double a1 = 2 * PI * i / 40, a2 = 2 * PI * (i + 1) / 40;
      poly.AddDirectLine("", cx + 10 * std::cos(a1), cy + 10 * std::sin(a1), cx + 10 * std::cos(a2),
                         cy + 10 * std::sin(a2));
    }
    set.AddPoly(poly);
  }
  return set;
}

void BM_StripLoop(benchmark::State& state) {
  const TH_1Polys set = Parts();
  TH_PiecesCutter cutter;
  for (const TH_1Poly& p : set.polys) cutter.GetPiecesCutter(-BIG_NUMBER, BIG_NUMBER, p, true, ctx.tol);
  cutter.Sort(ctx.tol);
  TH_Pieces layout, part;
  long strips = 0;
  for (auto _ : state) {
    for (int k = 0; k + 1 < cutter.length; ++k) {
      layout.GenPolysPieces(set, cutter.X[k], cutter.X[k + 1], false, -1, ctx.tol);
      layout.SortPieces();
      part.GenPolysPieces(set, cutter.X[k], cutter.X[k + 1], false, 0, ctx.tol);
      part.SortPieces();
      benchmark::DoNotOptimize(layout.IsCross(part, 30, ctx.tol));
      ++strips;
    }
  }
  state.counters["strips"] = benchmark::Counter(static_cast<double>(strips), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StripLoop)->Unit(benchmark::kMicrosecond);

void BM_CutterGatherSort(benchmark::State& state) {
  const TH_1Polys set = Parts();
  TH_PiecesCutter cutter;
  for (auto _ : state) {
    cutter.RemoveAll();
    for (const TH_1Poly& p : set.polys) cutter.GetPiecesCutter(-BIG_NUMBER, BIG_NUMBER, p, true, ctx.tol);
    cutter.Sort(ctx.tol);
    benchmark::DoNotOptimize(cutter.length);
  }
}
BENCHMARK(BM_CutterGatherSort)->Unit(benchmark::kMicrosecond);

// range(0) pieces; range(1) 1: all keys distinct, 0: many equal keys.
void BM_SortPieces(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> key(0, state.range(1) ? 1000000 : n / 4);
  TH_Pieces start;
  for (int i = 0; i < n; ++i) {
    TH_ATOM a;
    a.line_type = SHAPE_LINE;
    a.pt1 = TH_XPOINT{0, key(rng) * 0.5};
    a.pt2 = TH_XPOINT{1, 0};
    start.lines.AddLine(a);
  }
  TH_Pieces p;
  for (auto _ : state) {
    p.lines.atoms = start.lines.atoms;
    p.SortPieces();
    benchmark::DoNotOptimize(p.lines.atoms.data());
  }
}
BENCHMARK(BM_SortPieces)->ArgsProduct({{16, 80, 400}, {0, 1}});

}  // namespace
