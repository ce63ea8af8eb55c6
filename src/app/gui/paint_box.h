// A white paint box whose contents are drawn into a paint buffer (a QImage)
// and then copied to the screen.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <string>

#include "base/globals.h"

class TH_Profile;
class TOutlineLibrary;

class TPaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit TPaintBox(QWidget* parent = nullptr);

  // Paints the box; the buffer is already white.
  std::function<void(QPainter& painter, int width, int height)> on_paint;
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
// outline (true arcs, antialiased) scaled by the smaller of (width - 4) /
// its width and (height - 4) / its height and centred in the box, the
// drawing's y axis pointing up. A step that fails writes "DXF file cannot be
// displayed" and its number (first_step counts the first step) into the box
// at x 100, half its height. `row` null: nothing is drawn. `library` keeps
// the shapes of rows by GUID (null: none kept).
TPreviewOutcome PaintOutlinePreview(QPainter& painter, int width, int height, const TH_Profile* row, TColor color,
                                    int first_step, const std::string& failure_text, TOutlineLibrary* library);
