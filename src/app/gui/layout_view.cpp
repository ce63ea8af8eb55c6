// The Layouts tab's view widget: the kept picture of the layout, the
// overlay painted over it, and the view's own zoom and pan.
#include "app/gui/layout_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

TLayoutPaintBox::TLayoutPaintBox(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);  // moves without a button held reach the view
  setFocusPolicy(Qt::StrongFocus);  // Space for panning, F to fit
}

void TLayoutPaintBox::Invalidate() {
  dirty_ = true;
  update();
}

void TLayoutPaintBox::UpdateOverlay() {
  overlay_only_ = true;
  update();
}

void TLayoutPaintBox::ViewChanged() {
  Invalidate();
  if (on_view_changed) on_view_changed();
}

void TLayoutPaintBox::ZoomAt(const QPointF& pixel, double factor) {
  viewport_.ZoomAt(pixel, factor);
  ViewChanged();
}

void TLayoutPaintBox::ZoomInOut(bool in) {
  ZoomAt(QPointF(width() / 2.0, height() / 2.0), in ? TLayoutViewport::kWheelStep : 1 / TLayoutViewport::kWheelStep);
}

void TLayoutPaintBox::PanBy(const QPointF& delta) {
  viewport_.PanBy(delta);
  ViewChanged();
}

void TLayoutPaintBox::Fit() {
  viewport_.Fit();
  ViewChanged();
}

void TLayoutPaintBox::paintEvent(QPaintEvent*) {
  // A paint that nobody asked for as overlay-only (an expose, a resize, a
  // plain update) draws the layout again as well.
  // The picture has the screen's own pixels (twice as many each way at 200 %).
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  const bool resized = picture_.size() != pixels || picture_.devicePixelRatio() != ratio;
  const bool full = dirty_ || !overlay_only_ || resized;
  dirty_ = false;
  overlay_only_ = false;
  if (full) {
    if (resized) {
      picture_ = QImage(pixels, QImage::Format_RGB32);
      picture_.setDevicePixelRatio(ratio);
    }
    picture_.fill(Qt::white);
    if (on_paint) {
      QPainter painter(&picture_);
      painter.setFont(font());
      on_paint(painter, width(), height());
    }
    ++picture_paints_;
  }
  buffer_ = picture_.copy();
  if (on_overlay) {
    QPainter painter(&buffer_);
    painter.setFont(font());
    on_overlay(painter, width(), height());
  }
  QPainter painter(this);
  painter.drawImage(0, 0, buffer_);
}

void TLayoutPaintBox::mousePressEvent(QMouseEvent* event) {
  const bool pan = event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && space_held_);
  if (pan) {
    pan_drag_ = true;
    pan_from_ = event->position();
    UpdateCursor();
    event->accept();
    return;
  }
  const QPoint p = event->position().toPoint();
  if (on_mouse_down) on_mouse_down(event->button(), p.x(), p.y());
  event->accept();
}

void TLayoutPaintBox::mouseMoveEvent(QMouseEvent* event) {
  if (pan_drag_) {
    const QPointF now = event->position();
    viewport_.PanBy(now - pan_from_);
    pan_from_ = now;
    ViewChanged();
  }
  const QPoint p = event->position().toPoint();
  if (on_mouse_move) on_mouse_move(p.x(), p.y());
  event->accept();
}

void TLayoutPaintBox::mouseReleaseEvent(QMouseEvent* event) {
  if (pan_drag_ && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
    pan_drag_ = false;
    UpdateCursor();
  }
  event->accept();
}

void TLayoutPaintBox::wheelEvent(QWheelEvent* event) {
  // Ctrl+wheel zooms about the pointer; one step per notch, finer wheels add up.
  if (!(event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return;
  }
  wheel_zoom_rest_ += event->angleDelta().y();
  double factor = 1;
  while (wheel_zoom_rest_ >= 120) {
    wheel_zoom_rest_ -= 120;
    factor *= TLayoutViewport::kWheelStep;
  }
  while (wheel_zoom_rest_ <= -120) {
    wheel_zoom_rest_ += 120;
    factor /= TLayoutViewport::kWheelStep;
  }
  if (factor != 1) ZoomAt(event->position(), factor);
  event->accept();
}

void TLayoutPaintBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    if (!event->isAutoRepeat()) {
      space_held_ = true;
      UpdateCursor();
    }
    event->accept();
    return;
  }
  if (on_key && on_key(event->key(), event->modifiers())) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TLayoutPaintBox::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    if (!event->isAutoRepeat()) {
      space_held_ = false;
      UpdateCursor();
    }
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

void TLayoutPaintBox::focusOutEvent(QFocusEvent* event) {
  // A Space released elsewhere would leave the view panning.
  space_held_ = false;
  UpdateCursor();
  QWidget::focusOutEvent(event);
}

void TLayoutPaintBox::UpdateCursor() {
  if (pan_drag_) setCursor(Qt::ClosedHandCursor);
  else if (space_held_) setCursor(Qt::OpenHandCursor);
  else unsetCursor();
}

void TLayoutPaintBox::showEvent(QShowEvent* event) {
  // Colours may have changed on another tab meanwhile.
  dirty_ = true;
  QWidget::showEvent(event);
}
