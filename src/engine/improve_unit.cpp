// The work units of the improvement phase: the plan's figures and order, the
// units' seed orders, and the units that run the method again, nest the
// largest parts first and fill or empty sheets.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "engine/improve_unit.h"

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

int RasterUnit(int unit) {
  if (unit < 1) return -1;
  const int k = unit - 1;
  if (k < 2) return k;
  return (k - 2) % 3 == 0 ? 2 + (k - 2) / 3 : -1;
}

int EngineUnit(int unit) {
  if (unit < 1 || RasterUnit(unit) >= 0) return 0;
  const int j = unit - 3;
  return 1 + (j / 3) * 2 + (j % 3 - 1);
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

TH_ImproveUnit::TH_ImproveUnit(const TH_Project& base, const TH_UnitSettings& settings,
                               const std::atomic<bool>* stop) {
  w.option = base.option;
  w.option.speed = settings.speed;
  w.option.threads = 1;  // the units themselves run side by side
  w.seeds = base.seeds;
  // A copy of a layout does not carry its area: the areas come from the originals.
  std::vector<double> areas;
  for (const auto& s : base.seeds.schemes) areas.push_back(s ? s->area : 0);
  if (settings.spread > 0) ReorderSeeds(w.seeds, areas, settings);
  w.parts = base.parts;
  w.sheets = base.sheets;
  // A unit names nothing: the parts the method left out are not asked for.
  w.b_leave_out_parts = false;
  // The unit works at the run's tolerance and stops with it, but logs to
  // its own messages, which nobody reads.
  w.context.tolerance = base.context.tolerance;
  w.context.stop = base.context.stop;
  w.unit_stop = stop;
}

namespace {

constexpr double kBigShares[] = {0.6, 0.75, 0.5, 0.85};
constexpr int kFillSpeed = 3;

}  // namespace

void TH_ImproveUnit::Run(int unit, const std::string& t, const TH_numbers& S_t, const TH_numbers& P_t,
                         const TH_Schemes& method_plan, TH_UnitResult& r) {
  // Unit 0 improves the method's plan; the pixel placer's units fill one
  // sheet at a time on pixel grids; the engine's own units, four by four:
  // one sheet at a time (the largest panel), the largest parts first, one
  // sheet at a time (the better of the two largest panels), the method again.
  const int raster = RasterUnit(unit);
  const int u = EngineUnit(unit);
  if (raster >= 0) {
    RasterSheets(t, S_t, P_t, RasterSettings(raster), r.plan);
  } else if (u == 0) {
    r.plan = method_plan;
  } else if (u % 4 == 1 || u % 4 == 3) {
    // The first turns take the best layout for every sheet, later ones vary.
    SheetBySheet(t, S_t, P_t, u % 4 == 1 ? 1 : 2, u < 8 ? 0 : static_cast<std::uint32_t>(u), r.plan);
  } else if (u % 4 == 2) {
    BigPartsFirst(t, S_t, P_t, kBigShares[(u / 4) % 4], r.plan);
  } else {
    TH_numbers wanted(P_t);
    w.NestMaterial(t, S_t, wanted, r.plan);
  }
  // Then the least-filled sheet goes into the others' free areas, or with
  // one other onto one sheet, while either saves a sheet.
  if (r.plan.length() > 0) EmptySheets(r.plan);
  while (r.plan.length() > 0 && MergeTwoSheets(r.plan)) {
  }
  if (r.plan.length() > 0) SmallerPanels(r.plan, S_t, method_plan);
  r.complete = r.plan.length() > 0;
  r.stopped = w.Stopping();
}

void TH_ImproveUnit::BigPartsFirst(const std::string& t, const TH_numbers& S_t, const TH_numbers& P_t, double share,
                                   TH_Schemes& plan) {
  struct Kind {
    std::string guid;
    int qty;
    double area;
  };
  std::vector<Kind> kinds;
  double total = 0;
  for (const TH_ID_QTY& e : P_t.guids_qty) {
    const TH_Profile* p = w.parts.Get_with_guid(e.GUID);
    if (e.quanity <= 0 || !p) continue;
    kinds.push_back({e.GUID, e.quanity, p->Area});
    total += e.quanity * p->Area;
  }
  std::stable_sort(kinds.begin(), kinds.end(), [](const Kind& a, const Kind& b) { return a.area > b.area; });
  TH_numbers big(P_t);
  for (TH_ID_QTY& e : big.guids_qty) e.quanity = 0;
  TH_numbers rest(P_t);
  double taken = 0;
  for (const Kind& k : kinds) {
    if (taken >= share * total) break;
    big.assing_Item(k.guid, k.qty);
    rest.assing_Item(k.guid, 0);
    taken += k.qty * k.area;
  }
  w.NestMaterial(t, S_t, big, plan);
  if (plan.length() == 0) return;
  std::vector<const TH_Layout*> order;
  for (const auto& l : plan.schemes) order.push_back(l.get());
  for (const TH_Layout* l : order) {
    if (!rest.not_all_is_negative() || w.Stopping()) break;
    for (int i = 0; i < plan.length(); ++i) {
      if (plan[i] == l) {
        while (rest.not_all_is_negative() && FillSheet(plan, i, rest)) {
          if (plan[i] != l) break;
        }
        break;
      }
    }
  }
  if (!rest.not_all_is_negative()) return;
  TH_numbers stock(S_t);
  for (const auto& l : plan.schemes) stock.plus_quantity(l->container_profile.GUID, -l->container_profile.Num);
  TH_Schemes extra;
  w.NestMaterial(t, stock, rest, extra);
  if (extra.length() == 0) {
    plan.Removeall();
    return;
  }
  plan.AppendSchemes(extra);
}

bool TH_ImproveUnit::FillSheet(TH_Schemes& plan, int index, TH_numbers& rest) {
  TH_Layout W(*plan[index]);
  W.container_profile.Num = 1;
  // Memos of searches that found nothing for the parts wanted then say
  // nothing about the parts wanted now.
  for (TH_Profile& p : W.profiles.profiles) p.no_found_range = 0;
  TH_Schemes grown;
  // Few parts go onto a sheet already filled: the search can afford to
  // anchor at more of its placed profiles than the method does.
  const int speed = w.option.speed;
  w.option.speed = std::max(speed, kFillSpeed);
  w.GenerateSchemes(W, rest, w.seeds, grown);
  w.option.speed = speed;
  grown.Filter_better_schemes(1000, true);
  grown.clear_empty_Layouts();
  if (grown.length() == 0 || grown[0]->profiles.length() <= W.profiles.length()) return false;
  TH_Layout filled(*grown[0]);
  filled.container_profile.Num = 1;
  filled.GetUtil();
  for (const TH_ID_QTY& e : filled.numbers.guids_qty) rest.plus_quantity(e.GUID, -e.quanity);
  for (const TH_ID_QTY& e : W.numbers.guids_qty) rest.plus_quantity(e.GUID, e.quanity);
  if (plan[index]->container_profile.Num > 1) {
    plan[index]->container_profile.Num -= 1;
    plan.Insert_Scheme_At(index + 1, filled);
  } else {
    *plan[index] = filled;
  }
  return true;
}

void TH_ImproveUnit::EmptySheets(TH_Schemes& plan) {
  while (plan.length() > 0 && !w.Stopping()) {
    TH_Schemes trial = plan;
    int least = -1;
    for (int i = 0; i < trial.length(); ++i) {
      trial[i]->GetUtil();
      if (least < 0 || trial[i]->Util <= trial[least]->Util) least = i;
    }
    TH_numbers rest(trial[least]->numbers);
    if (trial[least]->container_profile.Num > 1) trial[least]->container_profile.Num -= 1;
    else trial.Delete_scheme_at(least);
    // The sheets with the most room first (a split keeps the layout
    // where it is and inserts the filled sheet after it).
    std::vector<const TH_Layout*> order;
    for (const auto& l : trial.schemes) order.push_back(l.get());
    std::stable_sort(order.begin(), order.end(), [](const TH_Layout* a, const TH_Layout* b) { return a->Util < b->Util; });
    for (const TH_Layout* l : order) {
      if (!rest.not_all_is_negative() || w.Stopping()) break;
      for (int i = 0; i < trial.length(); ++i) {
        if (trial[i] == l) {
          FillSheet(trial, i, rest);
          break;
        }
      }
    }
    if (rest.not_all_is_negative()) return;
    plan = std::move(trial);
  }
}

TH_UnitResult RunImproveUnit(const TH_Project& base, int unit, const std::string& t, const TH_numbers& S_t,
                             const TH_numbers& P_t, const TH_Schemes& method_plan, const std::atomic<bool>* stop) {
  TH_UnitSettings settings = UnitSettings(EngineUnit(unit), base.option.speed);
  TH_ImproveUnit u(base, settings, stop);
  TH_UnitResult r;
  u.Run(unit, t, S_t, P_t, method_plan, r);
  return r;
}
