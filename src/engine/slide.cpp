// Pair sliding and the edge sorter.
#include <algorithm>
#include <bit>
#include <cstdint>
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

// One element of a contour taking part in a slide, turned into the slide's
// frame: only its end points matter there.
struct Seg {
  double x1, y1, x2, y2;
};

// One piece of a strip: the element's line at the left and right border, and
// whether the element has an end point on a border.
struct Piece {
  double yl, yr;
  bool vertex;
};

// Working storage of the slides run on one thread, kept between calls so that
// a slide allocates nothing once the buffers have grown.
struct SlideScratch {
  std::vector<Seg> segs1;  // stationary: the panel's (when it counts), then the near profiles'
  std::vector<Seg> segs2;  // moving
  TH_PiecesCutter cutter;
  std::vector<Piece> pieces1, pieces2;  // strip j: [first[j], first[j + 1])
  std::vector<int> first1, first2;
  std::vector<double> offsets;
  std::vector<Piece> sort_tmp;
  std::vector<int> seg_first1, seg_first2;  // strip j's elements: [seg_first[j], seg_first[j + 1]) of seg_list
  std::vector<int> seg_list1, seg_list2;
  std::vector<int> seg_lo, seg_hi;  // strips entered by each element: [lo, hi)
  std::vector<double> merge_tmp;
};

SlideScratch& Scratch() {
  thread_local SlideScratch s;
  return s;
}

// ConvPoint, written out here so that the compiler can inline it; the same
// arithmetic in the same order.
inline TH_XPOINT Conv(const TH_XFORM& m, const TH_XPOINT& p) {
  return TH_XPOINT{m.M[0][0] * p.X + m.M[0][1] * p.Y + m.M[0][2], m.M[1][0] * p.X + m.M[1][1] * p.Y + m.M[1][2]};
}

// AddSegs for the stationary layout, leaving out the elements that neither
// give a strip border in (xmin - Tol, xmax - Tol) nor can enter a strip that
// lies within xmin - Tol .. xmax + Tol (an element enters a strip only with an
// end more than Tol right of its left border and one more than Tol left of
// its right border). The x of a point is the same number ConvPoint gives.
void AddSegsIn(std::vector<Seg>& out, const TH_1Poly& c, const TH_XFORM& m, double xmin, double xmax, double tol) {
  const double lo = xmin - tol, hi = xmax - tol, top = xmax + tol;
  for (const TH_ATOM& a : c.atoms) {
    const double x1 = m.M[0][0] * a.pt1.X + m.M[0][1] * a.pt1.Y + m.M[0][2];
    const double x2 = m.M[0][0] * a.pt2.X + m.M[0][1] * a.pt2.Y + m.M[0][2];
    const bool border = (x1 > lo && x1 < hi) || (x2 > lo && x2 < hi);
    const bool enters = (x1 - tol > lo || x2 - tol > lo) && (x1 + tol < top || x2 + tol < top);
    if (!border && !enters) continue;
    out.push_back(Seg{x1, m.M[1][0] * a.pt1.X + m.M[1][1] * a.pt1.Y + m.M[1][2], x2,
                      m.M[1][0] * a.pt2.X + m.M[1][1] * a.pt2.Y + m.M[1][2]});
  }
}

void AddSegs2(std::vector<Seg>& out, const TH_1Poly& c, const TH_XFORM& m1, const TH_XFORM& m2) {
  for (const TH_ATOM& a : c.atoms) {
    const TH_XPOINT p = Conv(m2, Conv(m1, a.pt1));
    const TH_XPOINT q = Conv(m2, Conv(m1, a.pt2));
    out.push_back(Seg{p.X, p.Y, q.X, q.Y});
  }
}

// The strip borders of the elements, as TH_PiecesCutter::GetPiecesCutter gathers them.
void Gather(TH_PiecesCutter& cutter, const Seg* s, size_t n, double min_x, double max_x, double tol) {
  const double lo = min_x - tol;
  const double hi = max_x - tol;
  for (size_t i = 0; i < n; ++i) {
    if (s[i].x1 > lo && s[i].x1 < hi) cutter.Append(s[i].x1);
    if (s[i].x2 > lo && s[i].x2 < hi) cutter.Append(s[i].x2);
  }
}

