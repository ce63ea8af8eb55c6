// Contours (TH_1Poly), the kerf offset, and sets of contours (TH_1Polys).
#pragma once

#include <string>
#include <vector>

#include "base/run_context.h"
#include "geometry/atom.h"

// An ordered list of elements: a closed contour, a loose pool of elements
// read from a file, or a list of strip pieces.
class TH_1Poly : private TH_LiveCounter<LiveClass::Poly> {
 public:
  std::vector<TH_ATOM> atoms;
  double area = 0;
  TH_XPOINT FillPoint;

  int length() const { return static_cast<int>(atoms.size()); }
  void set_length(int n) { atoms.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  TH_ATOM& operator[](int i) { return atoms[static_cast<size_t>(i)]; }
  const TH_ATOM& operator[](int i) const { return atoms[static_cast<size_t>(i)]; }

  void RemoveAll();
  void AddLine(const TH_ATOM& new_line);
  void DeleteAt(int index);
  void AppendPoly(const TH_1Poly& p_1poly);
  void Copy(const TH_1Poly& p_1Poly);
  void AddDirectLine(const std::string& s_layer, double x1, double y1, double x2, double y2);
  void AddArc(const std::string& s_layer, double ori_x, double ori_y, double rad, double a1, double a2);
  void add_bugle_arc(const std::string& s_layer, double x1, double y1, double x2, double y2, double bugle);

  TH_XRect GetBlock() const;
  bool IsClosed(double tol) const;
  // Orientation of a closed contour: true for counter-clockwise with Y up
  // (and for an empty contour or a single element closed on itself). On an
  // open contour: throws ERangeError with MSG_DXF_ERROR_NO_CLOSED. Read from
  // the sign of the area (arcs as arcs) where it exceeds tol times the
  // contour's length, else from the turn at the leftmost end point.
  bool IsClosewise(double tol) const;
  void ConvertToClosewise(double tol);
  void ConvertToAntiClosewise(double tol);
  void Reverse();
  // Takes one closed contour out of this pool into p_1poly (see chainpool.h),
  // chaining at tol. Open chains met on the way are dropped with one
  // MSG_DXF_ERROR_NO_CLOSED line each in messages (none when it is nullptr);
  // false once the pool is used up. A pool left with no straight element
  // (nothing to start from) is dropped whole with one message.
  bool FindOneClosed(TH_1Poly& p_1poly, bool bclosewise, double tol, TMessages* messages);
  double GetJiaoYanCode() const;
  void ConvMatrix(const TH_XFORM& p_matrix);
  void MirrorY(double mirror_y);

  // Replaces this contour by the tangent chain of the arc; max_angle is the
  // largest angle one piece may span (the engine's PI/2, the views' PI/32).
  // tol decides when an arc whose ends coincide is a full circle.
  void ConvertArcToTangent(const TH_ATOM& p_atom, double max_angle, double tol);
  // Offsets this closed contour of straight elements by blade_width (nothing
  // moves when it is within tol of zero) and records every element's length.
  // Elements shorter than tol are taken out first (unless fewer than three
  // would be left); where a growing contour (bLeft false) turns straight
  // back within tol, it ends blade_width beyond the tip with a square end of
  // two elements.
  // Returns the tolerance the contour needs: tol, or a ten-thousandth of its
  // shortest (non-zero) element when that is smaller.
  double EdgedPoly(bool bLeft, double blade_width, double tol);
  // On a closed contour whose material lies on the right of travel: the
  // tangent pieces of every arc whose circle's centre lies on the left
  // (material outside the circle: an inside fillet of a part, the arcs of
  // its holes, a rounded corner of a raw panel) have their corners pulled
  // onto the circle, so that they become chords. Every arc's polygon then
  // lies on the free side of the true arc, and the material it bounds
  // contains the true material. The element count stays the same.
  void InscribeArcsOnFreeSide();
  // EdgedPoly, and where it moves the contour into the material on its right
  // (bLeft true: a raw panel's outline, a part's hole), every corner where
  // that material is convex put at blade_width from the true corner on its
  // bisector instead of at the mitre point. The mitre point alone leaves the
  // material's tip uncovered: a part kept blade_width off the offset contour
  // could reach up to blade_width * (1 / sin(angle / 2) - 1) into the true
  // material there. With the corner moved, every point of the material lies
  // within blade_width of the offset material; the two elements at the
  // corner tilt slightly, staying within blade_width of their true sides.
  // The element count stays the same.
  // Returns the tolerance the contour needs, as EdgedPoly does.
  double EdgedPolyBevelled(bool bLeft, double blade_width, double tol);
  // Moves this closed contour by width to the left of travel, away from the
  // material on its right, which grows: the free region it bounds (a raw
  // panel's usable region, a part's hole) shrinks. Corners are mitred, as
  // EdgedPoly does, which keeps every point of the shrunk region at least
  // width from the true material. Where width is more than a run of short
  // elements can take (a rounded corner whose radius is below width), the
  // elements that would run backwards are taken out, the first to vanish
  // first, and their neighbours joined where their offset lines cross, so
  // that no loop is left. Elements without length are dropped. A region too
  // small for the offset leaves an empty contour. Returns the tolerance the
  // contour needs, as EdgedPoly does.
  double EdgedPolyShrinkFree(double width, double tol);
};

// How far GenRealRawProfile moves each kind of contour from the drawn one,
// away from the region that contour encloses (a negative distance moves it
// into that region, with EdgedPolyShrinkFree): the outline, and every
// further contour (holes).
struct TContourOffsets {
  double outline = 0;
  double holes = 0;
};

// An ordered list of contours: the outline of a profile or raw panel.
class TH_1Polys : private TH_LiveCounter<LiveClass::Polys> {
 public:
  std::vector<TH_1Poly> polys;

  int length() const { return static_cast<int>(polys.size()); }
  void set_length(int n) { polys.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
  TH_1Poly& operator[](int i) { return polys[static_cast<size_t>(i)]; }
  const TH_1Poly& operator[](int i) const { return polys[static_cast<size_t>(i)]; }

  void RemoveAll();
  // Appends a deep copy.
  void AddPoly(const TH_1Poly& p_poly);
  void Copy(const TH_1Polys& p_Polys);
  // Box of the first contour only; (999999999, 999999999, -999999999, -999999999) when empty.
  TH_XRect GetBlock() const;
  double GetJiaoYanCode() const;
  void MirrorY(double mirror_y);
  void ConvMatrix(const TH_XFORM& p_matrix);
  void Reverse();
  // Rebuilds this set from the raw set: closed, oriented, arc-free contours
  // offset by the blade width (b_convert_closed), or the arc-free loose pool
  // for drawing. Writes the lines' lengths into the raw set. Returns "".
  // tol is the tolerance the offset starts from; on return it is what the
  // offset contours need (lowered after very short elements). Open chains
  // are noted in messages (none when it is nullptr).
  std::string GenRealRawProfile(bool b_sheet, double blade_width, TH_1Polys& p_raw_polys, bool b_convert_closed,
                                double max_angle, double& tol, TMessages* messages) {
    return GenRealRawProfile(b_sheet, TContourOffsets{blade_width, blade_width}, p_raw_polys, b_convert_closed,
                             max_angle, tol, messages);
  }
  // The same with a distance of its own for the outline and for the holes.
  // An outline that a negative distance leaves empty leaves the whole set
  // empty (nothing can be placed on it); a hole left empty is dropped.
  std::string GenRealRawProfile(bool b_sheet, const TContourOffsets& offsets, TH_1Polys& p_raw_polys,
                                bool b_convert_closed, double max_angle, double& tol, TMessages* messages);
};
