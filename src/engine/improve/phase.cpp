// The improvement phase on the ordered task runner (engine/thread_pool.h):
// the tasks are every material's units, unit by unit and within a unit
// material by material, which is the order one thread would run them in.
// The first task of every material (unit 0, which improves the method's
// plan itself) runs before any other, so that no other unit takes the
// machine from it; the leading worker always runs the unit one thread
// would run next, the others run ahead of it at a lower priority.
#include "engine/improve/phase.h"

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "base/captions.h"
#include "base/numtext.h"
#include "engine/improve/unit.h"
#include "engine/project.h"
#include "engine/sheet_score.h"
#include "engine/thread_pool.h"

namespace {

using Clock = std::chrono::steady_clock;

// The phase ends after this many units in a row without a better plan.
constexpr int kPatience = 600;
// The full sequence of units.
constexpr int kMaxUnits = 100000;
// The progress goes out when the best plan changes and a few times a
// second besides, so that the time left moves.
constexpr auto kReportEvery = std::chrono::milliseconds(250);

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

// How many parts of the ledger a plan's ledger (PlacedParts) holds.
long long PartCount(const TH_numbers& placed) {
  long long n = 0;
  for (const TH_ID_QTY& e : placed.guids_qty) n += std::max(0, e.quanity);
  return n;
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

int ThreadCount(int option_threads, long long units) {
  int n = option_threads > 0 ? option_threads : UsableCores();
  return std::clamp(n, 1, static_cast<int>(std::max<long long>(1, std::min<long long>(units, 64))));
}

// One material's sequence of units, as far as its results were taken (on
// the calling thread; the workers read only the plan's material, stock and
// the method's plan, and `ended`).
struct TMaterialUnits {
  TH_MaterialPlan* plan = nullptr;
  TH_numbers target;         // the parts every unit must place
  TH_Schemes method_plan;    // the method's plan, from which unit 0 starts
  TH_numbers all;            // every wanted part, when the method left some out for want of stock
  bool left_out = false;     // `all` is in use
  TH_PlanFigures best;
  long long method_placed = 0;  // the wanted parts the method's plan places
  TH_PlanFigures fuller;        // the fuller plan's figures
  long long fuller_placed = 0;  // the wanted parts it places (0: none yet)
  int taken = 0;             // results taken, in unit order
  int idle = 0;              // results in a row without a better plan
  std::atomic<bool> ended{false};  // the sequence ended by itself: its units still at work stop
};

}  // namespace

void ImprovePlans(std::vector<TH_MaterialPlan>& plans, const TPhaseSettings& settings, const TUnitRunner& run,
                  TH_SearchOutcome& outcome) {
  std::vector<std::unique_ptr<TMaterialUnits>> materials;
  for (TH_MaterialPlan& mp : plans) {
    if (mp.plan.length() == 0) continue;
    auto m = std::make_unique<TMaterialUnits>();
    m->plan = &mp;
    m->target = PlacedParts(mp.plan, mp.parts);
    m->method_placed = PartCount(m->target);
    if (settings.stock_is_limit && m->method_placed < PartCount(mp.parts)) {
      m->all = mp.parts;
      m->left_out = true;
    }
    m->method_plan = mp.plan;
    m->best = MeasurePlan(mp.plan, mp.stock);
    materials.push_back(std::move(m));
  }
  if (materials.empty()) return;
  outcome.searched = true;
  auto seconds_since_start = [&] { return std::chrono::duration<double>(Clock::now() - settings.start).count(); };
  // The latest of the materials' best plans is the one the message names.
  auto note_best = [&] {
    for (const auto& m : materials) {
      if (m->plan->found_at < outcome.best_found_at) continue;
      outcome.best_found_at = m->plan->found_at;
      outcome.best_unit = m->plan->found_by;
    }
  };
  if (Clock::now() >= settings.deadline) {
    outcome.time_reached = true;
    note_best();
    return;
  }

  const int count = static_cast<int>(materials.size());
  const long long all = static_cast<long long>(settings.units) * count;
  const int threads = ThreadCount(settings.threads, all);
  // What a unit's copy made, by worker, and the results that won, by task.
  std::vector<TH_UnitResult> made(static_cast<size_t>(threads));
  std::mutex kept_mx;
  std::map<int, TH_UnitResult> kept;
  bool over = false;
  int awaited = 0;
  Clock::time_point reported;
  auto report = [&] {
    if (settings.report) settings.report();
    reported = Clock::now();
  };
  // The run's stop and its search time end the phase where it is.
  auto check = [&] {
    if (over) return;
    if (settings.stop_requested && settings.stop_requested()) {
      outcome.stopped = true;
      over = true;
    } else if (Clock::now() >= settings.deadline) {
      outcome.time_reached = true;
      over = true;
    }
  };

  TOrderedTasks tasks;
  tasks.tasks = static_cast<int>(std::min<long long>(all, INT_MAX / 2));
  tasks.threads = threads;
  tasks.leading = true;
  tasks.opening = count;
  tasks.ahead = 2 * threads * count;
  tasks.stoppable_work = [&](int task, int slot, const std::atomic<bool>& stop) {
    const TMaterialUnits& m = *materials[static_cast<size_t>(task % count)];
    TH_UnitResult& r = made[static_cast<size_t>(slot)];
    r = TH_UnitResult{};
    if (m.ended.load()) return;
    const TH_MaterialPlan& mp = *m.plan;
    r = run(TUnitTask{task / count, mp.material, mp.stock, m.target, m.method_plan, stop, m.ended,
                           m.left_out ? &m.all : nullptr});
  };
  tasks.keep = [&](int task, int slot) {
    std::lock_guard lock(kept_mx);
    kept[task] = std::move(made[static_cast<size_t>(slot)]);
  };
  tasks.before = [&](int task) { awaited = task; };
  tasks.waiting = [&](int) {
    check();
    if (!over && Clock::now() - reported >= kReportEvery) report();
  };
  tasks.take = [&](int task) {
    TH_UnitResult r;
    {
      std::lock_guard lock(kept_mx);
      const auto it = kept.find(task);
      r = std::move(it->second);
      kept.erase(it);
    }
    check();
    if (over) return;
    TMaterialUnits& m = *materials[static_cast<size_t>(task % count)];
    if (m.ended.load()) return;
    const int unit = task / count;
    m.taken = unit + 1;
    if (r.stopped) {
      // Only a stop request reaches a unit whose result is still wanted.
      outcome.stopped = true;
      over = true;
      return;
    }
    bool better = false;
    TH_MaterialPlan& mp = *m.plan;
    const TH_PlanFigures figures = MeasurePlan(r.plan, mp.stock);
    // A plan of more wanted parts than the method's is a fuller plan: the
    // most parts, then the figures, rank those. Every plan that places at
    // least the method's parts competes for the best one by its figures.
    const long long placed = m.left_out ? PartCount(PlacedParts(r.plan, mp.parts)) : m.method_placed;
    if (r.complete && placed > m.method_placed &&
        (placed > m.fuller_placed ||
         (placed == m.fuller_placed && BetterPlan(figures, m.fuller, settings.cost_optimize)))) {
      m.fuller = figures;
      m.fuller_placed = placed;
      mp.fuller_plan = r.plan;
      mp.fuller_found_at = seconds_since_start();
      mp.fuller_found_by = unit;
      m.idle = 0;
      better = true;
    }
    if (r.complete && placed >= m.method_placed && BetterPlan(figures, m.best, settings.cost_optimize)) {
      m.best = figures;
      mp.plan = std::move(r.plan);
      const std::string& deficit = ModelCaptions().MSG_DEFICIT_RAW_PANELS;
      mp.message = MessageOfPlan(mp.message, figures.beyond_stock > 0 ? deficit : "");
      mp.found_at = seconds_since_start();
      mp.found_by = unit;
      m.idle = 0;
      better = true;
    } else if (!better) {
      ++m.idle;
    }
    // The material's sequence has ended: its units still at work stop.
    if (m.idle >= kPatience || m.taken >= settings.units) m.ended.store(true);
    over = std::all_of(materials.begin(), materials.end(), [](const auto& x) { return x->ended.load(); });
    if (better || Clock::now() - reported >= kReportEvery) report();
  };
  tasks.enough = [&] { return over; };

  report();
  try {
    tasks.Run();
  } catch (const std::exception& e) {
    outcome.failed_unit = awaited / count;
    outcome.failure = e.what();
  } catch (...) {
    outcome.failed_unit = awaited / count;
    outcome.failure = "an unknown error";
  }
  note_best();
}

std::string SearchOutcomeText(const TH_SearchOutcome& outcome, char decimal_separator) {
  if (!outcome.searched) return "";
  std::string at = FormatFixed(outcome.best_found_at, 1, 0, decimal_separator) + " s";
  if (outcome.best_unit > 0) at += " by work unit " + IntToStr(outcome.best_unit);
  if (outcome.failed_unit >= 0) {
    return "Search ended: work unit " + IntToStr(outcome.failed_unit) + " failed (" + outcome.failure +
           "); the best plan found in " + at + " was kept";
  }
  if (outcome.stopped) return "Search stopped: the best plan found in " + at + " was kept";
  if (outcome.time_reached) return "Search time reached: the best plan found in " + at + " was kept";
  // The phase ended by itself: its units ran out, or so many in a row found
  // nothing better.
  return "Search finished: the best plan found in " + at + " was kept";
}

void TH_Project::ImproveMaterials(std::vector<TH_MaterialPlan>& materials) {
  if (Stopping()) return;
  TPhaseSettings settings;
  settings.units = option.search_units > 0 ? std::min(option.search_units, kMaxUnits) : kMaxUnits;
  settings.threads = option.threads;
  settings.cost_optimize = option.cost_optimize;
  settings.stock_is_limit = option.stock_is_limit;
  settings.start = run_start;
  // The whole run searches for the time asked: every material until then.
  settings.deadline = run_start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(option.search_seconds));
  settings.stop_requested = [this] { return context.StopRequested(); };
  settings.report = [&] { ReportImprovement(materials); };
  const TUnitRunner run = [this](const TUnitTask& t) { return RunImproveUnit(*this, t); };
  ImprovePlans(materials, settings, run, search_outcome);
  // With the stock as a limit the units place at least what the method
  // placed: parts a plan leaves out for want of stock get the panels it
  // leaves unused, nested by the method after the search. A fuller plan
  // (one that placed more wanted parts) replaces the best plan when it
  // then places more, or as many on a better plan's figures.
  if (option.stock_is_limit && !search_outcome.stopped && !Stopping()) {
    // The parts of `plan` still wanted, nested on its unused panels; the
    // nesting's message, or nullopt when nothing was left.
    auto nest_rest = [&](TH_MaterialPlan& mp, TH_Schemes& plan) -> std::optional<std::string> {
      TH_numbers left(mp.parts);
      left.Minus(PlacedParts(plan, mp.parts));
      if (PartCount(left) == 0) return std::nullopt;
      TH_numbers used_parts;
      TH_numbers used_panels;
      plan.Get_used_profiles_and_panels_number(used_parts, used_panels);
      TH_numbers stock(mp.stock);
      stock.Minus(used_panels);
      TH_Schemes extra;
      const std::string text = NestMaterial(mp.material, stock, left, extra);
      if (extra.length() == 0) return std::nullopt;
      plan.AppendSchemes(extra);
      return text;
    };
    for (TH_MaterialPlan& mp : materials) {
      const long long wanted = PartCount(mp.parts);
      const bool fuller = mp.fuller_plan.length() > 0;
      // A fuller plan of every part on no more panels than the best plan
      // leaves the best plan nothing to gain.
      const bool best_can_win = !fuller || PartCount(PlacedParts(mp.fuller_plan, mp.parts)) < wanted ||
                                MeasurePlan(mp.plan, mp.stock).sheets < MeasurePlan(mp.fuller_plan, mp.stock).sheets;
      if (best_can_win) {
        if (const auto text = nest_rest(mp, mp.plan)) {
          mp.message = *text;
          mp.found_at = std::chrono::duration<double>(Clock::now() - run_start).count();
        }
      }
      if (!fuller || Stopping()) continue;
      std::optional<std::string> fuller_text = nest_rest(mp, mp.fuller_plan);
      const long long best_placed = PartCount(PlacedParts(mp.plan, mp.parts));
      const long long fuller_placed = PartCount(PlacedParts(mp.fuller_plan, mp.parts));
      if (best_can_win &&
          (fuller_placed < best_placed ||
           (fuller_placed == best_placed && !BetterPlan(MeasurePlan(mp.fuller_plan, mp.stock),
                                                        MeasurePlan(mp.plan, mp.stock), option.cost_optimize)))) {
        continue;
      }
      mp.plan = std::move(mp.fuller_plan);
      mp.message = fuller_text ? *fuller_text : std::string();
      mp.found_at = fuller_text ? std::chrono::duration<double>(Clock::now() - run_start).count() : mp.fuller_found_at;
      mp.found_by = mp.fuller_found_by;
      if (mp.found_at >= search_outcome.best_found_at) {
        search_outcome.best_found_at = mp.found_at;
        search_outcome.best_unit = mp.found_by;
      }
    }
  }
  run_progress.improving = false;
}

void TH_Project::ReportImprovement(const std::vector<TH_MaterialPlan>& materials) {
  run_progress.improving = true;
  if (!on_progress) return;
  // Every material's best plan so far, and what the result already holds;
  // utilisation is placed area over panel area across all of them.
  TPlanTally tally;
  tally.Add(BestResult);
  for (const TH_MaterialPlan& mp : materials) tally.Add(mp.plan);
  run_progress.best_sheets = tally.sheets;
  run_progress.best_utilisation = tally.panels > 0 ? tally.placed / tally.panels : 0;
  ReportProgress();
}

std::string TH_Project::SearchOutcomeText() const { return ::SearchOutcomeText(search_outcome, context.decimal_separator); }
