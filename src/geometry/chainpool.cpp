#include "geometry/chainpool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "base/captions.h"

namespace {
bool IsStraight(ENUM_SHAPES kind) {
  return kind == SHAPE_LINE || kind == SHAPE_TANGENT || kind == SHAPE_TANGENT_HALF;
}
bool IsFinitePoint(const TH_XPOINT& pt) { return std::isfinite(pt.X) && std::isfinite(pt.Y); }
}  // namespace

namespace {
// Sorting by column, then row, then index puts the three neighbouring cells of a column in one
// contiguous run, with indices ascending inside each cell. FindTouching relies on both.
bool CellLess(const TH_ChainPool::CellEntry& l, const TH_ChainPool::CellEntry& r) {
  if (l.cx != r.cx) return l.cx < r.cx;
  if (l.cy != r.cy) return l.cy < r.cy;
  return l.index < r.index;
}
}  // namespace

TH_ChainPool::TH_ChainPool(TH_1Poly& pool, double tol, TMessages* messages)
    : atoms_(pool.atoms), tol_(tol), messages_(messages) {
  removed_.assign(atoms_.size(), 0);
  remaining_ = static_cast<int>(atoms_.size());
  Build();
}

void TH_ChainPool::Build() {
  const int n = static_cast<int>(atoms_.size());
  compacted_ = false;
  left_next_ = 0;
  cells_.clear();
  left_.clear();

  // Cell size: twice the largest distance at which IsSamePoint still holds,
  // and coarse enough that every cell number stays far inside the exactly
  // representable range (so neighbouring points never land two cells apart).
  double max_abs = 0;
  for (const TH_ATOM& a : atoms_) {
    for (const TH_XPOINT* p : {&a.pt1, &a.pt2}) {
      if (!IsFinitePoint(*p)) continue;
      max_abs = std::max(max_abs, std::max(std::fabs(p->X), std::fabs(p->Y)));
    }
  }
  const double reach = SamePointReach(tol_);
  cell_ = std::max(2 * reach, max_abs / 1099511627776.0 /* 2^40 */);
  if (!(cell_ > 0) || !std::isfinite(cell_)) cell_ = 1;

  // A point with an infinite or NaN coordinate never coincides with anything,
  // so it is not indexed.
  cells_.reserve(atoms_.size() * 2);
  for (int i = 0; i < n; ++i) {
    if (removed_[static_cast<size_t>(i)]) continue;
    const TH_ATOM& a = atoms_[static_cast<size_t>(i)];
    std::int64_t cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    const bool in1 = CellOf(a.pt1, cx1, cy1);
    const bool in2 = CellOf(a.pt2, cx2, cy2);
    if (in1) cells_.push_back(CellEntry{cx1, cy1, i});
    if (in2 && !(in1 && cx1 == cx2 && cy1 == cy2)) cells_.push_back(CellEntry{cx2, cy2, i});
  }
  std::sort(cells_.begin(), cells_.end(), CellLess);
  live_.resize(cells_.size() + 1);
  for (size_t p = 0; p < live_.size(); ++p) live_[p] = p;
  entry_of_.assign(2 * static_cast<size_t>(n), SIZE_MAX);
  for (size_t p = 0; p < cells_.size(); ++p) {
    size_t* slot = &entry_of_[2 * static_cast<size_t>(cells_[p].index)];
    slot[*slot == SIZE_MAX ? 0 : 1] = p;
  }

  // The leftmost search takes, among the straight elements, the first point
  // met (pt1 before pt2, element order) with the smallest X below BIG_NUMBER.
  for (int i = 0; i < n; ++i) {
    if (removed_[static_cast<size_t>(i)]) continue;
    const TH_ATOM& a = atoms_[static_cast<size_t>(i)];
    if (!IsStraight(a.line_type)) continue;
    if (a.pt1.X < BIG_NUMBER) left_.push_back(LeftEntry{a.pt1.X, 2 * i});
    if (a.pt2.X < BIG_NUMBER) left_.push_back(LeftEntry{a.pt2.X, 2 * i + 1});
  }
  std::sort(left_.begin(), left_.end(), [](const LeftEntry& l, const LeftEntry& r) {
    if (l.x < r.x) return true;
    if (r.x < l.x) return false;
    return l.pos < r.pos;
  });
}

bool TH_ChainPool::CellOf(const TH_XPOINT& pt, std::int64_t& cx, std::int64_t& cy) const {
  if (!IsFinitePoint(pt)) return false;
  // Rounding down matters for negative coordinates: truncation would put -0.5 and 0.5 cells both
  // into cell 0, making that cell double width.
  cx = static_cast<std::int64_t>(std::floor(pt.X / cell_));
  cy = static_cast<std::int64_t>(std::floor(pt.Y / cell_));
  return true;
}

// Follows the links to the first live entry at or after p, then points every link on the way
// straight at it. With entries 3 and 4 taken, LiveFrom(3) gives 5 and link 3 now skips 4.
size_t TH_ChainPool::LiveFrom(size_t p) {
  size_t root = p;
  while (live_[root] != root) root = live_[root];
  while (live_[p] != root) p = std::exchange(live_[p], root);
  return root;
}

