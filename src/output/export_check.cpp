#include "output/export_check.h"

#include <algorithm>
#include <cmath>

#include "base/user_numtext.h"

namespace {

bool Finite(const TH_XPOINT& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

bool Finite(const TH_XFORM& m) {
  for (const auto& row : m.M)
    for (double v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

bool Finite(const TH_Profile& p) {
  for (const TH_1Poly& poly : p.lines_set.polys)
    for (const TH_ATOM& a : poly.atoms)
      if (!Finite(a.pt1) || !Finite(a.pt2) || !Finite(a.pt_ori1) || !std::isfinite(a.radius1)) return false;
  return Finite(p.my_matrix);
}

bool HasElements(const TH_Profile& p) {
  for (const TH_1Poly& poly : p.lines_set.polys)
    if (!poly.atoms.empty()) return true;
  return false;
}

void Widen(TH_XRect& r, double x, double y) {
  r.Left = std::min(r.Left, x);
  r.Top = std::min(r.Top, y);
  r.Right = std::max(r.Right, x);
  r.Bottom = std::max(r.Bottom, y);
}

// Widens r by the arc as the drawing holds it: from the angle of pt1 to the
// angle of pt2 counter-clockwise, or the other way round when the element is
// clockwise (as WriteElementDXF writes it), with its radius; a full circle
// when both ends lie at one angle. Only the ends and the extreme points the
// sweep passes count, not the whole circle: a rounded corner on the sheet's
// edge lies inside the sheet though its circle does not.
void WidenByArc(TH_XRect& r, const TH_ATOM& a) {
  // The box is checked with a margin of 0.01 drawing units; the default
  // tolerance is fine enough for the ends' angles.
  const double from = GetLineAngle(a.pt_ori1, a.clockwise ? a.pt2 : a.pt1, DEFAULT_TOLERANCE);
  const double to = GetLineAngle(a.pt_ori1, a.clockwise ? a.pt1 : a.pt2, DEFAULT_TOLERANCE);
  double sweep = std::fmod(to - from + 4 * PI, 2 * PI);
  if (sweep <= 1e-12) sweep = 2 * PI;
  auto widen_at = [&](double angle) {
    Widen(r, a.pt_ori1.X + a.radius1 * std::cos(angle), a.pt_ori1.Y + a.radius1 * std::sin(angle));
  };
  widen_at(from);
  widen_at(from + sweep);
  for (int k = 0; k < 4; ++k) {
    const double axis = k * PI / 2;
    if (std::fmod(axis - from + 4 * PI, 2 * PI) <= sweep) widen_at(axis);
  }
}

// The box of every element of every contour, as drawn.
TH_XRect Box(const TH_Profile& p) {
  TH_XRect r = EmptyBlock();
  for (const TH_1Poly& poly : p.lines_set.polys)
    for (const TH_ATOM& a : poly.atoms) {
      if (a.line_type == SHAPE_ARC) {
        WidenByArc(r, a);
      } else {
        Widen(r, a.pt1.X, a.pt1.Y);
        Widen(r, a.pt2.X, a.pt2.Y);
      }
    }
  return r;
}

// The outline the drawing holds: the table's, moved as the placed copy was;
// the placed copy itself when the table lacks it (as the export does).
TH_Profile DrawnOutline(const TH_Profile& placed, const TH_Profiles& table) {
  const TH_Profile* source = table.Get_with_guid(placed.GUID);
  if (source == nullptr) return placed;
  TH_Profile result(*source);
  if (Finite(placed.my_matrix)) result.ConvMatrix(placed.my_matrix);
  result.my_matrix = placed.my_matrix;
  return result;
}

bool Inside(const TH_XRect& inner, const TH_XRect& outer, double tol) {
  return inner.Left >= outer.Left - tol && inner.Top >= outer.Top - tol && inner.Right <= outer.Right + tol &&
         inner.Bottom <= outer.Bottom + tol;
}

// The first fault of one layout, or "".
std::string LayoutFault(const TH_Layout& layout, const TH_Profiles& sheets, const TH_Profiles& parts) {
  const TH_Profile sheet = DrawnOutline(layout.container_profile, sheets);
  if (!Finite(layout.container_profile) || !Finite(sheet)) return "its sheet has a coordinate that is not a number";
  const TH_XRect box = Box(sheet);
  const double tol = std::max(0.01, 1e-6 * ((box.Right - box.Left) + (box.Bottom - box.Top)));

  double placed_area = 0;
  for (const TH_Profile& placed : layout.profiles.profiles) {
    const TH_Profile part = DrawnOutline(placed, parts);
    if (!Finite(placed) || !Finite(part))
      return "part '" + placed.Name + "' has a coordinate that is not a number";
    if (HasElements(part) && !Inside(Box(part), box, tol))
      return "part '" + placed.Name + "' lies outside its raw panel";
    placed_area += placed.Area;
  }
  const double sheet_area = layout.container_profile.Area;
  if (!std::isfinite(placed_area) || !std::isfinite(sheet_area))
    return "its areas are not numbers";
  // The engine places within its tolerance: a part as large as its sheet may
  // exceed it by a hair, hence the allowance of 0.001 %.
  if (sheet_area != 0) {
    const double util = placed_area / sheet_area;
    if (util < 0 || util > 1 + 1e-5) return "its utilisation of " + FormatFixed(100 * util, 1) + " % is impossible";
  }
  return "";
}

}  // namespace

std::string CheckResultBeforeExport(const TH_Schemes& result, const TH_Profiles& p_raw_sheets,
                                    const TH_Profiles& p_raw_parts) {
  std::string faults;
  for (int i = 0; i < result.length(); ++i) {
    const TH_Layout* layout = result[i];
    if (layout == nullptr) continue;
    const std::string fault = LayoutFault(*layout, p_raw_sheets, p_raw_parts);
    if (fault.empty()) continue;
    if (!faults.empty()) faults += "\r\n";
    faults += "Layout " + IntToStr(i + 1) + " (" + layout->container_profile.Name + "): " + fault;
  }
  return faults;
}

namespace {

std::string Length(double value) { return FloatToStr(std::round(value * 1000) / 1000); }

std::string Degrees(double radians) { return FloatToStr(std::round(radians * 180 / PI * 10) / 10) + "\xC2\xB0"; }

std::string Allowed(TRotationRule rule) {
  switch (rule) {
    case TRotationRule::none: return "only the turn as drawn";
    case TRotationRule::half: return "only 0\xC2\xB0 and 180\xC2\xB0";
    case TRotationRule::quarter: return "only 0\xC2\xB0, 90\xC2\xB0, 180\xC2\xB0 and 270\xC2\xB0";
    default: return "every turn";
  }
}

std::string Material(const std::string& m) {
  const std::string t = Trim(m);
  return t.empty() ? std::string("no material type") : "material \"" + t + "\"";
}

}  // namespace

std::string PlacedPartName(const TH_Layout& layout, int index) {
  const std::string label =
      index >= 0 && index < layout.profiles.length() ? Trim(layout.profiles[index].Name) : std::string();
  return "part '" + label + "' (#" + IntToStr(index + 1) + ")";
}

std::string RuleBreachText(const TH_Layout& layout, const TRuleBreach& b, const TCuttingRules& rules) {
  const std::string part = PlacedPartName(layout, b.part);
  const std::string sheet = "the sheet '" + Trim(layout.container_profile.Name) + "'";
  std::string text = CuttingRuleName(b.rule) + ": " + part;
  switch (b.rule) {
    case TCuttingRule::Overlap: return text + " overlaps " + PlacedPartName(layout, b.other);
    case TCuttingRule::Gap:
      if (b.other < 0)
        return text + " is " + Length(b.measured) + " from a hole of " + sheet + ", less than " + Length(b.required) +
               " (twice the blade width)";
      if (b.holder >= 0) {
        // Said of the nested part: it lies in the hole of the other.
        const int nested = b.holder == b.part ? b.other : b.part;
        return CuttingRuleName(b.rule) + ": " + PlacedPartName(layout, nested) + " is " + Length(b.measured) +
               " from the edge of the hole of " + PlacedPartName(layout, b.holder) + " it lies in, less than " +
               Length(b.required) + " (twice the blade width " + Length(rules.blade_width) + ")";
      }
      return text + " is " + Length(b.measured) + " from " + PlacedPartName(layout, b.other) + ", less than " +
             Length(b.required) + " (twice the blade width " + Length(rules.blade_width) + ")";
    case TCuttingRule::EdgeMargin:
      return text + " is " + Length(b.measured) + " from " + (b.in_hole ? "a hole of " : "the edge of ") + sheet +
             ", less than the edge margin " + Length(b.required);
    case TCuttingRule::Outside: return text + " reaches beyond the edge of " + sheet + " or into one of its holes";
    case TCuttingRule::Rotation:
      return text + " is turned " + Degrees(b.measured) + ", but its rotation rule (" +
             (b.rotation == TRotationRule::none ? std::string("none") : RotationRuleText(b.rotation)) + ") allows " +
             Allowed(b.rotation);
    case TCuttingRule::Mirror: return text + " is turned over, but its mirror flag forbids it";
    case TCuttingRule::Material:
      return text + " is of " + Material(layout.profiles[b.part].Material_type) + ", " + sheet + " of " +
             Material(layout.container_profile.Material_type);
  }
  return text;
}

std::string CheckCuttingRules(const TRunResult& result, size_t limit) {
  TRuleChecker checker(result);
  std::vector<std::string> lines;
  size_t total = 0;
  for (int i = 0; i < result.layouts.length(); ++i) {
    const TH_Layout* layout = result.layouts[i];
    if (layout == nullptr) continue;
    for (const TRuleBreach& b : checker.CheckLayout(*layout)) {
      if (++total > limit) continue;
      lines.push_back("Layout " + IntToStr(i + 1) + " (" + layout->container_profile.Name +
                      "): " + RuleBreachText(*layout, b, checker.Rules()));
    }
  }
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  if (total > limit) text += "\r\n... and " + IntToStr(static_cast<int>(total - limit)) + " more";
  return text;
}