// For every strip in [jlo, jhi), the elements that enter it, in element
// order. An element enters strip x1..x2 when (as TH_Pieces::GenPieces tests)
// one end lies more than Tol right of x1 and one more than Tol left of x2;
// over strips in ascending order the first test holds up to some strip and
// the second from some strip on, so the strips an element enters are found
// by two binary searches of those very tests.
void Bucket(const std::vector<Seg>& segs, const double* X, int jlo, int jhi, double tol, std::vector<int>& lo,
            std::vector<int>& hi, std::vector<int>& first, std::vector<int>& list, int strips) {
  const size_t n = segs.size();
  lo.resize(n);
  hi.resize(n);
  first.assign(static_cast<size_t>(strips) + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const Seg& e = segs[i];
    lo[i] = hi[i] = jlo;
    // Most elements of the stationary layout lie wholly left or right of the strips.
    if (jlo == jhi || !(e.x1 - tol > X[jlo] || e.x2 - tol > X[jlo]) ||
        !(e.x1 + tol < X[jhi] || e.x2 + tol < X[jhi])) {
      continue;
    }
    int a, end;
    const double r1 = e.x1 - tol, r2 = e.x2 - tol, l1 = e.x1 + tol, l2 = e.x2 + tol;
    if (r1 == r1 && r2 == r2 && l1 == l1 && l2 == l2) {
      // (r1 > X || r2 > X) is max(r1, r2) > X, and (l1 < X || l2 < X) is min(l1, l2) < X.
      const double right = std::max(r1, r2), left = std::min(l1, l2);
      end = static_cast<int>(std::lower_bound(X + jlo, X + jhi, right, [](double x, double v) { return v > x; }) - X);
      a = static_cast<int>(std::upper_bound(X + jlo + 1, X + end + 1, left) - X) - 1;
    } else {
      a = jlo;
      int b = jhi;  // first strip whose left border is not left of both ends by more than Tol
      while (a < b) {
        const int m = a + (b - a) / 2;
        if (e.x1 - tol > X[m] || e.x2 - tol > X[m]) a = m + 1; else b = m;
      }
      end = a;
      a = jlo;
      b = end;  // first strip whose right border is right of an end by more than Tol
      while (a < b) {
        const int m = a + (b - a) / 2;
        if (e.x1 + tol < X[m + 1] || e.x2 + tol < X[m + 1]) b = m; else a = m + 1;
      }
    }
    lo[i] = a;
    hi[i] = end;
    for (int j = a; j < end; ++j) ++first[static_cast<size_t>(j) + 1];
  }
  for (int j = 0; j < strips; ++j) first[static_cast<size_t>(j) + 1] += first[static_cast<size_t>(j)];
  list.resize(static_cast<size_t>(first[static_cast<size_t>(strips)]));
  std::vector<int>& fill = hi;  // reused as the element's own range end below
  for (size_t i = 0; i < n; ++i) {
    for (int j = lo[i]; j < fill[i]; ++j) list[static_cast<size_t>(first[static_cast<size_t>(j)]++)] = static_cast<int>(i);
  }
  // The fill moved every first[j] to the start of strip j + 1; shift back.
  for (int j = strips; j > 0; --j) first[static_cast<size_t>(j)] = first[static_cast<size_t>(j) - 1];
  first[0] = 0;
}