// Gives the lowest-numbered live element with an end at cur, or -1, so the choice depends on pool
// order and not on the order in which cells are visited.
int TH_ChainPool::FindTouching(const TH_XPOINT& cur) {
  std::int64_t cx, cy;
  if (!CellOf(cur, cx, cy)) return -1;
  int best = -1;
  const double tol = tol_;
  for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
    // Index -1 sorts before every real element, so the search lands on the first entry of the
    // cell.
    const auto first = std::lower_bound(cells_.begin(), cells_.end(), CellEntry{x, cy - 1, -1}, CellLess);
    size_t p = LiveFrom(static_cast<size_t>(first - cells_.begin()));
    while (p < cells_.size()) {
      const CellEntry& entry = cells_[p];
      if (entry.cx != x || entry.cy > cy + 1) break;
      const int i = entry.index;
      if (best >= 0 && i >= best) {
        // The rest of this cell comes later in the pool: go on with the next cell.
        const auto next = std::lower_bound(cells_.begin() + static_cast<std::ptrdiff_t>(p), cells_.end(),
                                           CellEntry{x, entry.cy + 1, -1}, CellLess);
        p = LiveFrom(static_cast<size_t>(next - cells_.begin()));
        continue;
      }
      const TH_ATOM& a = atoms_[static_cast<size_t>(i)];
      if (!removed_[static_cast<size_t>(i)] && (IsSamePoint(a.pt1, cur, tol) || IsSamePoint(a.pt2, cur, tol))) {
        best = i;
      }
      p = LiveFrom(p + 1);
    }
  }
  return best;
}

// Expects a live element: a second call for the same index would count remaining_ down twice.
void TH_ChainPool::Take(int index) {
  removed_[static_cast<size_t>(index)] = 1;
  for (size_t k = 0; k < 2; ++k) {
    const size_t p = entry_of_[2 * static_cast<size_t>(index) + k];
    if (p != SIZE_MAX) live_[p] = p + 1;
  }
  --remaining_;
}

// Elements of a chain that does not close stay taken; the search reports it and goes on from the
// next leftmost end. False means the pool is used up.
bool TH_ChainPool::FindOneClosed(TH_1Poly& p_1poly, bool bclosewise) {
  const double tol = tol_;
  if (compacted_) Build();
  p_1poly.RemoveAll();
  for (;;) {
    if (remaining_ == 0) return false;

    while (left_next_ < left_.size() && removed_[static_cast<size_t>(left_[left_next_].pos / 2)]) ++left_next_;
    if (left_next_ == left_.size()) {
      // Only elements without a usable start point are left (arcs, or points
      // at BIG_NUMBER and beyond): none of them can start a chain.
      bool noted = false;
      for (size_t i = 0; i < removed_.size(); ++i) {
        if (!removed_[i] && !noted) {
          NoteOpen(atoms_[i].pt1);
          noted = true;
        }
        removed_[i] = 1;
      }
      remaining_ = 0;
      if (messages_) messages_->Append(ModelCaptions().MSG_DXF_ERROR_NO_CLOSED);
      return false;
    }
    const int start_pos = left_[left_next_].pos;
    const TH_ATOM& start_atom = atoms_[static_cast<size_t>(start_pos / 2)];
    TH_XPOINT cur = (start_pos % 2 == 0) ? start_atom.pt1 : start_atom.pt2;

    for (;;) {
      const int index = FindTouching(cur);
      if (index < 0) break;
      // A copy, because snapping and turning it must not alter the pool's element.
      TH_ATOM e = atoms_[static_cast<size_t>(index)];
      if (IsSamePoint(e.pt1, cur, tol)) {
        // The joint takes the chain's exact point, so a gap within the tolerance does not remain
        // in the contour; the far end becomes the new open end.
        e.pt1 = cur;
        cur = e.pt2;
      } else {
        e.pt2 = cur;
        e.ReversePt12();
        cur = e.pt2;
      }
      p_1poly.AddLine(e);
      Take(index);
    }

    if (p_1poly.IsClosed(tol)) {
      if (bclosewise) {
        p_1poly.ConvertToClosewise(tol);
      } else {
        p_1poly.ConvertToAntiClosewise(tol);
      }
      return true;
    }
    NoteOpen(p_1poly.atoms.empty() ? cur : p_1poly.atoms.front().pt1);
    if (messages_) messages_->Append(ModelCaptions().MSG_DXF_ERROR_NO_CLOSED);
    p_1poly.RemoveAll();
  }
}

void TH_ChainPool::NoteOpen(const TH_XPOINT& start) {
  // Only the first open chain's start is kept; later ones are just counted.
  if (open_chains_ == 0) first_open_ = start;
  ++open_chains_;
}

// Survivors keep their relative order: with elements 1 and 3 of five removed, 0, 2 and 4 become 0,
// 1 and 2. Indices obtained earlier are no longer valid.
void TH_ChainPool::Compact() {
  size_t out = 0;
  for (size_t i = 0; i < atoms_.size(); ++i) {
    if (removed_[i]) continue;
    if (out != i) atoms_[out] = std::move(atoms_[i]);
    ++out;
  }
  atoms_.resize(out);
  removed_.assign(out, 0);
  remaining_ = static_cast<int>(out);
  // The index no longer matches the pool; a further call builds it again.
  compacted_ = true;
}
