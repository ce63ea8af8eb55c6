#include "engine/layout.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "base/numtext.h"

TH_Layout::TH_Layout(const TH_Layout& other) : TH_LiveCounter(other) { *this = other; }

TH_Layout& TH_Layout::operator=(const TH_Layout& other) {
  // Without this test RemoveAll would empty the very layout that is about to be copied.
  if (this == &other) return *this;
  // in_MaxClosedArea and in_MaxEmptyArea are not assigned below, so they stay at the 0 set here.
  RemoveAll();
  container_profile = other.container_profile;
  numbers = other.numbers;
  profiles = other.profiles;
  Util = other.Util;
  seed_ID = other.seed_ID;
  nest_power = other.nest_power;
  return *this;
}

void TH_Layout::RemoveAll() {
  container_profile.RemoveAll();
  numbers.RemoveAll();
  profiles.RemoveAll();
  seed_ID = -1;
  Util = 0;
  nest_power = 0;
  in_MaxClosedArea = 0;
  in_MaxEmptyArea = 0;
}

void TH_Layout::AddProfile(const TH_Profile& p_profile) {
  // The GUID is read first: p_profile may be one of this layout's own
  // profiles, which the append can move.
  const std::string guid = p_profile.GUID;
  profiles.Add(p_profile);
  // The ledger counts placed parts by GUID; a part added to the list alone would make compare
  // judge by wrong quantities.
  numbers.plus_quantity(guid, 1);
}

// Takes over the parts only: this layout keeps its own panel, and Util stays as it was until
// GetUtil runs.
void TH_Layout::MergeLayout(const TH_Layout& p_layout) {
  const int n = p_layout.profiles.length();  // fixed first: merging a layout into itself doubles it once
  for (int i = 0; i < n; ++i) AddProfile(p_layout.profiles[i]);
}

void TH_Layout::ConvMatrix(const TH_XFORM& p_matrix) {
  container_profile.ConvMatrix(p_matrix);
  for (TH_Profile& p : profiles.profiles) p.ConvMatrix(p_matrix);
}

// Unlike ConvMatrix, this leaves the panel as it is, so the parts' position relative to the panel
// can change.
void TH_Layout::Mirror() {
  for (TH_Profile& p : profiles.profiles) p.Mirror();
}

// One part that may not be mirrored rules it out for the whole layout; a layout without parts can
// be mirrored.
bool TH_Layout::GetbCanMirror() const {
  for (const TH_Profile& p : profiles.profiles) {
    if (!p.bCanMirror) return false;
  }
  return true;
}

void TH_Layout::GetUtil() {
  double sum = 0;
  for (const TH_Profile& p : profiles.profiles) sum += p.Area;
  // A panel without area (a seed, or an outline that did not close) has no
  // utilisation to speak of; 0 rather than a division by zero.
  Util = container_profile.Area != 0 ? sum / container_profile.Area : 0.0;
}

namespace {
// Strictly ascending: a GUID that occurs twice in a row also gives false and sends SameLedger to
// its lookups.
bool Ascending(const std::vector<TH_ID_QTY>& v) {
  for (size_t i = 1; i < v.size(); ++i) {
    if (!(v[i - 1].GUID < v[i].GUID)) return false;
  }
  return true;
}

// Equal quantities for every GUID of either ledger (a missing GUID counts 0);
// nothing is inserted into either. Ledgers in ascending order of GUID (as
// their own operations keep them) are compared in one walk.
bool SameLedger(const TH_numbers& a, const TH_numbers& b) {
  const std::vector<TH_ID_QTY>& x = a.guids_qty;
  const std::vector<TH_ID_QTY>& y = b.guids_qty;
  if (Ascending(x) && Ascending(y)) {
    size_t i = 0;
    size_t j = 0;
    for (;;) {
      while (i < x.size() && x[i].quanity == 0) ++i;
      while (j < y.size() && y[j].quanity == 0) ++j;
      // Entries of quantity 0 have been skipped on both sides, so the ledgers agree only if both
      // end together. With A:2, B:0 against A:2, the walk matches A, skips B and finds both at
      // their end: equal.
      if (i == x.size() || j == y.size()) return i == x.size() && j == y.size();
      if (x[i].quanity != y[j].quanity || x[i].GUID != y[j].GUID) return false;
      ++i;
      ++j;
    }
  }
  // Both directions are needed: a GUID that only b holds is never looked up in the first loop.
  for (const TH_ID_QTY& e : a.guids_qty) {
    if (b.Quantity(e.GUID) != e.quanity) return false;
  }
  for (const TH_ID_QTY& e : b.guids_qty) {
    if (a.Quantity(e.GUID) != e.quanity) return false;
  }
  return true;
}

void Widen(TH_XRect& r, const TH_XRect& b) {
  if (b.Left < r.Left) r.Left = b.Left;
  if (b.Top < r.Top) r.Top = b.Top;
  if (b.Right > r.Right) r.Right = b.Right;
  if (b.Bottom > r.Bottom) r.Bottom = b.Bottom;
}
}  // namespace

