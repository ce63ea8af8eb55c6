// The core's colours (0x00BBGGRR) against Qt's.
#include "app/gui/qt_color.h"
#include "gui_support.h"

class GuiColorTest : public QObject {
  Q_OBJECT
 private slots:
  void colorsAreBlueGreenRed() {
    QCOMPARE(ToQColor(0x0000FF), QColor(255, 0, 0));
    QCOMPARE(ToQColor(0xFF0000), QColor(0, 0, 255));
    QCOMPARE(FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
  }
};

TESSOR_GUI_SUITE("Colors", GuiColorTest);

#include "gui_color_test.moc"
