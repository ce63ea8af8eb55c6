#include "app/report/label_fit.h"

#include <QFontMetricsF>
#include <QPaintDevice>

QRectF LabelBox(const QPointF& at, const QString& text, const QFont& font, const QPaintDevice* device) {
  const QFontMetricsF metrics = device != nullptr ? QFontMetricsF(font, device) : QFontMetricsF(font);
  const QSizeF size(metrics.horizontalAdvance(text), metrics.ascent() + metrics.descent());
  return QRectF(at - QPointF(size.width() / 2, size.height() / 2), size);
}

TLabelFit FitLabelInside(const QPainterPath& area, const QPointF& at, const QString& text, const QFont& base,
                         int max_px, int min_px, const QPaintDevice* device, double pad) {
  TLabelFit fit;
  if (text.isEmpty() || area.isEmpty() || max_px < min_px || min_px < 1) return fit;
  const auto box_at = [&](int px, QFont& font) {
    font = base;
    font.setPixelSize(px);
    return LabelBox(at, text, font, device);
  };
  const auto inside = [&](const QRectF& box) { return area.contains(box.adjusted(-pad, -pad, pad, pad)); };
  // The largest size that fits: the box grows with the size, so the sizes
  // that fit are those below some bound.
  QFont font;
  if (!inside(box_at(min_px, font))) return fit;
  int lo = min_px, hi = max_px;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (inside(box_at(mid, font))) lo = mid;
    else hi = mid - 1;
  }
  fit.fits = true;
  fit.box = box_at(lo, fit.font);
  return fit;
}