TH_XRect TH_Layout::GetProfilesBlock(bool b_include_contain) const {
  TH_XRect r = EmptyBlock();
  if (b_include_contain && container_profile.lines_set.length() > 0) Widen(r, container_profile.GetBlock());
  for (const TH_Profile& p : profiles.profiles) Widen(r, p.GetBlock());
  return r;
}

double TH_Layout::CheckCodeSum() const {
  double sum = 0;
  for (const TH_Profile& p : profiles.profiles) sum += p.GetJiaoYanCode();
  return sum;
}

bool TH_Layout::compare(const TH_Layout& p_layout) const {
  double other = std::numeric_limits<double>::quiet_NaN();
  return compare(p_layout, &other);
}

// The cheap tests come first, so the sums are computed only for layouts with the same material,
// part count and panel. A sum kept by the caller is used unchecked, so it must be set back to NaN
// when its layout changes.
bool TH_Layout::compare(const TH_Layout& p_layout, double* other_code_sum, double* own_code_sum) const {
  const std::string& m1 = container_profile.Material_type;
  const std::string& m2 = p_layout.container_profile.Material_type;
  if (m1 != m2 && Trim(m1) != Trim(m2)) return false;  // equal texts trim alike
  if (profiles.length() != p_layout.profiles.length()) return false;
  if (container_profile.GUID != p_layout.container_profile.GUID) return false;
  double s1;
  if (own_code_sum == nullptr) {
    s1 = CheckCodeSum();
  } else {
    if (std::isnan(*own_code_sum)) *own_code_sum = CheckCodeSum();
    s1 = *own_code_sum;
  }
  if (std::isnan(*other_code_sum)) *other_code_sum = p_layout.CheckCodeSum();
  // Written as a negation so that a sum that is NaN counts as different.
  if (!(std::fabs(*other_code_sum - s1) < 0.00001)) return false;
  // The check code sums are a weak key (a 5 x 5 square and a right triangle
  // of the same box share one): the layouts must hold the same parts too.
  return SameLedger(numbers, p_layout.numbers);
}

void TH_Layout::GetAllPiecesCutter(double min_x, double max_x, const TH_XPOINT& m_hold_origin, double m_hold_redius,
                                   bool b_Include_Container, TH_PiecesCutter& p_pieces_cutter, bool bReset,
                                   bool b_include_in_closed, double tol) {
  if (bReset) p_pieces_cutter.RemoveAll();
  if (b_Include_Container) container_profile.GetProfilePiecesCutter(min_x, max_x, p_pieces_cutter, false, -1, tol);
  for (TH_Profile& p : profiles.profiles) {
    // Two circles that touch or overlap within tol keep the part. With a hold radius of 10 and a
    // part radius of 5, a part at distance 15 is kept and one at 16 is ignored, given a tol below
    // 1.
    if (GetDistance(m_hold_origin, p.hold_origin) <= m_hold_redius + p.hold_radius + tol) {
      p.b_ignore = false;
      p.GetProfilePiecesCutter(min_x, max_x, p_pieces_cutter, false, b_include_in_closed ? -1 : 0, tol);
    } else {
      p.b_ignore = true;
    }
  }
}

void TH_Layout::GetAllPieces(const TH_XPOINT& /*m_hold_origin*/, double /*m_hold_redius*/, bool b_seed, double x1,
                             double x2, TH_Pieces& p_pieces, bool b_nest_in_closed, double tol) const {
  p_pieces.RemoveAll();
  p_pieces.X1 = x1;
  p_pieces.X2 = x2;
  // A seed has no panel around it, so only its parts take up room.
  if (!b_seed) {
    // Everything below and above the panel is material: the panel's inside is
    // the free band between its lowest and highest piece.
    TH_ATOM low;
    // These two lines close the outer bands. For a panel from Y 0 to 100 the sorted edges are
    // -BIG_NUMBER, 0, 100, BIG_NUMBER, which pair up as material below 0 and above 100 and leave 0
    // to 100 free.
    low.line_type = SHAPE_LINE;
    low.pt1 = TH_XPOINT{x1, -BIG_NUMBER};
    low.pt2 = TH_XPOINT{x2, -BIG_NUMBER};
    low.clockwise = false;
    p_pieces.lines.AddLine(low);
    TH_ATOM high = low;
    high.pt1.Y = BIG_NUMBER;
    high.pt2.Y = BIG_NUMBER;
    p_pieces.lines.AddLine(high);
    p_pieces.GenPolysPieces(container_profile.lines_set, x1, x2, true, -1, tol);
  }
  for (const TH_Profile& p : profiles.profiles) {
    if (p.b_ignore) continue;
    p_pieces.GenPolysPieces(p.lines_set, x1, x2, true, b_nest_in_closed ? -1 : 0, tol);
  }
  p_pieces.X1 = x1;
  p_pieces.X2 = x2;
  p_pieces.SortPieces();
  p_pieces.OrderTiedPieces(tol);
}

