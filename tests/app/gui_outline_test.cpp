// The outlines the views and the cut-sheet report draw, read from drawings:
// true arcs (clockwise ones too, from negative bulges), full circles, pieces
// out of order and backwards, holes; their exact box, net area and a label
// point inside the material.
#include <QPainterPath>
#include <array>
#include <cmath>

#include "app/report/outline_shape.h"
#include "base/user_numtext.h"
#include "dxf/dxfout.h"
#include "dxf/dxf_write.h"
#include "dxf/dxfread.h"
#include "geometry/pubdata.h"
#include "gui_support.h"

namespace {

// A closed polyline through (x, y, bulge of the segment that starts there).
std::string Polyline(const std::vector<std::array<double, 3>>& vertices) {
  std::string text = "0\nLWPOLYLINE\n8\n0\n90\n" + IntToStr(static_cast<int>(vertices.size())) + "\n70\n1\n";
  for (const auto& [x, y, bulge] : vertices) {
    text += "10\n" + FloatToStr(x) + "\n20\n" + FloatToStr(y) + "\n";
    if (bulge != 0) text += "42\n" + FloatToStr(bulge) + "\n";
  }
  return text;
}

constexpr double kPi = 3.14159265358979323846;

// A 100 x 100 square whose corner at (100, 100) is cut out by a quarter
// circle of radius 50 about that corner: a clockwise arc from (100, 50) to
// (50, 100) (bulge -tan(pi / 8)).
std::string NotchedSquare() {
  return DxfDrawing(Polyline({{0, 0, 0}, {100, 0, 0}, {100, 50, -std::tan(kPi / 8)}, {50, 100, 0}, {0, 100, 0}}));
}
// A 5 wide part whose top is an arc of radius 10000 about the origin, from
// 90.0143 to 89.9857 degrees (a sweep of 0.0005 radians), its sides down to y = 9990.
constexpr double kSlightHalf = 0.00025;
double SlightY() { return 10000 * std::cos(kSlightHalf); }
double SlightTop() { return 10000.0; }
double SlightArea() { return 5 * (SlightY() - 9990) + 1e8 / 2 * (2 * kSlightHalf - std::sin(2 * kSlightHalf)); }
std::string SlightBow() {
  const double deg = kSlightHalf * 180 / kPi;
  const std::string arc = "0\nARC\n8\n0\n10\n0\n20\n0\n40\n10000\n50\n" + FloatToStr(90 - deg) + "\n51\n" +
                          FloatToStr(90 + deg) + "\n";
  const double x = 10000 * std::sin(kSlightHalf);
  return DxfDrawing(arc + DxfLine(-x, SlightY(), -x, 9990) + DxfLine(-x, 9990, x, 9990) + DxfLine(x, 9990, x, SlightY()));
}

constexpr double kNotchedArea = 10000 - 625 * kPi;

// Whether p lies on the outline, within `tolerance`.
bool OnOutline(const QPainterPath& outline, const QPointF& p, double tolerance = 1e-3) {
  QPainterPathStroker stroker;
  stroker.setWidth(2 * tolerance);
  return stroker.createStroke(outline).contains(p);
}

// The ARC entities (centre, radius, start and end angle in degrees) of a
// drawing's text.
std::vector<std::array<double, 5>> ArcsOf(const std::vector<std::string>& lines) {
  std::vector<std::array<double, 5>> arcs;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i] != "0" || lines[i + 1] != "ARC") continue;
    std::array<double, 5> arc{};
    for (size_t j = i + 2; j + 1 < lines.size() && lines[j] != "0"; j += 2) {
      const std::string& code = lines[j];
      const double value = std::stod(lines[j + 1]);
      if (code == "10") arc[0] = value;
      if (code == "20") arc[1] = value;
      if (code == "40") arc[2] = value;
      if (code == "50") arc[3] = value;
      if (code == "51") arc[4] = value;
    }
    arcs.push_back(arc);
  }
  return arcs;
}

}  // namespace

