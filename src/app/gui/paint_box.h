// A white paint box whose contents are drawn through the core's canvas into
// a paint buffer (a QImage) and then copied to the screen.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

#include "base/canvas.h"

class TH_Profile;

class TPaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit TPaintBox(QWidget* parent = nullptr);

  // Paints the box; the buffer is already white.
  std::function<void(TH_Canvas& canvas, int width, int height)> on_paint;
  // The image of the last paint.
  const QImage& Buffer() const { return buffer_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage buffer_;
};

// What a preview painted.
struct TPreviewOutcome {
  bool drawn = false;     // the outline was drawn
  std::string size_text;  // "<x extent> X <y extent>", when the outline's box was taken
  int failed_step = 0;    // the step that failed, 0 when none did
  double scale = 0;       // pixels per drawing unit
};

// The preview of a table row in a box of width x height pixels: the row's
// outline, arcs converted with the display's fine angle, scaled to fit with
// a margin of 4 pixels, its lowest point on row height - 4 and its leftmost
// point on column 0, the drawing's y axis pointing up. A step that fails
// writes "DXF file cannot be displayed" and its number (first_step counts the
// first step) into the box at x 100, half its height. `row` null: nothing is
// drawn. The row's raw outline gets its lines' lengths written, as the
// conversion does.
TPreviewOutcome PaintOutlinePreview(TH_Canvas& canvas, int width, int height, TH_Profile* row, TColor color,
                                    int first_step, const std::string& failure_text);
