// The improvement phase: after the method's plans of all materials, each
// material's fixed sequence of work units runs on one small pool of threads,
// the materials side by side until the run's search time ends; each
// material's results are taken in unit order, and a plan replaces its best
// only when it is better (ties keep the earlier one). So the plans kept
// depend on the input and the settings alone, whatever the threads and their
// timing; only the search time or a stop request may end the phase before
// the sequences do.
#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/captions.h"
#include "base/numtext.h"
#include "engine/improve.h"
#include "engine/project.h"

namespace {

using Clock = std::chrono::steady_clock;

// The phase ends after this many units in a row without a better plan.
constexpr int kPatience = 600;
// The full sequence of units.
constexpr int kMaxUnits = 100000;

// The parts a complete plan places, as a ledger over the GUIDs of `wanted`.
TH_numbers PlacedParts(const TH_Schemes& plan, const TH_numbers& wanted) {
  TH_numbers placed(wanted);
  for (TH_ID_QTY& e : placed.guids_qty) e.quanity = 0;
  for (const auto& l : plan.schemes) {
    if (!l) continue;
    for (const TH_ID_QTY& e : l->numbers.guids_qty) placed.plus_quantity(e.GUID, e.quanity * l->container_profile.Num);
  }
  return placed;
}

// The method's message with the unit's in place of the selection's own last
// line: the parts the method left out stay named, a shortage of panels is
// said only when the plan kept has one.
std::string MessageOfPlan(const std::string& method_text, const std::string& unit_text) {
  const std::string& deficit = ModelCaptions().MSG_DEFICIT_RAW_PANELS;
  std::string text = method_text;
  if (text.size() >= deficit.size() && text.compare(text.size() - deficit.size(), deficit.size(), deficit) == 0) {
    text.resize(text.size() - deficit.size());
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  }
  if (unit_text.empty()) return text;
  return text.empty() ? unit_text : text + "\r\n" + unit_text;
}

int ThreadCount(int option_threads, int units) {
  int n = option_threads > 0 ? option_threads : UsableCores();
  return std::clamp(n, 1, std::max(1, std::min(units, 64)));
}

// The threads other than the leading one yield the processor to it (and to
// the machine's other work): what they run is ahead of what the run needs
// next, so on a busy machine more threads never delay what one thread
// would reach. (On Linux the nice value is a thread's own.)
void YieldToTheLeadingThread() {
#if defined(__linux__)
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
}

// One unit at work. The leading thread may run a unit that another thread
// already runs: both copies give the same result, the first to end gives
// it and stops the other.
struct TUnitRun {
  std::atomic<bool> stop{false};
  int copies = 0;
  bool finished = false;
};

// One material's sequence of units: their results as they come in and how
// far the sequence has got. Guarded by the pool's mutex.
struct TMaterialUnits {
  TH_MaterialPlan* plan = nullptr;
  TH_numbers target;         // the parts every unit must place
  TH_Schemes method_plan;    // the method's plan, from which unit 0 starts
  TH_PlanFigures best;
  std::map<int, TH_UnitResult> done;
  std::map<int, std::unique_ptr<TUnitRun>> running;
  int claimed = 0;           // units handed to workers (0 .. claimed - 1)
  int taken = 0;             // results taken, in unit order
  int idle = 0;              // results in a row without a better plan
  bool ended = false;        // the sequence ended by itself

  void StopRunning() {
    for (auto& [unit, run] : running) run->stop.store(true);
  }
};

// The materials' units, and what the workers may claim next: at most a few
// units of a material beyond its first result not yet taken.
struct TUnitPool {
  std::mutex mx;
  std::condition_variable cv;
  std::vector<std::unique_ptr<TMaterialUnits>> materials;
  int units = 0;
  int ahead = 2;
  bool stop = false;

  bool AllEnded() const {
    for (const auto& m : materials)
      if (!m->ended) return false;
    return true;
  }