// TH_PiecesCutter::Sort of a cutter whose first `sorted` values are already
// sorted and thinned: the rest are sorted and merged in, then the whole is
// thinned. The sorted union is the same sequence either way; with NaN or
// both signs of zero the cutter's own sort decides.
void SortAppended(TH_PiecesCutter& cutter, int sorted, double tol, std::vector<double>& tmp) {
  double* x = cutter.X.data();
  const int n = cutter.length;
  if (n <= 0) return;
  bool nan = false, pos_zero = false, neg_zero = false;
  for (int i = 0; i < n; ++i) {
    if (x[i] != x[i]) {
      nan = true;
    } else if (x[i] == 0) {
      (std::signbit(x[i]) ? neg_zero : pos_zero) = true;
    }
  }
  if (nan || (pos_zero && neg_zero)) {
    cutter.Sort();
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
  double last = tmp[0];
  x[0] = last;
  int kept = 1;
  for (int i = 1; i < m; ++i) {
    if (tmp[static_cast<size_t>(i)] - last >= tol) {
      last = tmp[static_cast<size_t>(i)];
      x[kept++] = last;
    }
  }
  cutter.length = kept;
}

// The pieces of the elements that enter strip x1..x2, as TH_Pieces::GenPieces builds them.
void AddAllPieces(std::vector<Piece>& out, const std::vector<Seg>& segs, double x1, double x2, double tol) {
  size_t k = out.size();
  out.resize(k + segs.size());
  Piece* o = out.data();
  for (const Seg& e : segs) {
    if (!((e.x1 - tol > x1 || e.x2 - tol > x1) && (e.x1 + tol < x2 || e.x2 + tol < x2))) continue;
    const double run = e.x2 - e.x1;
    o[k++] = Piece{((x1 - e.x1) * e.y2 + (e.x2 - x1) * e.y1) / run, ((x2 - e.x1) * e.y2 + (e.x2 - x2) * e.y1) / run,
                   std::fabs(e.x1 - x1) < tol || std::fabs(e.x2 - x1) < tol || std::fabs(e.x1 - x2) < tol ||
                       std::fabs(e.x2 - x2) < tol};
  }
  out.resize(k);
}

// The pieces of strip x1..x2 of the listed elements, as TH_Pieces::GenPieces builds them.
void AddPieces(std::vector<Piece>& out, const std::vector<Seg>& segs, const int* list, int count, double x1, double x2,
               double tol) {
  size_t k = out.size();
  out.resize(k + static_cast<size_t>(count));
  Piece* o = out.data();
  for (int i = 0; i < count; ++i) {
    const Seg& e = segs[static_cast<size_t>(list[i])];
    const double run = e.x2 - e.x1;
    o[k++] = Piece{((x1 - e.x1) * e.y2 + (e.x2 - x1) * e.y1) / run, ((x2 - e.x1) * e.y2 + (e.x2 - x2) * e.y1) / run,
                   std::fabs(e.x1 - x1) < tol || std::fabs(e.x2 - x1) < tol || std::fabs(e.x1 - x2) < tol ||
                       std::fabs(e.x2 - x2) < tol};
  }
}

// The order TH_Pieces::SortPieces gives: by left end, equal left ends as its
// exchange sort leaves them (which depends on the order the pieces were
// built in; a sort of distinct keys has only one result).
void SortStrip(Piece* p, int n, std::vector<Piece>& tmp) {
  if (n < 2) return;
  if (n > 24) {
    tmp.assign(p, p + n);
    bool plain = true;
    for (const Piece& x : tmp) {
      if (x.yl != x.yl) plain = false;
    }
    if (plain) {
      std::sort(tmp.begin(), tmp.end(), [](const Piece& a, const Piece& b) { return a.yl < b.yl; });
      for (int i = 1; i < n; ++i) {
        if (!(tmp[static_cast<size_t>(i) - 1].yl < tmp[static_cast<size_t>(i)].yl)) plain = false;
      }
    }
    if (plain) {
      std::copy(tmp.begin(), tmp.end(), p);
      return;
    }
  }
  // Small sets: a straight insertion sort, unless two left ends are equal.
  tmp.assign(p, p + n);
  bool distinct = true;
  for (int i = 1; i < n && distinct; ++i) {
    const Piece x = p[i];
    int k = i;
    while (k > 0 && x.yl < p[k - 1].yl) {
      p[k] = p[k - 1];
      --k;
    }
    p[k] = x;
    if (!(k == 0 || p[k - 1].yl < x.yl) || !(k == i || x.yl < p[k + 1].yl) || x.yl != x.yl) distinct = false;
  }
  if (distinct) return;
  std::copy(tmp.begin(), tmp.end(), p);
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (p[j].yl < p[i].yl) std::swap(p[i], p[j]);
    }
  }
}