class GuiOutlineTest : public QObject {
  Q_OBJECT
  TTestContext ctx;

 private slots:
  void init() { GuiResetGlobals(); }

  void shapesOfDrawings() {
    const double fillet = std::tan(kPi / 8);  // a quarter circle
    const struct {
      const char* name;
      std::string dxf;
      double left, bottom, width, height, area;
    } cases[] = {
        // A disc with a bore: the hole is taken off.
        {"disc with a bore", DxfDrawing(DxfCircle(50, 50, 10) + DxfCircle(50, 50, 4)), 40, 40, 20, 20, kPi * (100 - 16)},
        // The top edge bulging out (positive bulge: counter-clockwise) and in.
        {"bulge out", DxfDrawing(Polyline({{0, 0, 0}, {100, 0, 0}, {100, 100, 1}, {0, 100, 0}})), 0, 0, 100, 150,
         10000 + kPi * 2500 / 2},
        {"bulge in", DxfDrawing(Polyline({{0, 0, 0}, {100, 0, 0}, {100, 100, -1}, {0, 100, 0}})), 0, 0, 100, 100,
         10000 - kPi * 2500 / 2},
        // A 100 x 100 square with corners rounded by 10.
        {"rounded square",
         DxfDrawing(Polyline({{10, 0, 0}, {90, 0, fillet}, {100, 10, 0}, {100, 90, fillet}, {90, 100, 0}, {10, 100, fillet},
                       {0, 90, 0}, {0, 10, fillet}})),
         0, 0, 100, 100, 10000 - (4 - kPi) * 100},
        // A clockwise quarter circle cut into a corner.
        {"notched square", NotchedSquare(), 0, 0, 100, 100, kNotchedArea},
        // A top edge of radius 10000 whose ends lie half a thousandth of a
        // radian apart: still an arc, not a whole circle (as the exported
        // drawing holds it).
        {"slight bow", SlightBow(), -2.5, 9990, 5, SlightTop() - 9990, SlightArea()},
        // Lines in no order, some backwards.
        {"lines out of order", DxfDrawing(DxfLine(100, 50, 100, 0) + DxfLine(0, 0, 0, 50) + DxfLine(0, 0, 100, 0) + DxfLine(100, 50, 0, 50)),
         0, 0, 100, 50, 5000},
    };
    for (const auto& c : cases) {
      TTempDir dir;
      WriteFile(dir / "part.dxf", c.dxf);
      TH_Profile row;
      QVERIFY2(ReadDXFFile(row, false, dir / "part.dxf", ctx.dxf_read, &ctx.log), c.name);
      const TOutlineShape shape = ShapeOfRow(row);
      QVERIFY2(!shape.Empty() && !shape.area.isEmpty(), c.name);
      QVERIFY2(std::fabs(shape.box.left() - c.left) < 1e-6 && std::fabs(shape.box.top() - c.bottom) < 1e-6, c.name);
      QVERIFY2(std::fabs(shape.box.width() - c.width) < 1e-6 && std::fabs(shape.box.height() - c.height) < 1e-6,
               qPrintable(QString("%1: %2 x %3").arg(c.name).arg(shape.box.width()).arg(shape.box.height())));
      QVERIFY2(std::fabs(shape.net_area - c.area) < 1e-6 * c.area,
               qPrintable(QString("%1: %2").arg(c.name).arg(shape.net_area, 0, 'f', 6)));
      // The label point lies in the material, as far from its edges as it says.
      QVERIFY2(shape.area.contains(shape.label_point), c.name);
      QVERIFY2(shape.label_room > 0, c.name);
    }
  }

