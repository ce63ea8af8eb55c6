#include "model/profile.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "base/captions.h"
#include "base/numtext.h"
#include "geometry/pieces.h"
#include "model/strip_sweep.h"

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
      rotation_rule(other.rotation_rule),
      band_width(other.band_width),
      grinding_width(other.grinding_width),
      SourceFile(other.SourceFile),
      dxf_skip_layers(other.dxf_skip_layers),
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
  rotation_rule = other.rotation_rule;
  band_width = other.band_width;
  grinding_width = other.grinding_width;
  SourceFile = other.SourceFile;
  dxf_skip_layers = other.dxf_skip_layers;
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
  rotation_rule = TRotationRule::job_default;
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
  double sum = 0;
  // Each band is measured as a trapezoid between borders a and b: half the sum of the heights at
  // its two ends times its width. Heights 2 and 4 over a width of 3 give 9.
  StripSweep(lines_set, tol).ForEachBand([&](double x1, double x2, const TH_ATOM& a, const TH_ATOM& b) {
    sum += (std::fabs(a.pt1.Y - b.pt1.Y) + std::fabs(a.pt2.Y - b.pt2.Y)) * std::fabs(x1 - x2) / 2;
  });
  Area = sum;
  return Area;
}

TH_XRect TH_Profile::GetBlock() const { return lines_set.GetBlock(); }

double TH_Profile::GetJiaoYanCode() const { return lines_set.GetJiaoYanCode(); }

void TH_Profile::Gen_GUID(char decimal_separator) {
  // Profiles with equal check code, material and source file get the same GUID. The separator can
  // become part of the text, so use the same one wherever GUIDs are to be matched.
  GUID = FloatToStr(GetJiaoYanCode(), decimal_separator) + "_" + Material_type + "_" + SourceFile;
}

void TH_Profile::Gen_hold_data() {
  // Callers give a profile with contours; without one there is no circle to
  // build and the hold data stays as it was.
  if (lines_set.polys.empty()) return;
  const TH_XRect r = lines_set.polys[0].GetBlock();
  // The circle around the first contour's bounding box: its centre, and half its diagonal as
  // radius. A box of 30 by 40 gives 25.
  hold_origin = TH_XPOINT{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  hold_radius = std::sqrt((r.Right - r.Left) * (r.Right - r.Left) + (r.Bottom - r.Top) * (r.Bottom - r.Top)) / 2;
}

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
  // hold_radius stays as it is, which fits turns, shifts and reflections because they keep
  // lengths.
  hold_origin = ConvPoint(p_matrix, hold_origin);
  MatrixMul(p_matrix, my_matrix, my_matrix);
}

void TH_Profile::Reverse() {
  lines_set.Reverse();
  block_profile.Reverse();
}

void TH_Profile::Dump(int intend, std::vector<std::string>& lines) const {
  std::string indent;
  // One step more than intend, so 0 gives two spaces.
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
  // Clearing happens before index_get is examined, so an invalid index with bReset still leaves
  // the cutter cleared. An index of -1 takes every contour.
  if (bReset) p_pieces_cutter.RemoveAll();
  if (index_get == -1) {
    for (const TH_1Poly& p : lines_set.polys) p_pieces_cutter.GetPiecesCutter(min_x, max_x, p, true, tol);
  } else if (index_get >= 0 && index_get < lines_set.length()) {
    p_pieces_cutter.GetPiecesCutter(min_x, max_x, lines_set[index_get], true, tol);
  }
}

// --------------------------------------------------------------- TH_Profiles

TH_Profiles& TH_Profiles::operator=(const TH_Profiles& source) {
  if (&source == this) return *this;
  RemoveAll();
  profiles.reserve(source.profiles.size());  // no reallocation while the copies are added
  for (const TH_Profile& p : source.profiles) Add(p);
  return *this;
}

// The copy constructor runs, so the new entry starts with b_ignore false. Growth can move the
// entries, which invalidates pointers obtained from Get_with_guid.
void TH_Profiles::Add(const TH_Profile& profile) {
  profiles.push_back(profile);  // a fresh copy
}

void TH_Profiles::DeleteAt(int index) {
  if (index < 0 || index >= length()) return;
  // Later entries move down by one, so a loop that deletes several should run from the end.
  profiles.erase(profiles.begin() + index);
}

double TH_Profiles::GetArea(double tol) {
  double sum = 0;
  // Refreshes each profile's stored Area on the way. Num is not multiplied in, so a profile with
  // Num 3 counts once.
  for (TH_Profile& p : profiles) sum += p.GetArea(tol);
  return sum;
}

// With repeated GUIDs the first entry wins, and null means no match. The pointer refers into the
// vector, so do not keep it across changes to the list.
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
