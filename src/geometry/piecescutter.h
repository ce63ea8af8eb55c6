// Strip borders: the X coordinates of element end points, sorted and thinned.
#pragma once

#include <vector>

#include "base/livecount.h"

class TH_1Poly;

class TH_PiecesCutter : private TH_LiveCounter<LiveClass::PiecesCutter> {
 public:
  // Values in use are X[0 .. length-1]; the storage grows as needed and is
  // kept between uses, so a warm cutter allocates nothing.
  int length = 0;
  std::vector<double> X;

  void RemoveAll() { length = 0; }
  void Append(double value);
  // Appends pt1.X and pt2.X of every element that lie in (min_x - tol, max_x - tol).
  void GetPiecesCutter(double min_x, double max_x, const TH_1Poly& p_1poly, bool bAppend, double tol);
  // Ascending order, then values closer than tol to the last kept one dropped.
  void Sort(double tol);
};
