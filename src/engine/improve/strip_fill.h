// The pixel strip fill: the parts of one roll layout packed from the roll's
// start end on a conservative pixel grid (engine/raster_grid.h), each at
// the lowest position along the length (then the nearest the lower side)
// in the allowed turn its order gives, the order and the turns improved by
// a local search that minimises the used length. Several searches with
// seeds of their own run side by side; the shortest plan wins, the first
// search on a tie, so the result depends only on the input and the
// settings (the work is counted in grid steps, not in time). The stop
// request ends every search with the best plan it has.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/raster_grid.h"

// One kind of part: its prepared outer contour (straight elements, the
// blade width already part of it), how many are wanted, the turns
// (radians, counter-clockwise) it may be cut at and whether it may also be
// turned over (mirrored in x = 0 before the turn).
struct TStripKind {
  std::vector<TRasterSegment> outline;
  int count = 0;
  std::vector<double> turns;
  bool mirror = false;
};

struct TStripSettings {
  int pixels_across = 400;      // grid pixels across the roll's width
  long long work = 20000000;    // grid steps per search
  int searches = 1;             // searches, each with a seed of its own
  int rounds = 4;               // the work in so many rounds; after each, half the searches take the best order
  int threads = 1;              // run side by side on so many threads
  std::uint32_t seed = 1;
  // The searches also end when this says so (the stop request ends
  // everything), so that the compaction and repair of their plans keep
  // their time; nothing means only the work and the stop request end them.
  std::function<bool()> searches_done;
};

// One placed part: kind, turn over, turn, then moved by (dx, dy), in the
// coordinates of the strip's outline.
struct TStripPlacement {
  int kind = 0;
  bool mirror = false;
  double turn = 0;
  double dx = 0;
  double dy = 0;
};

struct TStripPlan {
  bool complete = false;  // every wanted part placed
  double length = 0;      // from the usable region's start to the furthest point of a part
  std::vector<TStripPlacement> placed;       // compacted on the true outlines
  std::vector<TStripPlacement> grid_placed;  // as the grid placed them (apart by construction)
};

// Packs the kinds into the usable region the strip's segments bound (its
// outline less its holes, as prepared), filled from its lowest coordinate
// along x (along_x) or along y. The complete plans of the searches,
// shortest first: none when the parts do not fit or the stop request came
// before a first plan.
std::vector<TStripPlan> PackStrip(const std::vector<TStripKind>& kinds, const std::vector<TRasterSegment>& strip,
                                  bool along_x, double tol, const TStripSettings& settings,
                                  const std::function<bool()>& stopping);
