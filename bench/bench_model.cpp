// The model layer: reading DXF files and measuring areas by the strips.
//
//   build/bench/bench_model --benchmark_filter=ReadDxf
//
// The inputs are made at start in the temporary folder (DXF files) or in
// memory (contours), so the figures do not depend on the shared corpus.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/globals.h"
#include "base/numtext.h"
#include "dxf/dxfread.h"
#include "model/profile.h"
#include "support/test_context.h"

// The benchmarks' tolerance, message log and DXF reader's settings.
static TTestContext ctx;

namespace {

// A DXF file of n LINE entities forming a closed zigzag band, as a CAD
// program writes it (padded codes, six decimals, a layer on every entity).
const std::string& LinesFile(int n) {
  static std::map<int, std::string> files;
  auto it = files.find(n);
  if (it != files.end()) return it->second;
  const std::string name =
      (std::filesystem::temp_directory_path() / ("tessor_bench_lines_" + std::to_string(n) + ".dxf")).string();
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << "  0\nSECTION\n  2\nENTITIES\n";
  const int half = n / 2;
  auto point = [half](int k, double& x, double& y) {  // k in 0 .. 2 half - 1, around the band
    if (k < half) {
      x = k;
      y = (k % 2) * 0.5;
    } else {
      x = 2 * half - 1 - k;
      y = 10 + ((k - half) % 2) * 0.5;
    }
  };
  for (int k = 0; k < 2 * half; ++k) {
    double x1, y1, x2, y2;
    point(k, x1, y1);
    point((k + 1) % (2 * half), x2, y2);
    out << "  0\nLINE\n  8\nCUT\n 10\n" << FormatFixedPoint(x1, 6) << "\n 20\n" << FormatFixedPoint(y1, 6)
        << "\n 30\n0.0\n 11\n" << FormatFixedPoint(x2, 6) << "\n 21\n" << FormatFixedPoint(y2, 6) << "\n 31\n0.0\n";
  }
  out << "  0\nENDSEC\n  0\nEOF\n";
  return files.emplace(n, name).first->second;
}

void BM_ReadDxfLines(benchmark::State& state) {
  const std::string& file = LinesFile(static_cast<int>(state.range(0)));
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(file));
  for (auto _ : state) {
    TH_Profile p;
    benchmark::DoNotOptimize(ReadDXFFile(p, true, file, ctx.dxf_read, &ctx.log));
    benchmark::DoNotOptimize(p.lines_set.length());
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadDxfLines)->Arg(25000)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A DXF file of n closed cubic SPLINEs (ten control points, the first three
// repeated at the end, uniform knots, as CAD programs write closed splines),
// each a rounded blob about 12 x 8 units, laid out on a grid.
const std::string& SplinesFile(int n) {
  static std::map<int, std::string> files;
  auto it = files.find(n);
  if (it != files.end()) return it->second;
  const std::string name =
      (std::filesystem::temp_directory_path() / ("tessor_bench_splines_" + std::to_string(n) + ".dxf")).string();
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << "  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < n; ++i) {
    const double cx = (i % 200) * 20.0, cy = (i / 200) * 15.0;
    out << "  0\nSPLINE\n  8\nCUT\n 70\n    11\n 71\n     3\n 72\n    14\n 73\n    10\n";
    for (int k = 0; k < 14; ++k) out << " 40\n" << k << "\n";
    for (int k = 0; k < 10; ++k) {
      const double t = 2 * PI * (k % 7) / 7;
      const double r = 5 + (((i + k % 7) % 3) * 0.5);
      out << " 10\n" << FormatFixedPoint(cx + 1.2 * r * std::cos(t), 6) << "\n 20\n"
          << FormatFixedPoint(cy + 0.8 * r * std::sin(t), 6) << "\n 30\n0.0\n";
    }
  }
  out << "  0\nENDSEC\n  0\nEOF\n";
  return files.emplace(n, name).first->second;
}

// A DXF file of n open cubic SPLINEs of one Bezier segment each (four
// control points, clamped knots), as drawing programs export free curves.
// `s_bend`: strokes about 10 units long bent like an S; else hooks about
// 3 units long, like the leaf veins of a drawing program's export.
const std::string& BezierSplinesFile(int n, bool s_bend) {
  static std::map<std::pair<int, bool>, std::string> files;
  auto it = files.find({n, s_bend});
  if (it != files.end()) return it->second;
  const std::string name = (std::filesystem::temp_directory_path() /
                            ("tessor_bench_bezier_" + std::string(s_bend ? "s_" : "hook_") + std::to_string(n) + ".dxf"))
                               .string();
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << "  0\nSECTION\n  2\nENTITIES\n";
  for (int i = 0; i < n; ++i) {
    const double cx = (i % 200) * 12.0, cy = (i / 200) * 8.0, bend = 2 + (i % 5) * 0.5;
    out << "  0\nSPLINE\n  8\nCUT\n 70\n     8\n 71\n     3\n 72\n     8\n 73\n     4\n";
    for (int k = 0; k < 8; ++k) out << " 40\n" << (k < 4 ? 0 : 1) << "\n";
    const double hook = 1.8 + (i % 5) * 0.1;
    const double xs[4] = {0, s_bend ? 3.0 : 0.4, s_bend ? 7.0 : 0.2, s_bend ? 10.0 : -0.4};
    const double ys[4] = {0, s_bend ? bend : hook, s_bend ? -bend : 3.1, s_bend ? 0.0 : 2.9};
    for (int k = 0; k < 4; ++k) {
      out << " 10\n" << FormatFixedPoint(cx + xs[k], 6) << "\n 20\n" << FormatFixedPoint(cy + ys[k], 6)
          << "\n 30\n0.0\n";
    }
  }
  out << "  0\nENDSEC\n  0\nEOF\n";
  return files.emplace(std::make_pair(n, s_bend), name).first->second;
}

void ReadSplines(benchmark::State& state, const std::string& file) {
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(file));
  int elements = 0;
  for (auto _ : state) {
    TH_Profile p;
    benchmark::DoNotOptimize(ReadDXFFile(p, true, file, ctx.dxf_read, &ctx.log));
    elements = p.lines_set.length() > 0 ? p.lines_set[0].length() : 0;
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.SetComplexityN(state.range(0));
  state.counters["elements"] = elements;
}

void BM_ReadDxfHookSplines(benchmark::State& state) {
  ReadSplines(state, BezierSplinesFile(static_cast<int>(state.range(0)), false));
}
BENCHMARK(BM_ReadDxfHookSplines)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ReadDxfSBendSplines(benchmark::State& state) {
  ReadSplines(state, BezierSplinesFile(static_cast<int>(state.range(0)), true));
}
BENCHMARK(BM_ReadDxfSBendSplines)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ReadDxfClosedSplines(benchmark::State& state) {
  ReadSplines(state, SplinesFile(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ReadDxfClosedSplines)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A part outline of n straight elements: a gear-like polygon around a circle.
TH_Profile Gear(int n) {
  TH_Profile p;
  TH_1Poly c;
  auto at = [n](int k) {
    const double a = 2 * PI * k / n;
    const double r = 100 + ((k % 4) < 2 ? 5 : 0);
    return TH_XPOINT{r * std::cos(a), r * std::sin(a)};
  };
  for (int k = 0; k < n; ++k) {
    const TH_XPOINT a = at(k), b = at((k + 1) % n);
    c.AddDirectLine("", a.X, a.Y, b.X, b.Y);
  }
  p.lines_set.AddPoly(c);
  return p;
}

void BM_AreaPart(benchmark::State& state) {
  TH_Profile p = Gear(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(p.GetArea(ctx.tol));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AreaPart)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

// A raw panel of 2000 x 1000 with a grid of g x g round holes, each a
// 20-sided polygon, as a prepared panel holds them.
TH_Profile PanelWithHoles(int g) {
  TH_Profile p;
  TH_1Poly outline;
  outline.AddDirectLine("", 0, 0, 2000, 0);
  outline.AddDirectLine("", 2000, 0, 2000, 1000);
  outline.AddDirectLine("", 2000, 1000, 0, 1000);
  outline.AddDirectLine("", 0, 1000, 0, 0);
  p.lines_set.AddPoly(outline);
  for (int i = 0; i < g; ++i) {
    for (int j = 0; j < g; ++j) {
      const double cx = 2000.0 * (i + 0.5) / g + 0.37 * j, cy = 1000.0 * (j + 0.5) / g + 0.21 * i;
      TH_1Poly hole;
      for (int k = 0; k < 20; ++k) {
        const double a1 = 2 * PI * k / 20, a2 = 2 * PI * (k + 1) / 20;
        hole.AddDirectLine("", cx + 10 * std::cos(a1), cy + 10 * std::sin(a1), cx + 10 * std::cos(a2),
                           cy + 10 * std::sin(a2));
      }
      p.lines_set.AddPoly(hole);
    }
  }
  return p;
}

void BM_AreaPanelWithHoles(benchmark::State& state) {
  const int g = static_cast<int>(state.range(0));
  TH_Profile p = PanelWithHoles(g);
  for (auto _ : state) benchmark::DoNotOptimize(p.GetArea(ctx.tol));
  state.counters["elements"] = 4 + 20 * g * g;
  state.SetComplexityN(4 + 20 * g * g);
}
BENCHMARK(BM_AreaPanelWithHoles)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

}  // namespace