// Pieces leaving one corner on the left border, by their right ends: the rule
// of TH_Pieces::OrderTiedPieces, on the slide's own piece buffers.
void OrderTied(Piece* a, int n, double tol) {
  for (int i = 1; i < n; ++i) {
    for (int k = i; k > 0 && a[k].yl - a[k - 1].yl < tol && a[k].yr < a[k - 1].yr; --k) std::swap(a[k - 1], a[k]);
  }
}

double MaxBand(const Piece* p, int n, int first, double x1, double x2) {
  double best = 0;
  for (int k = first; k + 1 < n; k += 2) {
    const double area = (x2 - x1) * ((p[k + 1].yl - p[k].yl) + (p[k + 1].yr - p[k].yr)) / 2;
    if (area > best) best = area;
  }
  return best;
}

// TH_Pieces::IsCross on pieces: a band of a and a band of b raised by offset overlap.
bool Cross(const Piece* a, int na, const Piece* b, int nb, double offset, double tol) {
  int i = 0, j = 0;
  while (i + 1 < na && j + 1 < nb) {
    const Piece& a0 = a[i];
    const Piece& a1 = a[i + 1];
    const Piece& b0 = b[j];
    const Piece& b1 = b[j + 1];
    const double b0l = b0.yl + offset;
    const double b0r = b0.yr + offset;
    if (b0l > a1.yl - tol && b0r > a1.yr - tol && b0l > a0.yl - tol && b0r > a0.yr - tol) {
      i += 2;
      continue;
    }
    const double b1l = b1.yl + offset;
    const double b1r = b1.yr + offset;
    if (b1l - tol >= a0.yl || b1r - tol >= a0.yr || b0l - tol >= a0.yl || b0r - tol >= a0.yr) return true;
    j += 2;
  }
  return false;
}
}  // namespace

