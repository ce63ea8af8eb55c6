// The view of the Layouts tab: a white box that keeps the picture of the
// shown layout and draws the ghost of a picked-up profile over it. Moving
// the pointer or turning the wheel while a profile is picked up repaints
// only the ghost on a copy of the kept picture; everything else repaints the
// layout in full. The window decides what is drawn (on_paint, on_overlay)
// and what a click or a move does (on_mouse_down, on_mouse_move).
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "base/canvas.h"

class TLayoutPaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit TLayoutPaintBox(QWidget* parent = nullptr);

  // Paints the layout into the kept picture, which is already white.
  std::function<void(TH_Canvas& canvas, int width, int height)> on_paint;
  // Paints over a copy of the picture on every paint (the ghost).
  std::function<void(TH_Canvas& canvas, int width, int height)> on_overlay;
  // A button pressed in the view, at pixel (x, y).
  std::function<void(Qt::MouseButton button, int x, int y)> on_mouse_down;
  // The pointer moved to pixel (x, y), with or without a button held.
  std::function<void(int x, int y)> on_mouse_move;

  // The layout changed: the next paint draws it again.
  void Invalidate();
  // Only the overlay changed: the next paint reuses the picture, unless
  // something else asked for a full paint meanwhile.
  void UpdateOverlay();

  // The layout as last painted, without the overlay.
  const QImage& Picture() const { return picture_; }
  // What the last paint put on the screen: the picture with the overlay.
  const QImage& Buffer() const { return buffer_; }
  // How often the layout itself has been painted.
  int PicturePaints() const { return picture_paints_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QImage picture_;
  QImage buffer_;
  bool dirty_ = true;
  bool overlay_only_ = false;
  int picture_paints_ = 0;
};
