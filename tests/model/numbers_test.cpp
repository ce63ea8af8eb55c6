/*
 * Exercises a ledger of GUID and quantity pairs: keyed insertion, sums, set-like comparisons,
 * copying and the count of live instances. The tests build ledgers with Ledger and flatten them
 * with Of, so one equality checks keys, quantities and order together. Several operations insert
 * zero entries for keys they look up, so the expected lists show what a call leaves behind as well
 * as what it returns. The last test sets SumWithin and TH_SumCheck against a sum really built with
 * PlusA and Minus.
 */
#include "model/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

// Entries go in through assing_Item, so the ledger comes out in key order however the list is
// written, and a repeated key keeps its last quantity.
TH_numbers Ledger(std::initializer_list<std::pair<const char*, int>> entries) {
  TH_numbers n;
  for (const auto& [guid, qty] : entries) n.assing_Item(guid, qty);
  return n;
}

// Reads the vector directly, not through find_node, so inspecting a ledger cannot insert entries
// into it.
Entries Of(const TH_numbers& n) {
  Entries out;
  for (const TH_ID_QTY& e : n.guids_qty) out.emplace_back(e.GUID, e.quanity);
  return out;
}

TEST(Numbers, FindNodeInsertsInOrdinalOrder) {
  TH_numbers n;
  // Eight calls leave seven entries, because the second "A" finds the first one.
  for (const char* g : {"B", "A", "D", "a", "AB", "", "C", "A"}) n.find_node(g);
  // Upper case before lower case, a prefix before its extensions, each key once.
  EXPECT_EQ(Of(n), (Entries{{"", 0}, {"A", 0}, {"AB", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"a", 0}}));

  // Bytes above 127 sort after ASCII (unsigned comparison).
  TH_numbers m;
  // With a signed char the first byte would be negative and this key would sort before "z".
  m.find_node("\xC3\xA9");
  m.find_node("z");
  EXPECT_EQ(m.guids_qty.front().GUID, "z");

  // find_node returns a reference into the ledger, so this write is stored: 5 - 7 gives the -2
  // expected below.
  n.find_node("B").quanity = 5;
  n.plus_quantity("B", -7);
  n.plus_quantity("E", 3);
  n.assing_Item("A", 4);
  EXPECT_EQ(n.find_node("B").quanity, -2);
  EXPECT_EQ(n.Quantity("E"), 3);
  EXPECT_EQ(n.Quantity("missing"), 0);
  EXPECT_EQ(n.guids_qty.back().GUID, "a");
  // A 4, B -2 and E 3 make 5; the remaining entries are zero.
  EXPECT_EQ(n.GetTotal(), 5);
}

TEST(Numbers, TotalsAndSigns) {
  struct Case {
    TH_numbers n;
    int total;
    bool some_positive;
  };
  std::vector<Case> cases;
  cases.push_back({TH_numbers(), 0, false});
  cases.push_back({Ledger({{"A", 0}, {"B", 0}}), 0, false});
  cases.push_back({Ledger({{"A", -3}, {"B", 0}}), -3, false});
  // The total is -2 but the flag is true: it asks for one quantity above zero and ignores the sum.
  // Zeros alone do not count.
  cases.push_back({Ledger({{"A", -3}, {"B", 1}}), -2, true});
  cases.push_back({Ledger({{"A", 2}, {"B", 3}}), 5, true});
  for (const Case& c : cases) {
    EXPECT_EQ(c.n.GetTotal(), c.total);
    EXPECT_EQ(c.n.not_all_is_negative(), c.some_positive);
  }
}

TEST(Numbers, PlusMinusAddTheOthersKeys) {
  TH_numbers a = Ledger({{"A", 1}});
  TH_numbers b = Ledger({{"A", 2}, {"C", 4}});
  a.Minus(b);
  // C was missing from a, so it counts as 0 and becomes 0 - 4 = -4.
  EXPECT_EQ(Of(a), (Entries{{"A", -1}, {"C", -4}}));
  EXPECT_FALSE(a.not_all_is_negative());
  EXPECT_EQ(a.GetTotal(), -5);
  a.Plus(b);
  // C returns to -4 + 4 = 0, and the zero entry stays in the ledger.
  EXPECT_EQ(Of(a), (Entries{{"A", 1}, {"C", 0}}));
  EXPECT_EQ(Of(b), (Entries{{"A", 2}, {"C", 4}}));

  // Adding a ledger to itself doubles it.
  b.Plus(b);
  EXPECT_EQ(Of(b), (Entries{{"A", 4}, {"C", 8}}));
  b.Minus(b);
  EXPECT_EQ(Of(b), (Entries{{"A", 0}, {"C", 0}}));
}

