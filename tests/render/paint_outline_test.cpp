/*
 * Checks outline painting at three levels, a single element, a contour and a set of contours, by
 * comparing the calls a recording canvas logged. Model points go through the matrix, are
 * optionally mirrored in y, and are then cut to whole pixels. The expected strings therefore fix
 * both the call order and the rounding.
 */
#include <string>
#include <vector>

#include "geometry/geo_test_util.h"
#include "render/paint.h"
#include "support/recording_canvas.h"

namespace {

class PaintOutline : public GeoTest {};

TEST_F(PaintOutline, ElementDrawsTruncatedScreenPointsAndTheLength) {
  RecordingCanvas c;
  TH_XFORM m;
  MatrixScale(m, 10);
  MatrixMove(m, 0.5, 0.5);
  PaintElement(c, Line(0, 0, 3, 4), m, false, 0, true, 255, TPenStyle::psDash, '.');
  // The end (3, 4) maps to (30.5, 40.5) and is cut to 30 40. The text sits at trunc(0.5 + 30.5)
  // div 2 = 15 and trunc(0.5 + 40.5) div 2 = 20, and shows the model length 5, not the scaled 50.
  EXPECT_EQ(c.calls, (std::vector<std::string>{"PenColor 255", "PenStyle psDash", "MoveTo 0 0", "LineTo 30 40",
                                               "TextOut 15 20 5"}));
}

TEST_F(PaintOutline, ElementMirrorsScreenYAndTruncatesTowardsZero) {
  RecordingCanvas c;
  TH_XFORM id;
  // Screen y = 2 * 10 - y: (-1.7, 3.2) -> (-1, 16), (2.5, 25.9) -> (2, -5).
  PaintElement(c, Line(-1.7, 3.2, 2.5, 25.9, SHAPE_TANGENT_HALF), id, true, 10, true, 0, TPenStyle::psSolid, '.');
  const auto moves = c.Calls("MoveTo");
  const auto lines = c.Calls("LineTo");
  ASSERT_EQ(moves.size(), 1u);
  // Rounding down instead of towards zero would give -2 here and -6 for the line's end.
  EXPECT_EQ(moves[0], "MoveTo -1 16");
  EXPECT_EQ(lines[0], "LineTo 2 -5");
  // Midpoint: trunc(-1.7 + 2.5) div 2 = 0, trunc(16.8 + -5.9) div 2 = 5; length in general form.
  EXPECT_EQ(c.Calls("TextOut")[0].substr(0, 12), "TextOut 0 5 ");

  // The length is the model length, in the general form with the given separator.
  c.Clear();
  PaintElement(c, Line(0, 0, 0.25, 0), id, false, 0, true, 0, TPenStyle::psSolid, '.');
  EXPECT_EQ(c.Calls("TextOut")[0], "TextOut 0 0 0.25");
  c.Clear();
  PaintElement(c, Line(0, 0, 0.25, 0), id, false, 0, true, 0, TPenStyle::psSolid, ',');
  EXPECT_EQ(c.Calls("TextOut")[0], "TextOut 0 0 0,25");
  c.Clear();
  PaintElement(c, Line(0, 0, 1, 0), id, false, 0, false, 0, TPenStyle::psSolid, '.');
  EXPECT_TRUE(c.Calls("TextOut").empty());
}

TEST_F(PaintOutline, ElementOfArcsSetsThePenButDrawsNothing) {
  RecordingCanvas c;
  TH_XFORM id;
  PaintElement(c, Arc(1, 0, 0, 1, 0, 0, 1, false), id, false, 0, true, 7, TPenStyle::psDot, '.');
  PaintElement(c, TH_ATOM(), id, false, 0, true, 7, TPenStyle::psDot, '.');
  EXPECT_EQ(c.calls, (std::vector<std::string>{"PenColor 7", "PenStyle psDot", "PenColor 7", "PenStyle psDot"}));
}

TEST_F(PaintOutline, ContourGoesThroughEveryElement) {
  TH_1Poly p = Polygon({P(0, 0), P(10, 0), P(10, 5)});
  p.AddArc("", 0, 0, 1, 0, 1);
  RecordingCanvas c;
  TH_XFORM id;
  PaintContour(c, p, id, false, 0, false, 9, TPenStyle::psSolid, '.');
  EXPECT_EQ(c.Calls("LineTo"), (std::vector<std::string>{"LineTo 10 0", "LineTo 10 5", "LineTo 0 0"}));
  // The arc sets the pen without drawing, so four elements give four colours but three lines.
  EXPECT_EQ(c.Calls("PenColor").size(), 4u);
}

TEST_F(PaintOutline, ContoursDrawsEveryContour) {
  TH_1Polys s;
  s.AddPoly(Polygon({P(0, 0), P(10, 0), P(10, 10)}));
  s.AddPoly(Polygon({P(2, 1), P(8, 1), P(8, 7)}));
  RecordingCanvas c;
  TH_XFORM id;
  PaintContours(c, s, id, true, 5, false, 3, TPenStyle::psSolid, '.');
  // With mirroring about 5, y becomes 10 - y, so (8, 7) lands on 8 3.
  EXPECT_EQ(c.Calls("LineTo"), (std::vector<std::string>{"LineTo 10 10", "LineTo 10 0", "LineTo 0 10", "LineTo 8 9",
                                                         "LineTo 8 3", "LineTo 2 9"}));
}

}  // namespace
