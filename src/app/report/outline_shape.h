// Outlines of panels and parts as the window and the cut-sheet report draw
// them: the chains of the drawn outline (geometry/drawn_outline.h: lines and
// true circular arcs in drawing units, y up) as painter paths, with the exact
// box, the net area and a point well inside the material for a label.
// Everything here works on copies, so the window may draw while the engine
// runs.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <map>
#include <string>
#include <vector>

#include "geometry/atom.h"
#include "geometry/drawn_outline.h"
#include "geometry/pubdata.h"
#include "model/profile.h"

struct TOutlineShape {
  QPainterPath stroke;  // every piece; the chains that close are closed subpaths
  QPainterPath area;    // the closed chains only, odd-even filled: the material
  QRectF box;           // exact box of every piece; invalid when there is none
  double net_area = 0;  // outer contours less holes, in square drawing units
  QPointF label_point;  // well inside the material (the box's centre when nothing closes)
  double label_room = 0;  // distance from label_point to the nearest edge, 0 when nothing closes

  bool Empty() const { return stroke.isEmpty(); }
};

// The shape of a set of elements. Lines and the straight pieces of converted
// arcs are straight; arcs run counter-clockwise from pt1 to pt2 unless
// clockwise, and ends that coincide make a full circle.
TOutlineShape ShapeOfAtoms(const std::vector<const TH_ATOM*>& atoms);
// A table row's drawn outline: the first raw contour, as the preparation reads it.
TOutlineShape ShapeOfRow(const TH_Profile& row);
// Every contour of a profile (a layout's own, already placed copy).
TOutlineShape ShapeOfAllContours(const TH_Profile& profile);

// The transform of a placement matrix.
QTransform ToQTransform(const TH_XFORM& m);

// Where the outline of a placed profile (or a layout's panel) comes from:
// its row in the table (the one the run read), else in the archive, found by GUID.
struct TOutlineSource {
  const TH_Profiles* table = nullptr;
  const TH_Profiles* archive = nullptr;
};

// A placed profile's shape and the transform that puts it in place.
struct TPlacedShape {
  TOutlineShape shape;
  QTransform place;
  bool own = false;  // the layout's own copy was taken (no row holds its GUID)
};

// The shapes of table rows, kept by GUID (a GUID names one outline: it holds
// the outline's check code). A layout whose panel or part is in neither the
// table nor the archive is drawn from its own copy, which is already in place.
class TOutlineLibrary {
 public:
  TPlacedShape Placed(const TOutlineSource& source, const TH_Profile& placed);
  // A table row's own shape (kept by its GUID when it has one).
  TOutlineShape Row(const TH_Profile& row);
  void Clear() { rows_.clear(); }

 private:
  std::map<std::string, TOutlineShape> rows_;
};
