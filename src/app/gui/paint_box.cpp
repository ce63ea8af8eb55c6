// The paint box and the outline preview of the table tabs.
#include "app/gui/paint_box.h"

#include <QPainter>
#include <cmath>
#include <exception>

#include "app/gui/qt_canvas.h"
#include "base/numtext.h"
#include "model/profile.h"

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent*) {
  if (buffer_.size() != size()) buffer_ = QImage(size(), QImage::Format_RGB32);
  buffer_.fill(Qt::white);
  if (on_paint) {
    TQtCanvas canvas(buffer_, font());
    on_paint(canvas, width(), height());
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

TPreviewOutcome PaintOutlinePreview(TH_Canvas& canvas, int width, int height, TH_Profile* row, TColor color,
                                    int first_step, const std::string& failure_text) {
  TPreviewOutcome outcome;
  int step = first_step;
  try {
    // Step 1: the box white, one pixel beyond every side.
    canvas.SetBrushColor(0xFFFFFF);
    canvas.SetBrushStyle(TBrushStyle::bsSolid);
    canvas.FillRect(-1, -1, width + 1, height + 1);
    if (row == nullptr) return outcome;

    // Step 2: the outline as the views draw it, arcs in fine pieces; the
    // engine's own conversion angle is not touched.
    ++step;
    TH_Profile temp;
    temp.lines_set.GenRealRawProfile(true, 0, row->lines_set, false, DISPLAY_TANGENT_ANGLE);
    if (temp.lines_set.length() == 0 || temp.lines_set[0].length() == 0) throw TStepFailed{step};

    // Step 3: the box of the outline and the size label.
    ++step;
    const TH_XRect block = temp.GetBlock();
    const double dx = block.Right - block.Left;
    const double dy = block.Bottom - block.Top;
    // Rounded to millionths of a drawing unit: the sums of the arc pieces
    // leave noise in the last digits (220.000000000007) that is no size.
    auto shown = [](double v) { return std::isfinite(v) && std::fabs(v) < 1e12 ? std::round(v * 1e6) / 1e6 : v; };
    outcome.size_text = FloatToStr(shown(dx)) + " X " + FloatToStr(shown(dy));

    // Step 4: the scale that fits the outline with a 4-pixel margin.
    ++step;
    const double scale = std::min((width - 4) / dx, (height - 4) / dy);
    if (!(dx > 0) || !(dy > 0) || !std::isfinite(scale) || !(scale > 0)) throw TStepFailed{step};
    outcome.scale = scale;

    // Step 5: smallest x and y to the origin, then the scale.
    ++step;
    TH_XFORM xform;
    MatrixInit(xform);
    MatrixMove(xform, -block.Left, -block.Top);
    MatrixScale(xform, scale);

    // Step 6: drawn mirrored about y = (height - 4) / 2 so that y points up.
    ++step;
    temp.OnPaint(canvas, xform, true, (height - 4) / 2.0, false, false, color, TPenStyle::psSolid);
    outcome.drawn = true;
  } catch (const TStepFailed& failed) {
    outcome.failed_step = failed.step;
  } catch (const std::exception&) {
    outcome.failed_step = step;
  }
  if (outcome.failed_step != 0) {
    canvas.SetBrushStyle(TBrushStyle::bsClear);
    canvas.TextOut(100, height / 2, failure_text + " " + IntToStr(outcome.failed_step));
    canvas.SetBrushStyle(TBrushStyle::bsSolid);
  }
  return outcome;
}
