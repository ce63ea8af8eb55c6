// Independent tasks of one step of the search, run side by side on a few
// threads while the calling thread takes their results in task order.
//
// The caller combines the results in take(), in the order of the tasks, so
// whatever the threads and their timing the combined result is the one the
// tasks would give one after the other. A task must read nothing that
// another task or take() writes; each worker has a slot number of its own
// (0 .. threads - 1) for the working storage it may keep between tasks.
//
// A long search with a deadline (the improvement phase) adds a leading
// worker: slot 0 always runs the first task whose work has not ended, the
// one a single thread would run next, beside another worker's copy of it
// where one runs already (both copies give the same result; the first to
// end gives it, the other is told to stop). The other workers run ahead of
// it at the lowest priority, so on a busy machine more threads never delay
// what one thread would reach.
#pragma once

#include <atomic>
#include <functional>

struct TOrderedTasks {
  int tasks = 0;
  // Workers at most; with 1 (or a single task) every task runs on the
  // calling thread, before(i), work(i, 0), take(i) for i in order, and no
  // thread is started (with `leading`, one worker runs them all the same).
  int threads = 1;
  // The task's work, on a worker thread (slot: the worker's number).
  std::function<void(int task, int slot)> work;
  // On the calling thread, for each task in order: before its result is
  // waited for (optional), every few milliseconds while it is waited for
  // (optional; never on one thread), and once its work has ended. An
  // exception of a task's work is thrown again in place of its take().
  std::function<void(int task)> before;
  std::function<void(int task)> waiting;
  std::function<void(int task)> take;

  // Optional, for long searches. In place of `work`: the task's work with a
  // flag that is raised once its result is not wanted any more (a copy that
  // lost, or Run ended early); the work may then end at once.
  std::function<void(int task, int slot, const std::atomic<bool>& stop)> stoppable_work;
  // Slot 0 leads, as above.
  bool leading = false;
  // The first `opening` tasks all end before a worker other than the leading
  // one starts a later task.
  int opening = 0;
  // Tasks a worker other than the leading one may start beyond the first
  // not yet taken (0: twice the workers).
  int ahead = 0;
  // With `leading`: called on the worker whose copy of a task ended first,
  // before take(task) may run, to move what that copy made (kept by its
  // slot) to where take finds it; the other copy's result is dropped.
  std::function<void(int task, int slot)> keep;
  // Asked on the calling thread after every take and waiting: true ends Run
  // at once, the tasks at work are told to stop and no other task starts.
  std::function<bool()> enough;

  // The tasks run on more than the calling thread.
  bool Parallel() const { return tasks > 0 && (leading || (threads > 1 && tasks > 1)); }
  void Run() const;
};

// The cores this process may run on (its affinity mask where the system has
// one, else the machine's cores), or 0 when unknown.
int UsableCores();

// The workers a run may use: `option_threads` (0: the cores the process may
// run on), at least 1 and at most 64.
int RunThreads(int option_threads);