  // A part turned over and round is drawn with the arcs its exported drawing
  // holds: the notch stays a quarter circle inside the part's box.
  void mirroredPlacementDrawsTheExportedArcs() {
    TTempDir dir;
    WriteFile(dir / "notched.dxf", NotchedSquare());
    TH_Profile row;
    QVERIFY(ReadDXFFile(row, false, dir / "notched.dxf", ctx.dxf_read, &ctx.log));
    row.GUID = "notched";
    TH_Profiles table;
    table.Add(row);
    // Turned over about the y axis, a quarter turn counter-clockwise, moved
    // by (500, 300): the notch's centre (100, 100) goes to (400, 200), the
    // square to [400, 500] x [200, 300], the middle of the notch's arc
    // (100 - 25 sqrt 2, 100 - 25 sqrt 2) to (400 + 25 sqrt 2, 200 + 25 sqrt 2).
    TH_Profile placed(row);
    placed.Mirror();
    TH_XFORM m;
    MatrixInit(m);
    MatrixRotate(m, kPi / 2);
    MatrixMove(m, 500, 300);
    placed.ConvMatrix(m);

    TOutlineLibrary library;
    const TPlacedShape drawn = library.Placed({&table, nullptr}, placed);
    QVERIFY(!drawn.own);
    const QPainterPath outline = drawn.place.map(drawn.shape.stroke);
    const QRectF box = outline.boundingRect();
    QVERIFY2(std::fabs(box.left() - 400) < 1e-3 && std::fabs(box.right() - 500) < 1e-3 &&
                 std::fabs(box.top() - 200) < 1e-3 && std::fabs(box.bottom() - 300) < 1e-3,
             qPrintable(QString("%1 %2 %3 %4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom())));
    const double d = 25 * std::sqrt(2.0);
    QVERIFY(OnOutline(outline, QPointF(400 + d, 200 + d)));
    QVERIFY(!OnOutline(outline, QPointF(400 - d, 200 - d), 1));  // where the other three quarters would run

    // The arc the export writes for this placement runs counter-clockwise
    // from its start angle to its end angle; its ends and its middle are drawn.
    TH_Profile exported(row);
    exported.ConvMatrix(placed.my_matrix);
    TDXFOut dxf(0, 0, 0, 0, 0, 0, 1000, 1000, 2.5, 4);
    WriteProfileDXF(dxf, exported, "0");
    const auto arcs = ArcsOf(dxf.StringList);
    QCOMPARE(arcs.size(), size_t{1});
    const auto [cx, cy, r, a1, a2] = arcs[0];
    QVERIFY(std::fabs(cx - 400) < 1e-3 && std::fabs(cy - 200) < 1e-3 && std::fabs(r - 50) < 1e-3);
    double sweep = std::fmod(a2 - a1 + 720, 360);
    QVERIFY2(std::fabs(sweep - 90) < 1e-3, qPrintable(QString::number(sweep)));
    for (double t : {0.0, 0.5, 1.0}) {
      const double a = (a1 + t * sweep) * kPi / 180;
      QVERIFY2(OnOutline(outline, QPointF(cx + r * std::cos(a), cy + r * std::sin(a))), qPrintable(QString::number(t)));
    }
  }

  // In the disc with a bore the label sits in the ring, midway.
  void labelPointAvoidsTheHole() {
    TTempDir dir;
    WriteFile(dir / "ring.dxf", DxfDrawing(DxfCircle(0, 0, 10) + DxfCircle(0, 0, 4)));
    TH_Profile row;
    QVERIFY(ReadDXFFile(row, false, dir / "ring.dxf", ctx.dxf_read, &ctx.log));
    const TOutlineShape shape = ShapeOfRow(row);
    const double from_centre = std::hypot(shape.label_point.x(), shape.label_point.y());
    QVERIFY2(std::fabs(from_centre - 7) < 0.2, qPrintable(QString::number(from_centre)));
    QVERIFY2(std::fabs(shape.label_room - 3) < 0.1, qPrintable(QString::number(shape.label_room)));
  }
};

TESSOR_GUI_SUITE("Outlines", GuiOutlineTest);

#include "gui_outline_test.moc"
