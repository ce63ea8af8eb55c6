/*
 * Paints a panel holding one part onto a recording canvas and checks the order of the pen colours,
 * the solid pen style and the number of lines drawn.
 */
#include <string>
#include <vector>

#include "engine/engine_test_util.h"
#include "render/paint.h"
#include "support/recording_canvas.h"

namespace {

class PaintLayoutTest : public EngineTest {};

TEST_F(PaintLayoutTest, PanelInItsColourThenThePartsSolid) {
  TH_Layout l = PanelLayout(Panel("P", {Rect(0, 0, 10, 10)}));
  l.AddProfile(Part("A", {Rect(1, 1, 2, 2)}));
  RecordingCanvas c;
  TH_XFORM m;
  MatrixInit(m);
  PaintLayout(c, l, m, false, 0, false, false, 0x0000FF, 0x00FF00, '.');
  const std::vector<std::string> colours = c.Calls("PenColor");
  ASSERT_FALSE(colours.empty());
  EXPECT_EQ(colours.front(), "PenColor 255");
  EXPECT_EQ(colours.back(), "PenColor 65280");
  for (const std::string& s : c.Calls("PenStyle")) EXPECT_EQ(s, "PenStyle psSolid");
  // Each rectangle closes with its fourth side, so panel and part give 4 + 4 lines.
  EXPECT_EQ(c.Calls("LineTo").size(), 8u);
}

}  // namespace
