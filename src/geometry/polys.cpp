#include <new>

#include "geometry/chainpool.h"
#include "geometry/poly.h"

void TH_1Polys::RemoveAll() { polys.clear(); }

void TH_1Polys::AddPoly(const TH_1Poly& p_poly) {
  polys.push_back(p_poly);
}

void TH_1Polys::Copy(const TH_1Polys& p_Polys) {
  if (&p_Polys == this) return;
  RemoveAll();
  for (const TH_1Poly& p : p_Polys.polys) AddPoly(p);
}

TH_XRect TH_1Polys::GetBlock() const {
  if (polys.empty()) return TH_XRect{999999999.0, 999999999.0, -999999999.0, -999999999.0};
  return polys[0].GetBlock();
}

double TH_1Polys::GetJiaoYanCode() const {
  double sum = 0;
  for (const TH_1Poly& p : polys) sum += p.GetJiaoYanCode();
  return sum;
}

void TH_1Polys::MirrorY(double mirror_y) {
  for (TH_1Poly& p : polys) p.MirrorY(mirror_y);
}

void TH_1Polys::ConvMatrix(const TH_XFORM& p_matrix) {
  for (TH_1Poly& p : polys) p.ConvMatrix(p_matrix);
}

void TH_1Polys::Reverse() {
  for (TH_1Poly& p : polys) p.Reverse();
}

namespace {

// Moves a chained contour by `offset` away from the region it encloses
// (`grow_left`: the side of travel that lies away from it), or into that
// region when `offset` is negative.
double OffsetContour(TH_1Poly& k, bool grow_left, double offset, double tol) {
  if (offset >= 0) return k.EdgedPolyBevelled(grow_left, offset, tol);
  // A contour runs with its material on the right: moving it into the
  // region it encloses moves it to the left.
  return k.EdgedPolyShrinkFree(-offset, tol);
}

}  // namespace

std::string TH_1Polys::GenRealRawProfile(bool b_sheet, const TContourOffsets& offsets, TH_1Polys& p_raw_polys,
                                         bool b_convert_closed, double max_angle, double& tol,
                                         TMessages* messages) {
  RemoveAll();
  if (p_raw_polys.polys.empty()) return "";

  // The loose pool: lines as they are, arcs as their tangent pieces. Only the
  // first raw contour is read. The pool is built and chained at the fixed
  // chaining tolerance: the kerf offset of the contours prepared before may
  // have lowered the run's tolerance, and a drawing must close or not
  // whatever was prepared before it.
  TH_1Poly pool;
  TH_1Poly pieces;
  for (TH_ATOM& a : p_raw_polys.polys[0].atoms) {
    if (a.line_type == SHAPE_LINE) {
      a.distance = GetDistance(a.pt1, a.pt2);
      pool.AddLine(a);
    } else if (a.line_type == SHAPE_ARC) {
      pieces.ConvertArcToTangent(a, max_angle, CHAIN_TOLERANCE);
      pool.AppendPoly(pieces);
    }
  }
  if (!b_convert_closed) {
    AddPoly(pool);
    return "";
  }

  // Once a contour is chained and oriented, its material (a part's own, or
  // what lies outside a panel and inside its defects) is on the right of
  // travel: each arc's polygon is put on the free side of the arc, then the
  // contour is offset away from the region it encloses.
  TH_ChainPool chains(pool, CHAIN_TOLERANCE, messages);
  TH_1Poly k;
  // The outline: the closed chain through the leftmost point.
  chains.FindOneClosed(k, b_sheet);
  k.InscribeArcsOnFreeSide();
  const bool had_outline = k.length() > 0;
  tol = OffsetContour(k, b_sheet, offsets.outline, tol);
  // An outline shrunk away leaves nothing: its holes must not stand in for it.
  const bool outline_left = !had_outline || k.length() > 0;
  if (k.length() > 0) AddPoly(k);
  // The other contours, oriented and offset as holes (chained all the same,
  // so that the open chains among them are noted whatever became of the outline).
  while (chains.Remaining() > 0) {
    k.RemoveAll();
    chains.FindOneClosed(k, !b_sheet);
    if (k.length() > 0) {
      k.InscribeArcsOnFreeSide();
      tol = OffsetContour(k, !b_sheet, offsets.holes, tol);
      if (k.length() > 0 && outline_left) AddPoly(k);
    }
  }
  return "";
}
