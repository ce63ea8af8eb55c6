// Not a test: the time the Layouts tab takes to paint the largest layout of
// the example job (its largest layout), fitted and zoomed in, per step of a
// pan, and after an edit with Highlight overlap ticked.
// Run by hand (it is no CTest case): build/tests/app/test_gui PaintTiming;
// the figures go to docs/benchmarks.md.
#include <QElapsedTimer>
#include <QCheckBox>
#include <QToolButton>
#include <cstdio>

#include "gui_layouts_support.h"

class GuiPaintTiming : public QObject {
  Q_OBJECT
 private slots:
  void layoutOfTheExampleJob() {
    GuiResetGlobals();
    TTempDir dir;
    std::filesystem::copy(std::filesystem::path(TESSOR_SOURCE_DIR) / "examples/job", dir.str(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir.str());
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), {"tessor", "-panel:raw_panels.csv", "-profile:profiles.csv"});
    form->SpeedButtonStartOptimize->click();
    QVERIFY(WaitForRunEnd(*form, 300000));
    QTest::qWait(50);
    TLayoutPaintBox* view = form->TabSheetLayouts->PaintBoxLayout;
    const int rounds = 50;
    auto time = [&](const char* what, const std::function<void()>& step) {
      QElapsedTimer timer;
      timer.start();
      for (int i = 0; i < rounds; ++i) {
        step();
        view->repaint();
      }
      std::printf("%-28s %6.1f ms a paint (%dx%d pixels, %d parts)\n", what, timer.nsecsElapsed() / 1e6 / rounds,
                  view->width(), view->height(), form->shell.ShownLayout()->profiles.length());
    };
    time("full paint, fitted", [&] { view->Invalidate(); });
    // An edit with Highlight overlap ticked: the edit clears every part's
    // overlap mark, the paint finds them again.
    form->TabSheetLayouts->CheckBoxHighlightOverlap->setChecked(true);
    time("edit, highlight overlap", [&] {
      for (TH_Profile& p : form->shell.ShownLayout()->profiles.profiles) p.be_overlap = 0;
      view->Invalidate();
    });
    form->TabSheetLayouts->CheckBoxHighlightOverlap->setChecked(false);
    time("pan step, fitted", [&] { view->PanBy(QPointF(1, 0)); });
    view->Fit();
    view->ZoomAt(QPointF(view->width() / 2.0, view->height() / 2.0), 8);
    time("pan step, zoom 8", [&] { view->PanBy(QPointF(1, 0)); });
    std::filesystem::current_path(here);
  }
};

TESSOR_GUI_SUITE("PaintTiming", GuiPaintTiming);

#include "gui_paint_timing.moc"
