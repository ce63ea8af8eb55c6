#include "engine/slide_strips.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "geometry/exchange_sort.h"

void AddTurnedSegs(std::vector<SlideSeg>& out, const TH_1Poly& c, const TH_XFORM& m1, const TH_XFORM& m2) {
  for (const TH_ATOM& a : c.atoms) {
    const TH_XPOINT p = SlideConv(m2, SlideConv(m1, a.pt1));
    const TH_XPOINT q = SlideConv(m2, SlideConv(m1, a.pt2));
    out.push_back(SlideSeg{p.X, p.Y, q.X, q.Y});
  }
}

void AddTurnedSegsNear(std::vector<SlideSeg>& out, const TH_1Poly& c, const TH_XFORM& m, double xmin, double xmax,
                       double tol) {
  for (const TH_ATOM& a : c.atoms) {
    // Only the x first: the same number SlideConv gives.
    const double x1 = m.M[0][0] * a.pt1.X + m.M[0][1] * a.pt1.Y + m.M[0][2];
    const double x2 = m.M[0][0] * a.pt2.X + m.M[0][1] * a.pt2.Y + m.M[0][2];
    if (!NearStrips(x1, x2, xmin, xmax, tol)) continue;
    out.push_back(SlideSeg{x1, m.M[1][0] * a.pt1.X + m.M[1][1] * a.pt1.Y + m.M[1][2], x2,
                           m.M[1][0] * a.pt2.X + m.M[1][1] * a.pt2.Y + m.M[1][2]});
  }
}

void GatherStripBorders(TH_PiecesCutter& cutter, const std::vector<SlideSeg>& segs, double min_x, double max_x,
                        double tol) {
  for (const SlideSeg& s : segs) {
    if (IsStripBorder(s.x1, min_x, max_x, tol)) cutter.Append(s.x1);
    if (IsStripBorder(s.x2, min_x, max_x, tol)) cutter.Append(s.x2);
  }
}

void SortAppendedBorders(TH_PiecesCutter& cutter, int sorted, double tol, std::vector<double>& tmp) {
  double* x = cutter.X.data();
  const int n = cutter.length;
  if (n <= 0) return;
  if (!ValuesSortPlainly(x, static_cast<size_t>(n))) {
    cutter.Sort(tol);
    return;
  }
  // A closed contour gives every corner twice in a row (the end of one
  // element, the start of the next); a repeated identical value would be
  // thinned away anyway (with a positive tolerance).
  int m = sorted;
  for (int i = sorted; i < n; ++i) {
    if (tol > 0 && m > sorted && std::bit_cast<std::uint64_t>(x[i]) == std::bit_cast<std::uint64_t>(x[m - 1])) continue;
    x[m++] = x[i];
  }
  std::sort(x + sorted, x + m);
  tmp.resize(static_cast<size_t>(m));
  std::merge(x, x + sorted, x + sorted, x + m, tmp.begin());
  cutter.length = ThinSorted(tmp.data(), m, x, AtLeastTolAbove{tol});
}

namespace {

// The strips in [jlo, jhi) that segment e enters, as [a, end). Over strips in
// ascending order EntersStrip's first test holds up to some strip and its
// second from some strip on, so the run is found by two binary searches of
// those very tests.
void EnteredRun(const SlideSeg& e, const double* X, int jlo, int jhi, double tol, int& a, int& end) {
  const double r1 = e.x1 - tol, r2 = e.x2 - tol, l1 = e.x1 + tol, l2 = e.x2 + tol;
  if (r1 == r1 && r2 == r2 && l1 == l1 && l2 == l2) {
    // (r1 > X || r2 > X) is max(r1, r2) > X, and (l1 < X || l2 < X) is min(l1, l2) < X.
    const double right = std::max(r1, r2), left = std::min(l1, l2);
    end = static_cast<int>(std::lower_bound(X + jlo, X + jhi, right, [](double x, double v) { return v > x; }) - X);
    a = static_cast<int>(std::upper_bound(X + jlo + 1, X + end + 1, left) - X) - 1;
    return;
  }
  a = jlo;
  int b = jhi;  // first strip whose left border is not left of both ends by more than tol
  while (a < b) {
    const int m = a + (b - a) / 2;
    if (e.x1 - tol > X[m] || e.x2 - tol > X[m]) a = m + 1; else b = m;
  }
  end = a;
  a = jlo;
  b = end;  // first strip whose right border is right of an end by more than tol
  while (a < b) {
    const int m = a + (b - a) / 2;
    if (e.x1 + tol < X[m + 1] || e.x2 + tol < X[m + 1]) b = m; else a = m + 1;
  }
}

}  // namespace

void StripBuckets::Fill(const std::vector<SlideSeg>& segs, const double* X, int jlo, int jhi, int strips, double tol) {
  const size_t n = segs.size();
  lo.resize(n);
  hi.resize(n);
  first.assign(static_cast<size_t>(strips) + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const SlideSeg& e = segs[i];
    lo[i] = hi[i] = jlo;
    // Most elements of the stationary layout lie wholly left or right of the strips.
    if (jlo == jhi || !EntersStrip(e.x1, e.x2, X[jlo], X[jhi], tol)) continue;
    EnteredRun(e, X, jlo, jhi, tol, lo[i], hi[i]);
    for (int j = lo[i]; j < hi[i]; ++j) ++first[static_cast<size_t>(j) + 1];
  }
  for (int j = 0; j < strips; ++j) first[static_cast<size_t>(j) + 1] += first[static_cast<size_t>(j)];
  list.resize(static_cast<size_t>(first[static_cast<size_t>(strips)]));
  for (size_t i = 0; i < n; ++i) {
    for (int j = lo[i]; j < hi[i]; ++j) list[static_cast<size_t>(first[static_cast<size_t>(j)]++)] = static_cast<int>(i);
  }
  // The fill moved every first[j] to the start of strip j + 1; shift back.
  for (int j = strips; j > 0; --j) first[static_cast<size_t>(j)] = first[static_cast<size_t>(j) - 1];
  first[0] = 0;
}

namespace {

// Room for `more` further pieces, grown geometrically as resize grows. Both
// functions below append with push_back into the scratch vector's kept
// capacity: growing it by resize would first fill the new slots with zeros.
void MakeRoom(std::vector<StripPiece>& out, size_t more) {
  const size_t need = out.size() + more;
  if (need > out.capacity()) out.reserve(std::max(need, 2 * out.capacity()));
}

}  // namespace

void AddPiecesOfAll(std::vector<StripPiece>& out, const std::vector<SlideSeg>& segs, double x1, double x2, double tol) {
  MakeRoom(out, segs.size());
  for (const SlideSeg& e : segs) {
    if (!EntersStrip(e.x1, e.x2, x1, x2, tol)) continue;
    out.push_back(PieceInStrip(e.x1, e.y1, e.x2, e.y2, x1, x2, tol));
  }
}

void AddPiecesListed(std::vector<StripPiece>& out, const std::vector<SlideSeg>& segs, const int* list, int count,
                     double x1, double x2, double tol) {
  MakeRoom(out, static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const SlideSeg& e = segs[static_cast<size_t>(list[i])];
    out.push_back(PieceInStrip(e.x1, e.y1, e.x2, e.y2, x1, x2, tol));
  }
}
