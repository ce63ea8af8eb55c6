// Screenshots of the Layouts tab after a run of the example job: the
// result, a selected profile, a picked-up profile turned and mirrored, and
// overlaps highlighted. Saved as PNG files under the build folder
// (tests/app/screenshots) for a person to look at.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <chrono>

#include "gui_layouts_support.h"

namespace {

void Save(QWidget* widget, const std::string& name) {
  const QString path = ScreenshotPath(name);
  QVERIFY2(widget->grab().save(path), qPrintable(path));
}

// A pixel of the view that lies in the material of placed profile k of the
// shown layout (-1, -1 when none does).
QPoint InsidePixel(TMainForm& form, int k) {
  const TH_Env_var& v = form.shell.env_var;
  TH_Layout& layout = *form.shell.ShownLayout();
  const TH_XRect box = layout.profiles[k].GetBlock();
  const QPoint a = Pixel(form, box.Left, box.Bottom);
  const QPoint b = Pixel(form, box.Right, box.Top);
  const double mirror_y = (form.PaintBoxLayout->height() - 4) / 2.0;
  // From the middle of the box outwards, so the point is well inside.
  const QPoint mid((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
  for (int r = 0; r < std::max(b.x() - a.x(), b.y() - a.y()); ++r)
    for (int dx = -r; dx <= r; ++dx)
      for (int dy = -r; dy <= r; ++dy) {
        if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
        const QPoint p = mid + QPoint(dx, dy);
        const TH_XPOINT pt = layout.Screen_pt_to_real_pt(v.m_layout_max_display_rate, true, mirror_y, p.x(), p.y(),
                                                         v.m_layout_max_block.Left, v.m_layout_max_block.Top);
        if (layout.Get_profile_index_of_current_point(pt, DEFAULT_TOLERANCE) == k) return p;
      }
  return QPoint(-1, -1);
}

}  // namespace

class GuiLayoutsScreenshotTest : public QObject {
  Q_OBJECT
  TTestContext ctx;

 private slots:
  void initTestCase() { start_folder_ = std::filesystem::current_path(); }
  void cleanupTestCase() { std::filesystem::current_path(start_folder_); }

  void layoutsOfTheExampleJob() {
    GuiResetGlobals();
    TTempDir dir;
    std::filesystem::copy(std::filesystem::path(TESSOR_SOURCE_DIR) / "examples/job", dir.str(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::current_path(dir.str());
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), {"tessor", "-panel:raw_panels.csv", "-profile:profiles.csv"});
    form->SpeedButtonStartOptimize->click();
    QVERIFY(WaitForRunEnd(*form, 300000));
    QVERIFY(form->ListBoxLayouts->count() >= 1);
    QTest::qWait(50);
    TH_Env_var& v = form->shell.env_var;
    TLayoutPaintBox* view = form->PaintBoxLayout;
    QVERIFY(form->shell.ShownLayout() != nullptr);
    QVERIFY(form->shell.ShownLayout()->profiles.length() >= 3);
    QTest::mouseMove(view, QPoint(200, 150));
    QTest::qWait(20);
    Save(form.get(), "11_layouts_result.png");

    // The largest profile selected: dotted, its name in the label.
    const TH_Profiles& placed = form->shell.ShownLayout()->profiles;
    int largest = 0;
    for (int i = 1; i < placed.length(); ++i)
      if (placed[i].Area > placed[largest].Area) largest = i;
    const QPoint first = InsidePixel(*form, largest);
    QVERIFY(first.x() >= 0);
    QTest::mouseMove(view, first);
    QTest::mouseClick(view, Qt::LeftButton, {}, first);
    QCOMPARE(v.m_layout_selected_profile_index, largest);
    QTest::qWait(20);
    Save(form.get(), "12_layouts_selected.png");
    // The dotted outline enlarged, three times.
    const QString zoom = ScreenshotPath("12_layouts_selected_zoom.png");
    QVERIFY(view->grab(QRect(first - QPoint(100, 100), QSize(200, 200)) & view->rect()).scaled(600, 600).save(zoom));

    // Picked up, moved, turned by five quick notches and mirrored.
    auto now = std::chrono::steady_clock::now() + std::chrono::hours(1);
    form->layout_clock = [&now] { return now; };
    QTest::mouseClick(view, Qt::LeftButton, {}, first);
    QVERIFY(v.m_layout_on_moving_profile);
    QTest::mouseMove(view, first + QPoint(45, 25));
    for (int i = 0; i < 5; ++i) {
      QWheelEvent wheel(QPointF(first + QPoint(45, 25)), view->mapToGlobal(QPointF(first + QPoint(45, 25))),
                        QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(view, &wheel);
      now += std::chrono::milliseconds(40);
    }
    QTest::mouseClick(view, Qt::RightButton, {}, first + QPoint(45, 25));
    QVERIFY(v.m_layout_mirror);
    QTest::qWait(20);
    Save(form.get(), "13_layouts_ghost_turned_mirrored.png");

    // Dropped without anchoring onto its neighbours: the overlaps marked.
    form->CheckBoxAutoAnchor->setChecked(false);
    QTest::mouseClick(view, Qt::LeftButton, {}, first + QPoint(45, 25));
    QVERIFY(!v.m_layout_on_moving_profile);
    form->CheckBoxHighlightOverlap->setChecked(true);
    QTest::qWait(20);
    int overlapping = 0;
    for (const TH_Profile& p : form->shell.ShownLayout()->profiles.profiles) overlapping += p.be_overlap == 2 ? 1 : 0;
    QVERIFY(overlapping >= 2);
    Save(form.get(), "14_layouts_overlaps.png");
  }

 private:
  std::filesystem::path start_folder_;
};

TESSOR_GUI_SUITE("LayoutScreenshots", GuiLayoutsScreenshotTest);

#include "gui_layouts_screenshot_test.moc"
