// Helpers shared by the model tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/globals.h"
#include "base/numtext.h"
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
