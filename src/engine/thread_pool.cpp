#include "engine/thread_pool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// How long the calling thread waits between two calls of `waiting`.
constexpr std::chrono::milliseconds kPoll{25};

// What the workers and the calling thread share, under `mx`.
struct TTaskBoard {
  std::mutex mx;
  std::condition_variable cv;
  std::vector<char> done;
  std::vector<std::exception_ptr> errors;
  int next = 0;   // the next task to claim
  int taken = 0;  // tasks whose results were taken
  int ahead = 0;  // tasks a worker may claim beyond the first not yet taken
  bool quit = false;
};

// Joins the workers however the calling thread leaves Run: a worker ends
// after the task it is working on.
struct TWorkers {
  TTaskBoard& board;
  std::vector<std::thread> threads;
  ~TWorkers() {
    {
      std::lock_guard lock(board.mx);
      board.quit = true;
    }
    board.cv.notify_all();
    for (std::thread& t : threads) t.join();
  }
};

void Work(const TOrderedTasks& job, TTaskBoard& board, int slot) {
  for (;;) {
    int task = 0;
    {
      std::unique_lock lock(board.mx);
      board.cv.wait(lock, [&] { return board.quit || board.next >= job.tasks || board.next < board.taken + board.ahead; });
      if (board.quit || board.next >= job.tasks) return;
      task = board.next++;
    }
    std::exception_ptr error;
    try {
      job.work(task, slot);
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(board.mx);
      board.done[static_cast<size_t>(task)] = 1;
      board.errors[static_cast<size_t>(task)] = error;
    }
    board.cv.notify_all();
  }
}

}  // namespace

int UsableCores() {
#if defined(__linux__)
  // A process confined to some cores (taskset, a container's cpuset) runs
  // its threads on those alone: more workers than that only share them, and
  // each holds its own working storage.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
#endif
  return static_cast<int>(std::thread::hardware_concurrency());
}

int RunThreads(int option_threads) {
  const int n = option_threads > 0 ? option_threads : UsableCores();
  return std::clamp(n, 1, 64);
}

void TOrderedTasks::Run() const {
  if (!Parallel()) {
    for (int i = 0; i < tasks; ++i) {
      if (before) before(i);
      work(i, 0);
      take(i);
    }
    return;
  }
  const int n = std::min(threads, tasks);
  TTaskBoard board;
  board.done.assign(static_cast<size_t>(tasks), 0);
  board.errors.assign(static_cast<size_t>(tasks), nullptr);
  // Enough claimed ahead to keep every worker busy, few enough that the
  // results waiting to be taken stay few.
  board.ahead = 2 * n;
  TWorkers workers{board, {}};
  workers.threads.reserve(static_cast<size_t>(n));
  try {
    for (int slot = 0; slot < n; ++slot) workers.threads.emplace_back(Work, std::cref(*this), std::ref(board), slot);
  } catch (const std::system_error&) {
    // The workers that did start take every task; with none, the calling thread does.
    if (workers.threads.empty()) {
      TOrderedTasks serial = *this;
      serial.threads = 1;
      serial.Run();
      return;
    }
  }

  for (int i = 0; i < tasks; ++i) {
    if (before) before(i);
    std::exception_ptr error;
    for (;;) {
      {
        std::unique_lock lock(board.mx);
        if (board.cv.wait_for(lock, kPoll, [&] { return board.done[static_cast<size_t>(i)] != 0; })) {
          board.taken = i + 1;
          error = board.errors[static_cast<size_t>(i)];
          break;
        }
      }
      if (waiting) waiting(i);
    }
    board.cv.notify_all();
    if (error) std::rethrow_exception(error);
    take(i);
  }
}