  // The unit one thread would run next, for the leading thread: of the
  // materials still searching, the earliest unit not done yet (ties: the
  // material first in order), even when another thread runs it already.
  TMaterialUnits* Leading(int& unit) {
    TMaterialUnits* next = nullptr;
    for (auto& m : materials) {
      if (m->ended) continue;
      int u = m->taken;
      while (u < units && m->done.count(u) != 0) ++u;
      if (u >= units) continue;
      if (next == nullptr || u < unit) {
        next = m.get();
        unit = u;
      }
    }
    if (next != nullptr && unit == next->claimed) ++next->claimed;
    return next;
  }

  // The next unit for another thread, or null when none may start now.
  TMaterialUnits* Claim(int& unit) {
    // The method's own next step first: unit 0 of each material, which
    // improves the method's plan itself, runs before any other unit, so
    // that no other unit takes the machine from it.
    for (auto& m : materials) {
      if (!m->ended && m->claimed == 0) {
        unit = m->claimed++;
        return m.get();
      }
    }
    for (auto& m : materials) {
      if (!m->ended && m->taken == 0 && m->done.count(0) == 0) return nullptr;
    }
    // Then the materials take turns, the one with the fewest units handed
    // out first: a material whose sequence has ended leaves its threads to
    // the others.
    TMaterialUnits* next = nullptr;
    for (auto& m : materials) {
      if (m->ended || m->claimed >= units || m->claimed >= m->taken + ahead) continue;
      if (next == nullptr || m->claimed < next->claimed) next = m.get();
    }
    if (next != nullptr) unit = next->claimed++;
    return next;
  }
};

}  // namespace