TEST(Numbers, PlusAKeepsItsArguments) {
  TH_numbers a = Ledger({{"B", 2}});
  TH_numbers b = Ledger({{"A", 1}, {"B", 3}});
  TH_numbers sum = Ledger({{"Z", 9}});
  sum.PlusA(a, b);
  // Z is gone: PlusA replaces what the target held instead of adding to it.
  EXPECT_EQ(Of(sum), (Entries{{"A", 1}, {"B", 5}}));
  EXPECT_EQ(Of(a), (Entries{{"B", 2}}));
  EXPECT_EQ(Of(b), (Entries{{"A", 1}, {"B", 3}}));
  // The target may be one of the arguments.
  b.PlusA(a, b);
  EXPECT_EQ(Of(b), (Entries{{"A", 1}, {"B", 5}}));
  // Both arguments are the target, so emptying it before they are read would lose the 2 and give
  // nothing instead of 4.
  a.PlusA(a, a);
  EXPECT_EQ(Of(a), (Entries{{"B", 4}}));
}

TEST(Numbers, CopyIsADeepAssignment) {
  TH_numbers a = Ledger({{"B", 2}, {"A", 1}});
  TH_numbers c = Ledger({{"X", 7}});
  c.Copy(a);
  EXPECT_EQ(Of(c), (Entries{{"A", 1}, {"B", 2}}));
  c.plus_quantity("A", 1);
  EXPECT_EQ(a.Quantity("A"), 1);
  c.Copy(c);
  EXPECT_EQ(Of(c), (Entries{{"A", 2}, {"B", 2}}));

  // A source filled past find_node is sorted by the copy, as assing_Item would.
  TH_numbers raw;
  raw.guids_qty = {{3, "b"}, {1, "a"}, {2, "b"}};
  // The key "b" occurs twice, with 3 and then 2; the later one wins.
  TH_numbers d(raw);
  EXPECT_EQ(Of(d), (Entries{{"a", 1}, {"b", 2}}));
  raw.PutInOrder();
  EXPECT_EQ(Of(raw), Of(d));
  c.RemoveAll();
  EXPECT_TRUE(c.guids_qty.empty());
}

// compare, bSubset and bSupperset with the zero entries they insert.
TEST(Numbers, ComparisonsTable) {
  enum Op { Compare, Subset, Superset };
  struct Case {
    const char* name;
    Op op;
    std::initializer_list<std::pair<const char*, int>> self, other;
    bool result;
    Entries self_after, other_after;
  };
  // compare looks up self's keys in other, then other's in self; bSubset does only the first walk
  // and bSupperset only the second. Each missing key is inserted as zero on the side searched. In
  // "differ stops early" A already differs, 1 against 2, so C never reaches other.
  const Case cases[] = {
      {"empty equals a zero entry", Compare, {}, {{"X", 0}}, true, {{"X", 0}}, {{"X", 0}}},
      {"equal", Compare, {{"A", 1}, {"B", 2}}, {{"B", 2}, {"A", 1}}, true, {{"A", 1}, {"B", 2}}, {{"A", 1}, {"B", 2}}},
      {"missing key counts as zero", Compare, {{"A", 1}, {"B", 0}}, {{"A", 1}}, true, {{"A", 1}, {"B", 0}},
       {{"A", 1}, {"B", 0}}},
      {"differ stops early", Compare, {{"A", 1}, {"C", 1}}, {{"A", 2}}, false, {{"A", 1}, {"C", 1}}, {{"A", 2}}},
      {"differ in the other's keys", Compare, {{"A", 1}}, {{"A", 1}, {"B", 1}}, false, {{"A", 1}, {"B", 0}},
       {{"A", 1}, {"B", 1}}},
      {"2A in 3A", Subset, {{"A", 2}}, {{"A", 3}}, true, {{"A", 2}}, {{"A", 3}}},
      {"2A in 1A", Subset, {{"A", 2}}, {{"A", 1}}, false, {{"A", 2}}, {{"A", 1}}},
      {"2A in empty", Subset, {{"A", 2}}, {}, false, {{"A", 2}}, {{"A", 0}}},
      {"empty in anything", Subset, {}, {{"A", 1}}, true, {}, {{"A", 1}}},
      {"negative in empty", Subset, {{"A", -1}, {"B", 0}}, {}, true, {{"A", -1}, {"B", 0}}, {{"A", 0}, {"B", 0}}},
      {"3A1B over 2A", Superset, {{"A", 3}, {"B", 1}}, {{"A", 2}}, true, {{"A", 3}, {"B", 1}}, {{"A", 2}}},
      {"1A over 2A", Superset, {{"A", 1}}, {{"A", 2}}, false, {{"A", 1}}, {{"A", 2}}},
      {"anything over empty", Superset, {{"A", 1}}, {}, true, {{"A", 1}}, {}},
      {"empty over 1B", Superset, {}, {{"B", 1}}, false, {{"B", 0}}, {{"B", 1}}},
      {"empty over 0B", Superset, {}, {{"B", 0}}, true, {{"B", 0}}, {{"B", 0}}},
  };
  for (const Case& c : cases) {
    TH_numbers self = Ledger(c.self);
    TH_numbers other = Ledger(c.other);
    bool result = c.op == Compare ? self.compare(other) : c.op == Subset ? self.bSubset(other) : self.bSupperset(other);
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(Of(self), c.self_after) << c.name;
    EXPECT_EQ(Of(other), c.other_after) << c.name;
  }
  TH_numbers same = Ledger({{"A", 1}});
  EXPECT_TRUE(same.compare(same));
  EXPECT_TRUE(same.bSubset(same));
  EXPECT_TRUE(same.bSupperset(same));
}

