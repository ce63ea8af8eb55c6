/*
 * Draws profile geometry from model coordinates onto a canvas, working down from layout to
 * profile, contour set, contour and single element. Each level passes the transform, mirror
 * setting, colours and pen style on unchanged, and the element level sets the pen. The canvas
 * carries state between calls: marks drawn after the outlines use whatever pen the last element
 * left. Filling is a separate step that relies on pixels already painted, so the outline must be
 * on the canvas in the edge colour before the fill starts.
 */
#include "render/paint.h"

#include <cmath>
#include <vector>

#include "base/numtext.h"
#include "model/strip_sweep.h"

namespace {

// Screen coordinate of a mapped point, rounded to the nearest pixel (halves
// away from zero). Values beyond +-1e9 pixels are clamped and NaN gives 0, so
// a point far outside the canvas (unset hold data) never overflows.
int RoundPixel(double value) {
  constexpr double LIMIT = 1e9;
  // NaN is the one value unequal to itself; it has to leave here because it would pass both limit
  // tests below.
  if (!(value == value)) return 0;
  if (value > LIMIT) return static_cast<int>(LIMIT);
  if (value < -LIMIT) return static_cast<int>(-LIMIT);
  return static_cast<int>(std::round(value));
}

// A model point as the views draw it: the transform, then, when mirrored,
// y reflected about mirror_y.
TH_XPOINT MapPoint(const TH_XFORM& xform, bool b_mirror, double mirror_y, const TH_XPOINT& pt) {
  TH_XPOINT p = ConvPoint(xform, pt);
  // With mirror_y 200, a screen y of 150 becomes 250; x is untouched.
  if (b_mirror) p.Y = 2 * mirror_y - p.Y;
  return p;
}

}  // namespace

void PaintElement(TH_Canvas& p_canvas, const TH_ATOM& p_atom, const TH_XFORM& p_xform, bool b_mirror,
                  double mirror_y, bool b_line_dim, TColor c_line_color, TPenStyle line_style,
                  char decimal_separator) {
  p_canvas.SetPenColor(c_line_color);
  p_canvas.SetPenStyle(line_style);
  TH_XPOINT a = ConvPoint(p_xform, p_atom.pt1);
  TH_XPOINT b = ConvPoint(p_xform, p_atom.pt2);
  if (b_mirror) {
    a.Y = 2 * mirror_y - a.Y;
    b.Y = 2 * mirror_y - b.Y;
  }
  const ENUM_SHAPES kind = p_atom.line_type;
  // The pen has already been changed by now, so even an element that draws nothing affects later
  // drawing.
  if (kind != SHAPE_LINE && kind != SHAPE_TANGENT && kind != SHAPE_TANGENT_HALF) return;
  p_canvas.MoveTo(TruncPixel(a.X), TruncPixel(a.Y));
  p_canvas.LineTo(TruncPixel(b.X), TruncPixel(b.Y));
  if (b_line_dim) {
    // The sum is truncated before the integer halving: ends at x 10.6 and 21.7 give 32, then 16.
    // The length comes from the untransformed points, so zoom does not alter it.
    p_canvas.TextOut(TruncPixel(a.X + b.X) / 2, TruncPixel(a.Y + b.Y) / 2,
                     FloatToStr(GetDistance(p_atom.pt1, p_atom.pt2), decimal_separator));
  }
}

void PaintContour(TH_Canvas& p_canvas, const TH_1Poly& p_poly, const TH_XFORM& p_xform, bool b_mirror,
                  double mirror_y, bool b_line_dim, TColor c_line_color, TPenStyle line_style,
                  char decimal_separator) {
  for (const TH_ATOM& a : p_poly.atoms) {
    // Every element moves to its own start, so a skipped arc leaves a gap instead of a joining
    // line.
    PaintElement(p_canvas, a, p_xform, b_mirror, mirror_y, b_line_dim, c_line_color, line_style, decimal_separator);
  }
}

void PaintContours(TH_Canvas& p_canvas, const TH_1Polys& p_polys, const TH_XFORM& p_xform, bool b_mirror,
                   double mirror_y, bool b_line_dim, TColor c_line_color, TPenStyle line_style,
                   char decimal_separator) {
  for (const TH_1Poly& p : p_polys.polys) {
    PaintContour(p_canvas, p, p_xform, b_mirror, mirror_y, b_line_dim, c_line_color, line_style, decimal_separator);
  }
}

