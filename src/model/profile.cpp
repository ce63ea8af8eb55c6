#include "model/profile.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "base/captions.h"
#include "base/dxfout.h"
#include "base/numtext.h"
#include "geometry/pieces.h"

namespace {

// Screen coordinate of a mapped point, rounded to the nearest pixel (halves
// away from zero). Values beyond +-1e9 pixels are clamped and NaN gives 0, so
// a point far outside the canvas (unset hold data) never overflows.
int RoundPixel(double value) {
  constexpr double LIMIT = 1e9;
  if (!(value == value)) return 0;
  if (value > LIMIT) return static_cast<int>(LIMIT);
  if (value < -LIMIT) return static_cast<int>(-LIMIT);
  return static_cast<int>(std::round(value));
}

// A model point as the views draw it: the transform, then, when mirrored,
// y reflected about mirror_y.
TH_XPOINT MapPoint(const TH_XFORM& xform, bool b_mirror, double mirror_y, const TH_XPOINT& pt) {
  TH_XPOINT p = ConvPoint(xform, pt);
  if (b_mirror) p.Y = 2 * mirror_y - p.Y;
  return p;
}


// The strips of a set of contours, left to right, each with its pieces
// sorted bottom to top: what GenPolysPieces (all contours), SortPieces and
// OrderTiedPieces give for every pair of neighbouring borders of the sorted
// cutter, computed without visiting every element in every strip.
//
// An element enters the strip x1..x2 when one of its ends lies more than Tol
// right of x1 and one more than Tol left of x2. As the borders increase, the
// strips it enters form one run, found by binary search. The sweep keeps the
// elements of the current strip in their order in the set (contour by
// contour, element by element) and hands just those to GenPieces, which tests
// each again; so every strip gets the very pieces, in the very order, that
// the pass over all elements would give, at a cost that grows with the
// number of pieces instead of strips times elements.
class StripSweep {
 public:
  StripSweep(const TH_1Polys& polys, double tol) : tol_(tol) {
    TH_PiecesCutter cutter;
    for (const TH_1Poly& p : polys.polys) cutter.GetPiecesCutter(-BIG_NUMBER, BIG_NUMBER, p, true, tol);
    cutter.Sort(tol);
    x_.assign(cutter.X.begin(), cutter.X.begin() + cutter.length);
    const int strips = Strips();
    if (strips <= 0) return;

    starting_.assign(static_cast<size_t>(strips), {});
    for (const TH_1Poly& p : polys.polys) {
      for (const TH_ATOM& a : p.atoms) {
        // Enters x1..x2 when x1 < max(pt.X - Tol) and min(pt.X + Tol) < x2
        // (a NaN end never counts); one strip more on each side is harmless,
        // since GenPieces tests every element it is given.
        const double right = MaxOf(a.pt1.X - tol, a.pt2.X - tol);
        const double left = MinOf(a.pt1.X + tol, a.pt2.X + tol);
        if (!(right == right) || !(left == left)) continue;  // both ends NaN
        int lo = static_cast<int>(std::upper_bound(x_.begin(), x_.end(), left) - x_.begin()) - 2;
        int hi = static_cast<int>(std::lower_bound(x_.begin(), x_.end(), right) - x_.begin());
        lo = std::max(lo, 0);
        hi = std::min(hi, strips - 1);
        if (lo > hi) continue;
        const int index = static_cast<int>(atoms_.size());
        atoms_.push_back(&a);
        last_.push_back(hi);
        starting_[static_cast<size_t>(lo)].push_back(index);
      }
    }
  }

  int Strips() const { return static_cast<int>(x_.size()) - 1; }
  double X(int i) const { return x_[static_cast<size_t>(i)]; }

