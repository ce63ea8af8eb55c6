// Conservative pixel grids of profiles and panels, and the fit test on them.
#include "engine/raster_grid.h"

#include <algorithm>
#include <cmath>

namespace {

struct TGridFrame {
  TH_XPOINT origin;
  double h = 1;
  int w = 0;
  int rows = 0;
};

void Bounds(const std::vector<TRasterSegment>& segments, TH_XPOINT& lo, TH_XPOINT& hi) {
  lo = TH_XPOINT{HUGE_VAL, HUGE_VAL};
  hi = TH_XPOINT{-HUGE_VAL, -HUGE_VAL};
  for (const TRasterSegment& s : segments) {
    for (const TH_XPOINT& p : {s.a, s.b}) {
      lo.X = std::min(lo.X, p.X);
      lo.Y = std::min(lo.Y, p.Y);
      hi.X = std::max(hi.X, p.X);
      hi.Y = std::max(hi.Y, p.Y);
    }
  }
}

// Both range checks come before the cast, so neither an infinity nor a value too large for int
// reaches static_cast<int>.
int FloorClamp(double v, int lo, int hi) {
  if (!(v > lo)) return lo;  // also NaN
  if (v >= hi) return hi;
  return std::clamp(static_cast<int>(std::floor(v)), lo, hi);
}

// Every pixel whose square, widened by eps on every side, meets a segment.
void MarkTouched(const std::vector<TRasterSegment>& segments, const TGridFrame& f, double eps,
                 std::vector<std::uint8_t>& mark) {
  const double e = eps / f.h;
  for (const TRasterSegment& s : segments) {
    const double ax = (s.a.X - f.origin.X) / f.h;
    const double ay = (s.a.Y - f.origin.Y) / f.h;
    const double bx = (s.b.X - f.origin.X) / f.h;
    const double by = (s.b.Y - f.origin.Y) / f.h;
    const double ylo = std::min(ay, by);
    const double yhi = std::max(ay, by);
    // A nearly level segment would divide by almost zero below, so it keeps its full column range
    // in each row it reaches.
    const bool flat = yhi - ylo < 1e-9;
    const int j0 = FloorClamp(ylo - e, 0, f.rows - 1);
    const int j1 = FloorClamp(yhi + e, 0, f.rows - 1);
    for (int j = j0; j <= j1; ++j) {
      double xl = std::min(ax, bx);
      double xh = std::max(ax, bx);
      if (!flat) {
        // The part of the segment inside the row's band (an end point where
        // only the widening reaches the row).
        const double yl = std::clamp(static_cast<double>(j), ylo, yhi);
        const double yh = std::clamp(static_cast<double>(j + 1), ylo, yhi);
        const double xa = ax + (yl - ay) * (bx - ax) / (by - ay);
        const double xb = ax + (yh - ay) * (bx - ax) / (by - ay);
        // Held to the segment's own extent, so that rounding in a shallow slope's division cannot
        // push the range past its ends.
        xl = std::max(std::min(xa, xb), std::min(ax, bx));
        xh = std::min(std::max(xa, xb), std::max(ax, bx));
      }
      const int i0 = FloorClamp(xl - e, 0, f.w - 1);
      const int i1 = FloorClamp(xh + e, 0, f.w - 1);
      std::fill(mark.begin() + static_cast<long>(j) * f.w + i0, mark.begin() + static_cast<long>(j) * f.w + i1 + 1,
                std::uint8_t{1});
    }
  }
}

// Every pixel whose centre lies inside the region (even-odd).
void MarkInside(const std::vector<TRasterSegment>& segments, const TGridFrame& f, std::vector<std::uint8_t>& mark) {
  std::vector<double> xs;
  for (int j = 0; j < f.rows; ++j) {
    const double yc = f.origin.Y + (j + 0.5) * f.h;
    xs.clear();
    for (const TRasterSegment& s : segments) {
      // An end on the centre line counts as below it, so a contour passing through a vertex there
      // gives one crossing, not two. Level segments are skipped too, which keeps the divisor below
      // from being zero.
      if ((s.a.Y <= yc) == (s.b.Y <= yc)) continue;
      xs.push_back(s.a.X + (yc - s.a.Y) * (s.b.X - s.a.X) / (s.b.Y - s.a.Y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Starts at the first pixel whose centre is at or right of the crossing and ends before the
      // first such pixel of the next one. Crossings at 1.2 and 3.7 pixels give i0 = ceil(0.7) = 1
      // and i1 = ceil(3.2) - 1 = 3, the centres 1.5 to 3.5.
      const int i0 = std::max(0, static_cast<int>(std::ceil((xs[k] - f.origin.X) / f.h - 0.5)));
      const int i1 = std::min(f.w - 1, static_cast<int>(std::ceil((xs[k + 1] - f.origin.X) / f.h - 0.5)) - 1);
      for (int i = i0; i <= i1; ++i) mark[static_cast<size_t>(j) * f.w + i] = 1;
    }
  }
}

}  // namespace

TRasterShape RasterCover(const std::vector<TRasterSegment>& segments, double h, double eps) {
  TRasterShape r;
  if (segments.empty() || !(h > 0)) return r;
  TH_XPOINT lo;
  TH_XPOINT hi;
  Bounds(segments, lo, hi);
  TGridFrame f;
  f.h = h;
  // The margin keeps the widened contour inside the grid, and the extra column takes an edge that
  // falls on a pixel border: from 0 to 10 with h 1 and eps 0 gives 11 columns, the last touched
  // only by the edge at 10.
  f.origin = TH_XPOINT{lo.X - 2 * eps, lo.Y - 2 * eps};
  f.w = static_cast<int>(std::floor((hi.X + 2 * eps - f.origin.X) / h)) + 1;
  f.rows = static_cast<int>(std::floor((hi.Y + 2 * eps - f.origin.Y) / h)) + 1;
  std::vector<std::uint8_t> mark(static_cast<size_t>(f.w) * f.rows, 0);
  MarkTouched(segments, f, eps, mark);
  // Both passes are needed: a sliver may contain no pixel centre, and the contour does not touch
  // pixels deep inside.
  MarkInside(segments, f, mark);
  r.w = f.w;
  r.h = f.rows;
  r.origin = f.origin;
  r.row_start.push_back(0);
  r.row_widest.assign(static_cast<size_t>(f.rows), 0);
  double sx = 0;
  double sy = 0;
  for (int j = 0; j < f.rows; ++j) {
    const std::uint8_t* row = mark.data() + static_cast<size_t>(j) * f.w;
    for (int i = 0; i < f.w;) {
      if (!row[i]) {
        ++i;
        continue;
      }
      int k = i;
      while (k + 1 < f.w && row[k + 1]) ++k;
      r.runs.push_back({i, k});
      const int n = k - i + 1;
      r.row_widest[static_cast<size_t>(j)] = std::max(r.row_widest[static_cast<size_t>(j)], n);
      r.pixels += n;
      // Sum of the run's pixel centres: columns 2 to 4 give 3 * 7 / 2 = 10.5, which is 2.5 + 3.5 +
      // 4.5.
      sx += n * (i + k + 1) / 2.0;
      sy += n * (j + 0.5);
      i = k + 1;
    }
    r.row_start.push_back(static_cast<int>(r.runs.size()));
  }
  if (r.pixels > 0) {
    r.cx = sx / r.pixels;
    r.cy = sy / r.pixels;
  }
  return r;
}

// Input turned away here or by the size test below leaves a grid of 0 by 0 with no free pixel,
// where no shape fits.
TRasterSheet::TRasterSheet(const std::vector<TRasterSegment>& segments, double h, double eps) {
  if (segments.empty() || !(h > 0)) return;
  TH_XPOINT lo;
  TH_XPOINT hi;
  Bounds(segments, lo, hi);
  TGridFrame f;
  f.h = h;
  f.origin = lo;
  // Columns are kept in 16 bits: a finer grid offers nothing.
  const double cols = std::floor((hi.X - lo.X) / h);
  const double rows = std::floor((hi.Y - lo.Y) / h);
  if (!(cols >= 1 && rows >= 1 && cols < 32000 && rows < 32000)) return;
  f.w = static_cast<int>(cols);
  f.rows = static_cast<int>(rows);
  std::vector<std::uint8_t> touched(static_cast<size_t>(f.w) * f.rows, 0);
  std::vector<std::uint8_t> inside(touched.size(), 0);
  MarkTouched(segments, f, eps, touched);
  MarkInside(segments, f, inside);
  w_ = f.w;
  h_ = f.rows;
  origin_ = f.origin;
  last_.assign(touched.size(), -1);
  widest_.assign(static_cast<size_t>(h_), 0);
  widest_end_.assign(static_cast<size_t>(h_), -1);
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      const size_t i = Index(x, y);
      // A blocked pixel stores its own column, which is how the other methods recognise it; free
      // ones get their value from RefreshRow.
      if (touched[i] || !inside[i]) last_[i] = static_cast<std::int16_t>(x);
      else ++free_;
    }
    // With -1 left here, RefreshRow would take the longest run as lying left of column 0 and
    // return before measuring it.
    widest_end_[static_cast<size_t>(y)] = 0;
    RefreshRow(y, 0, w_ - 1);
  }
}

