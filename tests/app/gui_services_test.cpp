// The real services that need no answer from a person: sounds, WAV length,
// dialog filters.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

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

  // The export question: "Export anyway" and "Cancel", Cancel the default
  // (Return and Escape both cancel); only "Export anyway" accepts. A grab of
  // the box is saved beside the other screenshots.
  void exportQuestionDefaultsToCancel() {
    TWidgetServices services;
    const std::string text = "These layouts break the cutting rules:\r\nLayout 1 (Sheet): overlap: part 'A' (#1) "
                             "overlaps part 'B' (#2)\r\n\r\nExport them anyway?";
    auto answer = [&](const QString& button, bool grab) {
      QTimer::singleShot(0, [button, grab] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        QCOMPARE(box->defaultButton()->text(), QString("Cancel"));
        if (grab) box->grab().save(ScreenshotPath("16_export_question.png"));
        if (button.isEmpty()) {
          QTest::keyClick(box, Qt::Key_Return);
          return;
        }
        for (QAbstractButton* b : box->buttons())
          if (b->text().remove('&') == button) b->click();
      });
      return services.AskOrCancel(nullptr, text, "Export anyway");
    };
    QVERIFY(!answer("", true));
    QVERIFY(!answer("Cancel", false));
    QVERIFY(answer("Export anyway", false));
  }

  void filtersBecomeQtNameFilters() {
    QCOMPARE(QtNameFilter("Add DXF file(*.dxf)|*.dxf"), std::string("Add DXF file(*.dxf)"));
    QCOMPARE(QtNameFilter("A(*.a)|*.a|B(*.b)|*.b"), std::string("A(*.a);;B(*.b)"));
    QCOMPARE(QtNameFilter(""), std::string(""));
  }
};

TESSOR_GUI_SUITE("Services", GuiServicesTest);

#include "gui_services_test.moc"
