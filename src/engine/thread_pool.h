// Independent tasks of one step of the search, run side by side on a few
// threads while the calling thread takes their results in task order.
//
// The caller combines the results in take(), in the order of the tasks, so
// whatever the threads and their timing the combined result is the one the
// tasks would give one after the other. A task must read nothing that
// another task or take() writes; each worker has a slot number of its own
// (0 .. threads - 1) for the working storage it may keep between tasks.
#pragma once

#include <functional>

struct TOrderedTasks {
  int tasks = 0;
  // Workers at most; with 1 (or a single task) every task runs on the
  // calling thread, before(i), work(i, 0), take(i) for i in order, and no
  // thread is started.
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

  // The tasks run on more than the calling thread.
  bool Parallel() const { return threads > 1 && tasks > 1; }
  void Run() const;
};

// The cores this process may run on (its affinity mask where the system has
// one, else the machine's cores), or 0 when unknown.
int UsableCores();

// The workers a run may use: `option_threads` (0: the cores the process may
// run on), at least 1 and at most 64.
int RunThreads(int option_threads);
