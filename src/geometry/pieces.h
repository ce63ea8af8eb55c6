// The pieces of one vertical strip and the questions asked about them.
#pragma once

#include <utility>
#include <vector>

#include "base/livecount.h"
#include "geometry/exchange_sort.h"
#include "geometry/poly.h"

class TH_Pieces : private TH_LiveCounter<LiveClass::Pieces> {
 public:
  TH_XPOINT Ori_Pt;
  bool b_rotate = false;
  double X1 = 0;
  double X2 = 0;
  TH_1Poly lines;  // the pieces; pt1 at X1, pt2 at X2, vertex flag in clockwise

  void RemoveAll();
  void GenPieces(const TH_1Poly& p_1poly, double x1, double x2, bool b_append, double tol);
  void GenPolysPieces(const TH_1Polys& p_polys, double x1, double x2, bool b_append, int index_get, double tol);
  void SortPieces();
  // After SortPieces: pieces whose left ends lie within Tol of each other
  // (the two sides of a corner on the left border) are put in the order of
  // their right ends, which is their order inside the strip. Without it the
  // even-odd pairing can read a band upside down.
  void OrderTiedPieces(double tol);
  // True when a band of this set and a band of p_pieces raised by offset overlap by more than Tol.
  bool IsCross(const TH_Pieces& p_pieces, double offset, double tol) const;
  double GetMaxEmptyArea() const;
  double GetMaxEntityArea() const;

 private:
  // Working storage of SortPieces, kept between strips.
  std::vector<std::pair<double, int>> sort_keys_;
  ExchangeSortScratch<std::pair<double, int>> sort_check_;
  TH_ATOM sort_hold_;
};
