// A label that fits inside its part: the largest font, between a smallest
// and a largest pixel size, at which the text's box, centred on a point,
// lies wholly inside the part's material (holes and the outside excluded).
// The window's labels and the cut-sheet report's numbers use it, so a label
// never crosses its part's edge, another part or the sheet's edge.
#pragma once

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPaintDevice;

struct TLabelFit {
  bool fits = false;
  QFont font;   // with its pixel size set
  QRectF box;   // the text's box, centred on the point
};

// `area` and `at` in the device's pixels; the text is measured on `device`
// (null: the screen). `pad` pixels of the box's margin must be inside too.
TLabelFit FitLabelInside(const QPainterPath& area, const QPointF& at, const QString& text, const QFont& base,
                         int max_px, int min_px, const QPaintDevice* device = nullptr, double pad = 1);

// The box a text takes in `font`, centred on `at`.
QRectF LabelBox(const QPointF& at, const QString& text, const QFont& font, const QPaintDevice* device = nullptr);
