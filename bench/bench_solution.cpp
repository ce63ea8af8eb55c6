// Whole optimisation runs on the benchmark instances: for every instance
// folder under bench/instances and the speeds 0 and 5, one run of
// loading the two lists and Nest. Besides the time, each run reports
// as counters: sheets used, the lower bound ceil(total part area / sheet
// area), utilisation (placed part area / used panel area), parts left
// uncut, faults found by the independent polygon check, the process's peak
// resident memory in MiB (meaningful when one run has the process to itself:
// bench/run_solution_bench.sh runs each in its own process), and a digest of
// the complete result.
//
//   bench_solution --benchmark_filter='Solution/jakobs1/speed:0$'
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../tests/support/bench_instance.h"
#include "base/globals.h"
#include "base/user_numtext.h"
#include "engine/run.h"

namespace {

const std::string kBenchDir = TESSOR_INSTANCE_DIR;

// The lower bound the instance states, or -1.
int StatedLowerBound(const std::string& dir) {
  std::ifstream in(dir + "/instance.json");
  std::string line;
  while (std::getline(in, line)) {
    const size_t k = line.find("\"lower_bound_sheets\":");
    if (k == std::string::npos) continue;
    int v = 0;
    if (TryStrToInt(Trim(line.substr(k + 21, line.find(',', k) - k - 21)), v)) return v;
  }
  return -1;
}

// A 32-bit FNV-1a digest of the whole result (panels, counts, ledgers and
// every placement, bit for bit), exact as a counter: equal digests of two
// builds mean equal results.
double ResultDigest(const TH_Schemes& result) {
  std::uint32_t h = 2166136261u;
  auto bytes = [&h](const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  };
  auto text = [&](const std::string& s) { bytes(s.data(), s.size() + 1); };
  auto number = [&](double v) {
    const std::uint64_t u = std::bit_cast<std::uint64_t>(v);
    bytes(&u, sizeof u);
  };
  for (const auto& l : result.schemes) {
    text(l->container_profile.GUID);
    number(l->container_profile.Num);
    number(l->Util);
    number(l->nest_power);
    for (const TH_ID_QTY& e : l->numbers.guids_qty) {
      text(e.GUID);
      number(e.quanity);
    }
    for (const TH_Profile& p : l->profiles.profiles) {
      text(p.GUID);
      for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) number(p.my_matrix.M[r][c]);
      }
    }
  }
  return static_cast<double>(h);
}

double PeakRssMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void RunInstance(benchmark::State& state, const std::string& name, int speed) {
  const std::string dir = kBenchDir + "/" + name;
  SetDecimalSeparator('.');
  bench_instance::Check check;
  int left = 0;
  double digest = 0;
  std::string message;
  for (auto _ : state) {
    TH_Profiles panels;
    TH_Profiles parts;
    std::string error;
    if (!bench_instance::LoadList(dir, "raw_panels.csv", true, panels, error) ||
        !bench_instance::LoadList(dir, "profiles.csv", false, parts, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    TRunJob job;
    job.raw_sheets = panels;
    job.raw_parts = parts;
    job.options.speed = speed;
    job.options.order_optimize = true;  // as the shell always sets it
    const TRunResult result = Nest(job, TRunContext{});
    message = result.messages;

    state.PauseTiming();
    check = bench_instance::CheckResult(result.layouts, result.raw_sheets, result.raw_parts, 1e-6);
    digest = ResultDigest(result.layouts);
    left = 0;
    for (const TH_Profile& p : parts.profiles) {
      left += std::max(0, p.Num - (check.cut.count(p.GUID) ? check.cut[p.GUID] : 0));
    }
    state.ResumeTiming();
  }
  // The run's own message, if any, on one line.
  std::replace(message.begin(), message.end(), '\r', ' ');
  std::replace(message.begin(), message.end(), '\n', ' ');
  state.SetLabel(Trim(message));
  state.counters["sheets"] = check.sheets;
  state.counters["lower_bound"] = StatedLowerBound(dir);
  state.counters["util"] = check.panel_area > 0 ? check.placed_area / check.panel_area : 0;
  state.counters["parts_left"] = left;
  state.counters["faults"] = static_cast<double>(check.faults.size());
  state.counters["peak_rss_MiB"] = PeakRssMiB();
  state.counters["digest"] = digest;
}

int Register() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(kBenchDir, ec)) {
    if (e.is_directory() && std::filesystem::exists(e.path() / "profiles.csv")) {
      names.push_back(e.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  for (const int speed : {0, 5}) {
    for (const std::string& n : names) {
      benchmark::RegisterBenchmark(("Solution/" + n + "/speed:" + std::to_string(speed)).c_str(),
                                   [n, speed](benchmark::State& s) { RunInstance(s, n, speed); })
          ->Unit(benchmark::kSecond)
          ->UseRealTime()
          ->Iterations(1);
    }
  }
  return 0;
}

const int registered = Register();

}  // namespace
