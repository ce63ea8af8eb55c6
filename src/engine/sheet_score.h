// How a sheet and a plan are scored, wherever one is weighed against
// another: the method's selection, the improvement phase's strategies and
// the order of whole plans. The scores read what they score and write
// nothing into it.
#pragma once

#include "engine/layout.h"

// The area of the parts placed on one sheet of the layout.
double PlacedArea(const TH_Layout& layout);

// The panel's cost as the scores divide by it: with cost optimisation a
// panel of cost 0 costs 1e-7.
double ScoredCost(const TH_Profile& panel, bool cost_optimize);

// The worth of one sheet of `panel` holding `placed` (its placed area, or
// the utilisation where all candidates share the panel's area): divided by
// the panel's scored cost when cost counts, and by 99 for a panel beyond its
// stock.
double SheetScore(double placed, const TH_Profile& panel, bool cost_optimize, bool beyond_stock);

// What decides between two complete plans of one material.
struct TH_PlanFigures {
  int sheets = 0;         // panels cut, repeated layouts counted
  int beyond_stock = 0;   // panels cut beyond their stock
  double cost = 0;        // the panels' cost, repeated layouts counted
  double utilisation = 0; // placed area over the area of the panels cut
};

// The sums behind a plan's figures, sheet by sheet in plan order.
struct TPlanTally {
  int sheets = 0;
  double cost = 0;
  double placed = 0;
  double panels = 0;

  // `count` sheets of a panel of that cost and area, each holding `placed_area`.
  void Add(int count, double panel_cost, double panel_area, double placed_area);
  // Every layout of the plan, as many times as it is cut.
  void Add(const TH_Schemes& plan);
  double Utilisation() const { return panels != 0 ? placed / panels : 0.0; }
  TH_PlanFigures Figures(int beyond_stock) const;
};

TH_PlanFigures MeasurePlan(const TH_Schemes& plan, const TH_numbers& stock);

// a is better than b: fewer panels beyond stock, then (with cost
// optimisation) a lower cost or else fewer panels, then a higher
// utilisation. Differences within rounding count as equal.
bool BetterPlan(const TH_PlanFigures& a, const TH_PlanFigures& b, bool cost_optimize);
