// Two different jobs run on two threads at once, Prepare, Nest and AutoFill
// as plain functions: each gives its serial results byte for byte (layouts,
// drawings, tolerance) and only its own messages, whatever the other one does
// meanwhile, and neither job is changed by its runs.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "run_description.h"
#include "support/bench_instance.h"

namespace {

using namespace run_description;

// A benchmark instance: no messages.
Job Instance() {
  Job job;
  const std::string dir = std::string(TESSOR_INSTANCE_DIR) + "/jakobs1";
  std::string error;
  EXPECT_TRUE(bench_instance::LoadList(dir, "raw_panels.csv", true, job.raw_sheets, error)) << error;
  EXPECT_TRUE(bench_instance::LoadList(dir, "profiles.csv", false, job.raw_parts, error, 12)) << error;
  job.options.order_optimize = true;
  return job;
}

// A small job with parts left out (too large, no panel of their material)
// and a part with a very short edge, which lowers the run's tolerance.
Job LeavesPartsOut() {
  Job job;
  job.raw_sheets.Add(Row("SHEET", {Rect(0, 0, 30, 20)}, 2, "steel"));
  job.raw_parts.Add(Row("L", {{{0, 0}, {9, 0}, {9, 3}, {3, 3}, {3, 8}, {0, 8}}}, 3, "steel"));
  job.raw_parts.Add(Row("BAR", {Rect(0, 0, 12, 2.5)}, 4, "steel"));
  job.raw_parts.Add(Row("NOTCH", {{{0, 0}, {6, 0}, {6, 4}, {3.002, 4}, {3, 4.001}, {0, 4}}}, 2, "steel"));
  job.raw_parts.Add(Row("HUGE", {Rect(0, 0, 50, 50)}, 1, "steel"));
  job.raw_parts.Add(Row("OAK", {Rect(0, 0, 2, 2)}, 1, "oak"));
  job.options.order_optimize = true;
  job.options.blade_width = 0.2;
  return job;
}

TEST(ConcurrentRuns, TwoJobsOnTwoThreadsGiveTheirSerialResults) {
  const Job a = Instance();
  const Job b = LeavesPartsOut();
  const std::string serial_a = RunAndDescribe(a);
  const std::string serial_b = RunAndDescribe(b);
  // The second job is the one with messages and a lowered tolerance.
  ASSERT_NE(serial_b.find("HUGE"), std::string::npos) << serial_b;
  ASSERT_NE(serial_b.find("OAK"), std::string::npos) << serial_b;
  ASSERT_EQ(serial_a.rfind("message: \n", 0), 0u) << serial_a.substr(0, 200);
  ASSERT_EQ(serial_b.find("tolerance " + Bits(DEFAULT_TOLERANCE)), std::string::npos);

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::string got_a, got_b;
    std::thread ta([&] { got_a = RunAndDescribe(a); });
    std::thread tb([&] { got_b = RunAndDescribe(b); });
    ta.join();
    tb.join();
    EXPECT_EQ(got_a, serial_a);
    EXPECT_EQ(got_b, serial_b);
  }
}

// A stop request reaches the run whose context points at it, and no other.
TEST(ConcurrentRuns, AStopRequestStopsOnlyItsOwnRun) {
  const Job a = Instance();
  const std::string serial_a = RunAndDescribe(a);
  std::atomic<bool> stop{true};
  std::string got_a;
  int stopped_layouts = -1;
  std::thread ta([&] { got_a = RunAndDescribe(a); });
  std::thread tb([&] {
    TRunContext context;
    context.stop = &stop;
    stopped_layouts = Nest(Instance(), context).layouts.length();
  });
  ta.join();
  tb.join();
  EXPECT_EQ(got_a, serial_a);
  EXPECT_EQ(stopped_layouts, 0);
}

}  // namespace
