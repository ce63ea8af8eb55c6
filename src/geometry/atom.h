// One element of a contour: a line, an arc, or a straight piece of an arc.
#pragma once

#include <cstdint>
#include <string>

#include "base/livecount.h"
#include "geometry/pubdata.h"

enum ENUM_SHAPES : std::uint8_t {
  SHAPE_NONE = 0,
  SHAPE_LINE = 1,
  SHAPE_TANGENT = 2,
  SHAPE_TANGENT_HALF = 3,
  SHAPE_ARC = 4,
};

class TH_ATOM : private TH_LiveCounter<LiveClass::Atom> {
 public:
  ENUM_SHAPES line_type = SHAPE_NONE;
  TH_XPOINT pt1;
  TH_XPOINT pt2;
  TH_XPOINT pt_ori1;
  double radius1 = 0;
  bool clockwise = false;  // strip pieces carry their vertex flag here
  double distance = 0;
  std::string layer = "0";

  void Copy(const TH_ATOM& p_atom) { *this = p_atom; }
  TH_XRect GetBlock() const;
  void MirrorY(double mirror_y);
  void ConvMatrix(const TH_XFORM& p_matrix);
  void ReversePt12();
};
