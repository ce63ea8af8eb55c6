// The test canvases themselves, as later layers rely on them.
#include "geometry/geo_test_util.h"
#include "render/paint.h"
#include "support/raster_canvas.h"
#include "support/recording_canvas.h"

namespace {

class Canvases : public GeoTest {};

TEST_F(Canvases, RasterLineLeavesOutItsEndPixel) {
  RasterCanvas r(8, 4);
  r.SetPenColor(0);
  r.MoveTo(1, 1);
  r.LineTo(5, 1);
  EXPECT_EQ(r.Picture(0),
            "........\n"
            ".####...\n"
            "........\n"
            "........\n");
  r.SetPenMode(TPenMode::pmXor);
  r.SetPenColor(0xFFFFFF);
  r.MoveTo(1, 1);
  r.LineTo(3, 1);  // XOR with white turns black back to white
  EXPECT_EQ(r.Count(0), 2);
}

TEST_F(Canvases, PaintedContourFloodFillsInside) {
  // A 10 x 10 square at 2..12 in screen pixels, drawn by the contour itself.
  TH_1Poly sq = Polygon({P(2, 2), P(12, 2), P(12, 12), P(2, 12)});
  RasterCanvas r(16, 16);
  TH_XFORM id;
  PaintContour(r, sq, id, false, 0, false, 0, TPenStyle::psSolid, '.');
  EXPECT_EQ(r.Count(0), 40);  // the closed outline, every pixel once
  r.SetBrushColor(0x808080);
  r.FloodFill(7, 7, 0);
  EXPECT_EQ(r.Count(0x808080), 81);
  EXPECT_EQ(r.Pixel(0, 0), 0xFFFFFFu);
  r.FloodFill(5, 5, 0);  // filling again changes nothing
  EXPECT_EQ(r.Count(0x808080), 81);
  r.FloodFill(2, 2, 0);  // on the border: nothing
  EXPECT_EQ(r.Count(0), 40);
}

TEST_F(Canvases, EllipseTextAndRects) {
  RasterCanvas r(20, 20);
  r.SetBrushColor(0x00FF00);
  r.Ellipse(2, 2, 12, 12);
  EXPECT_EQ(r.Pixel(7, 7), 0x00FF00u);
  EXPECT_EQ(r.Pixel(2, 2), 0xFFFFFFu);
  EXPECT_GT(r.Count(0), 0);
  r.TextOut(3, 4, "x");
  ASSERT_EQ(r.texts.size(), 1u);
  EXPECT_EQ(r.texts[0].text, "x");
  r.SetBrushColor(0x0000FF);
  r.FillRect(0, 0, 2, 3);
  EXPECT_EQ(r.Count(0x0000FF), 6);

  RecordingCanvas c;
  c.SetBrushStyle(TBrushStyle::bsClear);
  c.Ellipse(1, 2, 3, 4);
  c.FloodFill(5, 6, 255);
  EXPECT_EQ(c.calls, (std::vector<std::string>{"BrushStyle bsClear", "Ellipse 1 2 3 4", "FloodFill 5 6 255"}));
  EXPECT_EQ(c.Calls("Ellipse").size(), 1u);
}

}  // namespace
