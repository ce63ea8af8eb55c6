#include "dxf/dxfout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/errors.h"
#include "base/safefile.h"
#include "base/numtext.h"

TDXFOut::TDXFOut(double AFromXMin, double AFromYMin, double AFromXMax, double AFromYMax, double AToXMin,
                 double AToYMin, double AToXMax, double AToYMax, double ATextHeight, std::uint8_t ADecimals)
    : FromXMin(AFromXMin),
      FromXMax(AFromXMax),
      FromYMin(AFromYMin),
      FromYMax(AFromYMax),
      ToXMin(AToXMin),
      ToXMax(AToXMax),
      ToYMin(AToYMin),
      ToYMax(AToYMax),
      TextHeight(ATextHeight),
      Decimals(ADecimals) {}

// Fixed decimals, always with a point.
std::string TDXFOut::FToA(double F) const { return FormatFixedPoint(F, Decimals); }

double TDXFOut::ToX(double X) const {
  double from = FromXMax - FromXMin;
  if (from == 0) return X;
  return X * (ToXMax - ToXMin) / from;
}

double TDXFOut::ToY(double Y) const {
  double from = FromYMax - FromYMin;
  if (from == 0) return Y;
  return Y * (ToYMax - ToYMin) / from;
}

void TDXFOut::Header() {
  LayerName.assign(1, '0');  // (assigning "0" trips a false -Wrestrict of GCC 12)
  StringList.insert(StringList.end(), {"0", "SECTION", "2", "HEADER"});
  StringList.insert(StringList.end(), {"9", "$LIMMIN", "10", FToA(ToXMin), "20", FToA(ToYMin)});
  StringList.insert(StringList.end(), {"9", "$LIMMAX", "10", FToA(ToXMax), "20", FToA(ToYMax)});
  if (InsUnits >= 0) {
    // Inches, feet, miles, microinches, mils, yards and the US survey units
    // are imperial; the rest metric.
    const bool imperial = InsUnits == 1 || InsUnits == 2 || InsUnits == 3 || (InsUnits >= 8 && InsUnits <= 10) ||
                          (InsUnits >= 21 && InsUnits <= 24);
    StringList.insert(StringList.end(), {"9", "$INSUNITS", "70", std::to_string(InsUnits)});
    StringList.insert(StringList.end(), {"9", "$MEASUREMENT", "70", imperial ? "0" : "1"});
  }
  StringList.insert(StringList.end(), {"0", "ENDSEC"});
  StringList.insert(StringList.end(), {"0", "SECTION", "2", "TABLES"});
  StringList.insert(StringList.end(), {"0", "TABLE", "2", "LAYER", "70", "1"});
  StringList.insert(StringList.end(), {"0", "LAYER", "2", "0", "70", "64", "62", "7", "6", "CONTINUOUS"});
  StringList.insert(StringList.end(), {"0", "ENDTAB", "0", "ENDSEC"});
  StringList.insert(StringList.end(), {"0", "SECTION", "2", "ENTITIES"});
}

