// An outline as it is drawn and measured for the figures: its elements as
// straight and true circular pieces (not the engine's tangent pieces),
// chained into contours where the engine's chaining takes two ends as one
// point (IsSamePoint at CHAIN_TOLERANCE), with the exact box and the net area
// of the closed contours (holes subtracted). The window and the cut-sheet
// report draw these chains; the run's result measures its figures with them.
#pragma once

#include <limits>
#include <vector>

#include "geometry/poly.h"
#include "geometry/pubdata.h"

// One straight or circular piece, a -> b. An arc starts at angle `start`
// (radians, counter-clockwise from +x) and turns by `sweep` (negative:
// clockwise).
struct TDrawnPiece {
  bool arc = false;
  TH_XPOINT a, b;
  TH_XPOINT c;
  double r = 0;
  double start = 0;
  double sweep = 0;

  TDrawnPiece Reversed() const;
  // Twice the contribution to the area of a closed contour (x dy - y dx).
  double Area2() const;
};

struct TDrawnChain {
  std::vector<TDrawnPiece> pieces;
  bool closed = false;
};

// A box that also holds degenerate extents; empty while l > r.
struct TDrawnBox {
  double l = std::numeric_limits<double>::infinity(), b = l, r = -l, t = -l;
  void Add(const TH_XPOINT& p);
  bool Empty() const { return !(l <= r); }
};

struct TDrawnOutline {
  std::vector<TDrawnChain> chains;  // every piece, in chains; the closed ones are contours
  TDrawnBox box;                    // exact box of every piece
  double net_area = 0;              // outer contours less holes, in square drawing units
  bool Empty() const { return chains.empty(); }
};

// The outline of a set of elements. Lines and the straight pieces of
// converted arcs are straight; arcs run counter-clockwise from pt1 to pt2
// unless clockwise, and ends that coincide make a full circle. Elements that
// cannot be drawn (not finite, no radius, no kind) are left out.
TDrawnOutline DrawnOutline(const std::vector<const TH_ATOM*>& atoms);
// The outline of one contour's elements (a table row's drawing).
TDrawnOutline DrawnOutline(const TH_1Poly& contour);