// The entry at a run's right end names the nearest blocked pixel, so one lookup tests the whole
// run. Run 2..5 at x = 10 covers 12..15; with 14 blocked the answer is 14 - 2 + 1 = 13, as starts
// 11 and 12 would still cover 14. A collision result is larger than x, so FindLowest always
// advances. The position is not checked here: callers must keep the shape inside the grid.
int TRasterSheet::Collision(const TRasterShape& s, int x, int y) const {
  for (int r = 0; r < s.h; ++r) {
    const std::int16_t* row = last_.data() + Index(0, y + r);
    for (int k = s.row_start[r]; k < s.row_start[r + 1]; ++k) {
      const TRasterRun& run = s.runs[static_cast<size_t>(k)];
      const int p = row[x + run.b1];
      if (p >= x + run.b0) return p - run.b0 + 1;
    }
  }
  return -1;
}

bool TRasterSheet::Fits(const TRasterShape& s, int x, int y) const {
  if (s.h == 0 || x < 0 || y < 0 || x + s.w > w_ || y + s.h > h_) return false;
  return Collision(s, x, y) < 0;
}

bool TRasterSheet::FindLowest(const TRasterShape& s, int y_from, int y_to, int& x, int& y, long long* steps) const {
  if (s.pixels > free_) return false;
  return FindLowestOnGrid(
      s, w_, h_, widest_, [this](const TRasterShape& shape, int cx, int cy) { return Collision(shape, cx, cy); }, y_from,
      y_to, x, y, steps);
}

