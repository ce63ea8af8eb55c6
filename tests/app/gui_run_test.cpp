// The background run: start checks, the worker, completion, Stop, the
// activity bar, edits during a run, closing during a run.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "app/gui/value_editor.h"
#include "app/gui/result_panel.h"
#include <QTreeWidget>
#include <sstream>
#include "app/gui/progress_text.h"
#include "gui_support.h"
#include "app/gui/setting_tab.h"

namespace {

// A start folder with one 300 x 200 steel sheet and six 50 x 40 parts,
// imported from lists named on the command line.
std::vector<std::string> SmallJob(const TTempDir& dir) {
  WriteFile(dir / "sheet.dxf", RectDxf(0, 0, 300, 200));
  WriteFile(dir / "part.dxf", RectDxf(0, 0, 50, 40));
  WriteFile(dir / "panels.csv", "Sheet A, steel, 1, 1, 10, spare, " + (dir / "sheet.dxf") + "\n");
  WriteFile(dir / "profiles.csv", "Part, steel, 6, 0, c, " + (dir / "part.dxf") + "\n");
  return {"tessor", "-panel:" + (dir / "panels.csv"), "-profile:" + (dir / "profiles.csv")};
}

// The example job of the repository in the start folder, which becomes the
// current folder (the lists name their drawings relative to it); slow search.
std::vector<std::string> ExampleJob(const TTempDir& dir) {
  std::filesystem::copy(std::filesystem::path(TESSOR_SOURCE_DIR) / "examples/job", dir.str(),
                        std::filesystem::copy_options::recursive);
  std::filesystem::current_path(dir.str());
  WriteFile(dir / "default.opt", "[OPTIONS]\r\nSPEED=10\r\n");
  return {"tessor", "-panel:" + (dir / "raw_panels.csv"), "-profile:" + (dir / "profiles.csv")};
}

bool RunButtonShown(TMainForm& form) {
  return form.SpeedButtonStartOptimizeAction->isVisible() && !form.SpeedButtonStopAction->isVisible();
}

}  // namespace

class GuiRunTest : public QObject {
  Q_OBJECT
 private slots:

  // The result panel after the example job states per material what the
  // summary report of the export counts: sheets used, parts placed against
  // wanted; each layout's line adds up to the material's sheets.
  void resultPanelAgreesWithTheSummaryReport() {
    GuiResetGlobals();
    TTempDir dir;
    std::filesystem::copy(std::filesystem::path(TESSOR_SOURCE_DIR) / "examples/job", dir.str(),
                          std::filesystem::copy_options::recursive);
    WriteFile(dir / "default.opt", "[OPTIONS]\nSEARCH_SECONDS=0\n");
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::current_path(dir.str());
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(), {"tessor", "-panel:raw_panels.csv", "-profile:profiles.csv"});
    std::filesystem::current_path(start);
    QCOMPARE(form->ProgressBar1->value(), 0);
    form->SpeedButtonStartOptimize->click();
    form->OntimerPlay();
    form->OntimerPlay();
    QVERIFY(WaitForRunEnd(*form, 300000));
    QCOMPARE(form->ProgressBar1->value(), 0);  // at rest once the run has ended
    QVERIFY(form->shell.result.layouts.length() >= 1);
    // The end message begins with the result's heading.
    QVERIFY(!services.messages.empty());
    QVERIFY2(services.messages.back().rfind("Result: ", 0) == 0, services.messages.back().c_str());

    services.file_answers.push_back(dir / "out");
    QCOMPARE(form->TabSheetLayouts->ButtonExportDXFClick().status, TExportResult::Exported);
    // The report's Used and Quantity columns per material: sheets [0] and parts [1].
    std::map<std::string, long long> sheets_used, parts_used, parts_wanted;
    std::istringstream report(ReadFile(dir / "out_summary.csv"));
    std::string line;
    int section = -1;
    while (std::getline(report, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == "Raw Panels") { section = 0; std::getline(report, line); continue; }
      if (line == "Profiles") { section = 1; std::getline(report, line); continue; }
      if (section < 0 || line.find(',') == std::string::npos) { section = line.empty() || line == " " ? -1 : section; continue; }
      std::vector<std::string> fields;
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(Trim(cell));
      if (fields.size() < 4) continue;
      if (section == 0) sheets_used[fields[1]] += std::stoll(fields[3]);
      else {
        parts_used[fields[1]] += std::stoll(fields[3]);
        parts_wanted[fields[1]] += std::stoll(fields[2]);
      }
    }
    QCOMPARE(sheets_used.size(), size_t(2));

