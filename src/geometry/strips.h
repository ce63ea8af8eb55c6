// The primitives of vertical strips, written once for every user: the strip
// borders an element gives, whether an element enters a strip and the piece
// it leaves there, the order of the pieces, the bands they bound, and the
// overlap test of two sets of bands.
//
// Pieces come in two forms: TH_ATOM (pt1 at the left border, pt2 at the
// right, the vertex flag in clockwise), as TH_Pieces keeps them, and the
// bare StripPiece of pair sliding's buffers. The templates read both through
// LeftY, RightY and IsVertex.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>

#include "geometry/atom.h"

// One piece of a strip: the element's line at the left and the right border,
// and whether the element has an end point on a border.
struct StripPiece {
  double yl, yr;
  bool vertex;
};

inline double LeftY(const StripPiece& p) { return p.yl; }
inline double RightY(const StripPiece& p) { return p.yr; }
inline bool IsVertex(const StripPiece& p) { return p.vertex; }
inline double LeftY(const TH_ATOM& a) { return a.pt1.Y; }
inline double RightY(const TH_ATOM& a) { return a.pt2.Y; }
inline bool IsVertex(const TH_ATOM& a) { return a.clockwise; }

// ---- strip borders ----------------------------------------------------------

// An end point's X is a strip border of the range min_x .. max_x when it lies
// in (min_x - tol, max_x - tol): a value equal to min_x counts, one equal to
// max_x does not.
inline bool IsStripBorder(double x, double min_x, double max_x, double tol) {
  return x > min_x - tol && x < max_x - tol;
}

// Thinning of sorted values: keeps src[0] and every later value that
// `apart(value, last kept)` accepts; writes the kept values to dst (which may
// be src) and returns their number. n must be at least 1.
template <class Apart>
int ThinSorted(const double* src, int n, double* dst, Apart apart) {
  double last = src[0];
  dst[0] = last;
  int kept = 1;
  for (int i = 1; i < n; ++i) {
    if (apart(src[i], last)) {
      last = src[i];
      dst[kept++] = last;
    }
  }
  return kept;
}

// The two rules of thinning, which differ only for NaN: strip borders keep
// a value at least tol above the last kept one; candidate offsets drop a
// value less than tol above it.
struct AtLeastTolAbove {
  double tol;
  bool operator()(double x, double last) const { return x - last >= tol; }
};
struct NotWithinTolAbove {
  double tol;
  bool operator()(double x, double last) const { return !(x - last < tol); }
};

// ---- pieces -----------------------------------------------------------------

// The element from (ax, ..) to (bx, ..) enters the strip x1 .. x2: one end lies
// more than tol right of x1 and one more than tol left of x2. A vertical
// element, whose X is a border, never enters.
inline bool EntersStrip(double ax, double bx, double x1, double x2, double tol) {
  return (ax - tol > x1 || bx - tol > x1) && (ax + tol < x2 || bx + tol < x2);
}

// The element's line at abscissa x (interpolation between the borders of a
// strip the element spans).
inline double LineYAt(double ax, double ay, double bx, double by, double x) {
  return ((x - ax) * by + (bx - x) * ay) / (bx - ax);
}

// The element has an end point on a border of the strip x1 .. x2.
inline bool EndsOnStripBorder(double ax, double bx, double x1, double x2, double tol) {
  return std::fabs(ax - x1) < tol || std::fabs(bx - x1) < tol || std::fabs(ax - x2) < tol ||
         std::fabs(bx - x2) < tol;
}

// The piece an element that enters the strip x1 .. x2 leaves there.
inline StripPiece PieceInStrip(double ax, double ay, double bx, double by, double x1, double x2, double tol) {
  return StripPiece{LineYAt(ax, ay, bx, by, x1), LineYAt(ax, ay, bx, by, x2), EndsOnStripBorder(ax, bx, x1, x2, tol)};
}

// After sorting by left end: pieces whose left ends lie within tol of each
// other (the two sides of a corner on the left border) are put in the order
// of their right ends, which is their order inside the strip. Without it the
// even-odd pairing can read a band upside down.
template <class P>
void OrderTiedPieces(P* a, size_t n, double tol) {
  for (size_t i = 1; i < n; ++i) {
    for (size_t k = i; k > 0 && LeftY(a[k]) - LeftY(a[k - 1]) < tol && RightY(a[k]) < RightY(a[k - 1]); --k) {
      std::swap(a[k - 1], a[k]);
    }
  }
}

// ---- bands ------------------------------------------------------------------

// The largest trapezoid between pieces k and k + 1 for k = first, first + 2,
// ... of the strip x1 .. x2: first 0 gives the widest material band, first 1
// the widest free gap; 0 when there is none.
template <class P>
double MaxBandArea(const P* p, size_t n, size_t first, double x1, double x2) {
  double best = 0;
  for (size_t k = first; k + 1 < n; k += 2) {
    const double area = (x2 - x1) * ((LeftY(p[k + 1]) - LeftY(p[k])) + (RightY(p[k + 1]) - RightY(p[k]))) / 2;
    if (area > best) best = area;
  }
  return best;
}

// A band of a and a band of b raised by offset overlap by more than tol. Both
// sets sorted bottom to top; touching within tol is no overlap.
template <class P>
bool BandsCross(const P* a, size_t na, const P* b, size_t nb, double offset, double tol) {
  size_t i = 0, j = 0;
  while (i + 1 < na && j + 1 < nb) {
    const P& a0 = a[i];
    const P& a1 = a[i + 1];
    const double b0l = LeftY(b[j]) + offset;
    const double b0r = RightY(b[j]) + offset;
    // A's band lies below B's band.
    if (b0l > LeftY(a1) - tol && b0r > RightY(a1) - tol && b0l > LeftY(a0) - tol && b0r > RightY(a0) - tol) {
      i += 2;
      continue;
    }
    const double b1l = LeftY(b[j + 1]) + offset;
    const double b1r = RightY(b[j + 1]) + offset;
    if (b1l - tol >= LeftY(a0) || b1r - tol >= RightY(a0) || b0l - tol >= LeftY(a0) || b0r - tol >= RightY(a0)) {
      return true;
    }
    j += 2;  // B's band lies below A's band
  }
  return false;
}