// Carries the last blocked column rightwards and stops at the first blocked pixel beyond `to`,
// leaving x on it, because entries from there on do not depend on the change.
void TRasterSheet::RefreshRow(int y, int from, int to) {
  std::int16_t prev = from > 0 ? last_[Index(from - 1, y)] : std::int16_t{-1};
  int x = from;
  for (; x < w_; ++x) {
    const size_t i = Index(x, y);
    if (last_[i] == x) {
      if (x > to) break;  // beyond the blocked pixels the row is as it was
      prev = static_cast<std::int16_t>(x);
    }
    last_[i] = prev;
  }
  // The longest free run changes only where it met the renewed columns.
  const size_t r = static_cast<size_t>(y);
  // Blocking only shortens runs, so a longest run wholly outside the renewed columns remains the
  // longest. Blocking column 2 with 5 already blocked stops at x = 5; a longest run 6..9 starts at
  // 9 - 4 + 1 = 6 and is kept.
  if (widest_end_[r] < from || widest_end_[r] - widest_[r] + 1 > x) return;
  int widest = 0;
  int end = -1;
  for (int c = 0; c < w_; ++c) {
    const int run = c - last_[Index(c, y)];
    if (run > widest) {
      widest = run;
      end = c;
    }
  }
  widest_[r] = static_cast<std::int16_t>(widest);
  widest_end_[r] = static_cast<std::int16_t>(end);
}

void TRasterSheet::Place(const TRasterShape& s, int x, int y) {
  for (int r = 0; r < s.h; ++r) {
    int from = w_;
    int to = -1;
    for (int k = s.row_start[r]; k < s.row_start[r + 1]; ++k) {
      const TRasterRun& run = s.runs[static_cast<size_t>(k)];
      for (int i = x + run.b0; i <= x + run.b1; ++i) {
        std::int16_t& cell = last_[Index(i, y + r)];
        // A pixel already taken is not counted off twice.
        if (cell != i) --free_;
        cell = static_cast<std::int16_t>(i);
      }
      from = std::min(from, x + run.b0);
      to = std::max(to, x + run.b1);
    }
    // One refresh per row, after all its runs are marked, also renews the gaps between them.
    if (from < w_) RefreshRow(y + r, from, to);
  }
}
