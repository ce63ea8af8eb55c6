// The task runner takes results in task order, whatever order the workers
// finish in, and hands a task's exception to the calling thread in its place.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/thread_pool.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

TEST(OrderedTasks, ResultsAreTakenInTaskOrderOnTheCallingThread) {
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(threads);
    const int n = 9;
    // Each task writes only its own element, so the workers need no lock. The -1 in slot_of would
    // fail the range check below if a task never ran.
    std::vector<int> result(n, -1), slot_of(n, -1);
    std::vector<int> taken, before;
    std::mutex mx;
    std::vector<std::thread::id> workers;
    TOrderedTasks tasks;
    tasks.tasks = n;
    tasks.threads = threads;
    tasks.work = [&](int i, int slot) {
      // Later tasks finish first.
      std::this_thread::sleep_for(std::chrono::milliseconds(2 * (n - i)));
      result[static_cast<size_t>(i)] = i * i;
      slot_of[static_cast<size_t>(i)] = slot;
    };
    tasks.before = [&](int i) { before.push_back(i); };
    tasks.take = [&](int i) {
      EXPECT_EQ(result[static_cast<size_t>(i)], i * i);
      taken.push_back(i);
    };
    tasks.Run();
    std::vector<int> order;
    for (int i = 0; i < n; ++i) order.push_back(i);
    EXPECT_EQ(taken, order);
    // The before calls must come in task order too, not in the order workers pick up tasks.
    EXPECT_EQ(before, order);
    for (const int s : slot_of) {
      EXPECT_GE(s, 0);
      EXPECT_LT(s, threads);
    }
  }
}

TEST(OrderedTasks, AFailedTaskThrowsAtItsTurn) {
  for (const int threads : {1, 3}) {
   for (const bool leading : {false, true}) {
    SCOPED_TRACE(threads);
    SCOPED_TRACE(leading);
    std::vector<int> taken;
    TOrderedTasks tasks;
    tasks.tasks = 6;
    tasks.threads = threads;
    tasks.leading = leading;
    tasks.work = [](int i, int) {
      if (i == 2) throw std::runtime_error("task 2");
    };
    tasks.take = [&](int i) { taken.push_back(i); };
    EXPECT_THROW(tasks.Run(), std::runtime_error);
    EXPECT_EQ(taken, (std::vector<int>{0, 1}));
   }
  }
}

// Waits (at most a few seconds) until the flag is raised; true when it was.
bool AwaitStop(const std::atomic<bool>& stop) {
  for (int i = 0; i < 5000 && !stop.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return stop.load();
}

// The leading worker runs the first task not ended beside the copy another
// worker runs: here the other workers' copies never end by themselves, so
// every result is the leading worker's, kept once, and the copies that lost
// are told to stop.
TEST(OrderedTasks, TheLeadingWorkerRunsWhatOneThreadWouldRunNext) {
  const int n = 5;
  std::mutex mx;
  std::vector<int> kept_by(n, -1), taken;
  int lost = 0;
  TOrderedTasks tasks;
  tasks.tasks = n;
  tasks.threads = 3;
  tasks.leading = true;
  std::atomic<int> others{0};
  tasks.stoppable_work = [&](int task, int slot, const std::atomic<bool>& stop) {
    if (slot == 0) {
      // The first task ends once another worker runs a later one.
      for (int i = 0; task == 0 && i < 5000 && others.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return;
    }
    ++others;
    const bool stopped = AwaitStop(stop);
    std::lock_guard lock(mx);
    lost += stopped ? 1 : 0;
  };
  tasks.keep = [&](int task, int slot) {
    std::lock_guard lock(mx);
    EXPECT_EQ(kept_by[static_cast<size_t>(task)], -1);
    kept_by[static_cast<size_t>(task)] = slot;
  };
  tasks.take = [&](int task) { taken.push_back(task); };
  tasks.Run();
  EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(kept_by, std::vector<int>(n, 0));
  EXPECT_GE(lost, 1);
}

// The opening's tasks all end before another worker starts a later task;
// `enough` ends the run at once, and the tasks still at work are stopped.
TEST(OrderedTasks, OpeningFirstAndEnoughEndsTheRun) {
  std::mutex mx;
  std::vector<std::string> events;
  auto note = [&](const std::string& e) {
    std::lock_guard lock(mx);
    events.push_back(e);
  };
  std::vector<int> taken;
  TOrderedTasks tasks;
  tasks.tasks = 40;
  tasks.threads = 4;
  tasks.leading = true;
  tasks.opening = 2;
  tasks.stoppable_work = [&](int task, int, const std::atomic<bool>& stop) {
    note("start " + std::to_string(task));
    if (task < 2) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    if (task >= 6) AwaitStop(stop);
    note("end " + std::to_string(task));
  };
  tasks.take = [&](int task) { taken.push_back(task); };
  tasks.enough = [&] { return taken.size() == 6; };
  tasks.Run();
  EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // Up to the first moment both opening tasks had ended, only they started.
  size_t opened = 0;
  bool end0 = false;
  bool end1 = false;
  while (opened < events.size() && !(end0 && end1)) {
    end0 = end0 || events[opened] == "end 0";
    end1 = end1 || events[opened] == "end 1";
    ++opened;
  }
  for (size_t i = 0; i < opened; ++i) {
    EXPECT_TRUE(events[i].rfind("start 0", 0) == 0 || events[i].rfind("start 1", 0) == 0 ||
                events[i] == "end 0" || events[i] == "end 1")
        << events[i];
  }
  // Every task that started has ended: Run waited for the ones it stopped.
  int started = 0;
  int ended = 0;
  for (const std::string& e : events) (e.rfind("start", 0) == 0 ? started : ended) += 1;
  EXPECT_EQ(started, ended);
}

// A run confined to fewer cores than the machine has (taskset, a container)
// starts as many workers as it may run on, not one per core of the machine.
TEST(OrderedTasks, AutomaticThreadsFollowTheCoresTheProcessMayUse) {
  EXPECT_EQ(RunThreads(3), 3);
  EXPECT_EQ(RunThreads(500), 64);
#if defined(__linux__)
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &all)) ++first;
  ASSERT_LT(first, CPU_SETSIZE);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int threads = RunThreads(0);
  sched_setaffinity(0, sizeof all, &all);
  EXPECT_EQ(threads, 1);
#else
  EXPECT_GE(RunThreads(0), 1);
#endif
}

}  // namespace
