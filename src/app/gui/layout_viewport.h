// Zoom and pan of the Layouts tab's view. The view first fits the panel into
// the box (the fitted picture); the viewport then scales that picture by
// `zoom` about the box's top left corner and moves it by `pan` pixels. At
// zoom 1 and no pan the view shows exactly the fitted picture.
#pragma once

#include <QPointF>
#include <QTransform>

struct TLayoutViewport {
  static constexpr double kMinZoom = 0.25;
  static constexpr double kMaxZoom = 400;
  static constexpr double kWheelStep = 1.25;  // one notch of Ctrl+wheel

  double zoom = 1;
  QPointF pan;

  // Fitted picture -> view pixel, and back.
  QPointF Map(const QPointF& fitted) const { return fitted * zoom + pan; }
  QPointF Unmap(const QPointF& pixel) const { return (pixel - pan) / zoom; }
  QTransform Transform() const { return QTransform(zoom, 0, 0, zoom, pan.x(), pan.y()); }

  // Scales by `factor` (within the zoom limits) keeping the point under
  // `pixel` where it is.
  void ZoomAt(const QPointF& pixel, double factor);
  void PanBy(const QPointF& delta) { pan += delta; }
  void Fit() {
    zoom = 1;
    pan = QPointF();
  }
  bool Fitted() const { return zoom == 1 && pan.isNull(); }
};
