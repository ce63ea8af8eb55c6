// The improvement phase: after the method's plan of one material, a fixed
// sequence of work units runs on a small pool of threads; their results are
// taken in unit order, and a plan replaces the best only when it is better
// (ties keep the earlier one). So the plan kept depends on the input and the
// settings alone, whatever the threads and their timing; only the search
// time or a stop request may end the phase before the sequence does.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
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
  int n = option_threads > 0 ? option_threads : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(n, 1, std::max(1, std::min(units, 64)));
}

// The units' results as they come in, and what the workers may claim next:
// at most a few units beyond the first result not yet taken.
struct TUnitPool {
  std::mutex mx;
  std::condition_variable cv;
  std::map<int, TH_UnitResult> done;
  int next = 0;
  int taken = 0;
  int ahead = 2;
  std::atomic<bool> stop{false};
};

}  // namespace

void TH_Project::ImproveMaterial(const std::string& t, const TH_numbers& S_t, const TH_numbers& P_t,
                                 TH_Schemes& plan, std::string& m, size_t materials_left) {
  if (plan.length() == 0 || Stopping()) return;
  search_outcome.searched = true;
  const Clock::time_point now = Clock::now();
  const Clock::time_point end = run_start + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(option.search_seconds));
  auto seconds_since_start = [&] { return std::chrono::duration<double>(Clock::now() - run_start).count(); };
  double best_at = seconds_since_start();
  int best_unit = 0;
  // The latest of the materials' best plans is the one the message names.
  auto note_best = [&] {
    if (best_at < search_outcome.best_found_at) return;
    search_outcome.best_found_at = best_at;
    search_outcome.best_unit = best_unit;
  };
  if (now >= end) {
    search_outcome.time_reached = true;
    note_best();
    return;
  }
  // Each material still to do gets an equal share of the time left.
  const Clock::time_point deadline = now + (end - now) / static_cast<long>(std::max<size_t>(materials_left, 1));
  const int units = option.search_units > 0 ? std::min(option.search_units, kMaxUnits) : kMaxUnits;
  const TH_numbers target = PlacedParts(plan, P_t);
  TH_PlanFigures best = MeasurePlan(plan, S_t);
  const TH_Schemes method_plan(plan);

  TUnitPool pool;
  const int threads = ThreadCount(option.threads, units);
  pool.ahead = 2 * threads;
  auto worker = [&] {
    for (;;) {
      int unit = 0;
      {
        std::unique_lock lock(pool.mx);
        pool.cv.wait(lock, [&] { return pool.stop.load() || pool.next < pool.taken + pool.ahead; });
        if (pool.stop.load() || pool.next >= units) return;
        unit = pool.next++;
      }
      TH_UnitResult r = RunImproveUnit(*this, unit, t, S_t, target, method_plan, &pool.stop);
      {
        std::lock_guard lock(pool.mx);
        pool.done.emplace(unit, std::move(r));
      }
      pool.cv.notify_all();
    }
  };
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) workers.emplace_back(worker);

  ReportImprovement(plan, best);
  int idle = 0;
  for (int unit = 0; unit < units && idle < kPatience; ++unit) {
    TH_UnitResult r;
    {
      std::unique_lock lock(pool.mx);
      for (;;) {
        if (context.StopRequested()) {
          search_outcome.stopped = true;
          break;
        }
        if (Clock::now() >= deadline) {
          search_outcome.time_reached = true;
          break;
        }
        if (pool.done.count(unit)) break;
        pool.cv.wait_for(lock, std::chrono::milliseconds(20));
      }
      if (search_outcome.stopped || search_outcome.time_reached) break;
      r = std::move(pool.done[unit]);
      pool.done.erase(unit);
      pool.taken = unit + 1;
    }
    pool.cv.notify_all();
    if (r.stopped) {
      // Only a stop request reaches a unit whose result is still wanted.
      search_outcome.stopped = true;
      break;
    }
    const TH_PlanFigures figures = MeasurePlan(r.plan, S_t);
    if (r.complete && BetterPlan(figures, best, option.cost_optimize)) {
      best = figures;
      plan = std::move(r.plan);
      m = MessageOfPlan(m, figures.beyond_stock > 0 ? ModelCaptions().MSG_DEFICIT_RAW_PANELS : "");
      best_at = seconds_since_start();
      best_unit = unit;
      idle = 0;
      ReportImprovement(plan, best);
    } else {
      ++idle;
    }
  }
  pool.stop.store(true);
  pool.cv.notify_all();
  for (std::thread& w : workers) w.join();
  note_best();
  run_progress.improving = false;
}

void TH_Project::ReportImprovement(const TH_Schemes& plan, const TH_PlanFigures& figures) {
  run_progress.improving = true;
  if (!on_progress) return;
  // The materials done before this one count as they stand in the result;
  // utilisation is placed area over panel area across both.
  const TH_PlanFigures earlier = MeasurePlan(BestResult, TH_numbers());
  auto panel_area = [](const TH_Schemes& list) {
    double area = 0;
    for (const auto& l : list.schemes) area += l ? l->container_profile.Num * l->container_profile.Area : 0;
    return area;
  };
  const double earlier_area = panel_area(BestResult);
  const double plan_area = panel_area(plan);
  const double panels = earlier_area + plan_area;
  const double placed = earlier.utilisation * earlier_area + figures.utilisation * plan_area;
  run_progress.best_sheets = earlier.sheets + figures.sheets;
  run_progress.best_utilisation = panels > 0 ? placed / panels : 0;
  on_progress(run_progress);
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