void TH_Project::ImproveMaterials(std::vector<TH_MaterialPlan>& materials) {
  if (Stopping()) return;
  TUnitPool pool;
  pool.units = option.search_units > 0 ? std::min(option.search_units, kMaxUnits) : kMaxUnits;
  for (TH_MaterialPlan& mp : materials) {
    if (mp.plan.length() == 0) continue;
    auto m = std::make_unique<TMaterialUnits>();
    m->plan = &mp;
    m->target = PlacedParts(mp.plan, mp.parts);
    m->method_plan = mp.plan;
    m->best = MeasurePlan(mp.plan, mp.stock);
    pool.materials.push_back(std::move(m));
  }
  if (pool.materials.empty()) return;
  search_outcome.searched = true;
  // The whole run searches for the time asked: every material until then.
  const Clock::time_point deadline = run_start + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(option.search_seconds));
  auto seconds_since_start = [&] { return std::chrono::duration<double>(Clock::now() - run_start).count(); };
  // The latest of the materials' best plans is the one the message names.
  auto note_best = [&] {
    for (const auto& m : pool.materials) {
      if (m->plan->found_at < search_outcome.best_found_at) continue;
      search_outcome.best_found_at = m->plan->found_at;
      search_outcome.best_unit = m->plan->found_by;
    }
  };
  if (Clock::now() >= deadline) {
    search_outcome.time_reached = true;
    note_best();
    return;
  }

  const int threads = ThreadCount(option.threads, pool.units * static_cast<int>(pool.materials.size()));
  pool.ahead = 2 * threads;
  // The first thread leads: it always runs the unit one thread would run
  // next; the others run ahead of it at a lower priority.
  auto worker = [&](bool leading) {
    if (!leading) YieldToTheLeadingThread();
    std::unique_lock lock(pool.mx);
    for (;;) {
      int unit = 0;
      TMaterialUnits* m = nullptr;
      for (;;) {
        if (pool.stop) return;
        m = leading ? pool.Leading(unit) : pool.Claim(unit);
        if (m != nullptr) break;
        if (pool.AllEnded()) return;
        pool.cv.wait(lock);
      }
      std::unique_ptr<TUnitRun>& slot = m->running[unit];
      if (!slot) slot = std::make_unique<TUnitRun>();
      TUnitRun* run = slot.get();
      ++run->copies;
      lock.unlock();
      const TH_MaterialPlan& mp = *m->plan;
      TH_UnitResult r = RunImproveUnit(*this, unit, mp.material, mp.stock, m->target, m->method_plan, &run->stop);
      lock.lock();
      if (!run->finished) {
        run->finished = true;
        run->stop.store(true);  // the other copy, if any, is not needed
        if (!m->ended) m->done.emplace(unit, std::move(r));
      }
      if (--run->copies == 0) m->running.erase(unit);
      pool.cv.notify_all();
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) workers.emplace_back(worker, i == 0);

  // The progress goes out when the best plan changes and a few times a
  // second besides, so that the time left moves.
  constexpr auto kReportEvery = std::chrono::milliseconds(250);
  ReportImprovement(materials);
  Clock::time_point reported = Clock::now();
  for (;;) {
    bool better = false;
    {
      std::unique_lock lock(pool.mx);
      if (context.StopRequested()) {
        search_outcome.stopped = true;
        break;
      }
      if (Clock::now() >= deadline) {
        search_outcome.time_reached = true;
        break;
      }
      for (auto& m : pool.materials) {
        while (!m->ended && !search_outcome.stopped && m->done.count(m->taken) != 0) {
          TH_UnitResult r = std::move(m->done[m->taken]);
          m->done.erase(m->taken);
          const int unit = m->taken++;
          if (r.stopped) {
            // Only a stop request reaches a unit whose result is still wanted.
            search_outcome.stopped = true;
            break;
          }
          TH_MaterialPlan& mp = *m->plan;
          const TH_PlanFigures figures = MeasurePlan(r.plan, mp.stock);
          if (r.complete && BetterPlan(figures, m->best, option.cost_optimize)) {
            m->best = figures;
            mp.plan = std::move(r.plan);
            const std::string& deficit = ModelCaptions().MSG_DEFICIT_RAW_PANELS;
            mp.message = MessageOfPlan(mp.message, figures.beyond_stock > 0 ? deficit : "");
            mp.found_at = seconds_since_start();
            mp.found_by = unit;
            m->idle = 0;
            better = true;
          } else {
            ++m->idle;
          }
          if (m->idle >= kPatience || m->taken >= pool.units) {
            // The material's sequence has ended: its units still at work go.
            m->ended = true;
            m->StopRunning();
            m->done.clear();
          }
        }
      }
      if (search_outcome.stopped || pool.AllEnded()) break;
      pool.cv.notify_all();
      if (!better && Clock::now() - reported < kReportEvery) pool.cv.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (better || Clock::now() - reported >= kReportEvery) {
      ReportImprovement(materials);
      reported = Clock::now();
    }
  }
  {
    std::lock_guard lock(pool.mx);
    pool.stop = true;
    for (auto& m : pool.materials) m->StopRunning();
  }
  pool.cv.notify_all();
  for (std::thread& w : workers) w.join();
  note_best();
  run_progress.improving = false;
}

void TH_Project::ReportImprovement(const std::vector<TH_MaterialPlan>& materials) {
  run_progress.improving = true;
  if (!on_progress) return;
  // Every material's best plan so far, and what the result already holds;
  // utilisation is placed area over panel area across all of them.
  int sheets = 0;
  double placed = 0;
  double panels = 0;
  auto add = [&](const TH_Schemes& list) {
    const TH_PlanFigures f = MeasurePlan(list, TH_numbers());
    double area = 0;
    for (const auto& l : list.schemes) area += l ? l->container_profile.Num * l->container_profile.Area : 0;
    sheets += f.sheets;
    placed += f.utilisation * area;
    panels += area;
  };
  add(BestResult);
  for (const TH_MaterialPlan& mp : materials) add(mp.plan);
  run_progress.best_sheets = sheets;
  run_progress.best_utilisation = panels > 0 ? placed / panels : 0;
  ReportProgress();
}

std::string TH_Project::SearchOutcomeText() const {
  if (!search_outcome.searched) return "";
  std::string at = FormatFixed(search_outcome.best_found_at, 1, 0, context.decimal_separator) + " s";
  if (search_outcome.best_unit > 0) at += " by work unit " + IntToStr(search_outcome.best_unit);
  if (search_outcome.stopped) return "Search stopped: the best plan found in " + at + " was kept";
  if (search_outcome.time_reached) return "Search time reached: the best plan found in " + at + " was kept";
  // The phase ended by itself: its units ran out, or so many in a row found
  // nothing better.
  return "Search finished: the best plan found in " + at + " was kept";
}
