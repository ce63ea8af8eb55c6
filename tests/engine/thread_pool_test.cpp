// The task runner takes results in task order, whatever order the workers
// finish in, and hands a task's exception to the calling thread in its place.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <stdexcept>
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
    EXPECT_EQ(before, order);
    for (const int s : slot_of) {
      EXPECT_GE(s, 0);
      EXPECT_LT(s, threads);
    }
  }
}

TEST(OrderedTasks, AFailedTaskThrowsAtItsTurn) {
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    std::vector<int> taken;
    TOrderedTasks tasks;
    tasks.tasks = 6;
    tasks.threads = threads;
    tasks.work = [](int i, int) {
      if (i == 2) throw std::runtime_error("task 2");
    };
    tasks.take = [&](int i) { taken.push_back(i); };
    EXPECT_THROW(tasks.Run(), std::runtime_error);
    EXPECT_EQ(taken, (std::vector<int>{0, 1}));
  }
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
