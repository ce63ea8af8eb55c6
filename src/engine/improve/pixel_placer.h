// The pixel placer of the improvement phase: the profiles still wanted go
// onto conservative pixel grids of the material's panels, each at the
// lowest position (then the leftmost) in the turn whose centre lies lowest.
// All sheets at once (each part into the first open sheet where it fits) or
// one sheet at a time (the sheet placing the most area kept), in an order of
// the parts that a local search with a fixed seed improves; the sheets kept
// are turned into layouts of exact geometry.
#pragma once

#include <cstdint>

struct TH_RasterSettings {
  int pixels = 640;         // grid pixels along the longest panel side of the material
  int evaluations = 2000;   // part orders tried at most (per panel and sheet one at a time)
  int patience = 400;       // or once so many orders in a row were no better
  long long work = 100000000;  // and no more once the grids' searches examined so many rows and positions
  int panels = 2;           // the largest panels in stock tried per sheet
  int flat_edges = 2;       // turns per part besides the quarter turns: its longest edges laid flat
  bool from_left = false;   // fill from the left edge instead of from the bottom
  bool whole_plan = true;   // all sheets at once (first fit) instead of one sheet at a time
  std::uint32_t seed = 1;   // generator of the order moves
};

// The settings of each of its units are in the schedule (PixelPlacerSettings).