void PaintProfile(TH_Canvas& p_canvas, const TH_Profile& p_profile, const TH_XFORM& p_xform, bool b_mirror,
                  double mirror_y, bool b_line_dim, bool b_name, TColor c_line_color, TPenStyle line_style,
                  char decimal_separator) {
  const TH_1Polys& lines_set = p_profile.lines_set;
  // Without contours the hold mark is left out too, even when b_name is set.
  if (lines_set.polys.empty()) return;
  PaintContours(p_canvas, lines_set, p_xform, b_mirror, mirror_y, b_line_dim, c_line_color, line_style,
                decimal_separator);
  if (!b_name) return;

  const TH_1Poly& first = lines_set.polys[0];
  if (!first.atoms.empty()) {
    TH_XPOINT c{0, 0};
    for (const TH_ATOM& a : first.atoms) {
      c.X += a.pt1.X + a.pt2.X;
      c.Y += a.pt1.Y + a.pt2.Y;
    }
    // Each element adds two ends, hence twice the count. A square from 0 to 100 has four elements
    // whose end X values sum to 400; divided by 8 that gives 50.
    const double n2 = 2.0 * static_cast<double>(first.atoms.size());
    c.X /= n2;
    c.Y /= n2;
    const TH_XPOINT t = MapPoint(p_xform, b_mirror, mirror_y, c);
    p_canvas.TextOut(RoundPixel(t.X), RoundPixel(t.Y), p_profile.Name);
  }
  // Drawn even when the first contour has no elements and the label was skipped.
  const TH_XPOINT h = MapPoint(p_xform, b_mirror, mirror_y, p_profile.hold_origin);
  const int hx = RoundPixel(h.X);
  const int hy = RoundPixel(h.Y);
  p_canvas.Ellipse(hx - 3, hy - 3, hx + 3, hy + 3);
}

void FillProfile(TH_Canvas& p_canvas, const TH_Profile& p_profile, const TH_XFORM& p_xform, bool b_mirror,
                 double mirror_y, TColor c_edge_color, TColor c_fill_color, double tol) {
  // The middle of the largest band (doubled trapezoid area; the first of equal ones wins).
  double best = 0;
  TH_XPOINT inside{0, 0};
  bool found = false;
  StripSweep(p_profile.lines_set, tol).ForEachBand([&](double x1, double x2, const TH_ATOM& a, const TH_ATOM& b) {
    // A band 10 wide with side heights 4 and 6 scores 10 * (4 + 6) = 100, twice its area of 50.
    // Since best starts at 0, bands of no area are never chosen.
    const double value = std::fabs(x1 - x2) * (std::fabs(a.pt1.Y - b.pt1.Y) + std::fabs(a.pt2.Y - b.pt2.Y));
    if (value > best) {
      best = value;
      inside = TH_XPOINT{(x1 + x2) / 2, (a.pt1.Y + b.pt1.Y + a.pt2.Y + b.pt2.Y) / 4};
      found = true;
    }
  });
  if (!found) return;

  const TH_XPOINT t = MapPoint(p_xform, b_mirror, mirror_y, inside);
  const int px = RoundPixel(t.X);
  const int py = RoundPixel(t.Y);
  p_canvas.SetBrushColor(c_fill_color);
  p_canvas.SetBrushStyle(TBrushStyle::bsSolid);
  // The fill stops only at c_edge_color, so an outline drawn in another colour would not hold it.
  p_canvas.FloodFill(px, py, c_edge_color);
  p_canvas.Ellipse(px - 2, py - 2, px + 2, py + 2);
}

void PaintLayout(TH_Canvas& p_canvas, const TH_Layout& p_layout, const TH_XFORM& p_xform, bool b_mirror,
                 double mirror_y, bool b_line_dim, bool b_name, TColor c_line_color_raw_panel,
                 TColor c_line_color_profile, char decimal_separator) {
  PaintProfile(p_canvas, p_layout.container_profile, p_xform, b_mirror, mirror_y, b_line_dim, b_name,
               c_line_color_raw_panel, TPenStyle::psSolid, decimal_separator);
  // Parts come after the panel so that their lines lie over its outline where the two coincide.
  for (const TH_Profile& p : p_layout.profiles.profiles) {
    PaintProfile(p_canvas, p, p_xform, b_mirror, mirror_y, b_line_dim, b_name, c_line_color_profile,
                 TPenStyle::psSolid, decimal_separator);
  }
}
