// Screenshots of every visible tab with the example job loaded and after a
// run, of the splash and of the about box, saved as PNG files under the build
// folder (tests/app/screenshots) for a person to look at.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

#include "app/gui/splash_about.h"
#include "gui_support.h"
#include "app/gui/setting_tab.h"

namespace {

void Save(QWidget* widget, const std::string& name) {
  const QString path = ScreenshotPath(name);
  QVERIFY2(widget->grab().save(path), qPrintable(path));
}

}  // namespace

class GuiScreenshotTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { start_folder_ = std::filesystem::current_path(); }
  void cleanupTestCase() { std::filesystem::current_path(start_folder_); }

  // The first screen, before anything is loaded.
  void firstScreen() {
    GuiResetGlobals();
    TTempDir dir;
    std::filesystem::create_directories(dir / "examples/job");
    std::filesystem::copy(std::filesystem::path(TESSOR_SOURCE_DIR) / "examples/job", dir / "examples/job",
                          std::filesystem::copy_options::recursive);
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    CenterOnScreen(form.get());
    QTest::qWait(50);
    Save(form.get(), "00_first_screen.png");
  }

  void everyTabWithTheExampleJobAndAfterARun() {
    GuiResetGlobals();
    TTempDir dir;
    std::filesystem::copy(std::filesystem::path(TESSOR_SOURCE_DIR) / "examples/job", dir.str(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::current_path(dir.str());
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(), {"tessor", "-panel:raw_panels.csv", "-profile:profiles.csv"});
    QCOMPARE(form->Tab(true).list->count(), 3);
    QCOMPARE(form->Tab(false).list->count(), 11);

    // The window fits its screen at any scaling (tests run on a 1366 x 768
    // screen: 780 x 438 pixels to lay out in at 175 %), and so could a
    // window made as small as it goes: the menu stays on the screen.
    CenterOnScreen(form.get());
    const QRect screen = form->screen()->availableGeometry();
    QVERIFY2(screen.contains(form->frameGeometry()),
             qPrintable(QString("%1x%2 on %3x%4").arg(form->width()).arg(form->height()).arg(screen.width()).arg(screen.height())));
    const QSize smallest = form->minimumSizeHint();
    QVERIFY2(smallest.width() <= 1366 / 1.75 - 16 && smallest.height() <= 768 / 1.75 - 48,
             qPrintable(QString("%1x%2").arg(smallest.width()).arg(smallest.height())));
    QVERIFY(form->menuBar()->isVisible() && form->menuBar()->geometry().top() >= 0);

    form->ActivateTab(TShellTab::RawPanels);
    QTest::qWait(50);
    QCOMPARE(form->Tab(true).failed_step, 0);
    QCOMPARE(form->Tab(true).size_label->text(), QString("3000 X 1500"));
    Save(form.get(), "01_raw_panels.png");

    form->ActivateTab(TShellTab::Profiles);
    form->Tab(false).list->setCurrentRow(1);  // the L-plate: its shape shows which way is up
    QTest::qWait(50);
    QCOMPARE(form->Tab(false).failed_step, 0);
    QCOMPARE(form->Tab(false).size_label->text(), QString("220 X 160"));
    Save(form.get(), "02_profiles.png");

    form->Tab(false).list->setCurrentRow(2);  // the flange: arcs drawn in fine pieces
    QTest::qWait(50);
    Save(form.get(), "03_profiles_flange.png");

    form->ActivateTab(TShellTab::Layouts);
    QTest::qWait(50);
    Save(form.get(), "04_layouts_before_run.png");

    form->ActivateTab(TShellTab::Setting);
    QTest::qWait(50);
    Save(form.get(), "05_setting.png");

    form->ActivateTab(TShellTab::RawPanels);
    form->SpeedButtonStartOptimize->click();
    QVERIFY(form->RunWorking());
    form->OntimerPlay();
    form->OntimerPlay();
    form->OntimerPlay();
    QTest::qWait(400);
    Save(form.get(), "06_running.png");
    QVERIFY(WaitForRunEnd(*form, 300000));
    QVERIFY(form->TabSheetLayouts->ListBoxLayouts->count() >= 1);
    QTest::qWait(50);
    Save(form.get(), "07_layouts_after_run.png");
    form->ActivateTab(TShellTab::Profiles);
    QTest::qWait(50);
    Save(form.get(), "08_profiles_after_run.png");

    // A part deleted by hand: the Edit menu names the step to undo, the
    // File menu has the job's entries.
    form->ActivateTab(TShellTab::Layouts);
    form->shell.env_var.m_layout_selected_profile_index = 0;
    form->TabSheetLayouts->ButtonDeleteProfileClick();
    for (QMenu* menu : {form->EditUndoItem->associatedObjects().size() > 0
                            ? qobject_cast<QMenu*>(form->EditUndoItem->associatedObjects().front())
                            : nullptr,
                        qobject_cast<QMenu*>(form->FileOpenJobItem->associatedObjects().front())}) {
      QVERIFY(menu != nullptr);
      menu->popup(form->mapToGlobal(QPoint(0, 0)));
      QTest::qWait(50);
      Save(menu, menu == qobject_cast<QMenu*>(form->FileOpenJobItem->associatedObjects().front()) ? "12_file_menu.png"
                                                                                                  : "11_edit_menu.png");
      menu->close();
    }

    // Rows with a problem, marked with the reason: a raw panel without a
    // material type, a profile of a material no raw panel has.
    form->shell.SetTableField(true, {2}, TTableField::Material, "");
    form->shell.SetTableField(false, {9}, TTableField::Material, "S355 4mm");
    form->ActivateTab(TShellTab::RawPanels);
    form->Tab(true).list->setCurrentRow(2);
    QTest::qWait(50);
    QVERIFY(form->Tab(true).list->Marked(2));
    Save(form.get(), "13_raw_panels_problem.png");
    form->ActivateTab(TShellTab::Profiles);
    form->Tab(false).list->setCurrentRow(9);
    QTest::qWait(50);
    QVERIFY(form->Tab(false).list->Marked(9));
    Save(form.get(), "14_profiles_problem.png");

    TFormStartLog splash;
    splash.show();
    QTest::qWait(20);
    Save(&splash, "09_splash.png");
    splash.close();
    TFormAbout about;
    about.show();
    QTest::qWait(20);
    Save(&about, "10_about.png");
    about.close();
  }

  // The Setting tab with the cutting rules set: a rotation rule, the blade
  // width, an edge margin and nesting in holes, which give the longest line
  // of what the numbers give; and a rotation rule the options file names
  // wrongly, which shows no rule chosen. Nothing is cut off.
  void settingTabWithTheCuttingRules() {
    GuiResetGlobals();
    TTempDir dir;
    WriteFile(dir / "default.opt",
                 "[OPTIONS]\r\nBLADE_WIDTH=2.5\r\nEDGE_MARGIN=12.5\r\nUSE_INNER=1\r\nROTATION=180\r\n");
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    CenterOnScreen(form.get());
    form->ActivateTab(TShellTab::Setting);
    QTest::qWait(50);
    QCOMPARE(form->TabSheetSetting->ComboBoxRotation->currentText(), QString("180"));
    QLabel* gaps = form->TabSheetSetting->LabelCuttingGaps;
    QVERIFY2(gaps->text().contains("5 apart") && gaps->text().contains("12.5 from the sheet's edge"),
             qPrintable(gaps->text()));
    // The tab needs no scrolling sideways (at 175 % too): the line wraps.
    auto* scroll = form->TabSheetSetting->findChild<QScrollArea*>();
    QVERIFY(scroll != nullptr);
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    Save(form.get(), "05_setting_rules.png");
    form->close();

    WriteFile(dir / "default.opt", "[OPTIONS]\r\nROTATION=sideways\r\n");
    auto damaged = StartWindow(services, dir.str());
    CenterOnScreen(damaged.get());
    damaged->ActivateTab(TShellTab::Setting);
    QCOMPARE(damaged->shell.ReadOptions(), std::string("invalid data - rotation"));
    QTest::qWait(50);
    Save(damaged.get(), "05_setting_rotation_refused.png");
    damaged->close();
  }

 private:
  std::filesystem::path start_folder_;
};

TESSOR_GUI_SUITE("Screenshots", GuiScreenshotTest);

#include "gui_screenshot_test.moc"
