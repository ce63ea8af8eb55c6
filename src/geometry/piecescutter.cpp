#include "geometry/piecescutter.h"

#include <algorithm>
#include <cmath>

#include "geometry/poly.h"

void TH_PiecesCutter::Append(double value) {
  if (static_cast<size_t>(length) == X.size()) X.resize(std::max<size_t>(1024, 2 * X.size()));
  X[static_cast<size_t>(length)] = value;
  ++length;
}

void TH_PiecesCutter::GetPiecesCutter(double min_x, double max_x, const TH_1Poly& p_1poly, bool bAppend) {
  if (!bAppend) RemoveAll();
  const double tol = Tol();
  const double lo = min_x - tol;
  const double hi = max_x - tol;
  const size_t need = static_cast<size_t>(length) + 2 * p_1poly.atoms.size();
  if (need > X.size()) X.resize(std::max(need, 2 * X.size()));
  double* out = X.data() + length;
  for (const TH_ATOM& a : p_1poly.atoms) {
    if (a.pt1.X > lo && a.pt1.X < hi) *out++ = a.pt1.X;
    if (a.pt2.X > lo && a.pt2.X < hi) *out++ = a.pt2.X;
  }
  length = static_cast<int>(out - X.data());
}

namespace {
// The order an exchange sort leaves: for i, for every j > i, swap when X[j] < X[i].
void ExchangeSort(double* x, int n) {
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (x[j] < x[i]) std::swap(x[i], x[j]);
    }
  }
}
}  // namespace

void TH_PiecesCutter::Sort() {
  if (length <= 0) return;
  double* x = X.data();
  const int n = length;
  // Any correct sort leaves the same sequence, bit for bit, unless values
  // compare equal without being identical (+0 and -0) or do not compare at
  // all (NaN); then the exchange sort itself decides their order.
  bool has_nan = false, has_pos_zero = false, has_neg_zero = false;
  for (int i = 0; i < n; ++i) {
    const double v = x[i];
    if (v != v) has_nan = true;
    else if (v == 0) (std::signbit(v) ? has_neg_zero : has_pos_zero) = true;
  }
  if (has_nan || (has_pos_zero && has_neg_zero)) {
    ExchangeSort(x, n);
  } else {
    std::sort(x, x + n);
  }
  // Thin: keep a value only when it lies at least Tol above the last kept one.
  const double tol = Tol();
  double last = x[0];
  int kept = 1;
  for (int i = 1; i < n; ++i) {
    if (x[i] - last >= tol) {
      last = x[i];
      x[kept++] = last;
    }
  }
  length = kept;
}
