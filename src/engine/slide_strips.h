// The elements taking part in a pair slide, turned into the slide's frame,
// and their strips: the borders they give, the strips each element enters,
// and the pieces of a strip. Everything here is the arithmetic of
// TH_PiecesCutter and TH_Pieces (geometry/strips.h), on bare point buffers
// instead of layout copies.
#pragma once

#include <vector>

#include "geometry/piecescutter.h"
#include "geometry/poly.h"
#include "geometry/strips.h"

// One element of a contour turned into the slide's frame: only its end
// points matter there.
struct SlideSeg {
  double x1, y1, x2, y2;
};

// ConvPoint, written out here so that the compiler can inline it; the same
// arithmetic in the same order.
inline TH_XPOINT SlideConv(const TH_XFORM& m, const TH_XPOINT& p) {
  return TH_XPOINT{m.M[0][0] * p.X + m.M[0][1] * p.Y + m.M[0][2], m.M[1][0] * p.X + m.M[1][1] * p.Y + m.M[1][2]};
}

// The elements of c turned by m1 and then m2, all of them.
void AddTurnedSegs(std::vector<SlideSeg>& out, const TH_1Poly& c, const TH_XFORM& m1, const TH_XFORM& m2);

// Whether an element with ends at x1 and x2 is kept for the strips of the
// range xmin .. xmax: it gives a strip border there, or it can enter a strip
// that lies within xmin - tol .. xmax + tol.
inline bool NearStrips(double x1, double x2, double xmin, double xmax, double tol) {
  return IsStripBorder(x1, xmin, xmax, tol) || IsStripBorder(x2, xmin, xmax, tol) ||
         EntersStrip(x1, x2, xmin - tol, xmax + tol, tol);
}

// The elements of c turned by m, leaving out those that neither give a strip
// border in the range xmin .. xmax nor can enter a strip that lies within
// xmin - tol .. xmax + tol.
void AddTurnedSegsNear(std::vector<SlideSeg>& out, const TH_1Poly& c, const TH_XFORM& m, double xmin, double xmax,
                       double tol);

// The strip borders of the elements in min_x .. max_x, appended to the cutter
// as TH_PiecesCutter::GetPiecesCutter gathers them.
void GatherStripBorders(TH_PiecesCutter& cutter, const std::vector<SlideSeg>& segs, double min_x, double max_x,
                        double tol);

// TH_PiecesCutter::Sort of a cutter whose first `sorted` values are already
// sorted and thinned: the rest are sorted and merged in, then the whole is
// thinned. tmp is working storage.
void SortAppendedBorders(TH_PiecesCutter& cutter, int sorted, double tol, std::vector<double>& tmp);

// For every strip between neighbouring borders X[j], X[j + 1], j in [jlo, jhi),
// the elements that enter it, in element order: strip j's are
// list[first[j] .. first[j + 1]). first has strips + 1 entries (strips
// outside [jlo, jhi) are empty); lo and hi are working storage.
struct StripBuckets {
  std::vector<int> first, list, lo, hi;
  void Fill(const std::vector<SlideSeg>& segs, const double* X, int jlo, int jhi, int strips, double tol);
};

// Appends the pieces of strip x1 .. x2 of every element that enters it.
void AddPiecesOfAll(std::vector<StripPiece>& out, const std::vector<SlideSeg>& segs, double x1, double x2, double tol);

// Appends the pieces of strip x1 .. x2 of the listed elements (which all enter it).
void AddPiecesListed(std::vector<StripPiece>& out, const std::vector<SlideSeg>& segs, const int* list, int count,
                     double x1, double x2, double tol);
