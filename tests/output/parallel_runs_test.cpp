// The method with its panels searched side by side: whatever the number of
// threads, a run gives the result of the run on one thread, byte for byte,
// and its progress reports come from the run's own thread, one at a time, in
// panel order.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "run_description.h"
#include "support/bench_instance.h"

namespace {

using namespace run_description;

Job Load(const std::string& dir, int panels, int parts) {
  Job job;
  std::string error;
  EXPECT_TRUE(bench_instance::LoadList(dir, "raw_panels.csv", true, job.raw_sheets, error, panels)) << error;
  EXPECT_TRUE(bench_instance::LoadList(dir, "profiles.csv", false, job.raw_parts, error, parts)) << error;
  job.options.order_optimize = true;
  return job;
}

// The first hides of the hide instance: several panels of one material, and
// a selection that falls back to new candidates on every hide again.
Job Hides() { return Load(std::string(TESSOR_INSTANCE_DIR) + "/baldacci1", 3, 14); }

// The example job: two materials, one of them with two panel sizes.
Job Example() {
  Job job = Load(std::string(TESSOR_SOURCE_DIR) + "/examples/job", -1, -1);
  job.options.blade_width = 2;
  return job;
}

TEST(ParallelRuns, EveryThreadCountGivesTheSerialResult) {
  struct Case {
    const char* name;
    Job job;
  };
  const std::vector<Case> cases = {
      {"jakobs1", Load(std::string(TESSOR_INSTANCE_DIR) + "/jakobs1", -1, -1)},
      {"example job", Example()},
      {"hides", Hides()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Job serial = c.job;
    serial.options.threads = 1;
    const std::string expected = RunAndDescribe(serial);
    ASSERT_NE(expected.find("\nlayout "), std::string::npos) << expected.substr(0, 300);
    for (const int threads : {2, 4}) {
      SCOPED_TRACE(threads);
      Job job = c.job;
      job.options.threads = threads;
      EXPECT_EQ(RunAndDescribe(job), expected);
    }
  }
}

TEST(ParallelRuns, ProgressComesFromTheRunsThreadInPanelOrder) {
  Job job = Hides();
  job.options.threads = 2;
  const std::thread::id run_thread = std::this_thread::get_id();
  std::atomic<int> inside{0};
  bool overlapped = false, elsewhere = false;
  std::vector<TH_Progress> seen;
  Nest(job, TRunContext{}, [&](const TH_Progress& p) {
    overlapped = overlapped || inside.fetch_add(1) != 0;
    elsewhere = elsewhere || std::this_thread::get_id() != run_thread;
    seen.push_back(p);
    inside.fetch_sub(1);
  });
  EXPECT_FALSE(overlapped);
  EXPECT_FALSE(elsewhere);
  ASSERT_GT(seen.size(), 3u);
  // A pass over the panels starts again at a lower panel only with a
  // panel's first report; within a panel the generations only grow.
  int passes = 0;
  for (size_t i = 1; i < seen.size(); ++i) {
    const TH_Progress& a = seen[i - 1];
    const TH_Progress& b = seen[i];
    if (b.panel_index < a.panel_index) {
      EXPECT_EQ(b.generation, 0) << i;
      ++passes;
    } else if (b.panel_index == a.panel_index && b.generation != 0) {
      EXPECT_GE(b.generation, a.generation) << i;
    }
  }
  EXPECT_GE(passes, 1) << "the selection's fallback searched the hides only once";
}

}  // namespace