    QTreeWidget* tree = form->TabSheetLayouts->ResultPanel->tree;
    QCOMPARE(tree->topLevelItemCount(), 2);
    long long total_sheets = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* material = tree->topLevelItem(i);
      const std::string name = material->text(0).toStdString();
      QVERIFY2(sheets_used.count(name), name.c_str());
      QCOMPARE(material->text(1).toLongLong(), sheets_used[name]);
      QCOMPARE(material->text(3), QString::number(parts_used[name]) + " of " + QString::number(parts_wanted[name]));
      long long layout_sheets = 0;
      for (int j = 0; j < material->childCount(); ++j)
        if (!material->child(j)->isFirstColumnSpanned()) {
          layout_sheets += material->child(j)->text(1).toLongLong();
          QVERIFY(material->child(j)->text(2).endsWith(" %"));
        }
      QCOMPARE(layout_sheets, sheets_used[name]);
      total_sheets += sheets_used[name];
    }
    QVERIFY(form->TabSheetLayouts->ResultPanel->heading->text().startsWith("Result: " + QString::number(total_sheets) + " sheets"));
  }
  void initTestCase() { start_folder_ = std::filesystem::current_path(); }
  void init() { GuiResetGlobals(); }
  void cleanup() {
    GuiResetGlobals();
    std::filesystem::current_path(start_folder_);
  }

  // A small run: Running while it works, then its layouts listed by panel
  // label, the Layouts tab shown, ok.wav played, the bar back at 0.
  void smallRunToCompletion() {
    TTempDir dir;
    auto args = SmallJob(dir);
    std::filesystem::copy_file(std::filesystem::path(TESSOR_SOURCE_DIR) / "assets/ok.wav", dir / "ok.wav");
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(), args);
    QCOMPARE(form->Tab(true).list->count(), 1);
    QCOMPARE(form->Tab(false).list->count(), 1);

    form->SpeedButtonStartOptimize->click();
    QVERIFY(form->RunWorking());
    QVERIFY(form->shell.b_optimizing);
    QVERIFY(form->StatusProgress->text().startsWith("Optimizing"));
    QVERIFY(form->StatusProgress->text().contains(" elapsed"));
    QVERIFY(form->RunStopItem->isEnabled());
    QVERIFY(!form->SpeedButtonStartOptimizeAction->isVisible());
    QVERIFY(form->SpeedButtonStopAction->isVisible());
    QVERIFY(!form->TabSheetLayouts->isEnabled());
    QCOMPARE(form->ProgressBar1->value(), 0);
    form->OntimerPlay();  // one tick of the activity bar
    QCOMPARE(form->ProgressBar1->value(), 5);
    form->SpeedButtonStartOptimize->click();  // hidden; a click now changes nothing
    QVERIFY(form->RunWorking());

    QVERIFY(WaitForRunEnd(*form));
    QVERIFY(RunButtonShown(*form));
    QTRY_VERIFY(form->SpeedButtonStartOptimize->isVisible() && !form->SpeedButtonStop->isVisible());
    QVERIFY(form->TabSheetLayouts->isEnabled());
    QCOMPARE(form->ProgressBar1->value(), 0);
    QVERIFY(form->shell.b_layouts_ready);
    QCOMPARE(form->PageControl1->currentWidget(), form->TabSheetLayouts);
    QCOMPARE(services.sounds, std::vector<std::string>{dir / "ok.wav"});
    const int layouts = form->shell.result.layouts.length();
    QVERIFY(layouts >= 1);
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->count(), layouts);
    for (int i = 0; i < layouts; ++i) QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->item(i)->text(), QString("Sheet A"));
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->currentRow(), 0);
    QCOMPARE(form->TabSheetLayouts->ValueListEditorLayout->Value("Label"), std::string("Sheet A"));
    QCOMPARE(form->TabSheetLayouts->ValueListEditorLayout->Value("Material type"), std::string("steel "));
    QCOMPARE(form->TabSheetLayouts->StringGridPartsInLayout->item(0, 0)->text(), QString("Part"));
    QVERIFY(form->StatusProgress->text().isEmpty());
    OntimerIdle(*form);

    // A second run empties the list first and lists only its own layouts.
    form->SpeedButtonStartOptimize->click();
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->count(), 0);
    QVERIFY(WaitForRunEnd(*form));
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->count(), form->shell.result.layouts.length());
  }

  // More parts than the one sheet in stock holds: the completion message
  // names the sheet used beyond its stock.
  void completionNamesWhatTheResultLeavesUndone() {
    TTempDir dir;
    auto args = SmallJob(dir);
    WriteFile(dir / "profiles.csv", "Part, steel, 40, 0, c, " + (dir / "part.dxf") + "\n");
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(), args);
    form->SpeedButtonStartOptimize->click();
    QVERIFY(WaitForRunEnd(*form));
    QVERIFY(form->shell.result.layouts.length() >= 1);
    QVERIFY(!services.messages.empty());
    const std::string& message = services.messages.back();
    QVERIFY2(message.find("  'Sheet A': stock 1, used 2 (1 beyond stock)") != std::string::npos,
             message.c_str());
  }

  // The engine works on copies taken when the run starts: emptying the
  // tables while it works does not reach it.
  void editsDuringTheRunDoNotReachTheEngine() {
    TTempDir dir;
    auto args = SmallJob(dir);
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(), args);
    form->SpeedButtonStartOptimize->click();
    QVERIFY(form->RunWorking());
    form->Tab(true).del_all->click();  // the table tabs stay usable
    form->Tab(false).del_all->click();
    QVERIFY(WaitForRunEnd(*form));
    QVERIFY(form->shell.result.layouts.length() >= 1);
    QCOMPARE(form->shell.raw_panels_table.length(), 0);
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->item(0)->text(), QString("Sheet A"));
  }

  // An uncommitted edit takes part in the run (the editors are committed
  // at the start).
  void theRunCommitsTheEditors() {
    TTempDir dir;
    auto args = SmallJob(dir);
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(), args);
    form->Tab(true).editor->SetValue("Label", "Sheet B");
    form->SpeedButtonStartOptimize->click();
    QCOMPARE(form->shell.raw_panels_table[0].Name, std::string("Sheet B"));
    QVERIFY(WaitForRunEnd(*form));
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->item(0)->text(), QString("Sheet B"));

    // A quantity that does not convert keeps the run from starting.
    form->Tab(false).editor->SetValue("Quantity", "many");
    services.messages.clear();
    form->SpeedButtonStartOptimize->click();
    QVERIFY(!form->RunWorking());
    QCOMPARE(services.messages.size(), size_t(1));
    QVERIFY(services.messages[0].find("many") != std::string::npos);
    QVERIFY(RunButtonShown(*form));
  }

  // A blade width of -1: refused, the Setting tab active, the field focused.
  void negativeBladeWidthIsRefused() {
    TTempDir dir;
    auto args = SmallJob(dir);
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(), args);
    form->TabSheetSetting->ButtonedEditBladeWidth->setText("-1");
    form->SpeedButtonStartOptimize->click();
    QCOMPARE(services.messages, std::vector<std::string>{"invalid data - blade width"});
    QVERIFY(!form->RunWorking());
    QCOMPARE(form->PageControl1->currentWidget(), form->TabSheetSetting);
    QVERIFY(form->TabSheetSetting->ButtonedEditBladeWidth->hasFocus());
    QCOMPARE(form->shell.options.blade_width, -1.0);  // kept, refused again next time
    QVERIFY(RunButtonShown(*form));

    form->TabSheetSetting->ButtonedEditBladeWidth->setText("0");
    form->TabSheetSetting->LabeledEditDxfFontSize->setText("0");
    form->ActivateTab(TShellTab::RawPanels);
    form->SpeedButtonStartOptimize->click();
    QCOMPARE(services.messages.back(), std::string("invalid data - font size"));
    QVERIFY(form->TabSheetSetting->LabeledEditDxfFontSize->hasFocus());
    QVERIFY(!form->RunWorking());
  }

  // Stop during a longer run: the run button comes back at once, a click on
  // it while the stopped run ends is ignored, the run then ends as usual.
  void stopDuringALongerRun() {
    TTempDir dir;
    auto args = ExampleJob(dir);
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(), args);
    QCOMPARE(form->TabSheetSetting->TrackBarOptimizeSpeed->value(), 10);
    form->SpeedButtonStartOptimize->click();
    QVERIFY(form->RunWorking());
    QTest::qWait(300);
    QVERIFY(form->RunWorking());  // the slow search takes far longer than this
    form->SpeedButtonStop->click();
    QVERIFY(form->shell.stop_request);
    QVERIFY(RunButtonShown(*form));
    QVERIFY(!form->TabSheetLayouts->isEnabled());  // Stopping: the tab waits for the end
    if (form->RunWorking()) {
      form->SpeedButtonStartOptimize->click();  // ignored: the first run still ends
      QVERIFY(form->shell.b_optimizing);
    }
    QVERIFY(WaitForRunEnd(*form, 60000));
    QVERIFY(!form->shell.stop_request);
    QVERIFY(RunButtonShown(*form));
    QVERIFY(form->TabSheetLayouts->isEnabled());
    QCOMPARE(form->ProgressBar1->value(), 0);
    // Either layouts were listed or the engine's message was shown.
    QVERIFY(form->TabSheetLayouts->ListBoxLayouts->count() == form->shell.result.layouts.length() || !services.messages.empty());
  }

  // With a search time the status bar and the progress bar follow it, and
  // Stop during the search keeps the best plan found for every material.
  void searchTimeShownAndStopKeepsTheBestPlan() {
    TTempDir dir;
    auto args = ExampleJob(dir);
    WriteFile(dir / "default.opt", "[OPTIONS]\r\nSEARCH_SECONDS=4\r\n");
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(), args);
    form->SpeedButtonStartOptimize->click();
    QVERIFY(form->RunWorking());
    QTRY_VERIFY_WITH_TIMEOUT(form->StatusProgress->text().contains("searching for a better plan"), 10000);
    QTest::qWait(1500);
    QVERIFY(form->RunWorking());
    form->OntimerPlay();
    const int bar = form->ProgressBar1->value();
    QVERIFY2(bar >= 30 && bar <= 95, std::to_string(bar).c_str());
    QVERIFY2(form->StatusProgress->text().contains(" left"), qPrintable(form->StatusProgress->text()));
    form->SpeedButtonStop->click();
    QVERIFY(WaitForRunEnd(*form, 30000));
    const TRunResult& result = form->shell.result;
    QCOMPARE(result.parts_placed, result.parts_wanted);
    QCOMPARE(result.materials.size(), size_t(2));
    for (const TMaterialFigures& m : result.materials) QVERIFY(m.sheets >= 1);
    QCOMPARE(form->ProgressBar1->value(), 0);
  }

  // Closing the window during a run stops the run and waits for it before
  // anything goes; the options file is written.
  void closingDuringARunWaitsForIt() {
    TTempDir dir;
    auto args = ExampleJob(dir);
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(), args);
    form->SpeedButtonStartOptimize->click();
    QVERIFY(form->RunWorking());
    QTest::qWait(200);
    QVERIFY(form->RunWorking());  // the slow search is still at work
    form->close();
    QVERIFY(!form->RunWorking());
    QVERIFY(!form->shell.b_optimizing);
    QVERIFY(std::filesystem::exists(dir / "default.opt"));
    QTest::qWait(100);  // a completion still queued does nothing
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->count(), 0);
    QVERIFY(services.sounds.empty());
    form.reset();
  }

  // -auto:yes starts the run at the end of start-up; the Layouts tab is the
  // start page.
  void autoRunAtStartUp() {
    TTempDir dir;
    auto args = SmallJob(dir);
    args.push_back("-auto:yes");
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(), args);
    QVERIFY(form->shell.b_auto_run);
    QVERIFY(WaitForRunEnd(*form));
    QVERIFY(form->TabSheetLayouts->ListBoxLayouts->count() >= 1);
    QCOMPARE(form->PageControl1->currentWidget(), form->TabSheetLayouts);
  }

 private:
  std::filesystem::path start_folder_;

  // The activity bar moves only while a run works, and wraps at 100.
  static void OntimerIdle(TMainForm& form) {
    form.OntimerPlay();
    QCOMPARE(form.ProgressBar1->value(), 0);
    form.shell.b_optimizing = true;
    form.ProgressBar1->setValue(95);
    form.OntimerPlay();
    QCOMPARE(form.ProgressBar1->value(), 0);
    form.shell.b_optimizing = false;
  }

  // The status bar during a run: material k of n (its name), panel k of n,
  // the time, and the best plan so far once there is one.
  void progressText() {
    TH_Progress p;
    p.material_index = 1;
    p.material_count = 2;
    p.material = " AlMg3 2mm ";
    p.panel_index = 2;
    p.panel_count = 3;
    QCOMPARE(RunProgressText(&p, 7.9, ""),
             std::string("Optimizing: material 2 of 2 (AlMg3 2mm), panel 3 of 3 \u2013 0:07 elapsed"));
    p.material = " ";
    QCOMPARE(RunProgressText(&p, 3725, "3 sheets, 81.2 %"),
             std::string("Optimizing: material 2 of 2 (no material type), panel 3 of 3 \u2013 1:02:05 elapsed; "
                         "best so far: 3 sheets, 81.2 %"));
    QCOMPARE(RunProgressText(nullptr, 0, ""), std::string("Optimizing \u2013 0:00 elapsed"));
    p.improving = true;
    p.best_sheets = 4;
    p.best_utilisation = 0.7489;
    QCOMPARE(RunProgressText(&p, 12, ""),
             std::string("Optimizing: searching for a better plan, best: 4 sheets, 74.9 % \u2013 0:12 elapsed"));
    p.search_seconds = 30;
    QCOMPARE(RunProgressText(&p, 12.4, ""),
             std::string("Optimizing: searching for a better plan, best: 4 sheets, 74.9 % \u2013 0:12 elapsed, "
                         "0:18 left"));
    QCOMPARE(RunProgressText(&p, 31, ""),
             std::string("Optimizing: searching for a better plan, best: 4 sheets, 74.9 % \u2013 0:31 elapsed, "
                         "0:00 left"));
    QCOMPARE(ElapsedText(659.99), std::string("10:59"));
  }
};

TESSOR_GUI_SUITE("Run", GuiRunTest);

#include "gui_run_test.moc"
