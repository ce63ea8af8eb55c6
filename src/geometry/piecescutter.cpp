/*
 * Gathers the X coordinates at which contour elements end, as borders for vertical strips.
 * Collecting and sorting are separate steps, so several contours can be appended before one Sort
 * orders and thins them together.
 */
#include "geometry/piecescutter.h"

#include <algorithm>

#include "geometry/exchange_sort.h"
#include "geometry/poly.h"
#include "geometry/strips.h"

void TH_PiecesCutter::Append(double value) {
  if (static_cast<size_t>(length) == X.size()) X.resize(std::max<size_t>(1024, 2 * X.size()));
  X[static_cast<size_t>(length)] = value;
  ++length;
}

void TH_PiecesCutter::GetPiecesCutter(double min_x, double max_x, const TH_1Poly& p_1poly, bool bAppend,
                                      double tol) {
  if (!bAppend) RemoveAll();
  // An element adds at most two values, so growing once here lets the loop write through a raw
  // pointer.
  const size_t need = static_cast<size_t>(length) + 2 * p_1poly.atoms.size();
  if (need > X.size()) X.resize(std::max(need, 2 * X.size()));
  double* out = X.data() + length;
  for (const TH_ATOM& a : p_1poly.atoms) {
    if (IsStripBorder(a.pt1.X, min_x, max_x, tol)) *out++ = a.pt1.X;
    if (IsStripBorder(a.pt2.X, min_x, max_x, tol)) *out++ = a.pt2.X;
  }
  length = static_cast<int>(out - X.data());
}

void TH_PiecesCutter::Sort(double tol) {
  if (length <= 0) return;
  SortValuesAsExchange(X.data(), static_cast<size_t>(length));
  // With tol 1, the values 0, 0.6, 1.2 thin to 0 and 1.2, since each is compared with the last
  // kept one. ThinSorted reads the first value unasked, hence the guard on length.
  length = ThinSorted(X.data(), length, X.data(), AtLeastTolAbove{tol});
}
