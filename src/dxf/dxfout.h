// Text DXF drawing built in memory, one list entry per line; the caller saves it.
#pragma once

#include "base/globals.h"

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

struct TRectInt {  // an integer rectangle in thousandths of a drawing unit
  long long Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TDXFOut {
 public:
  TDXFOut(double AFromXMin, double AFromYMin, double AFromXMax, double AFromYMax, double AToXMin, double AToYMin,
          double AToXMax, double AToYMax, double ATextHeight, std::uint8_t ADecimals);

  double FromXMin, FromXMax, FromYMin, FromYMax;
  double ToXMin, ToXMax, ToYMin, ToYMax;
  double TextHeight;
  std::uint8_t Decimals;
  std::string LayerName;
  std::vector<std::string> StringList;
  bool bExportLine = false;
  // Elements keep their own layer (else they go on the layer their writer names).
  bool bKeepElementLayers = true;
  // Arcs whose ends coincide within this tolerance are written as circles.
  double Tolerance = DEFAULT_TOLERANCE;
  // The $INSUNITS code the header declares (with $MEASUREMENT); -1: none.
  int InsUnits = -1;
  // Colours (1 to 255) of layers; a layer not named here gets one by the
  // order in which entities first use it.
  std::vector<std::pair<std::string, int>> LayerColours;
  // The layers the entities use, in the order of first use.
  std::vector<std::string> UsedLayers;

  std::string FToA(double F) const;
  double ToX(double X) const;
  double ToY(double Y) const;

  void Header();
  // Ends the drawing; the layer table then declares every layer used.
  void Trailer();
  void SetLayer(const std::string& Name);
  void Layer();
  void StartPoint(double X, double Y, double Z);
  void EndPoint(double X, double Y, double Z);
  void AddText(const std::string& Txt);

  void Line(double X1, double Y1, double Z1, double X2, double Y2, double Z2);
  void Arc(double X1, double Y1, double Z1, double R, double A1, double A2);
  // A whole circle in drawing units (DCircle takes thousandths).
  void Circle(double X, double Y, double Z, double R);
  void Point(double X, double Y, double Z);
  void DCircle(double X, double Y, double Z, double R);
  void DText(double X, double Y, double Z, double Height, double Angle, const std::string& Txt);
  void StartPolyLine(bool Closed);
  void Vertex(double X, double Y, double Z);
  void DCPolyLineArc(double X, double Y, double Z, double Arc);
  void EndPolyLine();
  void DRect(const TRectInt& OnePart);
  void DEllipse(double X1, double Y1, double Z1, double X2, double Y2, double Z2);

  // StringList as 8-bit text with CR LF after every line.
  std::string Text() const;
  // Saves Text(), replacing the file whole (SafeWriteFile: never left cut).
  // Throws EInOutError when it cannot be written.
  void SaveToFile(const std::string& filename) const;
};