void TH_Project::Nest2Lines_Slide(const TH_Layout& p_layout1, const TH_Layout& p_layout2, bool b_container1,
                                  const TH_ATOM& p_atom1, const TH_ATOM& p_atom2, TH_Schemes& p_layouts_dest) {
  if (!b_container1 && (p_atom1.line_type == SHAPE_TANGENT_HALF || p_atom2.line_type == SHAPE_TANGENT_HALF)) return;
  const bool nest = option.be_nest_in_closed;
  const double tol = Tol();
  const double l1 = p_atom1.distance;
  const double l2 = p_atom2.distance;
  SlideScratch& w = Scratch();

  // The stationary layout turned so that its edge points up from p1, the
  // moving one so that its edge points down, its end laid on p1. Only the
  // points that take part are turned here; the result layouts are turned
  // whole, by the same transforms, when a place is found.
  const TH_XPOINT p1 = p_atom1.pt1;
  const double theta1 = GetAngleDiff(p1, TH_XPOINT{p1.X, BIG_NUMBER}, p1, p_atom1.pt2);
  TH_XFORM r1;
  MatrixInit(r1);
  MatrixRotateAt(r1, theta1, p1.X, p1.Y);
  const TH_XPOINT a1_start = Conv(r1, p_atom1.pt1);

  const TH_XPOINT q1 = p_atom2.pt1;
  const double theta2 = GetAngleDiff(q1, TH_XPOINT{q1.X, BIG_NUMBER}, q1, p_atom2.pt2) + PI;
  TH_XFORM r2;
  MatrixInit(r2);
  MatrixRotateAt(r2, theta2, q1.X, q1.Y);
  const TH_XPOINT a2_end = Conv(r2, p_atom2.pt2);
  TH_XFORM lay;
  MatrixInit(lay);
  MatrixMove(lay, a1_start.X - a2_end.X, a1_start.Y - a2_end.Y);

  // Hold circle of the moving layout.
  const TH_Profiles& moving = p_layout2.profiles;
  TH_XPOINT origin{0, 0};
  double r = 0;
  if (moving.length() == 1) {
    origin = Conv(lay, Conv(r2, moving[0].hold_origin));
    r = moving[0].hold_radius;
  } else if (moving.length() == 2) {
    const TH_XPOINT a = Conv(lay, Conv(r2, moving[0].hold_origin));
    const TH_XPOINT b = Conv(lay, Conv(r2, moving[1].hold_origin));
    origin = TH_XPOINT{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    r = moving[0].hold_radius + moving[1].hold_radius;
  }
  const double reach = r + l1 + l2;

  // The moving layout's elements and strip borders.
  w.segs2.clear();
  for (const TH_Profile& p : moving.profiles) {
    const TH_XPOINT h = Conv(lay, Conv(r2, p.hold_origin));
    if (!(GetDistance(origin, h) <= BIG_NUMBER + p.hold_radius + tol)) continue;
    if (nest) {
      for (const TH_1Poly& c : p.lines_set.polys) AddSegs2(w.segs2, c, r2, lay);
    } else if (p.lines_set.length() > 0) {
      AddSegs2(w.segs2, p.lines_set[0], r2, lay);
    }
  }
  TH_PiecesCutter& cutter = w.cutter;
  cutter.RemoveAll();
  Gather(cutter, w.segs2.data(), w.segs2.size(), -BIG_NUMBER, BIG_NUMBER, tol);
  SortAppended(cutter, 0, tol, w.merge_tmp);
  if (cutter.length == 0) return;  // nothing to move
  const double xmin = cutter.X[0];
  const double xmax = cutter.X[static_cast<size_t>(cutter.length) - 1];

  // The stationary layout's elements: the panel's when it is an obstacle,
  // then those of the profiles whose hold circles reach the moving one's.
  w.segs1.clear();
  if (b_container1) {
    for (const TH_1Poly& c : p_layout1.container_profile.lines_set.polys) AddSegsIn(w.segs1, c, r1, xmin, xmax, tol);
  }
  for (const TH_Profile& p : p_layout1.profiles.profiles) {
    const TH_XPOINT h = Conv(r1, p.hold_origin);
    if (!(GetDistance(origin, h) <= reach + p.hold_radius + tol)) continue;
    if (nest) {
      for (const TH_1Poly& c : p.lines_set.polys) AddSegsIn(w.segs1, c, r1, xmin, xmax, tol);
    } else if (p.lines_set.length() > 0) {
      AddSegsIn(w.segs1, p.lines_set[0], r1, xmin, xmax, tol);
    }
  }
  const int moving_borders = cutter.length;
  Gather(cutter, w.segs1.data(), w.segs1.size(), xmin, xmax, tol);
  SortAppended(cutter, moving_borders, tol, w.merge_tmp);

  // The pieces of every strip in the moving layout's x range.
  const int strips = cutter.length > 1 ? cutter.length - 1 : 0;
  const double* X = cutter.X.data();
  int jlo = 0;
  while (jlo < strips && !(X[jlo] >= xmin - tol)) ++jlo;
  int jhi = jlo;
  while (jhi < strips && X[jhi] >= xmin - tol && X[jhi + 1] <= xmax + tol) ++jhi;
  // A quick fit check first, in the strip under the moving layout's hold
  // centre, from the two element lists directly.
  if (b_container1 && jhi > jlo) {
    int c = static_cast<int>(std::upper_bound(X + jlo, X + jhi, origin.X) - X) - 1;
    if (c < jlo) c = jlo;
    const double x1 = X[c], x2 = X[c + 1];
    w.pieces1.clear();
    w.pieces1.push_back(Piece{-BIG_NUMBER, -BIG_NUMBER, false});
    w.pieces1.push_back(Piece{BIG_NUMBER, BIG_NUMBER, false});
    AddAllPieces(w.pieces1, w.segs1, x1, x2, tol);
    w.pieces2.clear();
    AddAllPieces(w.pieces2, w.segs2, x1, x2, tol);
    Piece* a = w.pieces1.data();
    const int na = static_cast<int>(w.pieces1.size());
    Piece* b = w.pieces2.data();
    const int nb = static_cast<int>(w.pieces2.size());
    SortStrip(a, na, w.sort_tmp);
    OrderTied(a, na, tol);
    SortStrip(b, nb, w.sort_tmp);
    OrderTied(b, nb, tol);
    if (MaxBand(a, na, 1, x1, x2) + tol < MaxBand(b, nb, 0, x1, x2)) return;
  }

  // The moving layout's pieces of every strip.
  Bucket(w.segs2, X, jlo, jhi, tol, w.seg_lo, w.seg_hi, w.seg_first2, w.seg_list2, strips);
  w.pieces2.clear();
  w.first2.assign(1, 0);
  int probe = -1;
  double probe_depth = -1;
  for (int j = 0; j < strips; ++j) {
    if (j >= jlo && j < jhi) {
      const size_t s2 = w.pieces2.size();
      const int f2 = w.seg_first2[static_cast<size_t>(j)];
      AddPieces(w.pieces2, w.segs2, w.seg_list2.data() + f2, w.seg_first2[static_cast<size_t>(j) + 1] - f2, X[j],
                X[j + 1], tol);
      Piece* b = w.pieces2.data() + s2;
      const int nb = static_cast<int>(w.pieces2.size() - s2);
      SortStrip(b, nb, w.sort_tmp);
      OrderTied(b, nb, tol);
      // The strip where the moving layout is deepest along the edge.
      double depth = 0;
      for (int k = 0; k + 1 < nb; k += 2) depth = std::max(depth, (b[k + 1].yl - b[k].yl) + (b[k + 1].yr - b[k].yr));
      if (depth > probe_depth) {
        probe_depth = depth;
        probe = j;
      }
    }
    w.first2.push_back(static_cast<int>(w.pieces2.size()));
  }

  // Fit check: in every strip the widest solid part of the moving layout must
  // fit into some gap of the stationary one, or the slide ends with nothing.
  // Which strip fails first does not matter, so the strip where the moving
  // layout is deepest is tried before the pieces of all strips are built.
  if (b_container1 && probe >= 0) {
    const double x1 = X[probe], x2 = X[probe + 1];
    w.pieces1.clear();
    w.pieces1.push_back(Piece{-BIG_NUMBER, -BIG_NUMBER, false});
    w.pieces1.push_back(Piece{BIG_NUMBER, BIG_NUMBER, false});
    AddAllPieces(w.pieces1, w.segs1, x1, x2, tol);
    Piece* a = w.pieces1.data();
    const int na = static_cast<int>(w.pieces1.size());
    SortStrip(a, na, w.sort_tmp);
    OrderTied(a, na, tol);
    const int fb = w.first2[static_cast<size_t>(probe)];
    if (MaxBand(a, na, 1, x1, x2) + tol < MaxBand(w.pieces2.data() + fb, w.first2[static_cast<size_t>(probe) + 1] - fb, 0, x1, x2)) {
      return;
    }
  }

  // The stationary layout's pieces of every strip.
  Bucket(w.segs1, X, jlo, jhi, tol, w.seg_lo, w.seg_hi, w.seg_first1, w.seg_list1, strips);
  w.pieces1.clear();
  w.first1.assign(1, 0);
  for (int j = 0; j < strips; ++j) {
    if (j >= jlo && j < jhi) {
      const double x1 = X[j];
      const double x2 = X[j + 1];
      const size_t s1 = w.pieces1.size();
      if (b_container1) {
        // Everything below and above the panel is material.
        w.pieces1.push_back(Piece{-BIG_NUMBER, -BIG_NUMBER, false});
        w.pieces1.push_back(Piece{BIG_NUMBER, BIG_NUMBER, false});
      }
      const int f1 = w.seg_first1[static_cast<size_t>(j)];
      AddPieces(w.pieces1, w.segs1, w.seg_list1.data() + f1, w.seg_first1[static_cast<size_t>(j) + 1] - f1, x1, x2, tol);
      Piece* a = w.pieces1.data() + s1;
      const int na = static_cast<int>(w.pieces1.size() - s1);
      SortStrip(a, na, w.sort_tmp);
      OrderTied(a, na, tol);
      const int fb = w.first2[static_cast<size_t>(j)];
      const int nb = w.first2[static_cast<size_t>(j) + 1] - fb;
      if (b_container1 && MaxBand(a, na, 1, x1, x2) + tol < MaxBand(w.pieces2.data() + fb, nb, 0, x1, x2)) return;
    }
    w.first1.push_back(static_cast<int>(w.pieces1.size()));
  }

  // Candidate offsets: contacts of a boundary of one layout with a boundary
  // of the other at a strip border where a vertex lies.
  std::vector<double>& offsets = w.offsets;
  offsets.assign({0, l1 - l2});
  for (int j = 0; j < strips; ++j) {
    const Piece* a = w.pieces1.data() + w.first1[static_cast<size_t>(j)];
    const Piece* b = w.pieces2.data() + w.first2[static_cast<size_t>(j)];
    const int na = w.first1[static_cast<size_t>(j) + 1] - w.first1[static_cast<size_t>(j)];
    const int nb = w.first2[static_cast<size_t>(j) + 1] - w.first2[static_cast<size_t>(j)];
    for (int k = 0; k < na; ++k) {
      for (int l = 1 - k % 2; l < nb; l += 2) {  // one bounds a solid part from below, the other from above
        if (!(a[k].vertex || b[l].vertex)) continue;
        const double d1 = a[k].yl - b[l].yl;
        const double d2 = a[k].yr - b[l].yr;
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
  // An offset is free when no strip crosses; the strips are independent, so
  // the strip that crossed last is tried first.
  int hint = 0;
  const auto crosses = [&](int k, double t) {
    const int fa = w.first1[static_cast<size_t>(k)], fb = w.first2[static_cast<size_t>(k)];
    const int na = w.first1[static_cast<size_t>(k) + 1] - fa;
    const int nb = w.first2[static_cast<size_t>(k) + 1] - fb;
    return na > 0 && nb > 0 && Cross(w.pieces1.data() + fa, na, w.pieces2.data() + fb, nb, t, tol);
  };
  const auto is_free = [&](double t) {
    if (strips == 0) return true;
    if (crosses(hint, t)) return false;
    for (int k = 0; k < strips; ++k) {
      if (k != hint && crosses(k, t)) {
        hint = k;
        return false;
      }
    }
    return true;
  };
  const int count = static_cast<int>(offsets.size());
  int lo = 0;
  while (lo < count && !is_free(offsets[static_cast<size_t>(lo)])) ++lo;
  if (lo == count) return;
  int hi = count - 1;
  while (hi > lo && !is_free(offsets[static_cast<size_t>(hi)])) --hi;

  // A result: both layouts turned and laid as above, whole, the moving one
  // raised by t, joined, and turned back.
  const auto result = [&](double t) {
    TH_Layout L3(p_layout1);
    L3.ConvMatrix(r1);
    TH_Layout L4(p_layout2);
    L4.ConvMatrix(r2);
    L4.ConvMatrix(lay);
    TH_XFORM shift;
    MatrixInit(shift);
    MatrixMove(shift, 0, t);
    L4.ConvMatrix(shift);
    // MergeLayout, moving the profiles of the copy L4 instead of copying them again.
    L3.profiles.profiles.reserve(L3.profiles.profiles.size() + L4.profiles.profiles.size());
    for (TH_Profile& p : L4.profiles.profiles) {
      L3.numbers.plus_quantity(p.GUID, 1);
      L3.profiles.profiles.push_back(std::move(p));
    }
    TH_XFORM back;
    MatrixInit(back);
    MatrixRotateAt(back, -theta1, p1.X, p1.Y);
    L3.ConvMatrix(back);
    const int s = L4.profiles.length();  // moved-from profiles still count
    L3.nest_power = s * s * (l1 + l2) + L3.nest_power + L4.nest_power;
    return L3;
  };
  p_layouts_dest.AddScheme(result(offsets[static_cast<size_t>(lo)]));  // moved, not copied
  if (hi > lo) p_layouts_dest.AddScheme(result(offsets[static_cast<size_t>(hi)]));
}
