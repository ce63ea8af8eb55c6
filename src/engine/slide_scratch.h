// The working storage of the pair slides run on one thread, and the few
// strip steps the stages of a slide share (engine/pair_slide.cpp and
// engine/slide_hold_check.cpp).
#pragma once

#include <cmath>
#include <vector>

#include "engine/slide_strips.h"
#include "geometry/exchange_sort.h"
#include "geometry/piecescutter.h"
#include "geometry/strips.h"

// Working storage of the slides run on one thread, kept between calls so that
// a slide allocates nothing once the buffers have grown. Scratch space:
// every slide fills what it reads first; only where the last fit checks
// failed passes from one slide to the next, and that decides no more than
// which strip is checked first (whichever fails, the slide ends with nothing).
struct SlideScratch {
  std::vector<SlideSeg> segs1;  // stationary: the panel's (when it counts), then the near profiles'
  std::vector<SlideSeg> segs2;  // moving
  TH_PiecesCutter cutter;
  std::vector<StripPiece> pieces1, pieces2;  // strip j: [first[j], first[j + 1])
  std::vector<int> first1, first2;
  std::vector<char> sorted2;  // per strip: its moving pieces are sorted
  // Where the fit check of the last slide failed (the middle of the strip), or
  // NaN. Only the order of the checks follows it, never a result.
  double failed_x = NAN, failed_x2 = NAN;
  StripBuckets buckets1, buckets2;
  std::vector<double> offsets;
  ExchangeSortScratch<StripPiece> sort_tmp;
  std::vector<double> merge_tmp, merge_step, merge_pass;
  std::vector<size_t> merge_runs;
  // The sorted runs of strip borders around the hold centre (slide_hold_check.cpp).
  struct BorderRun {
    const double* begin;
    const double* below;  // the run's values before it are at most the hold centre's x (walked down)
    const double* end;
    double lo, hi;  // the run's borders are its values strictly between these
  };
  std::vector<BorderRun> border_runs;
  std::vector<const double*> border_up;
  std::vector<double> borders_below;
};

// Pieces of one strip bottom to top, as TH_Pieces::SortPieces and
// OrderTiedPieces leave them.
inline void SortStripPieces(StripPiece* p, int n, double tol, ExchangeSortScratch<StripPiece>& tmp) {
  SortByKeyAsExchange(p, static_cast<size_t>(n), [](const StripPiece& x) { return x.yl; }, tmp);
  OrderTiedPieces(p, static_cast<size_t>(n), tol);
}

// Everything below and above the panel is material: the panel's inside is
// the free band between these two and the panel's own pieces.
inline void AddPanelBands(std::vector<StripPiece>& out) {
  out.push_back(StripPiece{-BIG_NUMBER, -BIG_NUMBER, false});
  out.push_back(StripPiece{BIG_NUMBER, BIG_NUMBER, false});
}

// The widest solid part of the moving pieces b fits into the widest gap of
// the stationary pieces a (strip x1 .. x2).
inline bool WidestPartFits(const StripPiece* a, int na, const StripPiece* b, int nb, double x1, double x2,
                           double tol) {
  return !(MaxBandArea(a, static_cast<size_t>(na), 1, x1, x2) + tol <
           MaxBandArea(b, static_cast<size_t>(nb), 0, x1, x2));
}
