// Sorting that leaves exactly what an exchange sort leaves.
//
// The exchange sort (for i, for every j > i, swap elements i and j when j
// belongs before i) decides the order of ties throughout the engine: pieces
// whose left ends are equal, edges of equal length, candidate offsets that
// compare equal. Where no two keys tie, every correct sort has that one
// result. Where keys tie, the order it leaves them in follows from the
// input order of the records with those keys and smaller ones alone (see
// OrderTied below), so SortByKeyAsExchange reaches the same outcome bit for
// bit with a quick sort and a scan per run of tied keys; only a key that is
// NaN, which compares with nothing, takes the exchange sort itself.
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

// Working storage of SortByKeyAsExchange, kept by the caller so that a warm
// sort allocates nothing.
template <class T>
struct ExchangeSortScratch {
  std::vector<T> input;  // the records in their input order, which decides the ties
  std::vector<size_t> ring;
};

namespace exchange_sort_detail {

constexpr size_t kFew = 24;  // below this an insertion sort is the quickest

// Sorts by key with any correct sort (insertion for a few records,
// std::sort above); true when two keys tie or a key is NaN, which the
// insertion sort leaves somewhere behind a key it does not follow.
template <class T, class Before>
bool SortFlaggingTies(T* p, size_t n, Before before) {
  bool tie = false;
  if (n > kFew) {
    std::sort(p, p + n, before);
    for (size_t i = 1; i < n && !tie; ++i) tie = !before(p[i - 1], p[i]);
    return tie;
  }
  for (size_t i = 1; i < n; ++i) {
    const T x = p[i];
    size_t k = i;
    for (; k > 0 && before(x, p[k - 1]); --k) p[k] = p[k - 1];
    p[k] = x;
    tie = tie || (k > 0 && !before(p[k - 1], x));
  }
  return tie;
}

// The records of `in` whose key is v (at least two), in the order the
// exchange sort leaves them, written to out.
//
// Why this is that order. Pass i of the exchange sort carries a running
// minimum from position i onwards: each record strictly below the one held
// takes its place, the one held moves to where the newcomer was, and the
// last one taken ends at i. Look only at the records whose key is at most v.
// A larger key never affects them: the first record at most v that a pass
// reaches is the first such record from i on, and the pass moves them
// exactly as a pass over them alone would. Among them call those with key v
// "tied" and those below v "smaller". A pass that starts at a smaller record
// moves only smaller records. A pass that starts at a tied record moves it to
// the place of the first smaller record after it (the smaller ones rotate
// among their own places), and once no smaller record is left the tied ones
// stay as they are. So, reading the records at most v in input order from
// the first tied one: the tied records met so far form a queue, each tied
// record joins its back, and each smaller record moves its front to its
// back. The queue at the end is their final order.
template <class T, class Key>
void OrderTied(const T* in, size_t n, Key key, double v, T* out, size_t m, std::vector<size_t>& ring) {
  ring.resize(m);
  size_t i = 0;
  while (key(in[i]) < v || v < key(in[i])) ++i;
  size_t head = 0, size = 0;
  for (; i < n; ++i) {
    const double k = key(in[i]);
    if (v < k) continue;
    const size_t back = head + size < m ? head + size : head + size - m;
    if (k < v) {  // the queue holds at least the first tied record
      if (size < m) ring[back] = ring[head];
      head = head + 1 < m ? head + 1 : 0;
    } else {
      ring[back] = i;
      ++size;
    }
  }
  for (size_t t = 0; t < m; ++t) out[t] = in[ring[head + t < m ? head + t : head + t - m]];
}

}  // namespace exchange_sort_detail

// Records in ascending order of a double key, ties left in the order the
// exchange sort leaves them: sorted by any sort, then each run of tied keys
// rewritten in that order.
template <class T, class Key>
void SortByKeyAsExchange(T* p, size_t n, Key key, ExchangeSortScratch<T>& s) {
  if (n < 2) return;
  const auto before = [&key](const T& a, const T& b) { return key(a) < key(b); };
  s.input.assign(p, p + n);
  if (n > exchange_sort_detail::kFew) {  // std::sort needs keys that compare
    for (size_t i = 0; i < n; ++i) {
      if (key(p[i]) != key(p[i])) {
        ExchangeSort(p, n, before);
        return;
      }
    }
  }
  if (!exchange_sort_detail::SortFlaggingTies(p, n, before)) return;
  for (size_t i = 0; i < n; ++i) {
    if (key(p[i]) != key(p[i])) {
      std::copy(s.input.begin(), s.input.end(), p);
      ExchangeSort(p, n, before);
      return;
    }
  }
  for (size_t a = 0; a < n;) {
    size_t b = a + 1;
    while (b < n && !before(p[a], p[b])) ++b;
    if (b - a > 1) exchange_sort_detail::OrderTied(s.input.data(), n, key, key(p[a]), p + a, b - a, s.ring);
    a = b;
  }
}
