// The small drawing surface the core paints on. The desktop shell implements
// it with QPainter; tests use a recording canvas.
#pragma once

#include <string>

#include "base/globals.h"

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum class TPenMode { pmCopy, pmXor, pmNotXor };
enum class TBrushStyle { bsSolid, bsClear };

class TH_Canvas {
 public:
  virtual ~TH_Canvas() = default;

  virtual void SetPenColor(TColor color) = 0;
  virtual TColor PenColor() const = 0;
  virtual void SetPenStyle(TPenStyle style) = 0;
  virtual TPenStyle PenStyle() const = 0;
  virtual void SetPenWidth(int width) = 0;
  virtual int PenWidth() const = 0;
  virtual void SetPenMode(TPenMode mode) = 0;
  virtual TPenMode PenMode() const = 0;

  virtual void SetBrushColor(TColor color) = 0;
  virtual TColor BrushColor() const = 0;
  virtual void SetBrushStyle(TBrushStyle style) = 0;
  virtual TBrushStyle BrushStyle() const = 0;

  // Pixel coordinates: x to the right, y downwards.
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;  // draws with the pen, excludes the end pixel
  virtual void TextOut(int x, int y, const std::string& text) = 0;  // text's top left at (x, y)
  // Ellipse inscribed in the box [x1, x2) x [y1, y2): outline with the pen,
  // inside with the brush. A circle of radius r about (x, y) is
  // Ellipse(x - r, y - r, x + r, y + r).
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  // Fills the box [x1, x2) x [y1, y2) with the brush.
  virtual void FillRect(int x1, int y1, int x2, int y2) = 0;
  // Fills with the brush from (x, y) outwards up to pixels of the border colour.
  virtual void FloodFill(int x, int y, TColor border) = 0;
};
