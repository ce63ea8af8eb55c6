// The colour picker button.
#include "app/gui/color_picker.h"

#include <QPainter>
#include <QPixmap>

#include "app/gui/qt_color.h"

TColorPicker::TColorPicker(TGuiServices& services, QWidget* parent) : QPushButton(parent), services_(services) {
  setMinimumWidth(120);
  connect(this, &QPushButton::clicked, this, &TColorPicker::Choose);
  // Draws the first swatch; nothing can be connected yet to hear this colorChanged.
  setColor(0);
}

void TColorPicker::setColor(TColor color) {
  // Keeps the low 24 bits: 0xFF123456 becomes 0x123456.
  color_ = color & 0xFFFFFF;
  QPixmap swatch(28, 14);
  swatch.fill(ToQColor(color_));
  QPainter painter(&swatch);
  painter.setPen(Qt::gray);
  // The outline reaches one pixel past the given size, hence 27 x 13 here.
  painter.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
  painter.end();
  setIcon(QIcon(swatch));
  setIconSize(swatch.size());
  const QColor c = ToQColor(color_);
  setText(c.name().toUpper());
  emit colorChanged(color_);
}

void TColorPicker::Choose() {
  // An empty answer keeps the colour and emits nothing.
  if (const std::optional<TColor> chosen = services_.ChooseColor(this, color_)) setColor(*chosen);
}
