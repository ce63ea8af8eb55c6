/*
 * Keeps integer quantities by GUID in a sorted vector and tests whether sums of such ledgers stay
 * within a limit. Single changes go through find_node, which inserts at the sorted place, but
 * guids_qty is public, so code that depends on the order tests it with StrictlyAscending and
 * otherwise takes a slower path. SumWithin answers one question by merging the ledgers, while
 * TH_SumCheck does the part that does not depend on b once and lets Fits reuse it.
 */
#include "model/numbers.h"

#include <algorithm>
#include <cstdint>

namespace {
// Quantities wrap around like 32-bit machine integers; overflow is not detected.
int WrapAdd(int a, int b) {
  // Signed overflow is undefined in C++, so the sum is formed on unsigned values: 2147483647 + 1
  // comes out as -2147483648.
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
int WrapSub(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The comparison is strict, so true also means that no GUID occurs twice. An empty or one-entry
// ledger passes.
bool StrictlyAscending(const std::vector<TH_ID_QTY>& v) {
  for (std::size_t i = 1; i < v.size(); ++i) {
    if (!(v[i - 1].GUID < v[i].GUID)) return false;
  }
  return true;
}
}  // namespace

TH_numbers::TH_numbers(const TH_numbers& other) : TH_LiveCounter(other) { *this = other; }

TH_numbers& TH_numbers::operator=(const TH_numbers& other) {
  if (this == &other) return *this;
  if (StrictlyAscending(other.guids_qty)) {
    // Entry by entry through assing_Item gives exactly this array.
    guids_qty = other.guids_qty;
    return *this;
  }
  // An unordered source is rebuilt from nothing: find_node places each new GUID, and a repeated
  // one overwrites the earlier quantity. B=1, A=2, B=5 becomes A=2, B=5.
  RemoveAll();
  for (const TH_ID_QTY& e : other.guids_qty) assing_Item(e.GUID, e.quanity);
  return *this;
}

void TH_numbers::PutInOrder() {
  // The temporary copy is put in order by operator= and then moved back. Assigning *this directly
  // would do nothing because of the self-assignment test.
  if (!StrictlyAscending(guids_qty)) *this = TH_numbers(*this);
}

// The first loop looks through the whole ledger for an equal GUID, so an entry is found even when
// the order is broken. The returned reference points into the vector, so use it before the next
// insertion.
TH_ID_QTY& TH_numbers::find_node(const std::string& m_guid) {
  for (TH_ID_QTY& e : guids_qty) {
    if (e.GUID == m_guid) return e;
  }
  // std::string's ordering compares bytes as unsigned chars: ordinal and case-sensitive.
  for (std::size_t i = 0; i < guids_qty.size(); ++i) {
    if (guids_qty[i].GUID > m_guid) {
      auto it = guids_qty.insert(guids_qty.begin() + static_cast<std::ptrdiff_t>(i), TH_ID_QTY{0, m_guid});
      return *it;
    }
  }
  guids_qty.push_back(TH_ID_QTY{0, m_guid});
  return guids_qty.back();
}

void TH_numbers::assing_Item(const std::string& m_guid, int number) { find_node(m_guid).quanity = number; }

void TH_numbers::plus_quantity(const std::string& m_guid, int qty) {
  TH_ID_QTY& e = find_node(m_guid);
  e.quanity = WrapAdd(e.quanity, qty);
}

void TH_numbers::Plus(const TH_numbers& other) {
  // By index: with other being this ledger no entry is inserted while walking.
  for (std::size_t i = 0; i < other.guids_qty.size(); ++i) {
    // src is a copy, so it keeps its value when e is the same entry: an ordered ledger added to
    // itself turns 3 into 6.
    const TH_ID_QTY src = other.guids_qty[i];
    TH_ID_QTY& e = find_node(src.GUID);
    e.quanity = WrapAdd(e.quanity, src.quanity);
  }
}

void TH_numbers::Minus(const TH_numbers& other) {
  for (std::size_t i = 0; i < other.guids_qty.size(); ++i) {
    const TH_ID_QTY src = other.guids_qty[i];
    TH_ID_QTY& e = find_node(src.GUID);
    e.quanity = WrapSub(e.quanity, src.quanity);
  }
}

void TH_numbers::PlusA(const TH_numbers& A, const TH_numbers& B) {
  if (&B == this) {  // Copy(A) would overwrite B before it is added
    const TH_numbers b(B);
    Copy(A);
    Plus(b);
    return;
  }
  Copy(A);
  Plus(B);
}

int TH_numbers::GetTotal() const {
  int total = 0;
  for (const TH_ID_QTY& e : guids_qty) total = WrapAdd(total, e.quanity);
  return total;
}

bool TH_numbers::not_all_is_negative() const {
  for (const TH_ID_QTY& e : guids_qty) {
    if (e.quanity > 0) return true;
  }
  return false;
}

bool TH_numbers::compare(TH_numbers& other) {
  // The lookup makes a missing GUID read as 0, so A=0 equals an empty ledger and A=1 does not. The
  // second loop catches GUIDs held only by other.
  for (std::size_t i = 0; i < guids_qty.size(); ++i) {
    if (other.find_node(guids_qty[i].GUID).quanity != guids_qty[i].quanity) return false;
  }
  for (std::size_t i = 0; i < other.guids_qty.size(); ++i) {
    if (find_node(other.guids_qty[i].GUID).quanity != other.guids_qty[i].quanity) return false;
  }
  return true;
}

bool TH_numbers::bSubset(TH_numbers& other) {
  for (std::size_t i = 0; i < guids_qty.size(); ++i) {
    if (other.find_node(guids_qty[i].GUID).quanity < guids_qty[i].quanity) return false;
  }
  return true;
}

bool TH_numbers::bSupperset(TH_numbers& other) {
  for (std::size_t i = 0; i < other.guids_qty.size(); ++i) {
    if (find_node(other.guids_qty[i].GUID).quanity < other.guids_qty[i].quanity) return false;
  }
  return true;
}

int TH_numbers::Quantity(const std::string& m_guid) const {
  for (const TH_ID_QTY& e : guids_qty) {
    if (e.GUID == m_guid) return e.quanity;
  }
  return 0;
}

namespace {
// The entry of `guid` at or after *at in an ascending ledger, moving *at past
// the GUIDs below it; nullptr when the ledger has none.
const TH_ID_QTY* FindFrom(const std::vector<TH_ID_QTY>& v, std::size_t* at, const std::string& guid) {
  while (*at < v.size() && v[*at].GUID < guid) ++*at;
  return *at < v.size() && v[*at].GUID == guid ? &v[*at] : nullptr;
}
}  // namespace

bool TH_numbers::SumWithin(const TH_numbers& a, const TH_numbers& b, const TH_numbers& less,
                           const TH_numbers& limit) {
  const std::vector<TH_ID_QTY>& x = a.guids_qty;
  const std::vector<TH_ID_QTY>& y = b.guids_qty;
  const std::vector<TH_ID_QTY>& z = less.guids_qty;
  // The merge needs each GUID once and in order. Without that the sum is built for real, because
  // duplicates count differently by role: copying a keeps the last one, while Plus and Minus apply
  // each in turn.
  if (!StrictlyAscending(x) || !StrictlyAscending(y) || !StrictlyAscending(z)) {
    TH_numbers sum;
    sum.PlusA(a, b);
    sum.Minus(less);
    for (const TH_ID_QTY& e : sum.guids_qty) {
      if (limit.Quantity(e.GUID) < e.quanity) return false;
    }
    return true;
  }
  // The three ledgers merged in GUID order: each GUID of the sum once.
  const bool limit_ascending = StrictlyAscending(limit.guids_qty);
  std::size_t i = 0, j = 0, k = 0, at = 0;
  while (i < x.size() || j < y.size() || k < z.size()) {
    // g becomes the smallest GUID still waiting; the loop condition guarantees that there is one,
    // so it is not null below.
    const std::string* g = nullptr;
    if (i < x.size()) g = &x[i].GUID;
    if (j < y.size() && (!g || y[j].GUID < *g)) g = &y[j].GUID;
    if (k < z.size() && (!g || z[k].GUID < *g)) g = &z[k].GUID;
    const std::string& guid = *g;
    const bool in_x = i < x.size() && x[i].GUID == guid;
    const bool in_y = j < y.size() && y[j].GUID == guid;
    const bool in_z = k < z.size() && z[k].GUID == guid;
    int q = 0;
    if (in_x) q = WrapAdd(q, x[i].quanity);
    if (in_y) q = WrapAdd(q, y[j].quanity);
    if (in_z) q = WrapSub(q, z[k].quanity);
    int allowed;
    if (limit_ascending) {
      // GUIDs arrive in ascending order, so the search can carry on from its last position instead
      // of starting over.
      const TH_ID_QTY* e = FindFrom(limit.guids_qty, &at, guid);
      allowed = e ? e->quanity : 0;
    } else {
      allowed = limit.Quantity(guid);
    }
    // With a=3, b=2 and less=1, q is 4: a limit of 4 passes and 3 fails.
    if (allowed < q) return false;
    i += in_x;
    j += in_y;
    k += in_z;
  }
  return true;
}

// The ledgers are held by reference and base_ points at GUID strings inside a and less, so all
// three must outlive this object.
TH_SumCheck::TH_SumCheck(const TH_numbers& a, const TH_numbers& less, const TH_numbers& limit)
    : a_(a), less_(less), limit_(limit) {
  const std::vector<TH_ID_QTY>& x = a.guids_qty;
  const std::vector<TH_ID_QTY>& z = less.guids_qty;
  limit_ascending_ = StrictlyAscending(limit.guids_qty);
  if (!StrictlyAscending(x) || !StrictlyAscending(z)) return;
  merged_ = true;
  std::size_t i = 0, k = 0;
  while (i < x.size() || k < z.size()) {
    // x goes first on a tie; the two tests below then take the quantity from both ledgers, so a
    // shared GUID gives one entry.
    const bool take_x = i < x.size() && (k == z.size() || !(z[k].GUID < x[i].GUID));
    const std::string& guid = take_x ? x[i].GUID : z[k].GUID;
    int q = 0;
    if (i < x.size() && x[i].GUID == guid) q = WrapAdd(q, x[i++].quanity);
    if (k < z.size() && z[k].GUID == guid) q = WrapSub(q, z[k++].quanity);
    const int allowed = Allowed(guid);
    base_.push_back(Entry{&guid, q, allowed});
    if (allowed < q) ++over_;
  }
}

int TH_SumCheck::Allowed(const std::string& guid) const {
  if (!limit_ascending_) return limit_.Quantity(guid);
  const std::vector<TH_ID_QTY>& v = limit_.guids_qty;
  const auto it = std::lower_bound(v.begin(), v.end(), guid,
                                   [](const TH_ID_QTY& e, const std::string& g) { return e.GUID < g; });
  return it != v.end() && it->GUID == guid ? it->quanity : 0;
}

bool TH_SumCheck::Fits(const TH_numbers& b) const {
  const std::vector<TH_ID_QTY>& y = b.guids_qty;
  if (!merged_ || !StrictlyAscending(y)) return TH_numbers::SumWithin(a_, b, less_, limit_);
  // Starts from the number of entries that break the limit without b. Those that b reaches are
  // taken off and tested again with its quantity; if others remain, the answer is false. With q=5
  // and allowed=4, an empty b fails, while a quantity of -1 gives 4 and passes.
  int over = over_;
  std::size_t at = 0;
  for (const TH_ID_QTY& e : y) {
    while (at < base_.size() && *base_[at].guid < e.GUID) ++at;
    if (at < base_.size() && *base_[at].guid == e.GUID) {
      const Entry& x = base_[at];
      if (x.allowed < x.q) --over;  // checked with b's quantity added instead
      if (x.allowed < WrapAdd(x.q, e.quanity)) return false;
    } else if (Allowed(e.GUID) < e.quanity) {
      return false;
    }
  }
  return over == 0;
}
