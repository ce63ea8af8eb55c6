/*
 * Cuts contours into the pieces that cross one vertical strip, puts them in order from their left
 * ends, and passes them to the strip functions for overlap and area questions. Generation comes
 * first, then SortPieces, then OrderTiedPieces, and only then the questions, which pair the pieces
 * by position. All steps work in place on lines, and the area questions also read the borders X1
 * and X2 left by the last generation.
 */
#include "geometry/pieces.h"

#include <utility>

#include "geometry/exchange_sort.h"
#include "geometry/strips.h"

void TH_Pieces::RemoveAll() { lines.RemoveAll(); }

void TH_Pieces::GenPieces(const TH_1Poly& p_1poly, double x1, double x2, bool b_append, double tol) {
  // Appending still replaces X1 and X2, so contours gathered into one set must use the same strip.
  if (!b_append) RemoveAll();
  b_rotate = false;
  X1 = x1;
  X2 = x2;
  for (const TH_ATOM& e : p_1poly.atoms) {
    const TH_XPOINT& p1 = e.pt1;
    const TH_XPOINT& p2 = e.pt2;
    if (!EntersStrip(p1.X, p2.X, x1, x2, tol)) continue;
    const StripPiece s = PieceInStrip(p1.X, p1.Y, p2.X, p2.Y, x1, x2, tol);
    TH_ATOM& piece = lines.atoms.emplace_back();
    piece.line_type = e.line_type;
    piece.pt1 = TH_XPOINT{x1, s.yl};
    piece.pt2 = TH_XPOINT{x2, s.yr};
    piece.clockwise = s.vertex;
  }
}

void TH_Pieces::GenPolysPieces(const TH_1Polys& p_polys, double x1, double x2, bool b_append, int index_get,
                               double tol) {
  // Clears once here and then appends; passing b_append on would make each contour erase the one
  // before. An index out of range adds nothing, but the old pieces are gone by then unless
  // appending.
  if (!b_append) RemoveAll();
  if (index_get == -1) {
    for (const TH_1Poly& p : p_polys.polys) GenPieces(p, x1, x2, true, tol);
  } else if (index_get >= 0 && index_get < p_polys.length()) {
    GenPieces(p_polys[index_get], x1, x2, true, tol);
  }
}

void TH_Pieces::SortPieces() {
  const int n = lines.length();
  if (n < 2) return;
  std::vector<TH_ATOM>& atoms = lines.atoms;
  // Sorted by y_left alone, on (key, position) records; equal keys (two
  // pieces leaving one corner) keep the order the exchange sort gives them.
  sort_keys_.clear();
  // Light records are sorted instead of whole atoms; the position tells where each piece came
  // from.
  for (int i = 0; i < n; ++i) sort_keys_.emplace_back(atoms[static_cast<size_t>(i)].pt1.Y, i);
  SortByKeyAsExchange(sort_keys_.data(), sort_keys_.size(), [](const std::pair<double, int>& k) { return k.first; },
                      sort_check_);

  // Move the pieces into place, one cycle of the permutation at a time
  // (position k receives the piece that was at sort_keys_[k].second).
  for (int start = 0; start < n; ++start) {
    // For left ends 3, 1, 2 the sources are 1, 2, 0: piece 0 is held, 1 moves to 0, 2 moves to 1,
    // and the held piece goes to 2.
    int src = sort_keys_[static_cast<size_t>(start)].second;
    // A negative source marks a position that an earlier cycle has already filled.
    if (src == start || src < 0) continue;
    sort_hold_ = std::move(atoms[static_cast<size_t>(start)]);
    int dst = start;
    for (;;) {
      sort_keys_[static_cast<size_t>(dst)].second = -1;
      if (src == start) {
        atoms[static_cast<size_t>(dst)] = std::move(sort_hold_);
        break;
      }
      atoms[static_cast<size_t>(dst)] = std::move(atoms[static_cast<size_t>(src)]);
      dst = src;
      src = sort_keys_[static_cast<size_t>(dst)].second;
    }
  }
}

// The leading :: is needed, since the plain name would find this member instead of the free
// function.
void TH_Pieces::OrderTiedPieces(double tol) { ::OrderTiedPieces(lines.atoms.data(), lines.atoms.size(), tol); }

bool TH_Pieces::IsCross(const TH_Pieces& p_pieces, double offset, double tol) const {
  const std::vector<TH_ATOM>& a = lines.atoms;
  const std::vector<TH_ATOM>& b = p_pieces.lines.atoms;
  // An empty set has no bands, so nothing can overlap.
  if (a.empty() || b.empty()) return false;
  return BandsCross(a.data(), a.size(), b.data(), b.size(), offset, tol);
}

double TH_Pieces::GetMaxEmptyArea() const { return MaxBandArea(lines.atoms.data(), lines.atoms.size(), 1, X1, X2); }

double TH_Pieces::GetMaxEntityArea() const { return MaxBandArea(lines.atoms.data(), lines.atoms.size(), 0, X1, X2); }
