#include "engine/sheet_score.h"

#include <algorithm>
#include <cmath>

double PlacedArea(const TH_Layout& layout) {
  double area = 0;
  for (const TH_Profile& p : layout.profiles.profiles) area += p.Area;
  return area;
}

double ScoredCost(const TH_Profile& panel, bool cost_optimize) {
  return cost_optimize && panel.cost == 0 ? 0.0000001 : panel.cost;
}

double SheetScore(double placed, const TH_Profile& panel, bool cost_optimize, bool beyond_stock) {
  double s = placed;
  if (cost_optimize) s = s / ScoredCost(panel, true);
  if (beyond_stock) s = s / 99;
  return s;
}

void TPlanTally::Add(int count, double panel_cost, double panel_area, double placed_area) {
  sheets += count;
  cost += count * panel_cost;
  placed += count * placed_area;
  panels += count * panel_area;
}

void TPlanTally::Add(const TH_Schemes& plan) {
  for (const auto& l : plan.schemes) {
    if (l) Add(l->container_profile.Num, l->container_profile.cost, l->container_profile.Area, PlacedArea(*l));
  }
}

TH_PlanFigures TPlanTally::Figures(int beyond_stock) const {
  return TH_PlanFigures{sheets, beyond_stock, cost, Utilisation()};
}

TH_PlanFigures MeasurePlan(const TH_Schemes& plan, const TH_numbers& stock) {
  TPlanTally tally;
  tally.Add(plan);
  TH_numbers used;
  for (const auto& l : plan.schemes) {
    if (l) used.plus_quantity(l->container_profile.GUID, l->container_profile.Num);
  }
  int beyond = 0;
  for (const TH_ID_QTY& e : used.guids_qty) beyond += std::max(0, e.quanity - std::max(0, stock.Quantity(e.GUID)));
  return tally.Figures(beyond);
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
