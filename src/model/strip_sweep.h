// A left-to-right sweep over the strips of a set of contours and their pieces.
#pragma once

#include <algorithm>
#include <vector>

#include "geometry/pieces.h"
#include "geometry/piecescutter.h"
#include "geometry/poly.h"

// The strips of a set of contours, left to right, each with its pieces
// sorted bottom to top: what GenPolysPieces (all contours), SortPieces and
// OrderTiedPieces give for every pair of neighbouring borders of the sorted
// cutter, computed without visiting every element in every strip.
//
// An element enters the strip x1..x2 when one of its ends lies more than Tol
// right of x1 and one more than Tol left of x2. As the borders increase, the
// strips it enters form one run, found by binary search. The sweep keeps the
// elements of the current strip in their order in the set (contour by
// contour, element by element) and hands just those to GenPieces, which tests
// each again; so every strip gets the very pieces, in the very order, that
// the pass over all elements would give, at a cost that grows with the
// number of pieces instead of strips times elements.
class StripSweep {
 public:
  StripSweep(const TH_1Polys& polys, double tol) : tol_(tol) {
    TH_PiecesCutter cutter;
    for (const TH_1Poly& p : polys.polys) cutter.GetPiecesCutter(-BIG_NUMBER, BIG_NUMBER, p, true, tol);
    cutter.Sort(tol);
    x_.assign(cutter.X.begin(), cutter.X.begin() + cutter.length);
    const int strips = Strips();
    if (strips <= 0) return;

    starting_.assign(static_cast<size_t>(strips), {});
    for (const TH_1Poly& p : polys.polys) {
      for (const TH_ATOM& a : p.atoms) {
        // Enters x1..x2 when x1 < max(pt.X - Tol) and min(pt.X + Tol) < x2
        // (a NaN end never counts); one strip more on each side is harmless,
        // since GenPieces tests every element it is given.
        const double right = MaxOf(a.pt1.X - tol, a.pt2.X - tol);
        const double left = MinOf(a.pt1.X + tol, a.pt2.X + tol);
        if (!(right == right) || !(left == left)) continue;  // both ends NaN
        int lo = static_cast<int>(std::upper_bound(x_.begin(), x_.end(), left) - x_.begin()) - 2;
        int hi = static_cast<int>(std::lower_bound(x_.begin(), x_.end(), right) - x_.begin());
        lo = std::max(lo, 0);
        hi = std::min(hi, strips - 1);
        if (lo > hi) continue;
        const int index = static_cast<int>(atoms_.size());
        atoms_.push_back(&a);
        last_.push_back(hi);
        starting_[static_cast<size_t>(lo)].push_back(index);
      }
    }
  }

  int Strips() const { return static_cast<int>(x_.size()) - 1; }
  double X(int i) const { return x_[static_cast<size_t>(i)]; }

  // The sorted pieces of strip i; strips must be visited in ascending order.
  const std::vector<TH_ATOM>& Pieces(int i) {
    // The elements of the strip: those of the last one that reach this far,
    // merged in order with those that start here.
    const std::vector<int>& start = starting_[static_cast<size_t>(i)];
    merged_.clear();
    size_t a = 0, b = 0;
    while (a < active_.size() || b < start.size()) {
      if (a < active_.size() && last_[static_cast<size_t>(active_[a])] < i) {
        ++a;
      } else if (b >= start.size() || (a < active_.size() && active_[a] < start[b])) {
        merged_.push_back(active_[a++]);
      } else {
        merged_.push_back(start[b++]);
      }
    }
    active_.swap(merged_);

    // GenPieces reads the kind and the two points of an element.
    std::vector<TH_ATOM>& sub = subset_.atoms;
    sub.resize(active_.size());
    for (size_t k = 0; k < active_.size(); ++k) {
      const TH_ATOM& e = *atoms_[static_cast<size_t>(active_[k])];
      sub[k].line_type = e.line_type;
      sub[k].pt1 = e.pt1;
      sub[k].pt2 = e.pt2;
    }
    pieces_.GenPieces(subset_, X(i), X(i + 1), false, tol_);
    pieces_.SortPieces();
    pieces_.OrderTiedPieces(tol_);
    return pieces_.lines.atoms;
  }

  // Calls band(x1, x2, lower, upper) for every inside band, strip by strip
  // left to right: pieces 2k and 2k + 1 of a strip bound one band (even-odd).
  template <class Band>
  void ForEachBand(Band&& band) {
    for (int i = 0; i < Strips(); ++i) {
      const double x1 = X(i);
      const double x2 = X(i + 1);
      const std::vector<TH_ATOM>& p = Pieces(i);
      for (size_t k = 0; k + 1 < p.size(); k += 2) band(x1, x2, p[k], p[k + 1]);
    }
  }

 private:
  double tol_;
  static double MaxOf(double a, double b) {
    if (!(a == a)) return b;
    if (!(b == b)) return a;
    return a > b ? a : b;
  }
  static double MinOf(double a, double b) {
    if (!(a == a)) return b;
    if (!(b == b)) return a;
    return a < b ? a : b;
  }

  std::vector<double> x_;                   // the sorted strip borders
  std::vector<const TH_ATOM*> atoms_;       // the elements that enter some strip, in set order
  std::vector<int> last_;                   // the last strip each of them may enter
  std::vector<std::vector<int>> starting_;  // per strip, the elements whose run starts there
  std::vector<int> active_, merged_;
  TH_1Poly subset_;
  TH_Pieces pieces_;
};
