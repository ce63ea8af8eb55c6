// Painting of elements, contours, profiles and layouts on a TH_Canvas. A view
// maps model points with p_xform and, when b_mirror is set, reflects screen y
// about mirror_y; lengths painted beside lines use the given decimal separator.
#pragma once

#include "base/canvas.h"
#include "engine/layout.h"
#include "geometry/atom.h"
#include "geometry/poly.h"
#include "model/profile.h"

// Sets the pen and draws a straight element (lines and tangent pieces;
// arcs draw nothing) between its truncated screen points, with its model
// length at the middle when b_line_dim is set.
void PaintElement(TH_Canvas& p_canvas, const TH_ATOM& p_atom, const TH_XFORM& p_xform, bool b_mirror,
                  double mirror_y, bool b_line_dim, TColor c_line_color, TPenStyle line_style,
                  char decimal_separator);
void PaintContour(TH_Canvas& p_canvas, const TH_1Poly& p_poly, const TH_XFORM& p_xform, bool b_mirror,
                  double mirror_y, bool b_line_dim, TColor c_line_color, TPenStyle line_style,
                  char decimal_separator);
void PaintContours(TH_Canvas& p_canvas, const TH_1Polys& p_polys, const TH_XFORM& p_xform, bool b_mirror,
                   double mirror_y, bool b_line_dim, TColor c_line_color, TPenStyle line_style,
                   char decimal_separator);

// Every contour of the profile; with b_name its label at the mean of the
// first contour's element ends and a small circle at its hold origin.
void PaintProfile(TH_Canvas& p_canvas, const TH_Profile& p_profile, const TH_XFORM& p_xform, bool b_mirror,
                  double mirror_y, bool b_line_dim, bool b_name, TColor c_line_color, TPenStyle line_style,
                  char decimal_separator);
// Flood-fills the profile's inside from the middle of its largest band (the
// bands as the even-odd area measures them at tol) up to pixels of the edge
// colour, and marks that point. A profile without a band paints nothing.
void FillProfile(TH_Canvas& p_canvas, const TH_Profile& p_profile, const TH_XFORM& p_xform, bool b_mirror,
                 double mirror_y, TColor c_edge_color, TColor c_fill_color, double tol);

// The raw panel in its colour, then every placed profile in theirs, solid.
void PaintLayout(TH_Canvas& p_canvas, const TH_Layout& p_layout, const TH_XFORM& p_xform, bool b_mirror,
                 double mirror_y, bool b_line_dim, bool b_name, TColor c_line_color_raw_panel,
                 TColor c_line_color_profile, char decimal_separator);