  // The sorted pieces of strip i; strips must be visited in ascending order.
  const std::vector<TH_ATOM>& Pieces(int i) {
    // The elements of the strip: those of the last one that reach this far,
    // merged in order with those that start here.
    const std::vector<int>& start = starting_[static_cast<size_t>(i)];
    merged_.clear();
    size_t a = 0, b = 0;
    while (a < active_.size() || b < start.size()) {
      if (a < active_.size() && last_[static_cast<size_t>(active_[a])] < i) {
        ++a;
      } else if (b >= start.size() || (a < active_.size() && active_[a] < start[b])) {
        merged_.push_back(active_[a++]);
      } else {
        merged_.push_back(start[b++]);
      }
    }
    active_.swap(merged_);

    // GenPieces reads the kind and the two points of an element.
    std::vector<TH_ATOM>& sub = subset_.atoms;
    sub.resize(active_.size());
    for (size_t k = 0; k < active_.size(); ++k) {
      const TH_ATOM& e = *atoms_[static_cast<size_t>(active_[k])];
      sub[k].line_type = e.line_type;
      sub[k].pt1 = e.pt1;
      sub[k].pt2 = e.pt2;
    }
    pieces_.GenPieces(subset_, X(i), X(i + 1), false, tol_);
    pieces_.SortPieces();
    pieces_.OrderTiedPieces(tol_);
    return pieces_.lines.atoms;
  }

 private:
  double tol_;
  static double MaxOf(double a, double b) {
    if (!(a == a)) return b;
    if (!(b == b)) return a;
    return a > b ? a : b;
  }
  static double MinOf(double a, double b) {
    if (!(a == a)) return b;
    if (!(b == b)) return a;
    return a < b ? a : b;
  }

  std::vector<double> x_;                   // the sorted strip borders
  std::vector<const TH_ATOM*> atoms_;       // the elements that enter some strip, in set order
  std::vector<int> last_;                   // the last strip each of them may enter
  std::vector<std::vector<int>> starting_;  // per strip, the elements whose run starts there
  std::vector<int> active_, merged_;
  TH_1Poly subset_;
  TH_Pieces pieces_;
};

}  // namespace

// ---------------------------------------------------------------- TH_Profile

TH_Profile::TH_Profile(const TH_Profile& other)
    : TH_LiveCounter<LiveClass::Profile>(other),
      b_sheet(other.b_sheet),
      GUID(other.GUID),
      Num(other.Num),
      Name(other.Name),
      comment(other.comment),
      prority(other.prority),
      Material_type(other.Material_type),
      cost(other.cost),
      Area(other.Area),
      my_matrix(other.my_matrix),
      bCanMirror(other.bCanMirror),
      band_width(other.band_width),
      grinding_width(other.grinding_width),
      SourceFile(other.SourceFile),
      lines_set(other.lines_set),
      hold_origin(other.hold_origin),
      hold_radius(other.hold_radius),
      no_found_range(other.no_found_range),
      block_profile(other.block_profile),
      b_ignore(false),
      be_overlap(other.be_overlap) {}

TH_Profile& TH_Profile::operator=(const TH_Profile& other) {
  if (&other == this) return *this;
  RemoveAll();
  b_sheet = other.b_sheet;
  GUID = other.GUID;
  Num = other.Num;
  Name = other.Name;
  comment = other.comment;
  prority = other.prority;
  Material_type = other.Material_type;
  cost = other.cost;
  Area = other.Area;
  my_matrix = other.my_matrix;
  bCanMirror = other.bCanMirror;
  band_width = other.band_width;
  grinding_width = other.grinding_width;
  SourceFile = other.SourceFile;
  lines_set.Copy(other.lines_set);
  hold_origin = other.hold_origin;
  hold_radius = other.hold_radius;
  no_found_range = other.no_found_range;
  block_profile.Copy(other.block_profile);
  // b_ignore keeps its value.
  be_overlap = other.be_overlap;
  return *this;
}

void TH_Profile::RemoveAll() {
  GUID.clear();
  Name.clear();
  comment.clear();
  Material_type.clear();
  Num = 0;
  prority = 0;
  bCanMirror = true;
  lines_set.RemoveAll();
  block_profile.RemoveAll();
  hold_origin = TH_XPOINT{BIG_NUMBER, BIG_NUMBER};
  hold_radius = BIG_NUMBER;
  no_found_range = 0;
  be_overlap = 0;
  // b_sheet, cost, Area, my_matrix, band_width, grinding_width, SourceFile
  // and b_ignore are left as they are.
}

