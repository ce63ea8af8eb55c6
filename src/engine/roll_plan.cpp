// The plan on a roll: the parts a layout holds are packed again on shorter
// stretches of the roll, and the shortest stretch that holds them all is
// kept (rolling mode only; the normal path never comes here).
#include <algorithm>
#include <chrono>

#include "base/numtext.h"
#include "engine/improve/phase.h"
#include "engine/improve/strip_fill.h"
#include "engine/improve/strip_kinds.h"
#include "engine/rolls.h"
#include "engine/thread_pool.h"

namespace {
using Clock = std::chrono::steady_clock;
// Trials per roll layout at most; the search stops earlier once the bounds
// lie within a fifth of a percent of each other.
constexpr int kRollTrials = 14;
constexpr double kRollPrecision = 0.002;
// The strip fill: its share of a roll layout's search time, its searches
// and the grid steps each may take per second of that share (a nominal
// rate, so that the same settings give the same plan on any machine).
constexpr double kStripShare = 0.9;
constexpr int kStripSearches = 8;
constexpr double kStripStepsPerSecond = 1.5e7;
constexpr double kStripSearchShare = 0.85;

}  // namespace

bool TH_Project::MaterialHasRoll(const std::string& t, bool roll) const {
  for (const TH_Profile& raw : raw_sheets.profiles)
    if (Trim(raw.Material_type) == Trim(t) && RollOfPanel(raw, context.tolerance).has_value() == roll) return true;
  return false;
}

