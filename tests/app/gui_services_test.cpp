// The real services that need no answer from a person: sounds, WAV length,
// dialog filters.
#include <QElapsedTimer>

#include "gui_support.h"

class GuiServicesTest : public QObject {
  Q_OBJECT
 private slots:
  void wavDurationReadsTheHeader() {
    const std::string assets = std::string(TESSOR_SOURCE_DIR) + "/assets/";
    const int ok = WavDurationMs(assets + "ok.wav");
    const int error = WavDurationMs(assets + "error.wav");
    QVERIFY(ok > 50 && ok < 5000);
    QVERIFY(error > 50 && error < 5000);
    TTempDir dir;
    WriteFile(dir / "not.wav", "RIFF....WAVEjunk");
    QCOMPARE(WavDurationMs(dir / "not.wav"), -1);
    QCOMPARE(WavDurationMs(dir / "missing.wav"), -1);
  }

  // Playing returns whether or not the machine can play sound (the waits are
  // bounded), also after a file that is missing, is no sound or is cut short.
  void playingReturns() {
    TWidgetServices services;
    TTempDir dir;
    const std::string ok = std::string(TESSOR_SOURCE_DIR) + "/assets/ok.wav";
    WriteFile(dir / "not.wav", "no sound");
    WriteFile(dir / "short.wav", ReadFile(ok).substr(0, 100));
    QCOMPARE(WavDurationMs(dir / "short.wav"), -1);
    services.PlaySound(dir / "missing.wav");
    services.PlaySound(dir / "not.wav");
    services.PlaySound(dir / "short.wav");
    services.PlaySound(ok);
    services.PlaySound(ok);
  }

  void filtersBecomeQtNameFilters() {
    QCOMPARE(QtNameFilter("Add DXF file(*.dxf)|*.dxf"), std::string("Add DXF file(*.dxf)"));
    QCOMPARE(QtNameFilter("A(*.a)|*.a|B(*.b)|*.b"), std::string("A(*.a);;B(*.b)"));
    QCOMPARE(QtNameFilter(""), std::string(""));
  }
};

TESSOR_GUI_SUITE("Services", GuiServicesTest);

#include "gui_services_test.moc"
