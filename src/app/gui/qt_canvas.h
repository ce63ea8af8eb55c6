// The core's drawing surface on a QImage: pens with colour, style, width and
// XOR modes, brushes, lines to integer pixels, ellipses, text and flood fill.
// The image is the paint buffer of a view; the view copies it to the screen.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include "base/canvas.h"

// 0x00BBGGRR <-> QColor.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);

class TQtCanvas : public TH_Canvas {
 public:
  // Paints on `image` (Format_RGB32) with `font` for text, until destroyed.
  TQtCanvas(QImage& image, const QFont& font);
  ~TQtCanvas() override;
  TQtCanvas(const TQtCanvas&) = delete;
  TQtCanvas& operator=(const TQtCanvas&) = delete;

  void SetPenColor(TColor color) override { pen_color_ = color; }
  TColor PenColor() const override { return pen_color_; }
  void SetPenStyle(TPenStyle style) override { pen_style_ = style; }
  TPenStyle PenStyle() const override { return pen_style_; }
  void SetPenWidth(int width) override { pen_width_ = width; }
  int PenWidth() const override { return pen_width_; }
  void SetPenMode(TPenMode mode) override { pen_mode_ = mode; }
  TPenMode PenMode() const override { return pen_mode_; }
  void SetBrushColor(TColor color) override { brush_color_ = color; }
  TColor BrushColor() const override { return brush_color_; }
  void SetBrushStyle(TBrushStyle style) override { brush_style_ = style; }
  TBrushStyle BrushStyle() const override { return brush_style_; }

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, const std::string& text) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void FillRect(int x1, int y1, int x2, int y2) override;
  void FloodFill(int x, int y, TColor border) override;

 private:
  // The painter set up for the pen (and the brush when `with_brush`).
  void UsePen(bool with_brush);

  QImage& image_;
  QFont font_;
  QPainter painter_;
  TColor pen_color_ = 0;
  TPenStyle pen_style_ = TPenStyle::psSolid;
  int pen_width_ = 1;
  TPenMode pen_mode_ = TPenMode::pmCopy;
  TColor brush_color_ = 0xFFFFFF;
  TBrushStyle brush_style_ = TBrushStyle::bsSolid;
  int pen_x_ = 0;
  int pen_y_ = 0;
};
