#include "engine/rolls.h"

#include <algorithm>
#include <cmath>

namespace {

// The box of every element of every contour (a drawn outline may hold its
// lines in several pool contours).
bool ElementsBox(const TH_1Polys& set, TH_XRect& box) {
  bool any = false;
  for (const TH_1Poly& poly : set.polys) {
    for (const TH_ATOM& atom : poly.atoms) {
      const TH_XRect b = atom.GetBlock();
      if (!any) {
        box = b;
        any = true;
        continue;
      }
      box.Left = std::min(box.Left, b.Left);
      box.Top = std::min(box.Top, b.Top);
      box.Right = std::max(box.Right, b.Right);
      box.Bottom = std::max(box.Bottom, b.Bottom);
    }
  }
  return any;
}

TH_Profile RectangleOf(const TH_Profile& raw_panel, double x0, double y0, double x1, double y1) {
  TH_Profile p(raw_panel);
  p.lines_set.RemoveAll();
  TH_1Poly ring;
  std::string layer = "0";
  for (const TH_1Poly& poly : raw_panel.lines_set.polys)
    if (!poly.atoms.empty()) {
      layer = poly.atoms.front().layer;
      break;
    }
  ring.AddDirectLine(layer, x0, y0, x1, y0);
  ring.AddDirectLine(layer, x1, y0, x1, y1);
  ring.AddDirectLine(layer, x1, y1, x0, y1);
  ring.AddDirectLine(layer, x0, y1, x0, y0);
  p.lines_set.AddPoly(ring);
  return p;
}

}  // namespace

std::optional<TRoll> RollOfPanel(const TH_Profile& raw_panel, double tol) {
  TH_XRect box;
  if (!ElementsBox(raw_panel.lines_set, box)) return std::nullopt;
  const double w = box.Right - box.Left;
  const double h = box.Bottom - box.Top;
  if (w <= tol || h <= tol) return std::nullopt;
  // Every element is a line on a side of the box, and together they are as
  // long as the box's outline: so they cover it once and nothing lies inside.
  auto on = [&](double v, double side) { return std::fabs(v - side) <= tol; };
  double total = 0;
  for (const TH_1Poly& poly : raw_panel.lines_set.polys) {
    for (const TH_ATOM& atom : poly.atoms) {
      if (atom.line_type != SHAPE_LINE) return std::nullopt;
      const TH_XPOINT& a = atom.pt1;
      const TH_XPOINT& b = atom.pt2;
      const bool vertical = on(a.X, b.X) && (on(a.X, box.Left) || on(a.X, box.Right));
      const bool horizontal = on(a.Y, b.Y) && (on(a.Y, box.Top) || on(a.Y, box.Bottom));
      if (!vertical && !horizontal) return std::nullopt;
      total += std::hypot(b.X - a.X, b.Y - a.Y);
    }
  }
  if (std::fabs(total - 2 * (w + h)) > 4 * tol) return std::nullopt;
  TRoll roll;
  roll.along_x = w >= h;
  roll.start = roll.along_x ? box.Left : box.Top;
  roll.length = roll.along_x ? w : h;
  roll.cross = roll.along_x ? box.Top : box.Left;
  roll.width = roll.along_x ? h : w;
  return roll;
}

double RollCutAllowance(const TH_Options& options) {
  return std::max({options.blade_width, options.edge_margin, 0.0});
}

double RollUsedLength(const TH_Layout& layout, const TRoll& roll, const TH_Profiles& raw_parts,
                      const TH_Options& options) {
  bool any = false;
  double furthest = roll.start;
  for (const TH_Profile& placed : layout.profiles.profiles) {
    TH_Profile part(placed);
    if (const TH_Profile* source = raw_parts.Get_with_guid(placed.GUID)) {
      part = *source;
      part.ConvMatrix(placed.my_matrix);
    }
    TH_XRect box;
    if (!ElementsBox(part.lines_set, box)) continue;
    furthest = any ? std::max(furthest, roll.along_x ? box.Right : box.Bottom) : (roll.along_x ? box.Right : box.Bottom);
    any = true;
  }
  if (!any) return 0;
  const double used = furthest - roll.start + RollCutAllowance(options);
  return std::clamp(used, 0.0, roll.length);
}

std::optional<TRollUse> RollUseOf(const TH_Layout& layout, const TH_Options& options, const TH_Profiles& raw_sheets,
                                  const TH_Profiles& raw_parts, double tol) {
  if (!options.rolling_sheet) return std::nullopt;
  const TH_Profile* raw = raw_sheets.Get_with_guid(layout.container_profile.GUID);
  if (!raw) return std::nullopt;
  const std::optional<TRoll> roll = RollOfPanel(*raw, tol);
  if (!roll) return std::nullopt;
  return TRollUse{*roll, RollUsedLength(layout, *roll, raw_parts, options)};
}

TH_Profile RollStretch(const TH_Profile& raw_panel, const TRoll& roll, double used, const TH_Options& options) {
  // The preparation moves a panel's sides by the blade width less the edge
  // margin; the far side is placed so that it ends up a cut allowance less
  // the blade width before the cut, where a part's prepared outline (its
  // true outline grown by the blade width) may reach.
  const double far = roll.start + std::min(used, roll.length) - RollCutAllowance(options) +
                     std::max(options.edge_margin, 0.0);
  const double end = std::max(far, roll.start);
  if (roll.along_x) return RectangleOf(raw_panel, roll.start, roll.cross, end, roll.cross + roll.width);
  return RectangleOf(raw_panel, roll.cross, roll.start, roll.cross + roll.width, end);
}

TH_Profile RollOffcut(const TH_Profile& raw_panel, const TRoll& roll, double used) {
  if (used >= roll.length) {
    TH_Profile empty(raw_panel);
    empty.lines_set.RemoveAll();
    return empty;
  }
  const double cut = roll.start + used;
  const double end = roll.start + roll.length;
  if (roll.along_x) return RectangleOf(raw_panel, cut, roll.cross, end, roll.cross + roll.width);
  return RectangleOf(raw_panel, roll.cross, cut, roll.cross + roll.width, end);
}
