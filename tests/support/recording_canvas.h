// A canvas that records every call as one text line, for tests of painting.
//
//   RecordingCanvas c;
//   contour.OnPaint(c, xform, false, 0, true, 255, TPenStyle::psSolid);
//   c.Calls("LineTo")  -> {"LineTo 10 0", ...}
//
// Line forms (integers in decimal, colours in decimal):
//   PenColor <c>   PenStyle <name>   PenWidth <w>   PenMode <name>
//   BrushColor <c> BrushStyle <name>
//   MoveTo <x> <y>   LineTo <x> <y>   TextOut <x> <y> <text>
//   Ellipse <x1> <y1> <x2> <y2>   FillRect <x1> <y1> <x2> <y2>
//   FloodFill <x> <y> <border>
// Getters are not recorded; they return the last value set.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/canvas.h"

class RecordingCanvas : public TH_Canvas {
 public:
  std::vector<std::string> calls;

  // The recorded lines whose first word is `name` (all lines when empty).
  std::vector<std::string> Calls(const std::string& name = "") const {
    std::vector<std::string> out;
    for (const std::string& line : calls) {
      if (name.empty() || line.compare(0, line.find(' '), name) == 0) out.push_back(line);
    }
    return out;
  }
  void Clear() { calls.clear(); }

  static const char* StyleName(TPenStyle s) {
    switch (s) {
      case TPenStyle::psSolid: return "psSolid";
      case TPenStyle::psDash: return "psDash";
      case TPenStyle::psDot: return "psDot";
      case TPenStyle::psDashDot: return "psDashDot";
      case TPenStyle::psDashDotDot: return "psDashDotDot";
      case TPenStyle::psClear: return "psClear";
    }
    return "?";
  }
  static const char* ModeName(TPenMode m) {
    switch (m) {
      case TPenMode::pmCopy: return "pmCopy";
      case TPenMode::pmXor: return "pmXor";
      case TPenMode::pmNotXor: return "pmNotXor";
    }
    return "?";
  }
  static const char* BrushName(TBrushStyle b) { return b == TBrushStyle::bsSolid ? "bsSolid" : "bsClear"; }

  void SetPenColor(TColor color) override { pen_color_ = color; Rec("PenColor " + std::to_string(color)); }
  TColor PenColor() const override { return pen_color_; }
  void SetPenStyle(TPenStyle style) override { pen_style_ = style; Rec(std::string("PenStyle ") + StyleName(style)); }
  TPenStyle PenStyle() const override { return pen_style_; }
  void SetPenWidth(int width) override { pen_width_ = width; Rec("PenWidth " + std::to_string(width)); }
  int PenWidth() const override { return pen_width_; }
  void SetPenMode(TPenMode mode) override { pen_mode_ = mode; Rec(std::string("PenMode ") + ModeName(mode)); }
  TPenMode PenMode() const override { return pen_mode_; }

  void SetBrushColor(TColor color) override { brush_color_ = color; Rec("BrushColor " + std::to_string(color)); }
  TColor BrushColor() const override { return brush_color_; }
  void SetBrushStyle(TBrushStyle style) override { brush_style_ = style; Rec(std::string("BrushStyle ") + BrushName(style)); }
  TBrushStyle BrushStyle() const override { return brush_style_; }

  void MoveTo(int x, int y) override { Rec("MoveTo " + Ints({x, y})); }
  void LineTo(int x, int y) override { Rec("LineTo " + Ints({x, y})); }
  void TextOut(int x, int y, const std::string& text) override { Rec("TextOut " + Ints({x, y}) + " " + text); }
  void Ellipse(int x1, int y1, int x2, int y2) override { Rec("Ellipse " + Ints({x1, y1, x2, y2})); }
  void FillRect(int x1, int y1, int x2, int y2) override { Rec("FillRect " + Ints({x1, y1, x2, y2})); }
  void FloodFill(int x, int y, TColor border) override { Rec("FloodFill " + Ints({x, y}) + " " + std::to_string(border)); }

 private:
  void Rec(std::string line) { calls.push_back(std::move(line)); }
  static std::string Ints(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
      if (!s.empty()) s += ' ';
      s += std::to_string(v);
    }
    return s;
  }

  TColor pen_color_ = 0;
  TPenStyle pen_style_ = TPenStyle::psSolid;
  int pen_width_ = 1;
  TPenMode pen_mode_ = TPenMode::pmCopy;
  TColor brush_color_ = 0xFFFFFF;
  TBrushStyle brush_style_ = TBrushStyle::bsSolid;
};
