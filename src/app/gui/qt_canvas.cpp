// TH_Canvas on a QImage with QPainter; flood fill works on the image's pixels.
#include "app/gui/qt_canvas.h"

#include <QFontMetrics>
#include <utility>
#include <vector>

// Turns the canvas's recorded pen, brush and position into QPainter calls. The setters only store
// values; LineTo and Ellipse load them into the painter through UsePen just before drawing, while
// TextOut and FillRect set up what they need themselves. One painter stays open on the image for
// the canvas's lifetime, except while FloodFill closes it to edit pixels and then reopens it.
QColor ToQColor(TColor color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// Red goes into the lowest byte and alpha is dropped: red 255, green 128, blue 0 gives 0x000080FF.
TColor FromQColor(const QColor& color) {
  return static_cast<TColor>(color.red()) | static_cast<TColor>(color.green()) << 8 |
         static_cast<TColor>(color.blue()) << 16;
}

namespace {

Qt::PenStyle QtPenStyle(TPenStyle style) {
  switch (style) {
    case TPenStyle::psSolid: return Qt::SolidLine;
    case TPenStyle::psDash: return Qt::DashLine;
    case TPenStyle::psDot: return Qt::DotLine;
    case TPenStyle::psDashDot: return Qt::DashDotLine;
    case TPenStyle::psDashDotDot: return Qt::DashDotDotLine;
    case TPenStyle::psClear: return Qt::NoPen;
  }
  return Qt::SolidLine;
}

QPainter::CompositionMode QtMode(TPenMode mode) {
  switch (mode) {
    case TPenMode::pmCopy: return QPainter::CompositionMode_SourceOver;
    // Both XOR modes restore the picture when the same line is drawn twice. On white, this one
    // shows the inverse of the pen colour, and pmNotXor shows the pen colour itself.
    case TPenMode::pmXor: return QPainter::RasterOp_SourceXorDestination;
    case TPenMode::pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
  }
  return QPainter::CompositionMode_SourceOver;
}

}  // namespace

TQtCanvas::TQtCanvas(QImage& image, const QFont& font) : image_(image), font_(font) {
  // The image is held by reference, so it must outlive the canvas, and no second painter can open
  // on it while this one is active.
  painter_.begin(&image_);
  painter_.setFont(font_);
}

TQtCanvas::~TQtCanvas() {
  if (painter_.isActive()) painter_.end();
}

void TQtCanvas::UsePen(bool with_brush) {
  // Aliased one-pixel lines as the views expect; a flat cap leaves out the
  // end pixel, so that XOR drawing does not erase the corners of a chain.
  QPen pen(ToQColor(pen_color_));
  pen.setStyle(QtPenStyle(pen_style_));
  pen.setWidth(pen_width_ < 1 ? 1 : pen_width_);
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setPen(pen);
  if (with_brush && brush_style_ == TBrushStyle::bsSolid) painter_.setBrush(ToQColor(brush_color_));
  else painter_.setBrush(Qt::NoBrush);
  painter_.setCompositionMode(QtMode(pen_mode_));
}

void TQtCanvas::MoveTo(int x, int y) {
  pen_x_ = x;
  pen_y_ = y;
}

void TQtCanvas::LineTo(int x, int y) {
  if (pen_style_ != TPenStyle::psClear && (x != pen_x_ || y != pen_y_)) {
    UsePen(false);
    painter_.drawLine(pen_x_, pen_y_, x, y);
  }
  // The position moves even when nothing was drawn, so the next segment of a chain starts in the
  // right place.
  pen_x_ = x;
  pen_y_ = y;
}

void TQtCanvas::TextOut(int x, int y, const std::string& text) {
  // Text in the font's colour, on the brush when the brush is solid.
  const QString s = QString::fromStdString(text);
  const QFontMetrics metrics(font_);
  // An earlier LineTo or Ellipse may have left an XOR mode in the painter.
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (brush_style_ == TBrushStyle::bsSolid)
    painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(s), metrics.height()), ToQColor(brush_color_));
  painter_.setPen(QPen(Qt::black));
  // The caller's y is the top of the text, but drawText expects the baseline, hence the ascent.
  painter_.drawText(QPoint(x, y + metrics.ascent()), s);
}

void TQtCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  // From x1 = 10 and x2 = 20 the rectangle below is 9 wide and covers pixels 10 to 19, so x2 and
  // y2 stay outside.
  if (x2 - x1 < 2 || y2 - y1 < 2) return;
  UsePen(true);
  // An aliased ellipse of a w x h rectangle covers w + 1 by h + 1 pixels.
  painter_.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void TQtCanvas::FillRect(int x1, int y1, int x2, int y2) {
  // Corners are not swapped here as in Ellipse: a reversed or empty rectangle paints nothing.
  if (x2 <= x1 || y2 <= y1) return;
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(brush_color_));
}

void TQtCanvas::FloodFill(int x, int y, TColor border) {
  const int w = image_.width();
  const int h = image_.height();
  if (x < 0 || y < 0 || x >= w || y >= h || brush_style_ != TBrushStyle::bsSolid) return;
  painter_.end();  // the pixels are changed directly

  const QRgb border_rgb = ToQColor(border).rgb() & 0xFFFFFF;
  const QRgb fill_rgb = ToQColor(brush_color_).rgb() | 0xFF000000;
  auto pixel = [&](int px, int py) -> QRgb& { return reinterpret_cast<QRgb*>(image_.scanLine(py))[px]; };
  // Filled pixels still differ from the border colour, so without these marks they would count as
  // open and the loop would not end.
  std::vector<bool> done(static_cast<size_t>(w) * static_cast<size_t>(h), false);
  auto open = [&](int px, int py) {
    return !done[static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)] &&
           (pixel(px, py) & 0xFFFFFF) != border_rgb;
  };

  // Scan-line fill: each popped seed fills its run and seeds the runs above and below.
  std::vector<std::pair<int, int>> seeds;
  if (open(x, y)) seeds.emplace_back(x, y);
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    // Another run may have filled this pixel since it was seeded.
    if (!open(sx, sy)) continue;
    int left = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    int right = sx;
    while (right + 1 < w && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      pixel(px, sy) = fill_rgb;
      done[static_cast<size_t>(sy) * static_cast<size_t>(w) + static_cast<size_t>(px)] = true;
    }
    // Only pixels directly above and below the run are tested, so the fill does not slip
    // diagonally through a border.
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        const bool o = open(px, ny);
        // One seed per open stretch is enough: open pixels 3 to 5 and 8 to 9 give seeds at 3 and
        // 8.
        if (o && !in_run) seeds.emplace_back(px, ny);
        in_run = o;
      }
    }
  }

  painter_.begin(&image_);
  // Reopening resets the painter's state, so the font is set again; pen and brush are loaded by
  // the next drawing call.
  painter_.setFont(font_);
}
