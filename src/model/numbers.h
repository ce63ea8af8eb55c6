// Quantities counted per profile identity (GUID), kept in ascending order of
// GUID (byte by byte, case-sensitive). A missing GUID and a GUID with
// quantity 0 mean the same; every lookup through find_node inserts a missing
// GUID with quantity 0, so reading another ledger may add zero entries to it.
#pragma once

#include <string>
#include <vector>

#include "base/livecount.h"

struct TH_ID_QTY {
  int quanity = 0;
  std::string GUID;
};

class TH_numbers : private TH_LiveCounter<LiveClass::Numbers> {
 public:
  std::vector<TH_ID_QTY> guids_qty;

  TH_numbers() = default;
  TH_numbers(const TH_numbers& other);
  // Copy: RemoveAll, then assing_Item of every source entry in the source's order.
  TH_numbers& operator=(const TH_numbers& other);
  TH_numbers(TH_numbers&&) noexcept = default;
  TH_numbers& operator=(TH_numbers&&) noexcept = default;
  virtual ~TH_numbers() = default;

  void Copy(const TH_numbers& source) { *this = source; }
  // Leaves the ledger as a copy of it would be (in ascending order of GUID,
  // each GUID once); a ledger already so stays as it is.
  void PutInOrder();
  void RemoveAll() { guids_qty.clear(); }

  // The entry of that GUID, inserted with quantity 0 at its sorted place when missing.
  TH_ID_QTY& find_node(const std::string& m_guid);
  void assing_Item(const std::string& m_guid, int number);
  void plus_quantity(const std::string& m_guid, int qty);

  // Adds (subtracts) the other's quantities GUID by GUID, in the other's order;
  // the other's GUIDs are inserted here.
  void Plus(const TH_numbers& other);
  void Minus(const TH_numbers& other);
  // Copy(A), then Plus(B).
  void PlusA(const TH_numbers& A, const TH_numbers& B);

  int GetTotal() const;
  // True when some quantity is greater than 0.
  bool not_all_is_negative() const;

  // Equal quantities for every GUID of either ledger. Missing GUIDs are
  // inserted into both ledgers as they are looked at (first this ledger's
  // GUIDs into the other, then the other's into this one), up to the first difference.
  bool compare(TH_numbers& other);
  // Every quantity of this ledger is at most the other's (missing GUIDs are inserted into the other).
  bool bSubset(TH_numbers& other);
  // Every quantity of the other ledger is at most this one's (missing GUIDs are inserted here).
  bool bSupperset(TH_numbers& other);

  // The quantity of a GUID without inserting it (0 when missing).
  int Quantity(const std::string& m_guid) const;

  // Whether, for every GUID of a, b or less, a + b - less (wrapping as Plus
  // and Minus do) is at most limit's quantity: the same as PlusA(a, b), then
  // Minus(less), then each entry against limit.Quantity, without building
  // the sum.
  static bool SumWithin(const TH_numbers& a, const TH_numbers& b, const TH_numbers& less, const TH_numbers& limit);

  void Dump(int, std::vector<std::string>&) const {}
};

// SumWithin(a, b, less, limit) for many b against the same a, less and
// limit, which must stay unchanged while the check is used: a - less and
// each quantity's limit are worked out once, so that each b costs a walk of
// its own entries.
class TH_SumCheck {
 public:
  TH_SumCheck(const TH_numbers& a, const TH_numbers& less, const TH_numbers& limit);
  bool Fits(const TH_numbers& b) const;

 private:
  struct Entry {
    const std::string* guid;
    int q;        // a - less
    int allowed;  // limit's quantity
  };
  int Allowed(const std::string& guid) const;

  const TH_numbers& a_;
  const TH_numbers& less_;
  const TH_numbers& limit_;
  bool merged_ = false;  // a and less ascending: base_ holds their difference
  bool limit_ascending_ = false;
  std::vector<Entry> base_;  // every GUID of a or less, ascending
  int over_ = 0;             // entries of base_ above their limit
};