TEST(Numbers, LiveCount) {
  int before = LiveCount(LiveClass::Numbers);
  {
    TH_numbers a;
    TH_numbers b(a);
    // The moved-from b still counts until its scope ends, which makes three.
    TH_numbers c(std::move(b));
    EXPECT_EQ(LiveCount(LiveClass::Numbers), before + 3);
    a = c;
    EXPECT_EQ(LiveCount(LiveClass::Numbers), before + 3);
  }
  EXPECT_EQ(LiveCount(LiveClass::Numbers), before);
}

TEST(Numbers, QuantitiesWrapWithoutFault) {
  TH_numbers n = Ledger({{"A", 2147483647}});
  n.plus_quantity("A", 1);
  EXPECT_EQ(n.Quantity("A"), -2147483647 - 1);
  n.assing_Item("B", -1);
  // The smallest int plus -1 wraps round to the largest.
  EXPECT_EQ(n.GetTotal(), 2147483647);
}

}  // namespace

// SumWithin and TH_SumCheck against the sum built entry by entry, on random small ledgers:
// shared and missing GUIDs, zero and negative quantities, quantities that
// wrap, and ledgers out of order (built entry by entry, not through find_node).
TEST(Numbers, SumWithinAgreesWithTheBuiltSum) {
  // A fixed seed makes a failing round repeatable.
  std::mt19937 rng(20261216);
  const std::vector<std::string> guids = {"", "1.5_S_a.dxf", "10_S_a.dxf", "2_S_b.dxf", "2_S_c.dxf", "B", "a"};
  auto ledger = [&](bool ordered) {
    TH_numbers n;
    const int entries = static_cast<int>(rng() % 5);
    for (int e = 0; e < entries; ++e) {
      const std::string& g = guids[rng() % guids.size()];
      int q = static_cast<int>(rng() % 7) - 2;
      // About one quantity in sixteen is an extreme, so that sums wrap.
      if (rng() % 16 == 0) q = (rng() % 2 == 0) ? INT_MAX : INT_MIN;
      if (ordered) {
        n.assing_Item(g, q);
      } else {
        // Keys may repeat here as well as stand out of order.
        n.guids_qty.push_back(TH_ID_QTY{q, g});
      }
    }
    return n;
  };
  int within = 0;
  for (int round = 0; round < 20000; ++round) {
    // Every fourth round leaves a, b and less unordered; rounds with remainder 1 by 8 leave only
    // limit unordered.
    const bool ordered = round % 4 != 0;
    const TH_numbers a = ledger(ordered), b = ledger(ordered), less = ledger(ordered), limit = ledger(round % 8 != 1);
    TH_numbers sum;
    sum.PlusA(a, b);
    sum.Minus(less);
    bool expected = true;
    // A key missing from limit allows up to zero. Keys found only in limit are not tested, so a
    // negative limit there does not fail the sum.
    for (const TH_ID_QTY& e : sum.guids_qty) expected = expected && limit.Quantity(e.GUID) >= e.quanity;
    ASSERT_EQ(TH_numbers::SumWithin(a, b, less, limit), expected) << round;
    ASSERT_EQ(TH_SumCheck(a, less, limit).Fits(b), expected) << round;
    within += expected;
  }
  // Both answers must turn up over a thousand times in 20000 rounds; otherwise a check that
  // returns a constant could nearly pass unnoticed.
  EXPECT_GT(within, 1000);
  EXPECT_LT(within, 19000);
}
