#include "geometry/exchange_sort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Rec {
  double key;
  int tag;  // the record's input position: tells tied records apart
};

std::vector<int> Tags(const std::vector<Rec>& v) {
  std::vector<int> t;
  for (const Rec& r : v) t.push_back(r.tag);
  return t;
}

std::vector<int> ByExchange(std::vector<Rec> v) {
  ExchangeSort(v.data(), v.size(), [](const Rec& a, const Rec& b) { return a.key < b.key; });
  return Tags(v);
}

std::vector<int> ByKey(std::vector<Rec> v, ExchangeSortScratch<Rec>& s) {
  SortByKeyAsExchange(v.data(), v.size(), [](const Rec& r) { return r.key; }, s);
  return Tags(v);
}

// Random records of every kind the sort meets: few distinct keys (many ties,
// long runs of them), distinct keys, signed zeros among equal keys, NaN, and
// sizes on both sides of the switch from insertion sort to std::sort.
std::vector<Rec> Records(std::mt19937& rng, int round) {
  const int n = round % 90;
  const int kind = round % 6;
  std::uniform_int_distribution<int> few(0, 1 + n / (kind == 1 ? 8 : 3));
  std::uniform_real_distribution<double> any(-1e3, 1e3);
  std::vector<Rec> v;
  for (int i = 0; i < n; ++i) {
    double k = kind == 0 ? any(rng) : few(rng) * 0.25;
    if (kind == 2) k = -k;                                          // descending runs and ties
    if (kind == 3 && i % 4 == 0) k = (i % 8 == 0) ? 0.0 : -0.0;     // zeros of both signs tie
    if (kind == 4 && i % 7 == 3) k = std::numeric_limits<double>::quiet_NaN();
    if (kind == 5) k = static_cast<double>(n - i) / 3 - (i % 3 == 0 ? 0 : few(rng));  // mostly descending
    v.push_back(Rec{k, i});
  }
  return v;
}

TEST(ExchangeSortOrder, SortByKeyLeavesTheExchangeSortsOrder) {
  std::mt19937 rng(2026);
  ExchangeSortScratch<Rec> scratch;  // one scratch over every round, as the engine keeps it
  for (int round = 0; round < 3000; ++round) {
    const std::vector<Rec> v = Records(rng, round);
    ASSERT_EQ(ByKey(v, scratch), ByExchange(v)) << "round " << round;
  }
}

TEST(ExchangeSortOrder, HandPickedTies) {
  // The first of two tied records is carried past the second by a smaller
  // key behind them: the exchange sort is not stable.
  const std::vector<std::vector<double>> cases = {
      {1, 1, 0},
      {1, 2, 1, 0, 1},
      {3, 3, 3, 2, 2, 1, 1, 0},
      {2, 2, 2, 2, 2},
      {0.0, -0.0, 0.0, -1},
  };
  ExchangeSortScratch<Rec> scratch;
  for (size_t c = 0; c < cases.size(); ++c) {
    std::vector<Rec> v;
    for (const double k : cases[c]) v.push_back(Rec{k, static_cast<int>(v.size())});
    EXPECT_EQ(ByKey(v, scratch), ByExchange(v)) << "case " << c;
  }
}

}  // namespace
