// One work unit of the improvement phase: the method once more on a copy of
// the project's prepared state, with the unit's speed and seed order.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "engine/improve.h"
#include "engine/project.h"

namespace {

// Uniform in [0, 1) from the generator's 32-bit output, the same on every
// platform (the standard distributions may differ between libraries).
double Uniform(std::mt19937& rng) { return static_cast<double>(rng()) / 4294967296.0; }

}  // namespace

TH_PlanFigures MeasurePlan(const TH_Schemes& plan, const TH_numbers& stock) {
  TH_PlanFigures f;
  TH_numbers used;
  double placed = 0;
  double panels = 0;
  for (const auto& l : plan.schemes) {
    if (!l) continue;
    const int n = l->container_profile.Num;
    f.sheets += n;
    f.cost += n * l->container_profile.cost;
    used.plus_quantity(l->container_profile.GUID, n);
    double area = 0;
    for (const TH_Profile& p : l->profiles.profiles) area += p.Area;
    placed += n * area;
    panels += n * l->container_profile.Area;
  }
  for (const TH_ID_QTY& e : used.guids_qty) f.beyond_stock += std::max(0, e.quanity - std::max(0, stock.Quantity(e.GUID)));
  f.utilisation = panels != 0 ? placed / panels : 0.0;
  return f;
}

bool BetterPlan(const TH_PlanFigures& a, const TH_PlanFigures& b, bool cost_optimize) {
  if (a.beyond_stock != b.beyond_stock) return a.beyond_stock < b.beyond_stock;
  if (cost_optimize) {
    const double eps = 1e-9 * std::max({1.0, std::fabs(a.cost), std::fabs(b.cost)});
    if (a.cost < b.cost - eps) return true;
    if (a.cost > b.cost + eps) return false;
  }
  if (a.sheets != b.sheets) return a.sheets < b.sheets;
  return a.utilisation > b.utilisation + 1e-9;
}

TH_UnitSettings UnitSettings(int unit, int method_speed) {
  TH_UnitSettings s;
  // Every third unit searches one step wider than the method.
  s.speed = std::min(10, method_speed + (unit % 3 == 2 ? 1 : 0));
  s.order_seed = static_cast<std::uint32_t>(unit) + 1;
  static constexpr double kSpreads[] = {0.05, 0.15, 0.3, 0.5};
  s.spread = kSpreads[(unit / 3) % 4];
  return s;
}

void ReorderSeeds(TH_Schemes& seeds, const std::vector<double>& areas, const TH_UnitSettings& settings) {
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

// Runs on a worker thread: reads the base project's prepared lists only.
struct TH_ImproveUnit {
  static TH_UnitResult Run(const TH_Project& base, int unit, const std::string& t, const TH_numbers& S_t,
                           const TH_numbers& P_t, const std::atomic<bool>* stop) {
    const TH_UnitSettings settings = UnitSettings(unit, base.option.speed);
    TH_Project w;
    w.option = base.option;
    w.option.speed = settings.speed;
    w.seeds = base.seeds;
    // A copy of a layout does not carry its area: the areas come from the originals.
    std::vector<double> areas;
    for (const auto& s : base.seeds.schemes) areas.push_back(s ? s->area : 0);
    ReorderSeeds(w.seeds, areas, settings);
    w.parts = base.parts;
    w.sheets = base.sheets;
    // A unit names nothing: the parts the method left out are not asked for.
    w.b_leave_out_parts = false;
    w.unit_stop = stop;
    TH_UnitResult r;
    TH_numbers wanted(P_t);
    r.text = w.NestMaterial(t, S_t, wanted, r.plan);
    r.complete = r.plan.length() > 0;
    r.stopped = w.Stopping();
    return r;
  }
};

TH_UnitResult RunImproveUnit(const TH_Project& base, int unit, const std::string& t, const TH_numbers& S_t,
                             const TH_numbers& P_t, const std::atomic<bool>* stop) {
  return TH_ImproveUnit::Run(base, unit, t, S_t, P_t, stop);
}
