// Pair sliding and the edge sorter.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/project.h"

void TH_Sort_Profile_Lines::sort(const TH_1Poly& p_1poly) {
  const int n = p_1poly.length();
  Line_Dis_array.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) Line_Dis_array[static_cast<size_t>(i)] = TH_Index_Dis{i, p_1poly[i].distance};
  Len_Line_Dis_array = n;
  // Exchange sort, longest first; equal lengths end up as this exchange sequence leaves them.
  for (int j = 0; j < n; ++j) {
    for (int k = j + 1; k < n; ++k) {
      if (Line_Dis_array[static_cast<size_t>(j)].distance < Line_Dis_array[static_cast<size_t>(k)].distance) {
        std::swap(Line_Dis_array[static_cast<size_t>(j)], Line_Dis_array[static_cast<size_t>(k)]);
      }
    }
  }
}

namespace {
// Ascending, as an exchange sort (for i, for every j > i, swap when
// v[j] < v[i]) leaves them. Any correct sort gives the same sequence bit for
// bit unless values compare equal without being identical (+0 and -0) or do
// not compare at all (NaN); then the exchange sort itself decides.
void SortOffsets(std::vector<double>& v) {
  bool nan = false, pos_zero = false, neg_zero = false;
  for (const double x : v) {
    if (x != x) {
      nan = true;
    } else if (x == 0) {
      (std::signbit(x) ? neg_zero : pos_zero) = true;
    }
  }
  if (!nan && !(pos_zero && neg_zero)) {
    std::sort(v.begin(), v.end());
    return;
  }
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (v[j] < v[i]) std::swap(v[i], v[j]);
    }
  }
}
}  // namespace

