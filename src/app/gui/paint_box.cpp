// The paint box and the outline preview of the table tabs.
#include "app/gui/paint_box.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <cmath>
#include <exception>

#include "app/gui/qt_color.h"
#include "app/report/outline_shape.h"
#include "base/user_numtext.h"
#include "model/profile.h"

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent*) {
  // The buffer has the screen's own pixels (twice as many each way at 200 %).
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (buffer_.size() != pixels || buffer_.devicePixelRatio() != ratio) {
    buffer_ = QImage(pixels, QImage::Format_RGB32);
    buffer_.setDevicePixelRatio(ratio);
  }
  buffer_.fill(Qt::white);
  if (on_paint) {
    QPainter painter(&buffer_);
    painter.setFont(font());
    on_paint(painter, width(), height());
  }
  QPainter painter(this);
  painter.drawImage(0, 0, buffer_);
}

namespace {

// A failed step: the caller writes the message with the step's number.
struct TStepFailed {
  int step;
};

}  // namespace

TPreviewOutcome PaintOutlinePreview(QPainter& painter, int width, int height, const TH_Profile* row, TColor color,
                                    int first_step, const std::string& failure_text, TOutlineLibrary* library) {
  TPreviewOutcome outcome;
  int step = first_step;
  try {
    // Step 1: the box white, one pixel beyond every side.
    painter.fillRect(-1, -1, width + 2, height + 2, Qt::white);
    if (row == nullptr) return outcome;

    // Step 2: the outline as the views draw it.
    ++step;
    const TOutlineShape shape = library != nullptr ? library->Row(*row) : ShapeOfRow(*row);
    if (shape.Empty()) throw TStepFailed{step};

    // Step 3: the box of the outline and the size label.
    ++step;
    const QRectF& block = shape.box;
    const double dx = block.width();
    const double dy = block.height();
    // Rounded to millionths of a drawing unit: sums of coordinates leave
    // noise in the last digits (220.000000000007) that is no size.
    auto shown = [](double v) { return std::isfinite(v) && std::fabs(v) < 1e12 ? std::round(v * 1e6) / 1e6 : v; };
    outcome.size_text = FloatToStr(shown(dx)) + " X " + FloatToStr(shown(dy));

    // Step 4: the scale that fits the outline with a 4-pixel margin.
    ++step;
    const double scale = std::min((width - 4) / dx, (height - 4) / dy);
    if (!(dx > 0) || !(dy > 0) || !std::isfinite(scale) || !(scale > 0)) throw TStepFailed{step};
    outcome.scale = scale;

    // Step 5: centred in the box, y up, lines through the middle of pixels.
    ++step;
    const double ox = std::floor((width - dx * scale) / 2) + 0.5;
    const double oy = std::floor((height - dy * scale) / 2) + 0.5;
    const QTransform view(scale, 0, 0, -scale, ox - scale * block.left(), oy + scale * block.bottom());

    // Step 6: the outline in a one-pixel line.
    ++step;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPen pen(ToQColor(color), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter.fillPath(QPainterPathStroker(pen).createStroke(view.map(shape.stroke)), pen.color());
    outcome.drawn = true;
  } catch (const TStepFailed& failed) {
    outcome.failed_step = failed.step;
  } catch (const std::exception&) {
    outcome.failed_step = step;
  }
  if (outcome.failed_step != 0) {
    painter.resetTransform();
    painter.setPen(Qt::black);
    const QFontMetrics metrics(painter.font());
    painter.drawText(QPoint(100, height / 2 + metrics.ascent()),
                     QString::fromStdString(failure_text + " " + IntToStr(outcome.failed_step)));
  }
  return outcome;
}