void TH_Project::ShortenRolls(const std::string& t, TH_Schemes& plan, size_t materials_left) {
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
    // The prepared parts (grown by the blade width) cover at least their
    // area of the usable width; the bound is only where the search starts.
    const double usable_width = roll->width + 2 * std::max(option.blade_width - option.edge_margin, 0.0);
    const double floor = std::min(hi, std::max(0.0, parts_area / usable_width - 2 * option.blade_width));
    const int count = layout.profiles.length();
    auto out_of_time = [&] {
      if (!timed || Clock::now() < layout_deadline) return false;
      time_reached = true;
      return true;
    };

    // One trial: the layout's parts packed by the method on the stretch of
    // length L. True when they all fit; the layout is then replaced when it
    // uses less of the roll.
    auto trial = [&](double L, double improve_seconds) {
      TH_Profiles stretch;
      stretch.Add(RollStretch(*raw, *roll, L, option));
      if (!ImportData(true, stretch).empty() || sheets.length() != 1) return false;
      sheets[0].Num = 1;
      TH_numbers S;
      S.assing_Item(sheets[0].GUID, 1);
      TH_numbers P(layout.numbers);
      TH_Schemes tried;
      std::string tm = NestMaterial(t, S, P, tried);
      if (improve_seconds > 0 && !(tried.length() == 1 && tried[0]->profiles.length() == count)) {
        // The improvement phase on this stretch, for the time given.
        option.search_seconds = improve_seconds;
        run_start = Clock::now();
        std::vector<TH_MaterialPlan> one(1);
        one[0].material = t;
        one[0].stock = S;
        one[0].parts = layout.numbers;
        one[0].plan = std::move(tried);
        one[0].message = tm;
        ImproveMaterials(one);
        tried = std::move(one[0].plan);
        tm = std::move(one[0].message);
        option.search_seconds = run_options.search_seconds;
        run_start = run_started;
      }
      const bool fits =
          tried.length() == 1 && tried[0]->container_profile.Num == 1 && tried[0]->profiles.length() == count;
      if (!fits) return false;
      TH_Layout found(*tried[0]);
      found.container_profile = layout.container_profile;  // the whole roll, its quantity kept
      const double used = RollUsedLength(found, *roll, raw_parts, option);
      if (used < hi) {
        layout = found;
        hi = used;
        found_at = std::chrono::duration<double>(Clock::now() - run_started).count();
      }
      return true;
    };

    // The strip fill on a stretch a little longer than the length used,
    // for its share of the time: the plan it finds replaces the layout
    // when it uses less of the roll.
    auto strip_fill = [&](double work_seconds, double seconds) {
      const double L = std::min(roll->length, 1.3 * hi);
      TH_Profiles stretch;
      stretch.Add(RollStretch(*raw, *roll, L, option));
      if (!ImportData(true, stretch).empty() || sheets.length() != 1) return;
      std::vector<TRasterSegment> strip;
      for (const TH_1Poly& k : sheets[0].lines_set.polys)
        if (!StraightSegments(k, strip)) return;
      std::vector<TStripKind> kinds;
      std::vector<const TH_Profile*> protos;
      if (!StripKindsOf(layout.numbers, parts, option.rotation, kinds, protos)) return;
      TStripSettings settings;
      settings.searches = kStripSearches;
      settings.threads = RunThreads(option.threads);
      settings.work = static_cast<long long>(kStripStepsPerSecond * work_seconds *
                                            std::min(settings.threads, settings.searches) / settings.searches);
      // A run bounded by work units is bounded by the work alone, so that it
      // gives the same plan on any machine and under any load; otherwise
      // the clock ends the fill too, and its searches a little earlier where
      // the machine is slower than the nominal rate, so that their plans'
      // repair keeps its time.
      const bool clocked = run_options.search_units <= 0;
      const Clock::time_point strip_end =
          Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
      const Clock::time_point search_end =
          Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kStripSearchShare * seconds));
      if (clocked) settings.searches_done = [search_end] { return Clock::now() > search_end; };
      const std::vector<TStripPlan> plans =
          PackStrip(kinds, strip, roll->along_x, context.tolerance, settings,
                    [&] { return Stopping() || (clocked && Clock::now() > strip_end); });
      // The shortest plan whose parts the exact test finds apart: compacted,
      // else as the grid placed them.
      auto layout_of = [&](const std::vector<TStripPlacement>& placed, TH_Layout& out) {
        out = LayoutOfPlacements(layout.container_profile, placed, protos);
        if (out.profiles.length() != count) return false;
        for (int i = 0; i < out.profiles.length(); ++i) {
          if (Stopping() || out.is_overlap(i, context.tolerance)) return false;
        }
        return true;
      };
      TH_Layout found;
      bool valid = false;
      for (size_t n = 0; n < plans.size() && !valid; ++n) {
        valid = layout_of(plans[n].placed, found) || layout_of(plans[n].grid_placed, found);
      }
      if (!valid) return;
      const double used = RollUsedLength(found, *roll, raw_parts, option);
      if (used < hi) {
        layout = found;
        hi = used;
        found_at = std::chrono::duration<double>(Clock::now() - run_started).count();
      }
    };

    // A bisection between the area bound and the length used.
    double lo = floor;
    for (int n = 0; n < kRollTrials && hi - lo > kRollPrecision * hi && !Stopping() && !out_of_time(); ++n) {
      const double L = (lo + hi) / 2;
      if (!trial(L, 0)) lo = L;
    }
    // With search time: sweeps down from the length used to the area bound
    // in steps of a percent, each sweep on a grid shifted from the last and
    // with a wider search of the method, until the time is up.
    if (!timed) continue;
    // The fill's work is its share of the search time asked, whatever the
    // method and the bisection took of it; the time left bounds it as well.
    strip_fill(kStripShare * run_options.search_seconds / static_cast<double>(std::max<size_t>(materials_left, 1)) /
                   std::max(roll_layouts, 1),
               kStripShare * std::chrono::duration<double>(layout_deadline - std::min(layout_deadline, Clock::now())).count());
    for (int sweep = 0; !Stopping() && !out_of_time(); ++sweep) {
      option.speed = std::min(10, run_options.speed + sweep / 2);
      const double step = 0.01 * hi;
      const double shift = step * static_cast<double>((sweep * 7) % 10) / 10;
      for (double L = hi - step + shift; L > floor && !Stopping() && !out_of_time(); L -= step) {
        if (L >= hi) continue;
        const double left = std::chrono::duration<double>(layout_deadline - Clock::now()).count();
        trial(L, std::min(left, std::max(0.5, left / 8)));
      }
      if (option.speed == 10 && sweep > 40) break;
    }
    option.speed = run_options.speed;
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
}
