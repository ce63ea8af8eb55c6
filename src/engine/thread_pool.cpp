#include "engine/thread_pool.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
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

// A task started and not yet taken.
struct TTaskState {
  bool ended = false;  // a copy's work ended: its result (or error) is the task's
  bool done = false;   // and take may run
  std::exception_ptr error;
};

// What the workers and the calling thread share, under `mx`.
struct TTaskBoard {
  std::mutex mx;
  std::condition_variable cv;
  std::map<int, TTaskState> state;
  int next = 0;          // the next task to start
  int taken = 0;         // tasks whose results were taken
  int ahead = 0;         // tasks a worker may start beyond the first not yet taken
  int opening_left = 0;  // tasks of the opening whose work has not ended
  bool quit = false;
  std::vector<int> running;                    // per slot: the task at work, -1 for none
  std::unique_ptr<std::atomic<bool>[]> stop;   // per slot: the flag its task's work reads
};

constexpr int kWait = -1;  // no task may start now
constexpr int kNone = -2;  // no task is left to start

// The threads other than the leading one yield the processor to it (and to
// the machine's other work): what they run is ahead of what the caller
// needs next. (On Linux the nice value is a thread's own.)
void YieldToTheLeadingThread() {
#if defined(__linux__)
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
}

// The task the worker starts next, under the board's lock.
int Claim(const TOrderedTasks& job, TTaskBoard& b, bool lead) {
  if (lead) {
    for (const auto& [task, s] : b.state) {
      if (!s.ended) return task;  // another worker's copy may run it already
    }
    return b.next < job.tasks ? b.next++ : kNone;
  }
  if (b.next >= job.tasks) return kNone;
  if (b.next >= b.taken + b.ahead) return kWait;
  if (b.next >= job.opening && b.opening_left > 0) return kWait;
  return b.next++;
}

// Joins the workers however the calling thread leaves Run: the tasks at work
// are told to stop, and a worker ends after the task it is working on.
struct TWorkers {
  TTaskBoard& board;
  std::vector<std::thread> threads;
  ~TWorkers() {
    {
      std::lock_guard lock(board.mx);
      board.quit = true;
      for (size_t k = 0; k < board.running.size(); ++k) board.stop[k].store(true);
    }
    board.cv.notify_all();
    for (std::thread& t : threads) t.join();
  }
};

void Work(const TOrderedTasks& job, TTaskBoard& b, int slot) {
  const bool lead = job.leading && slot == 0;
  if (job.leading && !lead) YieldToTheLeadingThread();
  const size_t own = static_cast<size_t>(slot);
  for (;;) {
    int task = 0;
    {
      std::unique_lock lock(b.mx);
      for (;;) {
        if (b.quit) return;
        task = Claim(job, b, lead);
        if (task == kNone) return;
        if (task != kWait) break;
        b.cv.wait(lock);
      }
      b.state[task];
      b.running[own] = task;
      b.stop[own].store(false);
    }
    std::exception_ptr error;
    try {
      if (job.stoppable_work) job.stoppable_work(task, slot, b.stop[own]);
      else job.work(task, slot);
    } catch (...) {
      error = std::current_exception();
    }
    bool first = false;
    {
      std::lock_guard lock(b.mx);
      b.running[own] = -1;
      const auto it = b.state.find(task);
      if (it != b.state.end() && !it->second.ended) {
        first = true;
        it->second.ended = true;
        it->second.error = error;
        if (task < job.opening) --b.opening_left;
        // The other copy, if any, is not needed.
        for (size_t k = 0; k < b.running.size(); ++k) {
          if (b.running[k] == task) b.stop[k].store(true);
        }
      }
    }
    if (first) {
      if (!error && job.keep) {
        try {
          job.keep(task, slot);
        } catch (...) {
          error = std::current_exception();
        }
      }
      std::lock_guard lock(b.mx);
      TTaskState& s = b.state[task];
      s.error = error;
      s.done = true;
    }
    b.cv.notify_all();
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
    const std::atomic<bool> never{false};
    for (int i = 0; i < tasks; ++i) {
      if (before) before(i);
      if (stoppable_work) stoppable_work(i, 0, never);
      else work(i, 0);
      if (keep) keep(i, 0);
      take(i);
      if (enough && enough()) return;
    }
    return;
  }
  const int n = std::max(1, std::min(threads, tasks));
  TTaskBoard board;
  // Enough started ahead to keep every worker busy, few enough that the
  // results waiting to be taken stay few.
  board.ahead = ahead > 0 ? ahead : 2 * n;
  board.opening_left = std::min(opening, tasks);
  board.running.assign(static_cast<size_t>(n), -1);
  board.stop = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(n));
  TWorkers workers{board, {}};
  workers.threads.reserve(static_cast<size_t>(n));
  try {
    for (int slot = 0; slot < n; ++slot) workers.threads.emplace_back(Work, std::cref(*this), std::ref(board), slot);
  } catch (const std::system_error&) {
    // The workers that did start take every task; with none, the calling thread does.
    if (workers.threads.empty()) {
      TOrderedTasks serial = *this;
      serial.threads = 1;
      serial.leading = false;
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
        const auto done = [&] {
          const auto it = board.state.find(i);
          return it != board.state.end() && it->second.done;
        };
        if (board.cv.wait_for(lock, kPoll, done)) {
          board.taken = i + 1;
          error = board.state[i].error;
          board.state.erase(i);
          break;
        }
      }
      if (waiting) waiting(i);
      if (enough && enough()) return;
    }
    board.cv.notify_all();
    if (error) std::rethrow_exception(error);
    take(i);
    if (enough && enough()) return;
  }
}