bool TH_Layout::is_overlap(int index, double tol) {
  TH_Layout rest(*this);
  rest.profiles.DeleteAt(index);
  const TH_Profile single(profiles[index]);
  const TH_XPOINT origin{0, 0};

  // The strips are cut at every corner of every outline, to a hair's
  // breadth (`cut`), not at the tolerance: corners of different outlines
  // within the tolerance of one abscissa would share one strip border, and
  // a corner left inside its strip has its elements' lines carried on to the
  // border, where a steep one lands far from the outline (a part standing
  // within the tolerance of several tilted neighbours read as crossing them).
  // The tolerance is the depth two outlines may reach into each other: in a
  // strip narrower than it, nothing reaches deeper across, and the strips on
  // either side show whatever reaches further.
  const double cut = tol * 1e-6;
  TH_PiecesCutter cutter;
  rest.GetAllPiecesCutter(-BIG_NUMBER, BIG_NUMBER, origin, BIG_NUMBER, true, cutter, true, true, cut);
  single.GetProfilePiecesCutter(-BIG_NUMBER, BIG_NUMBER, cutter, false, -1, cut);
  cutter.Sort(cut);

  bool overlap = false;
  TH_Pieces rest_pieces;
  TH_Pieces own_pieces;
  for (int i = 0; i + 1 < cutter.length && !overlap; ++i) {
    const double x1 = cutter.X[static_cast<size_t>(i)];
    const double x2 = cutter.X[static_cast<size_t>(i) + 1];
    if (x2 - x1 < tol) continue;
    rest.GetAllPieces(origin, BIG_NUMBER, false, x1, x2, rest_pieces, true, cut);
    own_pieces.GenPolysPieces(single.lines_set, x1, x2, false, -1, cut);
    // The band walk needs both sets in ascending order; the profile's own
    // pieces come in contour order and are sorted here. Pieces that start
    // within the tolerance of each other go in the order of their right ends.
    rest_pieces.OrderTiedPieces(tol);
    own_pieces.SortPieces();
    own_pieces.OrderTiedPieces(tol);
    overlap = rest_pieces.IsCross(own_pieces, 0, tol);
  }
  profiles[index].be_overlap = overlap ? 2 : 1;
  return overlap;
}

// Returns the first part whose material contains the point, or -1. It also rewrites the parts'
// b_ignore marks through GetAllPiecesCutter.
int TH_Layout::Get_profile_index_of_current_point(const TH_XPOINT& pt, double tol) {
  if (profiles.length() == 0) return -1;
  TH_PiecesCutter cutter;
  GetAllPiecesCutter(-BIG_NUMBER, BIG_NUMBER, TH_XPOINT{0, 0}, BIG_NUMBER, false, cutter, true, true, tol);
  cutter.Sort(tol);
  int strip = -1;
  for (int i = 0; i + 1 < cutter.length; ++i) {
    // A point exactly on a border lies in no strip and gives -1.
    if (cutter.X[static_cast<size_t>(i)] < pt.X && pt.X < cutter.X[static_cast<size_t>(i) + 1]) {
      strip = i;
      break;
    }
  }
  if (strip < 0) return -1;
  const double x2 = cutter.X[static_cast<size_t>(strip) + 1];
  TH_Pieces pieces;
  for (int k = 0; k < profiles.length(); ++k) {
    // The slice starts at the point's own X, not at the strip's border, so the left ends compared
    // below give the edge heights right at the point, even for slanted edges.
    pieces.GenPolysPieces(profiles[k].lines_set, pt.X, x2, false, -1, tol);
    pieces.SortPieces();
    const std::vector<TH_ATOM>& lines = pieces.lines.atoms;
    // Sorted edges bound material in pairs. With edges at Y 0, 10, 20 and 30, a point at 25 is
    // inside the second pair, while one at 15 lies in the gap and misses.
    for (size_t j = 0; j + 1 < lines.size(); j += 2) {
      if (lines[j].pt1.Y < pt.Y && pt.Y < lines[j + 1].pt1.Y) return k;
    }
  }
  return -1;
}

