// The first fit check of a slide, under the moving layout's hold centre,
// decided before the stationary strip borders are merged.
//
// Two thirds of the slides end at that check, and until now each first
// merged and thinned every strip border of both layouts to find the one
// strip it looks at. The strip borders are the moving layout's borders and
// the stationary owners' element ends in range, all sorted runs already, merged
// and thinned: a value is kept when it lies at least tol above the last one
// kept. Whatever was kept before it, a value that lies at least tol above the
// value just before it in the merged order is kept (the difference to the
// last kept one can only be larger, and rounding keeps that order). So the
// strip under the hold centre follows from the few values around it: walk
// down the merged runs from the hold centre's x to such a value, thin up from
// there to the last border at or below the centre and on to the next border.
// Where that does not settle it within a few values, or where a value is
// not finite, the slide merges everything as before.
//
// Zeros of both signs may meet among the borders; the merge may then keep a
// zero of the other sign than the walk. That cannot change the check: a
// zero border enters only differences and comparisons, where +0 and -0 give
// equal numbers (a difference of two zeros may be a zero of either sign, and
// every comparison and sum after it treats the two alike); nothing divides
// by a border.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/pair_slide.h"
#include "engine/slide_scratch.h"

namespace {

constexpr size_t kWalk = 64;  // values looked at each way before the plain path takes over

using BorderRun = SlideScratch::BorderRun;

// The run whose next border down (below its cursor) is the largest; false when every run is used up.
bool NextDown(const std::vector<BorderRun>& runs, size_t& which) {
  bool any = false;
  double best = 0;
  for (size_t k = 0; k < runs.size(); ++k) {
    if (runs[k].below == runs[k].begin || !(runs[k].below[-1] > runs[k].lo)) continue;
    const double v = runs[k].below[-1];
    if (!any || v > best) {
      best = v;
      which = k;
      any = true;
    }
  }
  return any;
}

// The run whose next border up (at its cursor) is the smallest; false when every run is used up.
bool NextUp(const std::vector<BorderRun>& runs, const std::vector<const double*>& up, size_t& which) {
  bool any = false;
  double best = 0;
  for (size_t k = 0; k < runs.size(); ++k) {
    if (up[k] == runs[k].end || !(*up[k] < runs[k].hi)) continue;
    const double v = *up[k];
    if (!any || v < best) {
      best = v;
      which = k;
      any = true;
    }
  }
  return any;
}

}  // namespace

