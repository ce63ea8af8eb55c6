#include "geometry/pieces.h"

#include <algorithm>
#include <cmath>

void TH_Pieces::RemoveAll() { lines.RemoveAll(); }

void TH_Pieces::GenPieces(const TH_1Poly& p_1poly, double x1, double x2, bool b_append) {
  if (!b_append) RemoveAll();
  b_rotate = false;
  X1 = x1;
  X2 = x2;
  const double tol = Tol();
  for (const TH_ATOM& e : p_1poly.atoms) {
    const TH_XPOINT& p1 = e.pt1;
    const TH_XPOINT& p2 = e.pt2;
    if (!((p1.X - tol > x1 || p2.X - tol > x1) && (p1.X + tol < x2 || p2.X + tol < x2))) continue;
    TH_ATOM& piece = lines.atoms.emplace_back();
    piece.line_type = e.line_type;
    const double run = p2.X - p1.X;
    piece.pt1 = TH_XPOINT{x1, ((x1 - p1.X) * p2.Y + (p2.X - x1) * p1.Y) / run};
    piece.pt2 = TH_XPOINT{x2, ((x2 - p1.X) * p2.Y + (p2.X - x2) * p1.Y) / run};
    piece.clockwise = std::fabs(p1.X - x1) < tol || std::fabs(p2.X - x1) < tol || std::fabs(p1.X - x2) < tol ||
                      std::fabs(p2.X - x2) < tol;
  }
}

void TH_Pieces::GenPolysPieces(const TH_1Polys& p_polys, double x1, double x2, bool b_append, int index_get) {
  if (!b_append) RemoveAll();
  if (index_get == -1) {
    for (const TH_1Poly& p : p_polys.polys) GenPieces(p, x1, x2, true);
  } else if (index_get >= 0 && index_get < p_polys.length()) {
    GenPieces(p_polys[index_get], x1, x2, true);
  }
}

namespace {
// Below this count the exchange sort itself is the quickest.
constexpr int SMALL_SORT = 24;

// The order an exchange sort leaves: for i, for every j > i, swap when key j < key i.
void ExchangeSort(std::vector<std::pair<double, int>>& keys) {
  const size_t n = keys.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (keys[j].first < keys[i].first) std::swap(keys[i], keys[j]);
    }
  }
}
}  // namespace

void TH_Pieces::SortPieces() {
  const int n = lines.length();
  if (n < 2) return;
  std::vector<TH_ATOM>& atoms = lines.atoms;
  sort_keys_.clear();
  for (int i = 0; i < n; ++i) sort_keys_.emplace_back(atoms[static_cast<size_t>(i)].pt1.Y, i);

  // Pieces are ordered by y_left alone. When all keys are distinct numbers the
  // sorted order is unique and any sort finds it; equal keys (two pieces
  // leaving one corner) keep the order the exchange sort gives them.
  bool exchange = n <= SMALL_SORT;
  if (!exchange) {
    sort_check_ = sort_keys_;
    bool plain = true;
    for (const auto& k : sort_check_) {
      if (k.first != k.first) {
        plain = false;
        break;
      }
    }
    if (plain) {
      std::sort(sort_check_.begin(), sort_check_.end(),
                [](const std::pair<double, int>& l, const std::pair<double, int>& r) { return l.first < r.first; });
      for (size_t i = 1; i < sort_check_.size(); ++i) {
        if (!(sort_check_[i - 1].first < sort_check_[i].first)) {
          plain = false;
          break;
        }
      }
    }
    if (plain) {
      sort_keys_.swap(sort_check_);
    } else {
      exchange = true;
    }
  }
  if (exchange) ExchangeSort(sort_keys_);

  // Move the pieces into place, one cycle of the permutation at a time
  // (position k receives the piece that was at sort_keys_[k].second).
  for (int start = 0; start < n; ++start) {
    int src = sort_keys_[static_cast<size_t>(start)].second;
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

void TH_Pieces::OrderTiedPieces() {
  std::vector<TH_ATOM>& a = lines.atoms;
  const double tol = Tol();
  for (size_t i = 1; i < a.size(); ++i) {
    for (size_t k = i; k > 0 && a[k].pt1.Y - a[k - 1].pt1.Y < tol && a[k].pt2.Y < a[k - 1].pt2.Y; --k) {
      std::swap(a[k - 1], a[k]);
    }
  }
}

bool TH_Pieces::IsCross(const TH_Pieces& p_pieces, double offset) const {
  const std::vector<TH_ATOM>& a = lines.atoms;
  const std::vector<TH_ATOM>& b = p_pieces.lines.atoms;
  if (a.empty() || b.empty()) return false;
  const double tol = Tol();
  const size_t na = a.size();
  const size_t nb = b.size();
  size_t i = 0, j = 0;
  while (i + 1 < na && j + 1 < nb) {
    const TH_ATOM& a0 = a[i];
    const TH_ATOM& a1 = a[i + 1];
    const TH_ATOM& b0 = b[j];
    const TH_ATOM& b1 = b[j + 1];
    const double b0l = b0.pt1.Y + offset;
    const double b0r = b0.pt2.Y + offset;
    // A's band lies below B's band.
    if (b0l > a1.pt1.Y - tol && b0r > a1.pt2.Y - tol && b0l > a0.pt1.Y - tol && b0r > a0.pt2.Y - tol) {
      i += 2;
      continue;
    }
    const double b1l = b1.pt1.Y + offset;
    const double b1r = b1.pt2.Y + offset;
    if (b1l - tol >= a0.pt1.Y || b1r - tol >= a0.pt2.Y || b0l - tol >= a0.pt1.Y || b0r - tol >= a0.pt2.Y) {
      return true;
    }
    j += 2;  // B's band lies below A's band
  }
  return false;
}

double TH_Pieces::MaxBandArea(int first) const {
  const std::vector<TH_ATOM>& p = lines.atoms;
  double best = 0;
  for (size_t k = static_cast<size_t>(first); k + 1 < p.size(); k += 2) {
    const double area =
        (X2 - X1) * ((p[k + 1].pt1.Y - p[k].pt1.Y) + (p[k + 1].pt2.Y - p[k].pt2.Y)) / 2;
    if (area > best) best = area;
  }
  return best;
}

double TH_Pieces::GetMaxEmptyArea() const { return MaxBandArea(1); }

double TH_Pieces::GetMaxEntityArea() const { return MaxBandArea(0); }
