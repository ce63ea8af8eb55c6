// Pixel grids for placing profiles on a panel, built from the safe side: a
// profile covers every pixel whose square its region meets, and a panel
// offers only the pixels whose square lies wholly inside its usable region.
// So two profiles that share no pixel do not overlap, and a profile whose
// pixels are all offered lies inside the panel and outside its holes. The
// contours are the prepared ones (straight elements, the blade width already
// part of them), so no clearance is added here.
#pragma once

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/pubdata.h"

// One straight element of a contour.
struct TRasterSegment {
  TH_XPOINT a;
  TH_XPOINT b;
};

// Columns b0..b1 (both included) of one row of a shape.
struct TRasterRun {
  int b0 = 0;
  int b1 = 0;
};

// The pixels a profile covers, row by row from the bottom. Pixel (i, j)
// is the square [origin.X + i h, origin.X + (i + 1) h] x [origin.Y + j h,
// origin.Y + (j + 1) h].
struct TRasterShape {
  int w = 0;
  int h = 0;
  std::vector<int> row_start;  // h + 1 entries into runs
  std::vector<TRasterRun> runs;
  std::vector<int> row_widest;  // per row: its longest run
  TH_XPOINT origin;
  double cx = 0;  // centre of the covered pixels, in pixels from the corner
  double cy = 0;
  int pixels = 0;
};

// The pixels whose closed square meets the region the segments bound
// (even-odd over all of them), each square widened by eps on every side.
TRasterShape RasterCover(const std::vector<TRasterSegment>& segments, double h, double eps);

// The search of FindLowest on any grid of w x h pixels: `widest` gives each
// row's longest free run, `collision(s, x, y)` where the shape at (x, y)
// meets a blocked pixel, the next column worth trying (-1: none). Rows
// without a free run as long as the shape's row there are ruled out first.
template <typename Widest, typename Collision>
bool FindLowestOnGrid(const TRasterShape& s, int w, int h, const Widest& widest, const Collision& collision,
                      int y_from, int y_to, int& x, int& y, long long* steps) {
  if (s.h == 0) return false;
  const int top = std::min(y_to, h - s.h);
  long long n = 0;
  bool found = false;
  for (int yy = std::max(0, y_from); yy <= top && !found; ++yy) {
    ++n;
    int r = 0;
    while (r < s.h && widest[static_cast<size_t>(yy + r)] >= s.row_widest[static_cast<size_t>(r)]) ++r;
    if (r < s.h) continue;
    int xx = 0;
    while (xx + s.w <= w) {
      ++n;
      const int next = collision(s, xx, yy);
      if (next < 0) {
        x = xx;
        y = yy;
        found = true;
        break;
      }
      xx = next;
    }
  }
  if (steps) *steps += n;
  return found;
}

// A panel as a grid of usable and blocked pixels, and the profiles placed on it.
class TRasterSheet {
 public:
  // Usable are the pixels whose square, widened by eps, lies inside the
  // region the segments bound (even-odd: outline less holes).
  TRasterSheet(const std::vector<TRasterSegment>& segments, double h, double eps);

  int W() const { return w_; }
  int H() const { return h_; }
  const TH_XPOINT& Origin() const { return origin_; }
  int FreePixels() const { return free_; }

  // The shape with its corner on pixel (x, y) covers only usable pixels.
  bool Fits(const TRasterShape& s, int x, int y) const;
  // The lowest row from y_from up to y_to (both included) where the shape
  // fits, and there the leftmost column; false when it fits in none.
  // Adds the rows and positions it examined to *steps (a measure of work
  // that does not depend on the machine).
  bool FindLowest(const TRasterShape& s, int y_from, int y_to, int& x, int& y, long long* steps = nullptr) const;
  // Marks the shape's pixels at (x, y) as taken.
  void Place(const TRasterShape& s, int x, int y);
  bool Blocked(int x, int y) const { return last_[Index(x, y)] == x; }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x); }
  // Where the shape at (x, y) meets a blocked pixel, the next column worth
  // trying; -1 when it meets none.
  int Collision(const TRasterShape& s, int x, int y) const;
  // Renews the row's entries from column `from` on, after pixels up to
  // column `to` were blocked.
  void RefreshRow(int y, int from, int to);

  int w_ = 0;
  int h_ = 0;
  int free_ = 0;
  TH_XPOINT origin_;
  // Per pixel: the column of the last blocked pixel at or left of it in its
  // row, or -1.
  std::vector<std::int16_t> last_;
  // Per row: the longest run of usable pixels, and the column it ends at.
  std::vector<std::int16_t> widest_;
  std::vector<std::int16_t> widest_end_;
};