double TH_Profile::GetArea(double tol) {
  StripSweep sweep(lines_set, tol);
  double sum = 0;
  for (int i = 0; i < sweep.Strips(); ++i) {
    const double x1 = sweep.X(i);
    const double x2 = sweep.X(i + 1);
    const std::vector<TH_ATOM>& p = sweep.Pieces(i);
    // Pieces 2k and 2k + 1 bound one inside band of the strip (even-odd).
    for (size_t k = 0; k + 1 < p.size(); k += 2) {
      const TH_ATOM& a = p[k];
      const TH_ATOM& b = p[k + 1];
      sum += (std::fabs(a.pt1.Y - b.pt1.Y) + std::fabs(a.pt2.Y - b.pt2.Y)) * std::fabs(x1 - x2) / 2;
    }
  }
  Area = sum;
  return Area;
}

TH_XRect TH_Profile::GetBlock() const { return lines_set.GetBlock(); }

double TH_Profile::GetJiaoYanCode() const { return lines_set.GetJiaoYanCode(); }

void TH_Profile::Gen_GUID() { GUID = FloatToStr(GetJiaoYanCode()) + "_" + Material_type + "_" + SourceFile; }

void TH_Profile::Gen_hold_data() {
  // Callers give a profile with contours; without one there is no circle to
  // build and the hold data stays as it was.
  if (lines_set.polys.empty()) return;
  const TH_XRect r = lines_set.polys[0].GetBlock();
  hold_origin = TH_XPOINT{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  hold_radius = std::sqrt((r.Right - r.Left) * (r.Right - r.Left) + (r.Bottom - r.Top) * (r.Bottom - r.Top)) / 2;
}

void TH_Profile::Gen_block_profile(double /*block_rate*/) { block_profile.RemoveAll(); }

void TH_Profile::Mirror() {
  // MirrorY reverses every contour before reflecting it, so each contour keeps
  // its turning sense and the material stays on the right of travel.
  lines_set.MirrorY(0);
  block_profile.MirrorY(0);
  hold_origin.X = -hold_origin.X;
  TH_XFORM flip;
  flip.M[0][0] = -1;
  MatrixMul(flip, my_matrix, my_matrix);
}

void TH_Profile::ConvMatrix(const TH_XFORM& p_matrix) {
  lines_set.ConvMatrix(p_matrix);
  block_profile.ConvMatrix(p_matrix);
  hold_origin = ConvPoint(p_matrix, hold_origin);
  MatrixMul(p_matrix, my_matrix, my_matrix);
}

void TH_Profile::Reverse() {
  lines_set.Reverse();
  block_profile.Reverse();
}

void TH_Profile::OnPaint(TH_Canvas& p_canvas, const TH_XFORM& p_xform, bool b_mirror, double mirror_y,
                         bool b_line_dim, bool b_name, TColor c_line_color, TPenStyle line_style) const {
  if (lines_set.polys.empty()) return;
  lines_set.OnPaint(p_canvas, p_xform, b_mirror, mirror_y, b_line_dim, c_line_color, line_style);
  if (!b_name) return;

  const TH_1Poly& first = lines_set.polys[0];
  if (!first.atoms.empty()) {
    TH_XPOINT c{0, 0};
    for (const TH_ATOM& a : first.atoms) {
      c.X += a.pt1.X + a.pt2.X;
      c.Y += a.pt1.Y + a.pt2.Y;
    }
    const double n2 = 2.0 * static_cast<double>(first.atoms.size());
    c.X /= n2;
    c.Y /= n2;
    const TH_XPOINT t = MapPoint(p_xform, b_mirror, mirror_y, c);
    p_canvas.TextOut(RoundPixel(t.X), RoundPixel(t.Y), Name);
  }
  const TH_XPOINT h = MapPoint(p_xform, b_mirror, mirror_y, hold_origin);
  const int hx = RoundPixel(h.X);
  const int hy = RoundPixel(h.Y);
  p_canvas.Ellipse(hx - 3, hy - 3, hx + 3, hy + 3);
}

void TH_Profile::Fill_with_color(TH_Canvas& p_canvas, const TH_XFORM& p_xform, bool b_mirror, double mirror_y,
                                 TColor c_edge_color, TColor c_fill_color, double tol) const {
  // The middle of the largest band (doubled trapezoid area; the first of equal ones wins).
  double best = 0;
  TH_XPOINT inside{0, 0};
  bool found = false;
  StripSweep sweep(lines_set, tol);
  for (int i = 0; i < sweep.Strips(); ++i) {
    const double x1 = sweep.X(i);
    const double x2 = sweep.X(i + 1);
    const std::vector<TH_ATOM>& p = sweep.Pieces(i);
    for (size_t k = 0; k + 1 < p.size(); k += 2) {
      const TH_ATOM& a = p[k];
      const TH_ATOM& b = p[k + 1];
      const double value = std::fabs(x1 - x2) * (std::fabs(a.pt1.Y - b.pt1.Y) + std::fabs(a.pt2.Y - b.pt2.Y));
      if (value > best) {
        best = value;
        inside = TH_XPOINT{(x1 + x2) / 2, (a.pt1.Y + b.pt1.Y + a.pt2.Y + b.pt2.Y) / 4};
        found = true;
      }
    }
  }
  if (!found) return;

  const TH_XPOINT t = MapPoint(p_xform, b_mirror, mirror_y, inside);
  const int px = RoundPixel(t.X);
  const int py = RoundPixel(t.Y);
  p_canvas.SetBrushColor(c_fill_color);
  p_canvas.SetBrushStyle(TBrushStyle::bsSolid);
  p_canvas.FloodFill(px, py, c_edge_color);
  p_canvas.Ellipse(px - 2, py - 2, px + 2, py + 2);
}

void TH_Profile::Dump(int intend, std::vector<std::string>& lines) const {
  std::string indent;
  for (int i = 0; i <= intend; ++i) indent += "  ";
  const std::string crlf = "\r\n";
  std::string text = indent + "[TH_Profile]" + crlf;
  text += " raw_ID:" + GUID + crlf;
  text += " num:" + IntToStr(Num) + crlf;
  text += " name:" + Name + crlf;
  text += " material type:" + Material_type + crlf;
  text += " comment:" + comment + crlf;
  text += " prority:" + IntToStr(prority) + crlf;
  text += " out_poly:" + crlf;
  lines.push_back(std::move(text));
  lines.push_back(indent + "[/TH_Profile]");
}

void TH_Profile::GetProfilePiecesCutter(double min_x, double max_x, TH_PiecesCutter& p_pieces_cutter, bool bReset,
                                        int index_get, double tol) const {
  if (bReset) p_pieces_cutter.RemoveAll();
  if (index_get == -1) {
    for (const TH_1Poly& p : lines_set.polys) p_pieces_cutter.GetPiecesCutter(min_x, max_x, p, true, tol);
  } else if (index_get >= 0 && index_get < lines_set.length()) {
    p_pieces_cutter.GetPiecesCutter(min_x, max_x, lines_set[index_get], true, tol);
  }
}

void TH_Profile::Write_DXF(TDXFOut& p_dxfout, const std::string& s_layer) const {
  p_dxfout.SetLayer(s_layer);
  for (const TH_1Poly& p : lines_set.polys) p.Write_DXF(p_dxfout, s_layer);
}

// --------------------------------------------------------------- TH_Profiles

TH_Profiles& TH_Profiles::operator=(const TH_Profiles& source) {
  if (&source == this) return *this;
  RemoveAll();
  for (const TH_Profile& p : source.profiles) Add(p);
  return *this;
}

void TH_Profiles::Add(const TH_Profile& profile) {
  profiles.push_back(profile);  // a fresh copy
}

void TH_Profiles::DeleteAt(int index) {
  if (index < 0 || index >= length()) return;
  profiles.erase(profiles.begin() + index);
}

double TH_Profiles::GetArea(double tol) {
  double sum = 0;
  for (TH_Profile& p : profiles) sum += p.GetArea(tol);
  return sum;
}

TH_Profile* TH_Profiles::Get_with_guid(const std::string& m_guid) {
  for (TH_Profile& p : profiles) {
    if (p.GUID == m_guid) return &p;
  }
  return nullptr;
}

const TH_Profile* TH_Profiles::Get_with_guid(const std::string& m_guid) const {
  for (const TH_Profile& p : profiles) {
    if (p.GUID == m_guid) return &p;
  }
  return nullptr;
}
