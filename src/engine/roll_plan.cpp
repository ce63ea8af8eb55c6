// The plan on a roll: the parts a layout holds are packed again on shorter
// stretches of the roll, and the shortest stretch that holds them all is
// kept (rolling mode only; the normal path never comes here).
#include <algorithm>
#include <chrono>

#include "base/numtext.h"
#include "engine/rolls.h"

namespace {
using Clock = std::chrono::steady_clock;
// Trials per roll layout at most; the search stops earlier once the bounds
// lie within a fifth of a percent of each other.
constexpr int kRollTrials = 14;
constexpr double kRollPrecision = 0.002;
}  // namespace

bool TH_Project::MaterialHasRoll(const std::string& t) const {
  for (const TH_Profile& raw : raw_sheets.profiles)
    if (Trim(raw.Material_type) == Trim(t) && RollOfPanel(raw, context.tolerance)) return true;
  return false;
}

void TH_Project::ShortenRolls(const std::string& t, TH_Schemes& plan, std::string& m, size_t materials_left) {
  const bool timed = option.search_seconds > 0;
  const Clock::time_point now = Clock::now();
  const Clock::time_point end =
      run_start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(option.search_seconds));
  const Clock::time_point deadline =
      timed && now < end ? now + (end - now) / static_cast<long>(std::max<size_t>(materials_left, 1)) : now;

  // The trials pack on a table of one panel, the stretch; the run's own
  // table, options, clock and search outcome come back afterwards.
  const TH_Profiles all_sheets = sheets;
  const TH_Options run_options = option;
  const Clock::time_point run_started = run_start;
  TH_SearchOutcome outcome = search_outcome;
  bool time_reached = false;
  double found_at = -1;

  int roll_layouts = 0;
  for (int li = 0; li < plan.length(); ++li) {
    const TH_Profile* raw = raw_sheets.Get_with_guid(plan[li]->container_profile.GUID);
    if (raw && RollOfPanel(*raw, context.tolerance)) ++roll_layouts;
  }
  int layouts_left = roll_layouts;

  for (int li = 0; li < plan.length() && !Stopping(); ++li) {
    TH_Layout& layout = *plan[li];
    const TH_Profile* raw = raw_sheets.Get_with_guid(layout.container_profile.GUID);
    if (!raw) continue;
    const std::optional<TRoll> roll = RollOfPanel(*raw, context.tolerance);
    if (!roll) continue;
    const Clock::time_point layout_deadline =
        timed ? Clock::now() + (deadline - std::min(deadline, Clock::now())) / std::max(layouts_left, 1) : deadline;
    --layouts_left;
    double hi = RollUsedLength(layout, *roll, raw_parts, option);
    if (hi <= 0) continue;
    double parts_area = 0;
    for (const TH_Profile& placed : layout.profiles.profiles) parts_area += placed.Area;
    double lo = std::min(hi, parts_area / roll->width);
    const int count = layout.profiles.length();

    for (int trial = 0; trial < kRollTrials && hi - lo > kRollPrecision * hi; ++trial) {
      if (Stopping()) break;
      if (timed && Clock::now() >= layout_deadline) {
        time_reached = true;
        break;
      }
      const double L = (lo + hi) / 2;
      TH_Profiles stretch;
      stretch.Add(RollStretch(*raw, *roll, L, option));
      if (!ImportData(true, stretch).empty() || sheets.length() != 1) break;
      sheets[0].Num = 1;
      TH_numbers S;
      S.assing_Item(sheets[0].GUID, 1);
      TH_numbers P(layout.numbers);
      TH_Schemes tried;
      std::string tm = NestMaterial(t, S, P, tried);
      if (timed) {
        // The improvement phase on this stretch, with the time this trial may take.
        const double left = std::chrono::duration<double>(layout_deadline - Clock::now()).count();
        if (left > 0) {
          option.search_seconds = left / std::max(1, kRollTrials - trial);
          run_start = Clock::now();
          ImproveMaterial(t, S, layout.numbers, tried, tm, 1);
          option.search_seconds = run_options.search_seconds;
          run_start = run_started;
        }
      }
      const bool fits = tried.length() == 1 && tried[0]->container_profile.Num == 1 && tried[0]->profiles.length() == count;
      if (!fits) {
        lo = L;
        continue;
      }
      TH_Layout found(*tried[0]);
      found.container_profile = layout.container_profile;  // the whole roll, its quantity kept
      const double used = RollUsedLength(found, *roll, raw_parts, option);
      if (used < hi) {
        layout = found;
        found_at = std::chrono::duration<double>(Clock::now() - run_started).count();
      }
      hi = std::min(hi, std::max(used, lo));
    }
  }

  sheets = all_sheets;
  option = run_options;
  run_start = run_started;
  if (timed) {
    outcome.searched = true;
    outcome.time_reached = outcome.time_reached || time_reached;
    outcome.stopped = outcome.stopped || context.StopRequested();
    if (found_at > outcome.best_found_at) {
      outcome.best_found_at = found_at;
      outcome.best_unit = 0;
    }
  }
  search_outcome = outcome;
  (void)m;
}
