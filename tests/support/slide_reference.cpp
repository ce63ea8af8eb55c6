#include "slide_reference.h"

#include <utility>
#include <vector>

#include "geometry/exchange_sort.h"
#include "geometry/strips.h"

void Nest2Lines_Slide_Reference(const TH_Layout& p_layout1, const TH_Layout& p_layout2, bool b_container1,
                                const TH_ATOM& p_atom1, const TH_ATOM& p_atom2, TH_Schemes& p_layouts_dest,
                                bool be_nest_in_closed, double tol) {
  if (!b_container1 && (p_atom1.line_type == SHAPE_TANGENT_HALF || p_atom2.line_type == SHAPE_TANGENT_HALF)) return;
  const double l1 = p_atom1.distance;
  const double l2 = p_atom2.distance;

  // The stationary layout turned so that its edge points up from p1.
  const TH_XPOINT p1 = p_atom1.pt1;
  const double theta1 = GetAngleDiff(p1, TH_XPOINT{p1.X, BIG_NUMBER}, p1, p_atom1.pt2, tol);
  TH_XFORM r1;
  MatrixInit(r1);
  MatrixRotateAt(r1, theta1, p1.X, p1.Y);
  TH_Layout L1(p_layout1);
  L1.ConvMatrix(r1);
  TH_ATOM A1 = p_atom1;
  A1.ConvMatrix(r1);

  // The moving layout turned so that its edge points down.
  const TH_XPOINT q1 = p_atom2.pt1;
  const double theta2 = GetAngleDiff(q1, TH_XPOINT{q1.X, BIG_NUMBER}, q1, p_atom2.pt2, tol) + PI;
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
  L2.GetAllPiecesCutter(-BIG_NUMBER, BIG_NUMBER, origin, BIG_NUMBER, false, cutter, true, be_nest_in_closed, tol);
  cutter.Sort(tol);
  if (cutter.length == 0) return;  // nothing to move
  const double xmin = cutter.X[0];
  const double xmax = cutter.X[static_cast<size_t>(cutter.length) - 1];
  L1.GetAllPiecesCutter(xmin, xmax, origin, reach, b_container1, cutter, false, be_nest_in_closed, tol);
  cutter.Sort(tol);

  const int strips = cutter.length > 1 ? cutter.length - 1 : 0;
  std::vector<TH_Pieces> P1(static_cast<size_t>(strips));
  std::vector<TH_Pieces> P2(static_cast<size_t>(strips));
  for (int j = 0; j < strips; ++j) {
    const double x1 = cutter.X[static_cast<size_t>(j)];
    const double x2 = cutter.X[static_cast<size_t>(j) + 1];
    if (!(x1 >= xmin - tol && x2 <= xmax + tol)) continue;
    L1.GetAllPieces(origin, reach, !b_container1, x1, x2, P1[static_cast<size_t>(j)], be_nest_in_closed, tol);
    L2.GetAllPieces(origin, BIG_NUMBER, true, x1, x2, P2[static_cast<size_t>(j)], be_nest_in_closed, tol);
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
  ExchangeSort(offsets.data(), offsets.size(), [](double a, double b) { return a < b; });
  offsets.resize(static_cast<size_t>(
      ThinSorted(offsets.data(), static_cast<int>(offsets.size()), offsets.data(), NotWithinTolAbove{tol})));

  // Every free offset, lowest first; the first gives the low result, the last the high one.
  TH_Layout low, high;
  int found = 0;
  for (const double t : offsets) {
    bool free = true;
    for (int k = 0; k < strips && free; ++k) {
      const TH_Pieces& a = P1[static_cast<size_t>(k)];
      const TH_Pieces& b = P2[static_cast<size_t>(k)];
      if (a.lines.length() == 0 || b.lines.length() == 0) continue;
      if (a.IsCross(b, t, tol)) free = false;
    }
    if (!free) continue;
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
    if (found == 0) {
      low = std::move(L3);
    } else {
      high = std::move(L3);
    }
    ++found;
  }
  if (found >= 1) p_layouts_dest.AddScheme(low);
  if (found >= 2) p_layouts_dest.AddScheme(high);
}
