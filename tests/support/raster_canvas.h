// A small in-memory raster canvas for tests of drawing and flood fill.
//
// Pixels start white (0xFFFFFF). LineTo draws with Bresenham's algorithm from
// the pen position and leaves out the end pixel; the pen's style is ignored
// (dashed lines are drawn solid) except psClear, which draws nothing; a pen
// wider than 1 pixel paints a square of that size around every pixel. The
// pen modes pmXor / pmNotXor combine with the pixel. Ellipse fills the box's
// inscribed ellipse with the brush (bsSolid) and draws its rim with the pen.
// FloodFill paints with the brush every pixel 4-connected to the start that
// is not of the border colour. TextOut paints nothing; it records the text
// and its position in `texts`. Pixels outside the raster are ignored.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "base/canvas.h"

class RasterCanvas : public TH_Canvas {
 public:
  struct Text {
    int x, y;
    std::string text;
  };

  RasterCanvas(int width, int height, TColor background = 0xFFFFFF)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), background) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  TColor Pixel(int x, int y) const { return Inside(x, y) ? pixels_[Index(x, y)] : 0xFFFFFFFFu; }
  void SetPixel(int x, int y, TColor c) {
    if (Inside(x, y)) pixels_[Index(x, y)] = c;
  }
  // Number of pixels of the colour.
  int Count(TColor c) const {
    int n = 0;
    for (TColor p : pixels_) n += p == c ? 1 : 0;
    return n;
  }
  // The raster as text, one row a line: '#' for `ink`, '.' for anything else.
  std::string Picture(TColor ink) const {
    std::string s;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) s += Pixel(x, y) == ink ? '#' : '.';
      s += '\n';
    }
    return s;
  }

  std::vector<Text> texts;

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

  void MoveTo(int x, int y) override {
    pen_x_ = x;
    pen_y_ = y;
  }

  void LineTo(int x, int y) override {
    int x0 = pen_x_, y0 = pen_y_;
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    while (!(x0 == x && y0 == y)) {
      Plot(x0, y0);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
    pen_x_ = x;
    pen_y_ = y;
  }

  void TextOut(int x, int y, const std::string& text) override { texts.push_back(Text{x, y, text}); }

  void Ellipse(int x1, int y1, int x2, int y2) override {
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // Pixel centres inside the ellipse inscribed in [x1, x2) x [y1, y2).
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const double rx = (x2 - x1) / 2.0, ry = (y2 - y1) / 2.0;
    if (rx <= 0 || ry <= 0) return;
    auto inside = [&](int px, int py) {
      const double u = (px + 0.5 - cx) / rx, v = (py + 0.5 - cy) / ry;
      return u * u + v * v <= 1.0;
    };
    for (int py = y1; py < y2; ++py) {
      for (int px = x1; px < x2; ++px) {
        if (!inside(px, py)) continue;
        const bool rim = !inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) || !inside(px, py + 1);
        if (rim) {
          Plot(px, py);
        } else if (brush_style_ == TBrushStyle::bsSolid) {
          SetPixel(px, py, brush_color_);
        }
      }
    }
  }

  void FillRect(int x1, int y1, int x2, int y2) override {
    for (int y = y1; y < y2; ++y) {
      for (int x = x1; x < x2; ++x) SetPixel(x, y, brush_color_);
    }
  }

  void FloodFill(int x, int y, TColor border) override {
    if (!Inside(x, y) || Pixel(x, y) == border) return;
    std::vector<bool> seen(pixels_.size(), false);
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
      auto [px, py] = stack.back();
      stack.pop_back();
      if (!Inside(px, py) || seen[Index(px, py)] || pixels_[Index(px, py)] == border) continue;
      seen[Index(px, py)] = true;
      pixels_[Index(px, py)] = brush_color_;
      stack.push_back({px + 1, py});
      stack.push_back({px - 1, py});
      stack.push_back({px, py + 1});
      stack.push_back({px, py - 1});
    }
  }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x); }

  void Plot(int x, int y) {
    if (pen_style_ == TPenStyle::psClear) return;
    const int w = pen_width_ < 1 ? 1 : pen_width_;
    const int lo = -(w - 1) / 2;
    for (int oy = lo; oy < lo + w; ++oy) {
      for (int ox = lo; ox < lo + w; ++ox) {
        if (!Inside(x + ox, y + oy)) continue;
        TColor& p = pixels_[Index(x + ox, y + oy)];
        switch (pen_mode_) {
          case TPenMode::pmCopy: p = pen_color_; break;
          case TPenMode::pmXor: p = (p ^ pen_color_) & 0xFFFFFF; break;
          case TPenMode::pmNotXor: p = ~(p ^ pen_color_) & 0xFFFFFF; break;
        }
      }
    }
  }

  int width_, height_;
  std::vector<TColor> pixels_;
  int pen_x_ = 0, pen_y_ = 0;
  TColor pen_color_ = 0;
  TPenStyle pen_style_ = TPenStyle::psSolid;
  int pen_width_ = 1;
  TPenMode pen_mode_ = TPenMode::pmCopy;
  TColor brush_color_ = 0xFFFFFF;
  TBrushStyle brush_style_ = TBrushStyle::bsSolid;
};
