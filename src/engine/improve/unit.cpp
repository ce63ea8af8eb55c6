#include "engine/improve/unit.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// Uniform in [0, 1) from the generator's 32-bit output, the same on every
// platform (the standard distributions may differ between libraries).
double Uniform(std::mt19937& rng) { return static_cast<double>(rng()) / 4294967296.0; }

}  // namespace

void ReorderSeeds(TH_Schemes& seeds, const std::vector<double>& areas, const TUnitSettings& settings) {
  std::mt19937 rng(settings.order_seed);
  const size_t n = seeds.schemes.size();
  std::vector<double> key(n);
  for (size_t i = 0; i < n; ++i) {
    const double factor = 1 + settings.spread * (2 * Uniform(rng) - 1);
    key[i] = (i < areas.size() ? areas[i] : 0) * factor;
  }
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key[a] > key[b]; });
  std::vector<std::unique_ptr<TH_Layout>> sorted;
  sorted.reserve(n);
  for (size_t i : order) sorted.push_back(std::move(seeds.schemes[i]));
  seeds.schemes = std::move(sorted);
  for (size_t i = 0; i < n; ++i) {
    if (seeds.schemes[i]) seeds.schemes[i]->seed_ID = static_cast<int>(i);
  }
}

void SetUpUnit(TUnitWork& u, const TH_Project& base, const TUnitSettings& settings) {
  u.w.option.speed = settings.speed;
  if (settings.spread <= 0) return;
  // A copy of a layout does not carry its area: the areas come from the originals.
  std::vector<double> areas;
  for (const auto& s : base.seeds.schemes) areas.push_back(s ? s->area : 0);
  ReorderSeeds(u.w.seeds, areas, settings);
}

TH_UnitResult RunImproveUnit(const TH_Project& base, const TUnitTask& task) {
  const TUnitSettings settings = UnitSchedule(task.unit, base.option.speed);
  TUnitWork u{base.UnitCopy(&task.stop, &task.material_ended), task.material, task.stock, task.wanted,
              task.method_plan, task.all_wanted};
  SetUpUnit(u, base, settings);
  TH_UnitResult r;
  r.plan = settings.strategy(u, settings);
  // Then the least-filled sheet goes into the others' free areas, or with
  // one other onto one sheet, while either saves a sheet.
  if (r.plan.length() > 0) EmptySheets(u, r.plan);
  while (r.plan.length() > 0 && MergeTwoSheets(u, r.plan)) {
  }
  if (r.plan.length() > 0) SmallerPanels(u, r.plan, task.stock, task.method_plan);
  r.complete = r.plan.length() > 0;
  r.stopped = u.w.Stopping();
  return r;
}
