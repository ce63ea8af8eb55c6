// The Layouts tab's view beyond the fitted picture: zoom with Ctrl+wheel
// about the pointer, pan with the middle button or Space+drag, fit on a key
// and a button, editing with the mouse through zoom and pan, the labels on
// the parts and the figures of the shown sheet.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

#include "gui_layouts_support.h"

namespace {

void CtrlWheel(TMainForm& form, const QPoint& at, int delta) {
  QWheelEvent event(QPointF(at), form.TabSheetLayouts->PaintBoxLayout->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(form.TabSheetLayouts->PaintBoxLayout, &event);
}

// The drawing point under a pixel, as the position label reads it.
QString PointUnder(TMainForm& form, const QPoint& at) {
  QTest::mouseMove(form.TabSheetLayouts->PaintBoxLayout, at + QPoint(1, 1));  // moves to the same pixel are skipped
  QTest::mouseMove(form.TabSheetLayouts->PaintBoxLayout, at);
  return form.TabSheetLayouts->LabelLayoutMouseXY->text();
}

// The view pixel of drawing point (x, y) through the view's zoom and pan.
QPoint ViewPixel(TMainForm& form, double x, double y) {
  const QPointF p = form.TabSheetLayouts->LayoutViewTransform(form.TabSheetLayouts->PaintBoxLayout->height()).map(QPointF(x, y));
  return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

// Pixels of the picture in the labels' colour or near it (antialiased text).
int LabelInk(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 30) ++n;
    }
  return n;
}

}  // namespace

class GuiViewTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { GuiResetGlobals(); }
  void cleanup() { GuiResetGlobals(); }

  // Ctrl+wheel zooms by 1.25 a notch about the pointer: the drawing point
  // under it stays under it, in and out, up to the limits.
  void zoomKeepsThePointUnderThePointer() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, TwoLayouts);
    TLayoutPaintBox* view = form->TabSheetLayouts->PaintBoxLayout;
    const struct {
      QPoint at;
      int delta;
      double zoom;
    } steps[] = {{{300, 200}, 120, 1.25}, {{300, 200}, 240, 1.25 * 1.25 * 1.25}, {{700, 420}, -120, 1.25 * 1.25},
                 {{40, 480}, -360, 1.25 / 1.25 / 1.25}, {{500, 100}, 60, 1.25 / 1.25 / 1.25}};
    for (const auto& step : steps) {
      const QString before = PointUnder(*form, step.at);
      CtrlWheel(*form, step.at, step.delta);
      QVERIFY(std::fabs(view->Viewport().zoom - step.zoom) < 1e-12);
      QCOMPARE(PointUnder(*form, step.at), before);
      // ... and the picture draws that point in the middle of that pixel.
      const QStringList xy = before.split(" , ");
      const QPointF drawn = form->TabSheetLayouts->LayoutViewTransform(view->height()).map(QPointF(xy[0].toDouble(), xy[1].toDouble()));
      QVERIFY2(QLineF(drawn, QPointF(step.at) + QPointF(0.5, 0.5)).length() < 0.01,
               qPrintable(QString("%1 %2").arg(drawn.x()).arg(drawn.y())));
    }
    view->repaint();
    // The panel's lower left corner follows the zoom (its edges, antialiased, are dark).
    const QPoint corner = ViewPixel(*form, 100, 50);
    QVERIFY(corner != Pixel(*form, 100, 50));
    QVERIFY(qGray(view->Picture().pixel(corner)) < 100);

    for (int i = 0; i < 60; ++i) CtrlWheel(*form, QPoint(300, 200), 120);
    QCOMPARE(view->Viewport().zoom, TLayoutViewport::kMaxZoom);
    for (int i = 0; i < 90; ++i) CtrlWheel(*form, QPoint(300, 200), -120);
    QCOMPARE(view->Viewport().zoom, TLayoutViewport::kMinZoom);
  }

  // The middle button and Space with the left button drag the picture; the
  // point under the pointer moves with it, and nothing is selected.
  void panWithTheMiddleButtonAndSpaceDrag() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, TwoLayouts);
    TLayoutPaintBox* view = form->TabSheetLayouts->PaintBoxLayout;
    const QPoint from = Pixel(*form, 500, 350);  // on the first A
    const QString point = PointUnder(*form, from);

    QTest::mousePress(view, Qt::MiddleButton, {}, from);
    QTest::mouseMove(view, from + QPoint(20, -10));
    QTest::mouseMove(view, from + QPoint(40, -25));
    QTest::mouseRelease(view, Qt::MiddleButton, {}, from + QPoint(40, -25));
    QCOMPARE(view->Viewport().pan, QPointF(40, -25));
    QCOMPARE(PointUnder(*form, from + QPoint(40, -25)), point);
    QCOMPARE(form->shell.env_var.m_layout_selected_profile_index, -1);

    view->setFocus();
    QTest::keyPress(view, Qt::Key_Space);
    QTest::mousePress(view, Qt::LeftButton, {}, from + QPoint(40, -25));
    QTest::mouseMove(view, from + QPoint(10, 5));
    QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(10, 5));
    QTest::keyRelease(view, Qt::Key_Space);
    QCOMPARE(view->Viewport().pan, QPointF(10, 5));
    QCOMPARE(PointUnder(*form, from + QPoint(10, 5)), point);
    QCOMPARE(form->shell.env_var.m_layout_selected_profile_index, -1);
    QVERIFY(!form->shell.env_var.m_layout_on_moving_profile);

    // Without Space the left button selects again.
    QTest::mouseClick(view, Qt::LeftButton, {}, from + QPoint(10, 5));
    QCOMPARE(form->shell.env_var.m_layout_selected_profile_index, 0);
  }

  // F, Ctrl+0 and the Fit button show the whole panel again; so does
  // showing another layout, while an edit of the shown one keeps the zoom.
  void fitOnKeysTheButtonAndAnotherLayout() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, TwoLayouts);
    TLayoutPaintBox* view = form->TabSheetLayouts->PaintBoxLayout;
    const QImage fitted = (view->repaint(), view->Picture());
    auto zoomed = [&] {
      CtrlWheel(*form, QPoint(200, 300), 240);
      view->PanBy(QPointF(-30, 12));
      QVERIFY(!view->Viewport().Fitted());
    };
    zoomed();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F);
    QVERIFY(view->Viewport().Fitted());
    view->repaint();
    QCOMPARE(view->Picture(), fitted);

    zoomed();
    form->TabSheetLayouts->ListBoxLayouts->setFocus();
    QTest::keyClick(form->TabSheetLayouts->ListBoxLayouts, Qt::Key_0, Qt::ControlModifier);  // anywhere on the tab
    QVERIFY(view->Viewport().Fitted());
    zoomed();
    form->TabSheetLayouts->ButtonLayoutFit->click();
    QVERIFY(view->Viewport().Fitted());
    form->TabSheetLayouts->ButtonLayoutZoomIn->click();
    QCOMPARE(view->Viewport().zoom, 1.25);
    form->TabSheetLayouts->ButtonLayoutZoomOut->click();
    QCOMPARE(view->Viewport().zoom, 1.0);

    zoomed();
    QTest::mouseClick(view, Qt::LeftButton, {}, ViewPixel(*form, 1520, 620));  // the L
    form->TabSheetLayouts->ButtonDeleteProfile->click();  // an edit of the shown layout
    QVERIFY(!view->Viewport().Fitted());
    form->TabSheetLayouts->ListBoxLayouts->setCurrentRow(1);
    QVERIFY(view->Viewport().Fitted());
  }

  // Selecting, picking up, moving and dropping go through the zoom and the
  // pan: a drop 30 pixels to the right at zoom 2 moves the part by 15
  // pixels' worth of the fitted picture.
  void editingThroughZoomAndPan() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, TwoLayouts);
    form->TabSheetLayouts->CheckBoxAutoAnchor->setChecked(false);
    TLayoutPaintBox* view = form->TabSheetLayouts->PaintBoxLayout;
    const TH_Env_var& v = form->shell.env_var;
    TH_Layout& layout = *form->shell.result.layouts[0];
    CtrlWheel(*form, QPoint(300, 300), 120);
    CtrlWheel(*form, QPoint(300, 300), 120);
    CtrlWheel(*form, QPoint(300, 300), -120);
    view->PanBy(QPointF(-120, 40));
    view->repaint();
    const double zoom = view->Viewport().zoom;
    QCOMPARE(zoom, 1.25);

    const QPoint on_a = ViewPixel(*form, 1000, 350);  // the second A
    QTest::mouseClick(view, Qt::LeftButton, {}, on_a);
    QCOMPARE(v.m_layout_selected_profile_index, 1);
    QCOMPARE(form->TabSheetLayouts->LabelLayoutProfileName->text(), QString("Part A"));
    const TH_XRect was = layout.profiles[1].GetBlock();
    QTest::mouseClick(view, Qt::LeftButton, {}, on_a);
    QVERIFY(v.m_layout_on_moving_profile);
    QTest::mouseMove(view, on_a + QPoint(30, -20));
    QTest::mouseClick(view, Qt::LeftButton, {}, on_a + QPoint(30, -20));
    QVERIFY(!v.m_layout_on_moving_profile);
    const TH_XRect now = layout.profiles.profiles.back().GetBlock();
    const double unit = v.m_layout_max_display_rate * zoom;  // pixels per drawing unit
    QVERIFY2(std::fabs(now.Left - was.Left - 30 / unit) < 1e-6, qPrintable(QString::number(now.Left - was.Left)));
    QVERIFY2(std::fabs(now.Top - was.Top - 20 / unit) < 1e-6, qPrintable(QString::number(now.Top - was.Top)));

    // Ctrl+wheel while a profile is picked up zooms; the plain wheel turns it.
    QTest::mouseClick(view, Qt::LeftButton, {}, ViewPixel(*form, 1520, 620));
    QTest::mouseClick(view, Qt::LeftButton, {}, ViewPixel(*form, 1520, 620));
    QVERIFY(v.m_layout_on_moving_profile);
    CtrlWheel(*form, ViewPixel(*form, 1520, 620), 120);
    QCOMPARE(view->Viewport().zoom, 1.25 * 1.25);
    QCOMPARE(v.m_layout_on_moving_rotating_angle, 0.0);
  }

  // Labels: none, the parts' numbers (as in the cut-sheet report: the
  // profile table's order), or their names. The figures under the view
  // give the sheet's size, its parts, utilisation and scrap.
  void labelsAndTheSheetsFigures() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), LayoutJob(dir));
    LoadResult(*form, TwoLayouts);
    TLayoutPaintBox* view = form->TabSheetLayouts->PaintBoxLayout;
    QCOMPARE(form->TabSheetLayouts->ComboBoxLayoutLabels->currentIndex(), int(TLayoutsTab::kLabelsNumbers));
    view->repaint();
    const QImage numbers = view->Picture();
    QVERIFY(LabelInk(numbers) > 20);
    form->TabSheetLayouts->ComboBoxLayoutLabels->setCurrentIndex(TLayoutsTab::kLabelsNames);
    view->repaint();
    QVERIFY(LabelInk(view->Picture()) > LabelInk(numbers));  // "Part A" is longer than "1"
    form->TabSheetLayouts->ComboBoxLayoutLabels->setCurrentIndex(TLayoutsTab::kLabelsNone);
    view->repaint();
    QCOMPARE(LabelInk(view->Picture()), 0);

    // Two A (400 x 300) and an L (100 x 100 less 60 x 60) on 2440 x 1220.
    QCOMPARE(form->TabSheetLayouts->LabelLayoutInfo->text(),
             QString("Sheet 2440 \u00d7 1220   3 parts   utilisation 8.3 %   scrap 91.7 % (2730400)"));
    form->TabSheetLayouts->ListBoxLayouts->setCurrentRow(1);
    view->repaint();
    QCOMPARE(form->TabSheetLayouts->LabelLayoutInfo->text(),
             QString("Sheet 2440 \u00d7 1220   1 part on each of 2 sheets   utilisation 4.0 %   scrap 96.0 % (2856800)"));
    form->TabSheetLayouts->ListBoxLayouts->setCurrentRow(-1);
    view->repaint();
    QCOMPARE(form->TabSheetLayouts->LabelLayoutInfo->text(), QString());
  }
};

TESSOR_GUI_SUITE("View", GuiViewTest);

#include "gui_view_test.moc"