void TDXFOut::Trailer() {
  StringList.insert(StringList.end(), {"0", "ENDSEC", "0", "EOF"});
  // Entities on layers besides "0": the one-entry layer table of the header
  // becomes a table of every layer used, each with its colour.
  bool others = false;
  for (const std::string& name : UsedLayers) others |= name != "0";
  if (!others) return;
  const std::vector<std::string> one = {"0", "TABLE", "2", "LAYER", "70", "1", "0", "LAYER", "2", "0", "70", "64",
                                        "62", "7", "6", "CONTINUOUS", "0", "ENDTAB"};
  auto at = std::search(StringList.begin(), StringList.end(), one.begin(), one.end());
  if (at == StringList.end()) return;
  std::vector<std::string> layers = {"0"};
  for (const std::string& name : UsedLayers)
    if (std::find(layers.begin(), layers.end(), name) == layers.end()) layers.push_back(name);
  // Colours that stand out on a dark and a light background alike, in turn.
  static const int kCycle[] = {1, 3, 5, 6, 4, 2, 30, 140, 200, 40};
  size_t next = 0;
  std::vector<std::string> table = {"0", "TABLE", "2", "LAYER", "70", std::to_string(layers.size())};
  for (const std::string& name : layers) {
    int colour = name == "0" ? 7 : 0;
    for (const auto& [layer, c] : LayerColours)
      if (layer == name) colour = c;
    if (colour <= 0 || colour > 255) colour = kCycle[next++ % (sizeof kCycle / sizeof kCycle[0])];
    table.insert(table.end(), {"0", "LAYER", "2", name, "70", name == "0" ? "64" : "0", "62", std::to_string(colour),
                               "6", "CONTINUOUS"});
  }
  table.insert(table.end(), {"0", "ENDTAB"});
  at = StringList.erase(at, at + static_cast<std::ptrdiff_t>(one.size()));
  StringList.insert(at, table.begin(), table.end());
}

void TDXFOut::SetLayer(const std::string& Name) { LayerName = Name; }

void TDXFOut::Layer() {
  StringList.push_back("8");
  StringList.push_back(LayerName);
  if (UsedLayers.empty() || UsedLayers.back() != LayerName) {
    if (std::find(UsedLayers.begin(), UsedLayers.end(), LayerName) == UsedLayers.end()) UsedLayers.push_back(LayerName);
  }
}

void TDXFOut::StartPoint(double X, double Y, double Z) {
  StringList.insert(StringList.end(), {"10", FToA(X), "20", FToA(Y), "30", FToA(Z)});
}

void TDXFOut::EndPoint(double X, double Y, double Z) {
  StringList.insert(StringList.end(), {"11", FToA(X), "21", FToA(Y), "31", FToA(Z)});
}

void TDXFOut::AddText(const std::string& Txt) {
  StringList.push_back("1");
  StringList.push_back(Txt);
}

namespace {
void Entity(TDXFOut& out, const char* type) {
  out.StringList.push_back("0");
  out.StringList.push_back(type);
  out.Layer();
}
}  // namespace

void TDXFOut::Line(double X1, double Y1, double Z1, double X2, double Y2, double Z2) {
  Entity(*this, "LINE");
  StartPoint(X1, Y1, Z1);
  EndPoint(X2, Y2, Z2);
}

void TDXFOut::Arc(double X1, double Y1, double Z1, double R, double A1, double A2) {
  Entity(*this, "ARC");
  StartPoint(X1, Y1, Z1);
  StringList.insert(StringList.end(), {"40", FToA(R), "50", FToA(A1), "51", FToA(A2)});
}

void TDXFOut::Point(double X, double Y, double Z) {
  Entity(*this, "POINT");
  StartPoint(X, Y, Z);
}

void TDXFOut::Circle(double X, double Y, double Z, double R) {
  Entity(*this, "CIRCLE");
  StartPoint(X, Y, Z);
  StringList.insert(StringList.end(), {"40", FToA(R)});
}

// Coordinates and radius in thousandths of a drawing unit.
void TDXFOut::DCircle(double X, double Y, double Z, double R) {
  Entity(*this, "CIRCLE");
  StartPoint(X / 1000, Y / 1000, Z / 1000);
  StringList.insert(StringList.end(), {"40", FToA(R / 1000)});
}

void TDXFOut::DText(double X, double Y, double Z, double Height, double Angle, const std::string& Txt) {
  Entity(*this, "TEXT");
  StartPoint(X, Y, Z);
  StringList.insert(StringList.end(), {"40", FToA(Height)});
  AddText(Txt);
  StringList.insert(StringList.end(), {"50", FToA(Angle)});
}

// The polyline is always flagged closed (70 = 1), whatever Closed says.
void TDXFOut::StartPolyLine(bool /*Closed*/) {
  Entity(*this, "POLYLINE");
  StringList.insert(StringList.end(), {"66", "1"});
  StartPoint(0, 0, 0);
  StringList.insert(StringList.end(), {"70", "1"});
}

