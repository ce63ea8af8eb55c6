#include <string>
#include <vector>

#include "model/model_test_util.h"
#include "render/paint.h"
#include "support/raster_canvas.h"
#include "support/recording_canvas.h"

namespace {

class PaintProfileTest : public ModelTest {};

// A 10 x 10 square from the origin with a centred 4 x 4 square hole.
TH_Profile SquareWithHole() { return ProfileOf({RectOf(0, 0, 10, 10), RectOf(3, 3, 4, 4)}); }

TEST_F(PaintProfileTest, WithNameAndHoldMark) {
  RecordingCanvas c;
  PaintProfile(c, TH_Profile(), TH_XFORM(), false, 0, false, true, 255, TPenStyle::psSolid, '.');
  EXPECT_TRUE(c.calls.empty());  // no contours, nothing drawn

  TH_Profile p = ProfileOf({RectOf(0, 0, 30, 40)});
  p.Name = "Part A";
  p.Gen_hold_data();
  TH_XFORM x;
  MatrixScale(x, 2);
  MatrixMove(x, 0.3, 0);
  PaintProfile(c, p, x, true, 50, false, true, 255, TPenStyle::psDash, '.');
  EXPECT_EQ(c.Calls("LineTo").size(), 4u);
  // Centre of the element ends (15, 20) -> (30.3, 40) -> mirrored y 100 - 40.
  EXPECT_EQ(c.Calls("TextOut"), std::vector<std::string>{"TextOut 30 60 Part A"});
  EXPECT_EQ(c.Calls("Ellipse"), std::vector<std::string>{"Ellipse 27 57 33 63"});

  // Without names only the lines; a hold circle never generated is clamped, not overflowed.
  c.Clear();
  PaintProfile(c, p, x, false, 0, false, false, 255, TPenStyle::psSolid, '.');
  EXPECT_TRUE(c.Calls("TextOut").empty());
  TH_Profile unset = ProfileOf({TH_1Poly()});
  c.Clear();
  PaintProfile(c, unset, x, false, 0, false, true, 255, TPenStyle::psSolid, '.');
  EXPECT_TRUE(c.Calls("TextOut").empty());  // first contour without elements: no text
  EXPECT_EQ(c.Calls("Ellipse"), std::vector<std::string>{"Ellipse 999999997 999999997 1000000003 1000000003"});
}

TEST_F(PaintProfileTest, FillFindsTheLargestBand) {
  // The square with a hole: the widest band pair is a full-height strip 0..3
  // or 7..10 (doubled area 60) beating the split strip 3..7 (2 x 24); the
  // first of the two equal ones wins: x 1.5, y 5.
  const TH_Profile p = SquareWithHole();
  RecordingCanvas rec;
  TH_XFORM x;
  MatrixScale(x, 2);
  FillProfile(rec, p, x, true, 20, 0, 0x00FF00, Tol());
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"BrushColor 65280", "BrushStyle bsSolid", "FloodFill 3 30 0",
                                                  "Ellipse 1 28 5 32"}));

  rec.Clear();
  FillProfile(rec, TH_Profile(), x, false, 0, 0, 1, Tol());
  FillProfile(rec, ProfileOf({PolygonOf({Pt(0, 0), Pt(5, 0)})}), x, false, 0, 0, 1, Tol());
  EXPECT_TRUE(rec.calls.empty());

  // On a raster: the drawn outline floods inside only, the hole stays white.
  RasterCanvas r(40, 40);
  const TColor edge = 0x000000, fill = 0x00FF00;
  TH_XFORM s;
  MatrixScale(s, 3);
  MatrixMove(s, 2, 2);
  PaintProfile(r, p, s, false, 0, false, false, edge, TPenStyle::psSolid, '.');
  r.SetPenColor(edge);
  FillProfile(r, p, s, false, 0, edge, fill, Tol());
  EXPECT_EQ(r.Pixel(5, 5), fill);
  EXPECT_EQ(r.Pixel(17, 17), 0xFFFFFFu);  // inside the hole
  EXPECT_EQ(r.Pixel(38, 38), 0xFFFFFFu);  // outside
}

}  // namespace
