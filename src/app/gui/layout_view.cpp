// The Layouts tab's view widget: the kept picture of the layout and the
// overlay painted over it.
#include "app/gui/layout_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/gui/qt_canvas.h"

TLayoutPaintBox::TLayoutPaintBox(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);  // moves without a button held reach the view
}

void TLayoutPaintBox::Invalidate() {
  dirty_ = true;
  update();
}

void TLayoutPaintBox::UpdateOverlay() {
  overlay_only_ = true;
  update();
}

void TLayoutPaintBox::paintEvent(QPaintEvent*) {
  // A paint that nobody asked for as overlay-only (an expose, a resize, a
  // plain update) draws the layout again as well.
  const bool full = dirty_ || !overlay_only_ || picture_.size() != size();
  dirty_ = false;
  overlay_only_ = false;
  if (full) {
    if (picture_.size() != size()) picture_ = QImage(size(), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    if (on_paint) {
      TQtCanvas canvas(picture_, font());
      on_paint(canvas, width(), height());
    }
    ++picture_paints_;
  }
  buffer_ = picture_.copy();
  if (on_overlay) {
    TQtCanvas canvas(buffer_, font());
    on_overlay(canvas, width(), height());
  }
  QPainter painter(this);
  painter.drawImage(0, 0, buffer_);
}

void TLayoutPaintBox::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (on_mouse_down) on_mouse_down(event->button(), p.x(), p.y());
  event->accept();
}

void TLayoutPaintBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (on_mouse_move) on_mouse_move(p.x(), p.y());
  event->accept();
}

void TLayoutPaintBox::showEvent(QShowEvent* event) {
  // Colours may have changed on another tab meanwhile.
  dirty_ = true;
  QWidget::showEvent(event);
}
