// Helpers shared by the model tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/globals.h"
#include "base/numtext.h"
#include "geometry/pieces.h"
#include "model/profile.h"

// Every model test starts and ends with the start tolerance, a point as the
// decimal separator, the BLOCKS sections skipped and an empty error text.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    SetTolerance(DEFAULT_TOLERANCE);
    SetDecimalSeparator('.');
    b_ignore_blocks_sections.store(true);
    error_text::Clear();
  }
};

inline TH_XPOINT Pt(double x, double y) { return TH_XPOINT{x, y}; }

// A contour of lines through the points, closed back to the first one.
inline TH_1Poly PolygonOf(std::initializer_list<TH_XPOINT> pts) {
  std::vector<TH_XPOINT> v(pts);
  TH_1Poly poly;
  for (size_t i = 0; i < v.size(); ++i) {
    const TH_XPOINT& a = v[i];
    const TH_XPOINT& b = v[(i + 1) % v.size()];
    poly.AddDirectLine("", a.X, a.Y, b.X, b.Y);
  }
  return poly;
}

// An axis-parallel rectangle as a closed contour, counter-clockwise from (x, y).
inline TH_1Poly RectOf(double x, double y, double w, double h) {
  return PolygonOf({Pt(x, y), Pt(x + w, y), Pt(x + w, y + h), Pt(x, y + h)});
}

inline TH_Profile ProfileOf(std::initializer_list<TH_1Poly> contours) {
  TH_Profile p;
  for (const TH_1Poly& c : contours) p.lines_set.AddPoly(c);
  return p;
}

// The area as the plain description has it: every strip built from all
// elements, pieces sorted by their left ends, near ties at the left border
// ordered by their right ends, bands paired even-odd.
inline double PlainArea(const TH_Profile& p) {
  TH_PiecesCutter cutter;
  p.GetProfilePiecesCutter(-BIG_NUMBER, BIG_NUMBER, cutter, true, -1);
  cutter.Sort();
  double sum = 0;
  TH_Pieces pieces;
  for (int i = 0; i + 1 < cutter.length; ++i) {
    const double x1 = cutter.X[static_cast<size_t>(i)], x2 = cutter.X[static_cast<size_t>(i) + 1];
    pieces.GenPolysPieces(p.lines_set, x1, x2, false, -1);
    pieces.SortPieces();
    std::vector<TH_ATOM>& a = pieces.lines.atoms;
    for (size_t pass = 0; pass < a.size(); ++pass) {
      bool swapped = false;
      for (size_t k = 0; k + 1 < a.size(); ++k) {
        if (std::fabs(a[k].pt1.Y - a[k + 1].pt1.Y) < Tol() && a[k + 1].pt2.Y < a[k].pt2.Y) {
          std::swap(a[k], a[k + 1]);
          swapped = true;
        }
      }
      if (!swapped) break;
    }
    for (size_t k = 0; k + 1 < a.size(); k += 2)
      sum += (std::fabs(a[k].pt1.Y - a[k + 1].pt1.Y) + std::fabs(a[k].pt2.Y - a[k + 1].pt2.Y)) * std::fabs(x1 - x2) / 2;
  }
  return sum;
}

// A fresh, empty folder under the system's temporary folder, removed on destruction.
class TempDir {
 public:
  explicit TempDir(const std::string& tag) {
    path_ = std::filesystem::temp_directory_path() /
            ("tessor_model_" + tag + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Writes the text as it stands (no line-end translation) and returns the path.
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream out(File(name), std::ios::binary);
    out << text;
    return File(name);
  }

 private:
  std::filesystem::path path_;
};
