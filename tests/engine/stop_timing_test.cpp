// A stop request from another thread while a run with nesting in holes
// works: the run returns within a second, and keeps the best plan found so
// far when the method's plan is complete. Timed: registered to run alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/run.h"
#include "engine_test_util.h"
#include "support/bench_instance.h"

namespace {

using Clock = std::chrono::steady_clock;

class StopTiming : public EngineTest {
 protected:
  // The example job (parts with holes that smaller parts fit into) with
  // nesting in holes at blade width 1, a long search and two threads.
  static TRunJob ExampleJob(int speed, double search_seconds) {
    const std::string dir = std::string(TESSOR_SOURCE_DIR) + "/examples/job";
    TRunJob job;
    std::string error;
    EXPECT_TRUE(bench_instance::LoadList(dir, "raw_panels.csv", true, job.raw_sheets, error)) << error;
    EXPECT_TRUE(bench_instance::LoadList(dir, "profiles.csv", false, job.raw_parts, error)) << error;
    job.options.order_optimize = true;
    job.options.be_nest_in_closed = true;
    job.options.blade_width = 1;
    job.options.speed = speed;
    job.options.search_seconds = search_seconds;
    job.options.threads = 2;
    return job;
  }

  struct Stopped {
    TRunResult result;
    double after = -1;  // seconds from the stop request to the run's return
  };

  // Runs the job and asks it to stop `delay` after the first progress report
  // for which `when` holds, from a thread of its own (as the window's Stop
  // button does).
  static Stopped RunAndStop(const TRunJob& job, const std::function<bool(const TH_Progress&)>& when,
                            std::chrono::milliseconds delay) {
    std::atomic<bool> stop{false};
    std::mutex mx;
    std::condition_variable cv;
    bool due = false, ended = false;
    Clock::time_point asked{};
    std::thread stopper([&] {
      std::unique_lock lock(mx);
      cv.wait(lock, [&] { return due || ended; });
      if (ended) return;
      if (cv.wait_for(lock, delay, [&] { return ended; })) return;
      asked = Clock::now();
      stop.store(true);
    });
    TRunContext context;
    context.stop = &stop;
    Stopped s;
    s.result = Nest(job, context, [&](const TH_Progress& p) {
      if (!when(p)) return;
      std::lock_guard lock(mx);
      if (!due) cv.notify_all();
      due = true;
    });
    const Clock::time_point returned = Clock::now();
    {
      std::lock_guard lock(mx);
      ended = true;
    }
    cv.notify_all();
    stopper.join();
    if (stop.load()) s.after = std::chrono::duration<double>(returned - asked).count();
    return s;
  }
};

// Stopped while the search improves on the method's plan: the best plan
// found so far is kept, and the run says so.
TEST_F(StopTiming, StopWhileSearchingKeepsTheBestPlanWithinASecond) {
  const Stopped s = RunAndStop(
      ExampleJob(0, 600), [](const TH_Progress& p) { return p.improving; }, std::chrono::milliseconds(300));
  ASSERT_GE(s.after, 0) << "the run ended before the stop request";
  EXPECT_LT(s.after, 1.0);
  EXPECT_GT(s.result.layouts.length(), 0);
  EXPECT_NE(s.result.log.find("Search stopped: the best plan found in"), std::string::npos) << s.result.log;
}

// Stopped while the method still grows layouts at its widest search: the
// run returns as soon, saying that no complete plan was found.
TEST_F(StopTiming, StopWhileTheMethodWorksReturnsWithinASecond) {
  const Stopped s = RunAndStop(
      ExampleJob(9, 600), [](const TH_Progress& p) { return p.generation >= 2; }, std::chrono::milliseconds(100));
  ASSERT_GE(s.after, 0) << "the run ended before the stop request";
  EXPECT_LT(s.after, 1.0);
  EXPECT_NE(s.result.log.find("Stopped before a complete plan was found"), std::string::npos) << s.result.log;
}

}  // namespace
