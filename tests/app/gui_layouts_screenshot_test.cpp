// Screenshots of the Layouts tab after a run of the example job: the
// result, a selected profile, a picked-up profile turned and mirrored, and
// overlaps highlighted. Saved as PNG files under the build folder
// (tests/app/screenshots) for a person to look at.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QToolButton>
#include <chrono>

#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>

#include "app/report/cut_sheet_report.h"
#include "app/report/shell_report.h"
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
  const double mirror_y = (form.TabSheetLayouts->PaintBoxLayout->height() - 4) / 2.0;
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

// The shown layout's parts and placements, to compare states by.
std::string PlacementsText(const TShellState& shell) {
  std::string text;
  for (const TH_Profile& p : shell.ShownLayout()->profiles.profiles) {
    text += p.GUID;
    for (const auto& row : p.my_matrix.M)
      for (double m : row) text += " " + std::to_string(m);
    text += "\n";
  }
  return text;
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
    QVERIFY(form->TabSheetLayouts->ListBoxLayouts->count() >= 1);
    QTest::qWait(50);
    TH_Env_var& v = form->shell.env_var;
    TLayoutPaintBox* view = form->TabSheetLayouts->PaintBoxLayout;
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
    form->TabSheetLayouts->layout_clock = [&now] { return now; };
    QTest::mouseClick(view, Qt::LeftButton, {}, first);
    QVERIFY(v.m_layout_on_moving_profile);
    QTest::mouseMove(view, first + QPoint(45, 25));
    for (int i = 0; i < 5; ++i) {
      QWheelEvent wheel(QPointF(first + QPoint(45, 25)), view->mapToGlobal(QPointF(first + QPoint(45, 25))),
                        QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(view, &wheel);
      now += std::chrono::milliseconds(40);
    }
    // Its mirror flag No: the right button is refused, the status bar says why.
    TH_Profile* row = form->shell.result.raw_parts.Get_with_guid(placed[largest].GUID);
    QVERIFY(row != nullptr);
    row->bCanMirror = false;
    QTest::mouseClick(view, Qt::RightButton, {}, first + QPoint(45, 25));
    QVERIFY(!v.m_layout_mirror);
    QVERIFY2(form->statusBar()->currentMessage().contains("mirror flag"),
             qPrintable(form->statusBar()->currentMessage()));
    QTest::qWait(20);
    Save(form.get(), "13_layouts_mirror_refused.png");
    row->bCanMirror = true;
    QTest::mouseClick(view, Qt::RightButton, {}, first + QPoint(45, 25));
    QVERIFY(v.m_layout_mirror);
    QTest::qWait(20);
    Save(form.get(), "13_layouts_ghost_turned_mirrored.png");

    // Dropped without anchoring onto its neighbours: refused, the layout as
    // it was, and the status bar names the rule and the parts.
    const std::string before = PlacementsText(form->shell);
    form->TabSheetLayouts->CheckBoxAutoAnchor->setChecked(false);
    QTest::mouseClick(view, Qt::LeftButton, {}, first + QPoint(45, 25));
    QVERIFY(!v.m_layout_on_moving_profile);
    QCOMPARE(PlacementsText(form->shell), before);
    QVERIFY2(form->statusBar()->currentMessage().contains("overlap: part"),
             qPrintable(form->statusBar()->currentMessage()));
    QTest::qWait(20);
    Save(form.get(), "14_layouts_drop_refused.png");

    // Laid over its neighbours by other means (an older job): the overlap
    // highlight marks them.
    TH_XFORM shift;
    MatrixInit(shift);
    MatrixMove(shift, 45 / v.m_layout_max_display_rate, -25 / v.m_layout_max_display_rate);
    form->shell.ShownLayout()->profiles[largest].ConvMatrix(shift);
    form->TabSheetLayouts->CheckBoxHighlightOverlap->setChecked(true);
    QTest::qWait(20);
    int overlapping = 0;
    for (const TH_Profile& p : form->shell.ShownLayout()->profiles.profiles) overlapping += p.be_overlap == 2 ? 1 : 0;
    QVERIFY(overlapping >= 2);
    Save(form.get(), "15_layouts_overlaps.png");
  }

  // Names as labels on the example job's densest layout: every label lies
  // wholly inside its own part (so it crosses no other part and not the
  // sheet's edge); in the cut-sheet report every part of every layout has
  // its number, inside the part or, for one too small, beside it on free
  // paper with a leader. A page of the report is saved as a picture.
  void labelsFitInsideTheirParts() {
    GuiResetGlobals();
    TTempDir dir;
    std::filesystem::copy(std::filesystem::path(TESSOR_SOURCE_DIR) / "examples/job", dir.str(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::current_path(dir.str());
    TLayoutServices services;
    auto form = StartWindow(services, dir.str(), {"tessor", "-panel:raw_panels.csv", "-profile:profiles.csv"});
    form->SpeedButtonStartOptimize->click();
    QVERIFY(WaitForRunEnd(*form, 300000));
    const TH_Schemes& layouts = form->shell.result.layouts;
    int densest = 0;
    for (int i = 1; i < layouts.length(); ++i)
      if (layouts[i]->profiles.length() > layouts[densest]->profiles.length()) densest = i;
    form->TabSheetLayouts->ListBoxLayouts->setCurrentRow(densest);
    form->TabSheetLayouts->OnChangeLayoutClick();
    form->TabSheetLayouts->ComboBoxLayoutLabels->setCurrentIndex(TLayoutsTab::kLabelsNames);
    QTest::qWait(50);
    const TH_Layout& layout = *form->shell.ShownLayout();
    TOutlineLibrary library;
    const TOutlineSource parts{&form->shell.profiles_table, &form->shell.profiles_archive};
    const QTransform view = form->TabSheetLayouts->LayoutViewTransform(form->TabSheetLayouts->PaintBoxLayout->height());
    std::vector<QPainterPath> areas;
    for (const TH_Profile& placed : layout.profiles.profiles) {
      const TPlacedShape part = library.Placed(parts, placed);
      areas.push_back((part.place * view).map(part.shape.area));
    }
    const std::vector<TLayoutsTab::TViewLabel> labels = form->TabSheetLayouts->LayoutLabels(layout, view);
    int names = 0;
    for (const TLayoutsTab::TViewLabel& label : labels) {
      QVERIFY2(areas[static_cast<size_t>(label.part)].contains(label.box), qPrintable(label.text));
      for (size_t k = 0; k < areas.size(); ++k)
        if (static_cast<int>(k) != label.part) QVERIFY2(!areas[k].intersects(label.box), qPrintable(label.text));
      if (label.text == QString::fromStdString(Trim(layout.profiles[label.part].Name))) ++names;
    }
    QVERIFY2(names >= 1 && labels.size() >= 10,
             qPrintable(QString("%1 labels, %2 names").arg(labels.size()).arg(names)));
    Save(form.get(), "15_names_on_the_densest_layout.png");

    const TCutSheetJob job = CutSheetJobOf(form->shell, "example");
    int leaders = 0;
    for (int i = 0; i < layouts.length(); ++i) {
      const std::vector<TSheetMark> marks = CutSheetMarks(job, i);
      QCOMPARE(marks.size(), static_cast<size_t>(layouts[i]->profiles.length()));
      for (const TSheetMark& mark : marks) {
        QVERIFY(mark.number >= 1);
        if (!mark.leader) {
          QVERIFY2(mark.part_area.contains(mark.box), qPrintable(QString::number(mark.number)));
          continue;
        }
        ++leaders;
        QVERIFY(mark.part_area.contains(mark.anchor));
        for (const TSheetMark& other : marks) QVERIFY(!other.part_area.intersects(mark.box));
      }
    }
    qInfo("%d numbers stand beside their parts", leaders);
    const std::string pdf = dir / "cuts.pdf";
    QCOMPARE(WriteCutSheetReport(job, pdf, TReportFormat::Pdf), std::string());
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) return;
    const QString page = ScreenshotPath("16_cut_sheet_page.png");
    QProcess::execute("pdftoppm", {"-png", "-r", "110", "-f", QString::number(densest + 1), "-l",
                                   QString::number(densest + 1), "-singlefile", QString::fromStdString(pdf),
                                   page.left(page.size() - 4)});
  }

 private:
  std::filesystem::path start_folder_;
};

TESSOR_GUI_SUITE("LayoutScreenshots", GuiLayoutsScreenshotTest);

#include "gui_layouts_screenshot_test.moc"