void TH_Project::Nest2Lines_Slide(const TH_Layout& p_layout1, const TH_Layout& p_layout2, bool b_container1,
                                  const TH_ATOM& p_atom1, const TH_ATOM& p_atom2, TH_Schemes& p_layouts_dest) {
  const bool be_nest_in_closed = option.be_nest_in_closed;
  if (!b_container1 && (p_atom1.line_type == SHAPE_TANGENT_HALF || p_atom2.line_type == SHAPE_TANGENT_HALF)) return;
  const double tol = Tol();
  const double l1 = p_atom1.distance;
  const double l2 = p_atom2.distance;

  // The stationary layout turned so that its edge points up from p1.
  const TH_XPOINT p1 = p_atom1.pt1;
  const double theta1 = GetAngleDiff(p1, TH_XPOINT{p1.X, BIG_NUMBER}, p1, p_atom1.pt2);
  TH_XFORM r1;
  MatrixInit(r1);
  MatrixRotateAt(r1, theta1, p1.X, p1.Y);
  TH_Layout L1(p_layout1);
  L1.ConvMatrix(r1);
  TH_ATOM A1 = p_atom1;
  A1.ConvMatrix(r1);

  // The moving layout turned so that its edge points down.
  const TH_XPOINT q1 = p_atom2.pt1;
  const double theta2 = GetAngleDiff(q1, TH_XPOINT{q1.X, BIG_NUMBER}, q1, p_atom2.pt2) + PI;
  TH_XFORM r2;
  MatrixInit(r2);
  MatrixRotateAt(r2, theta2, q1.X, q1.Y);
  TH_Layout L2(p_layout2);
  L2.ConvMatrix(r2);
  TH_ATOM A2 = p_atom2;
  A2.ConvMatrix(r2);

  // The end of the moving edge onto the start of the stationary one.
  TH_XFORM lay;
  MatrixInit(lay);
  MatrixMove(lay, A1.pt1.X - A2.pt2.X, A1.pt1.Y - A2.pt2.Y);
  L2.ConvMatrix(lay);

  TH_XPOINT origin{0, 0};
  const double r = L2.gen_hold_data(origin);
  const double reach = r + l1 + l2;

  // Strip borders: the moving layout's own, and the stationary layout's
  // within the moving layout's x range.
  TH_PiecesCutter cutter;
  L2.GetAllPiecesCutter(-BIG_NUMBER, BIG_NUMBER, origin, BIG_NUMBER, false, cutter, true, be_nest_in_closed);
  cutter.Sort();
  if (cutter.length == 0) return;  // nothing to move
  const double xmin = cutter.X[0];
  const double xmax = cutter.X[static_cast<size_t>(cutter.length) - 1];
  L1.GetAllPiecesCutter(xmin, xmax, origin, reach, b_container1, cutter, false, be_nest_in_closed);
  cutter.Sort();

  const int strips = cutter.length > 1 ? cutter.length - 1 : 0;
  std::vector<TH_Pieces> P1(static_cast<size_t>(strips));
  std::vector<TH_Pieces> P2(static_cast<size_t>(strips));
  for (int j = 0; j < strips; ++j) {
    const double x1 = cutter.X[static_cast<size_t>(j)];
    const double x2 = cutter.X[static_cast<size_t>(j) + 1];
    if (!(x1 >= xmin - tol && x2 <= xmax + tol)) continue;
    L1.GetAllPieces(origin, reach, !b_container1, x1, x2, P1[static_cast<size_t>(j)], be_nest_in_closed);
    L2.GetAllPieces(origin, BIG_NUMBER, true, x1, x2, P2[static_cast<size_t>(j)], be_nest_in_closed);
    // The widest solid part of the moving layout must fit into some gap.
    if (b_container1 &&
        P1[static_cast<size_t>(j)].GetMaxEmptyArea() + tol < P2[static_cast<size_t>(j)].GetMaxEntityArea()) {
      return;
    }
  }

  // Candidate offsets: contacts of a boundary of one layout with a boundary
  // of the other at a strip border where a vertex lies.
  std::vector<double> offsets{0, l1 - l2};
  for (int j = 0; j < strips; ++j) {
    const std::vector<TH_ATOM>& a = P1[static_cast<size_t>(j)].lines.atoms;
    const std::vector<TH_ATOM>& b = P2[static_cast<size_t>(j)].lines.atoms;
    for (size_t k = 0; k < a.size(); ++k) {
      for (size_t l = 0; l < b.size(); ++l) {
        if (!(a[k].clockwise || b[l].clockwise)) continue;
        if (k % 2 == l % 2) continue;
        const double d1 = a[k].pt1.Y - b[l].pt1.Y;
        const double d2 = a[k].pt2.Y - b[l].pt2.Y;
        if (d1 + tol < l1 && d1 - tol > -l2) offsets.push_back(d1);
        if (d2 + tol < l1 && d2 - tol > -l2) offsets.push_back(d2);
      }
    }
  }
  SortOffsets(offsets);
  size_t kept = 1;
  for (size_t i = 1; i < offsets.size(); ++i) {
    if (!(offsets[i] - offsets[kept - 1] < tol)) offsets[kept++] = offsets[i];
  }
  offsets.resize(kept);

  // The lowest free offset gives the low result, the highest (when it is
  // another one) the high result; the offsets between are never looked at.
  const auto is_free = [&](double t) {
    for (int k = 0; k < strips; ++k) {
      const TH_Pieces& a = P1[static_cast<size_t>(k)];
      const TH_Pieces& b = P2[static_cast<size_t>(k)];
      if (a.lines.length() == 0 || b.lines.length() == 0) continue;
      if (a.IsCross(b, t)) return false;
    }
    return true;
  };
  const int count = static_cast<int>(offsets.size());
  int lo = 0;
  while (lo < count && !is_free(offsets[static_cast<size_t>(lo)])) ++lo;
  if (lo == count) return;
  int hi = count - 1;
  while (hi > lo && !is_free(offsets[static_cast<size_t>(hi)])) --hi;

  const auto result = [&](double t) {
    TH_Layout L4(L2);
    TH_XFORM shift;
    MatrixInit(shift);
    MatrixMove(shift, 0, t);
    L4.ConvMatrix(shift);
    TH_Layout L3(L1);
    L3.MergeLayout(L4);
    TH_XFORM back;
    MatrixInit(back);
    MatrixRotateAt(back, -theta1, p1.X, p1.Y);
    L3.ConvMatrix(back);
    const int s = L4.profiles.length();
    L3.nest_power = s * s * (l1 + l2) + L3.nest_power + L4.nest_power;
    return L3;
  };
  p_layouts_dest.AddScheme(result(offsets[static_cast<size_t>(lo)]));
  if (hi > lo) p_layouts_dest.AddScheme(result(offsets[static_cast<size_t>(hi)]));
}