void TDXFOut::Vertex(double X, double Y, double Z) {
  Entity(*this, "VERTEX");
  StartPoint(X, Y, Z);
  StringList.insert(StringList.end(), {"70", "1"});
}

void TDXFOut::DCPolyLineArc(double X, double Y, double Z, double Arc) {
  Entity(*this, "VERTEX");
  StartPoint(X, Y, Z);
  StringList.insert(StringList.end(), {"42", FToA(Arc)});
}

void TDXFOut::EndPolyLine() { Entity(*this, "SEQEND"); }

void TDXFOut::DRect(const TRectInt& OnePart) {
  double L = static_cast<double>(OnePart.Left) / 1000;
  double R = static_cast<double>(OnePart.Right) / 1000;
  double T = static_cast<double>(OnePart.Top) / 1000;
  double B = static_cast<double>(OnePart.Bottom) / 1000;
  if (bExportLine) {
    Line(L, T, 0, R, T, 0);
    Line(R, T, 0, R, B, 0);
    Line(R, B, 0, L, B, 0);
    Line(L, B, 0, L, T, 0);
  } else {
    StartPolyLine(true);
    Vertex(L, T, 0);
    Vertex(R, T, 0);
    Vertex(R, B, 0);
    Vertex(L, B, 0);
    EndPolyLine();
  }
}

// The ellipse inscribed in the box (X1, Y1)-(X2, Y2), in thousandths, as one
// closed polyline: the upper half is walked from X1 to the right with steps
// whose chord stays within a hundredth of the width, the lower half mirrors it.
void TDXFOut::DEllipse(double X1, double Y1, double /*Z1*/, double X2, double Y2, double /*Z2*/) {
  struct Pt {
    double x, y;
  };
  const double cx = (X1 + X2) / 2;
  const double cy = (Y1 + Y2) / 2;
  const double rx = std::fabs(X1 - X2) / 2;
  const double ry = std::fabs(Y1 - Y2) / 2;
  const double s0 = (X2 - X1) / 100;

  std::vector<Pt> upper{{X1, cy}};
  std::vector<Pt> lower{{X1, cy}};
  // A box without width has no curve to walk (the formula would divide by
  // a zero half-axis): only the start point is written.
  if (rx > 0) {
    double y_new = 0;
    bool stop = false;
    for (int step = 0; step < 1000 && !stop; ++step) {
      const double x = upper.back().x;
      double s = s0;
      for (int attempt = 0; attempt < 10; ++attempt) {
        const double x_new = x + s;
        if (x_new > X2) {
          s /= 2;
          if (s <= s0 / 500) {
            stop = true;
            break;
          }
          continue;
        }
        const double q = (x_new - cx) / rx;
        y_new = ry * std::sqrt(std::fabs(1 - q * q));
        const double dx = x_new - x;
        const double dy = cy + y_new - upper.back().y;
        if (std::sqrt(dx * dx + dy * dy) <= s0) break;
        s /= 2;
      }
      if (stop) break;
      upper.push_back({x + s, cy + y_new});
      lower.push_back({x + s, cy - y_new});
    }
  }

  StartPolyLine(true);
  for (const Pt& p : upper) Vertex(p.x / 1000, p.y / 1000, 0);
  for (auto it = lower.rbegin(); it != lower.rend(); ++it) Vertex(it->x / 1000, it->y / 1000, 0);
  EndPolyLine();
}

std::string TDXFOut::Text() const {
  std::string text;
  std::size_t size = 0;
  for (const std::string& line : StringList) size += line.size() + 2;
  text.reserve(size);
  for (const std::string& line : StringList) {
    text += line;
    text += "\r\n";
  }
  return text;
}

void TDXFOut::SaveToFile(const std::string& filename) const { SafeWriteFile(filename, Text()); }
