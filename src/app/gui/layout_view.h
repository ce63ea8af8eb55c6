// The view of the Layouts tab: a white box that keeps the picture of the
// shown layout and draws the ghost of a picked-up profile over it. Moving
// the pointer or turning the wheel while a profile is picked up repaints
// only the ghost on a copy of the kept picture; everything else repaints the
// layout in full. The window decides what is drawn (on_paint, on_overlay)
// and what a click or a move does (on_mouse_down, on_mouse_move).
//
// The view itself zooms and pans: Ctrl+wheel zooms about the pointer, the
// middle button or the left button with Space held drags the picture, and
// Fit() (the F key, Ctrl+0) shows the whole panel again. These gestures do
// not reach the window's mouse handlers.
#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>

#include "app/gui/layout_viewport.h"

class TLayoutPaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit TLayoutPaintBox(QWidget* parent = nullptr);

  // Paints the layout into the kept picture, which is already white.
  std::function<void(QPainter& painter, int width, int height)> on_paint;
  // Paints over a copy of the picture on every paint (the ghost).
  std::function<void(QPainter& painter, int width, int height)> on_overlay;
  // A button pressed in the view, at pixel (x, y).
  std::function<void(Qt::MouseButton button, int x, int y)> on_mouse_down;
  // The pointer moved to pixel (x, y), with or without a button held.
  std::function<void(int x, int y)> on_mouse_move;
  // The zoom or the pan changed.
  std::function<void()> on_view_changed;
  // A key pressed in the view (the edits of the selected part); true when
  // it was used.
  std::function<bool(int key, Qt::KeyboardModifiers modifiers)> on_key;

  // The layout changed: the next paint draws it again.
  void Invalidate();
  // Only the overlay changed: the next paint reuses the picture, unless
  // something else asked for a full paint meanwhile.
  void UpdateOverlay();

  const TLayoutViewport& Viewport() const { return viewport_; }
  // Zooms by `factor` keeping the point under `pixel` fixed.
  void ZoomAt(const QPointF& pixel, double factor);
  // Zooms about the middle of the view.
  void ZoomInOut(bool in);
  void PanBy(const QPointF& delta);
  // The whole panel again.
  void Fit();
  bool Panning() const { return pan_drag_; }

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
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ViewChanged();
  void UpdateCursor();

  QImage picture_;
  QImage buffer_;
  bool dirty_ = true;
  bool overlay_only_ = false;
  int picture_paints_ = 0;
  TLayoutViewport viewport_;
  bool space_held_ = false;
  bool pan_drag_ = false;
  QPointF pan_from_;
  int wheel_zoom_rest_ = 0;  // Ctrl+wheel angle not yet turned into steps
};