// The strip x1 .. x2 that FitsUnderHoldCentre would check once the borders are
// merged (MergeStationaryBordersTurned) and the strip range found: the last
// border at or below the hold centre's x and the next one. False where the
// runs do not settle it (the plain path decides).
bool PairSlide::HoldStripFromRuns(double& x1, double& x2) const {
  const double hx = hold_.origin.X;
  if (!(tol_ > 0) || !std::isfinite(tol_) || std::isnan(hx)) return false;
  const SlideStationaryTurn& t = *fixed_;
  const TH_PiecesCutter& cutter = w_.cutter;
  const double* moving = cutter.X.data();
  const int moving_borders = cutter.length;
  for (int i = 0; i < moving_borders; ++i) {
    if (!std::isfinite(moving[i])) return false;
  }
  // Each run: its values at most the centre's x below the cursor, its
  // borders those strictly between lo and hi (an owner's ends in range; a
  // sorted run has them in one stretch). Values out of range at the cursor
  // are stepped over first.
  std::vector<BorderRun>& runs = w_.border_runs;
  std::vector<const double*>& up = w_.border_up;
  runs.clear();
  up.clear();
  const auto add = [&](const double* b, const double* e, double lo, double hi) {
    BorderRun r{b, std::upper_bound(b, e, hx), e, lo, hi};
    const double* u = r.below;
    while (r.below != b && !(r.below[-1] < hi)) --r.below;
    while (u != e && !(*u > lo)) ++u;
    const bool down_ok = r.below != b && r.below[-1] > lo, up_ok = u != e && *u < hi;
    if (!down_ok && !up_ok) return;  // no border in range
    runs.push_back(r);
    up.push_back(u);
  };
  add(moving, moving + moving_borders, -HUGE_VAL, HUGE_VAL);
  for (const int owner : t.near) {
    for (const SlideStationaryTurn::Run& run : t.runs[static_cast<size_t>(owner)]) {
      if (!Counts(run.room)) continue;
      if (!run.sorted || run.odd) return false;
      const double* b = run.ends.data();
      add(b, b + run.ends.size(), xmin_ - tol_, xmax_ - tol_);
    }
  }

  // Down from the hold centre to a value that is kept whatever lies below it.
  std::vector<double>& below = w_.borders_below;  // descending
  below.clear();
  size_t k = 0;
  if (!NextDown(runs, k)) return false;  // no border at or below the centre
  for (;;) {
    const double cur = *--runs[k].below;
    below.push_back(cur);
    if (!NextDown(runs, k)) break;  // the lowest border: kept
    if (cur - runs[k].below[-1] >= tol_) break;
    if (below.size() == kWalk) return false;
  }
  // Thinned up to the centre, then on to the next border kept.
  double last = below.back();
  for (size_t i = below.size() - 1; i-- > 0;) {
    if (below[i] - last >= tol_) last = below[i];
  }
  for (size_t n = 0; n < kWalk && NextUp(runs, up, k); ++n) {
    const double v = *up[k]++;
    if (v - last >= tol_) {
      x1 = last;
      x2 = v;
      return true;
    }
  }
  return false;  // the centre lies in the last strip, or the runs did not settle it
}

// FitsUnderHoldCentre in the strip HoldStripFromRuns finds, with the
// stationary pieces taken straight from the near owners' kept elements (in
// the order the gathered elements would give them: every element that enters
// the strip is one the gathering keeps).
PairSlide::HoldCheck PairSlide::HoldCheckFromRuns() {
  PickNearOwners();
  double x1 = 0, x2 = 0;
  if (!HoldStripFromRuns(x1, x2)) return HoldCheck::kUnknown;
  std::vector<StripPiece>& b = w_.pieces2;
  b.clear();
  AddPiecesOfAll(b, w_.segs2, x1, x2, tol_);
  SortStripPieces(b.data(), static_cast<int>(b.size()), tol_, w_.sort_tmp);
  std::vector<StripPiece>& a = w_.pieces1;
  a.clear();
  AddPanelBands(a);
  const SlideStationaryTurn& t = *fixed_;
  for (const int owner : t.near) {
    const std::vector<SlideSeg>& segs = t.segs[static_cast<size_t>(owner)];
    for (const SlideStationaryTurn::Block& k : t.blocks[static_cast<size_t>(owner)]) {
      if (k.hi < x1 || k.lo > x2 || !Counts(k.room)) continue;  // an element entering the strip has an end inside it
      for (int i = k.begin; i < k.end; ++i) {
        const SlideSeg& e = segs[static_cast<size_t>(i)];
        if (EntersStrip(e.x1, e.x2, x1, x2, tol_)) a.push_back(PieceInStrip(e.x1, e.y1, e.x2, e.y2, x1, x2, tol_));
      }
    }
  }
  SortStripPieces(a.data(), static_cast<int>(a.size()), tol_, w_.sort_tmp);
  return WidestPartFits(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), x1, x2, tol_)
             ? HoldCheck::kFits
             : HoldCheck::kFails;
}

int PairSlide::HoldCheckBothWays(bool* merged) {
  *merged = true;
  if (!container_ || fixed_ == nullptr || !GatherMovingBorders()) return -1;
  near_picked_ = false;
  const HoldCheck quick = HoldCheckFromRuns();
  GatherStationaryBorders();
  FindStripRange();
  *merged = FitsUnderHoldCentre();
  return quick == HoldCheck::kUnknown ? -1 : quick == HoldCheck::kFits ? 1 : 0;
}
