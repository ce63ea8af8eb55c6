// The QPainter canvas: lines without their end pixel, XOR modes, ellipses,
// flood fill on the paint buffer, colours.
#include <QImage>

#include "app/gui/qt_canvas.h"
#include "gui_support.h"

namespace {

QImage White(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

TColor At(const QImage& image, int x, int y) { return FromQColor(QColor(image.pixel(x, y))); }

}  // namespace

class GuiCanvasTest : public QObject {
  Q_OBJECT
 private slots:
  void colorsAreBlueGreenRed() {
    QCOMPARE(ToQColor(0x0000FF), QColor(255, 0, 0));
    QCOMPARE(ToQColor(0xFF0000), QColor(0, 0, 255));
    QCOMPARE(FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
  }

  void lineLeavesOutItsEndPixel() {
    QImage image = White(20, 20);
    {
      TQtCanvas canvas(image, QFont());
      canvas.MoveTo(2, 5);
      canvas.LineTo(10, 5);
      canvas.MoveTo(4, 8);
      canvas.LineTo(4, 15);
    }
    for (int x = 2; x < 10; ++x) QCOMPARE(At(image, x, 5), 0u);
    QCOMPARE(At(image, 10, 5), 0xFFFFFFu);
    QCOMPARE(At(image, 1, 5), 0xFFFFFFu);
    QCOMPARE(At(image, 4, 14), 0u);
    QCOMPARE(At(image, 4, 15), 0xFFFFFFu);
  }

  // Drawing the same figure twice in XOR mode restores the picture, corners
  // of a chain included; NotXor draws black on white with a white pen.
  void xorTwiceRestores() {
    QImage image = White(40, 40);
    {
      TQtCanvas canvas(image, QFont());
      canvas.SetPenColor(0x0000FF);
      canvas.MoveTo(0, 20);
      canvas.LineTo(39, 20);  // something to draw over
    }
    const QImage before = image.copy();
    TQtCanvas canvas(image, QFont());
    canvas.SetPenMode(TPenMode::pmXor);
    canvas.SetPenStyle(TPenStyle::psDot);
    canvas.SetPenColor(0xFFFFFF);
    auto chain = [&] {
      canvas.MoveTo(5, 5);
      canvas.LineTo(30, 5);
      canvas.LineTo(30, 30);
      canvas.LineTo(5, 30);
      canvas.LineTo(5, 5);
    };
    chain();
    const QImage drawn = image.copy();
    QVERIFY(drawn != before);
    chain();
    QCOMPARE(image.copy(), before);
  }

  void notXorOfBlackOnWhiteIsBlack() {
    QImage image = White(10, 10);
    {
      TQtCanvas canvas(image, QFont());
      canvas.SetPenMode(TPenMode::pmNotXor);
      canvas.SetPenColor(0);
      canvas.MoveTo(1, 1);
      canvas.LineTo(8, 1);  // not (black xor white) = black
    }
    QCOMPARE(At(image, 3, 1), 0u);
  }

  // Flood fill paints up to the border colour and not beyond it.
  void floodFillStopsAtTheBorder() {
    QImage image = White(30, 30);
    TQtCanvas canvas(image, QFont());
    canvas.MoveTo(5, 5);
    canvas.LineTo(20, 5);
    canvas.LineTo(20, 20);
    canvas.LineTo(5, 20);
    canvas.LineTo(5, 5);
    canvas.SetBrushColor(0x808080);
    canvas.FloodFill(12, 12, 0);
    canvas.SetBrushColor(0x00FF00);
    canvas.Ellipse(0, 0, 4, 4);  // painting goes on after a fill
    const QImage after = image.copy();
    QCOMPARE(At(after, 12, 12), 0x808080u);
    QCOMPARE(At(after, 6, 6), 0x808080u);
    QCOMPARE(At(after, 19, 19), 0x808080u);
    QCOMPARE(At(after, 5, 12), 0u);         // the border stays
    QCOMPARE(At(after, 25, 25), 0xFFFFFFu);  // outside untouched
    QCOMPARE(At(after, 2, 2), 0x00FF00u);    // the ellipse's inside

    // From outside: everything but the square's inside and border.
    canvas.SetBrushColor(0x0000FF);
    canvas.FloodFill(25, 25, 0);
    const QImage outside = image.copy();
    QCOMPARE(At(outside, 25, 25), 0x0000FFu);
    QCOMPARE(At(outside, 12, 12), 0x808080u);
  }

  void ellipseStaysInItsBox() {
    QImage image = White(20, 20);
    {
      TQtCanvas canvas(image, QFont());
      canvas.SetBrushStyle(TBrushStyle::bsClear);
      canvas.Ellipse(7, 7, 13, 13);  // a circle of radius 3 about (10, 10)
    }
    int ink = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (At(image, x, y) != 0xFFFFFFu) {
          ++ink;
          QVERIFY(x >= 7 && x < 13 && y >= 7 && y < 13);
        }
    QVERIFY(ink > 8);
    QCOMPARE(At(image, 10, 10), 0xFFFFFFu);  // a clear brush leaves the inside
  }
};

TESSOR_GUI_SUITE("Canvas", GuiCanvasTest);

#include "gui_canvas_test.moc"