TH_XPOINT TH_Layout::Screen_pt_to_real_pt(double conv_rate, bool b_mirror, double mirror_y, int display_x,
                                          int display_y, double display_start_pt_x,
                                          double display_start_pt_y) const {
  TH_XPOINT p{static_cast<double>(display_x), static_cast<double>(display_y)};
  // Mirrored in screen units, before scaling. With mirror_y 150, display_y 100 becomes 200; at a
  // conv_rate of 2 and a start of 5 the result is 105. conv_rate must not be 0.
  if (b_mirror) p.Y = 2 * mirror_y - display_y;
  TH_XFORM m;
  MatrixInit(m);
  MatrixScale(m, 1 / conv_rate);
  p = ConvPoint(m, p);
  return TH_XPOINT{p.X + display_start_pt_x, p.Y + display_start_pt_y};
}

// Gives a hold circle for one or two parts. Centres (0,0) and (10,0) with radii 6 and 5 give
// origin (5,0) and radius 11. For any other number of parts it returns 0 and leaves p_origin
// untouched.
double TH_Layout::gen_hold_data(TH_XPOINT& p_origin) const {
  if (profiles.length() == 1) {
    p_origin = profiles[0].hold_origin;
    return profiles[0].hold_radius;
  }
  if (profiles.length() == 2) {
    const TH_XPOINT& a = profiles[0].hold_origin;
    const TH_XPOINT& b = profiles[1].hold_origin;
    p_origin = TH_XPOINT{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    return profiles[0].hold_radius + profiles[1].hold_radius;
  }
  return 0;
}

// Adds to p_poly1 the stretches of a that b does not cover and returns how many. 0 means b covers
// all of a; -1 means the lines are not collinear or b covers nothing of a.
int TH_Layout::Xor_2_lines(const TH_ATOM& p_atom1, const TH_ATOM& p_atom2, TH_1Poly& p_poly1, double tol) {
  const TH_ATOM& a = p_atom1;
  const TH_ATOM& b = p_atom2;
  // Both end points of a on the line of b.
  for (const TH_XPOINT* p : {&a.pt1, &a.pt2}) {
    const double cross = (p->X - b.pt1.X) * (p->Y - b.pt2.Y) - (p->X - b.pt2.X) * (p->Y - b.pt1.Y);
    if (std::fabs(cross) > tol) return -1;
  }

  struct Tagged {
    TH_XPOINT pt;
    int tag;
  };
  Tagged pts[4] = {{a.pt1, 1}, {a.pt2, 1}, {b.pt1, 2}, {b.pt2, 2}};
  // Sorts the four ends by X, or by Y where the X values agree within tol, so that vertical lines
  // are ordered too.
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      const double dx = std::fabs(pts[i].pt.X - pts[j].pt.X);
      const double dy = std::fabs(pts[i].pt.Y - pts[j].pt.Y);
      const bool swap = (dx >= tol && pts[j].pt.X < pts[i].pt.X) ||
                        (dx < tol && dy >= tol && pts[j].pt.Y < pts[i].pt.Y);
      if (swap) std::swap(pts[i], pts[j]);
    }
  }

  const double len_a = GetDistance(a.pt1, a.pt2);
  // Stretches keep a's other fields but run in sorted order, even where a runs the other way.
  TH_ATOM w = a;
  bool in_a = false, in_b = false;
  int count = 0;
  for (const Tagged& t : pts) {
    // Sweeps along the line. With a from 0 to 10 and b from 4 to 6, the start is set at 0, 0 to 4
    // is added at 4, the start moves to 6, and 6 to 10 is added at 10: the result is 2.
    if (in_a == in_b) {
      w.pt1 = t.pt;
    } else if (in_a) {
      w.pt2 = t.pt;
      if (std::fabs(GetDistance(w.pt1, w.pt2) - len_a) < tol) return -1;  // b covers nothing of a
      // Ends that a and b share within tol would otherwise leave stretches of no length.
      if (!IsSamePoint(w.pt1, w.pt2, tol)) {
        p_poly1.AddLine(w);
        ++count;
      }
    }
    if (t.tag == 1) {
      in_a = !in_a;
    } else {
      in_b = !in_b;
    }
  }
  return count;
}

void TH_Layout::Dump(int intend, std::vector<std::string>& p_dumpstr) const {
  std::string indent;
  // One step deeper than intend: 0 gives two spaces, 2 gives six.
  for (int i = 0; i < intend + 1; ++i) indent += "  ";
  p_dumpstr.push_back(indent + "[TH_Layout]");
  numbers.Dump(intend + 2, p_dumpstr);
  profiles.Dump(intend + 2, p_dumpstr);
  p_dumpstr.push_back("dump Line buff:");
  p_dumpstr.push_back(indent + "[/TH_Layout]");
}

