// Sorting that leaves exactly what an exchange sort leaves.
//
// The exchange sort (for i, for every j > i, swap elements i and j when j
// belongs before i) decides the order of ties throughout the engine: pieces
// whose left ends are equal, edges of equal length, candidate offsets that
// compare equal. Where no two keys tie, every correct sort has that one
// result; the functions below take a quicker sort in that case and the
// exchange itself otherwise, so the outcome is the same bit for bit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

// The exchange sort itself: for i, for every j > i, swap when before(p[j], p[i]).
template <class T, class Before>
void ExchangeSort(T* p, size_t n, Before before) {
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (before(p[j], p[i])) std::swap(p[i], p[j]);
    }
  }
}

// True when any sort of these doubles gives the exchange sort's sequence:
// values that compare equal are then identical. Only NaN (which compares
// with nothing) and +0 beside -0 (equal, yet different) break that.
inline bool ValuesSortPlainly(const double* x, size_t n) {
  bool pos_zero = false, neg_zero = false;
  for (size_t i = 0; i < n; ++i) {
    if (x[i] != x[i]) return false;
    if (x[i] == 0) (std::signbit(x[i]) ? neg_zero : pos_zero) = true;
  }
  return !(pos_zero && neg_zero);
}

// Ascending doubles, as the exchange sort (swap when x[j] < x[i]) leaves them.
inline void SortValuesAsExchange(double* x, size_t n) {
  if (ValuesSortPlainly(x, n)) {
    std::sort(x, x + n);
  } else {
    ExchangeSort(x, n, [](double a, double b) { return a < b; });
  }
}

namespace exchange_sort_detail {

// Insertion sort of a few records; false (leaving p in some order) as soon
// as two keys tie or one is NaN (which is before nothing and after nothing).
template <class T, class Before>
bool InsertionSortDistinct(T* p, size_t n, Before before) {
  for (size_t i = 1; i < n; ++i) {
    const T x = p[i];
    size_t k = i;
    while (k > 0 && before(x, p[k - 1])) {
      p[k] = p[k - 1];
      --k;
    }
    p[k] = x;
    if (!(k == 0 || before(p[k - 1], x)) || !(k == i || before(x, p[k + 1]))) return false;
  }
  return true;
}

// std::sort into tmp; false when a key is NaN or two keys tie.
template <class T, class Before, class Key>
bool SortDistinctInto(const T* p, size_t n, Before before, Key key, std::vector<T>& tmp) {
  for (size_t i = 0; i < n; ++i) {
    if (key(p[i]) != key(p[i])) return false;
  }
  tmp.assign(p, p + n);
  std::sort(tmp.begin(), tmp.end(), before);
  for (size_t i = 1; i < n; ++i) {
    if (!before(tmp[i - 1], tmp[i])) return false;
  }
  return true;
}

}  // namespace exchange_sort_detail

// Records in ascending order of a double key, ties left in the order the
// exchange sort leaves them. tmp is working storage, kept by the caller so
// that a warm sort allocates nothing.
template <class T, class Key>
void SortByKeyAsExchange(T* p, size_t n, Key key, std::vector<T>& tmp) {
  if (n < 2) return;
  const auto before = [&key](const T& a, const T& b) { return key(a) < key(b); };
  constexpr size_t kFew = 24;  // below this an insertion sort is the quickest
  if (n > kFew) {
    if (exchange_sort_detail::SortDistinctInto(p, n, before, key, tmp)) {
      std::copy(tmp.begin(), tmp.end(), p);
      return;
    }
  } else {
    tmp.assign(p, p + n);
    if (exchange_sort_detail::InsertionSortDistinct(p, n, before)) return;
    std::copy(tmp.begin(), tmp.end(), p);
  }
  ExchangeSort(p, n, before);
}
