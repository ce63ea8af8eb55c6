// Chaining of a pool of loose elements into closed contours, the work behind
// TH_1Poly::FindOneClosed.
//
// The pool is indexed once: element end points go into a grid of cells at
// least twice as wide as the coincidence distance of IsSamePoint, so every
// point that coincides with the current chain end lies in one of the nine
// cells around it; the start points of the leftmost search are kept sorted.
// Chained elements are only marked, and the index skips marked entries by
// links it shortens as it goes, so that even thousands of elements stacked on
// one point chain in about linear time. The pool keeps its order, so "the
// earliest element of the pool" is the smallest index among the unmarked
// ones, exactly as if each chained element had been deleted at once. Compact
// finally removes the marked elements.
//
// One TH_ChainPool can serve several FindOneClosed calls in a row (the
// contour set builder takes every closed contour out of one pool); each call
// gives the same result as TH_1Poly::FindOneClosed on the compacted pool.
// Coincidence, closure and orientation are tested with the tolerance given
// at construction.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/poly.h"

class TH_ChainPool {
 public:
  // Chains at the tolerance tol. Each open chain dropped is reported in
  // messages; with nullptr the pool only counts them.
  TH_ChainPool(TH_1Poly& pool, double tol, TMessages* messages);

  // Number of elements not yet taken out.
  int Remaining() const { return remaining_; }
  // TH_1Poly::FindOneClosed on what is left of the pool.
  bool FindOneClosed(TH_1Poly& p_1poly, bool bclosewise);
  // Erases the elements taken out so far from the pool, keeping the order of the rest.
  void Compact();
  // Open chains dropped so far, and the start of the first one.
  int OpenChains() const { return open_chains_; }
  TH_XPOINT FirstOpenStart() const { return first_open_; }

 // Index entries (public for the comparison helpers only).
  struct CellEntry {
    std::int64_t cx;
    std::int64_t cy;
    int index;
  };
  struct LeftEntry {
    double x;
    int pos;  // 2 * element index, + 1 for the end point
  };

 private:
  void Build();
  bool CellOf(const TH_XPOINT& pt, std::int64_t& cx, std::int64_t& cy) const;
  // Smallest index of an element left in the pool with pt1 or pt2 coinciding with cur, or -1.
  int FindTouching(const TH_XPOINT& cur);
  // First position at or after p in cells_ whose element is still in the pool.
  size_t LiveFrom(size_t p);
  void Take(int index);
  void NoteOpen(const TH_XPOINT& start);

  std::vector<TH_ATOM>& atoms_;
  std::vector<std::uint8_t> removed_;
  int remaining_ = 0;
  double cell_ = 1;
  double tol_ = 0;
  TMessages* messages_ = nullptr;
  int open_chains_ = 0;
  TH_XPOINT first_open_;
  std::vector<CellEntry> cells_;  // sorted by (cx, cy, index)
  std::vector<size_t> live_;      // per entry: itself while its element is in the pool, else a later entry
  std::vector<size_t> entry_of_;  // per element: its (up to two) entries in cells_, SIZE_MAX for none
  std::vector<LeftEntry> left_;   // straight elements' end points, sorted by (x, pos)
  size_t left_next_ = 0;          // entries before it belong to elements taken out
  bool compacted_ = false;
};
