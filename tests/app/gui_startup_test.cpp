// Start-up, frame, Setting tab, options file, help, about, splash, exit.
#include <QComboBox>
#include <QClipboard>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "app/gui/color_picker.h"
#include "app/gui/splash_about.h"
#include "app/gui/value_editor.h"
#include "base/livecount.h"
#include <QSpinBox>
#include "app/gui/start_panel.h"
#include "gui_support.h"
#include "app/gui/setting_tab.h"
#include "dxf/dxfread.h"
#include "model/profile.h"
#include "model/profile_io.h"

namespace {

std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

QStringList VisibleTabs(QTabWidget* tabs) {
  QStringList names;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->isTabVisible(i)) names << tabs->tabText(i);
  return names;
}

}  // namespace

class GuiStartupTest : public QObject {
  Q_OBJECT
  TTestContext ctx;

 private slots:
  void init() { GuiResetGlobals(); }
  void cleanup() { GuiResetGlobals(); }

  // A first start in an empty folder: the frame, the Setting tab at its
  // defaults, and at exit an options file with every key at its default.
  void firstStartShowsTheFrameAndWritesEveryDefault() {
    TTempDir dir;
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(), {"tessor"}, true);

    // Empty tables: the first screen says what to do, with its buttons.
    QVERIFY(form->StartPanel->isVisible());
    for (QPushButton* b : {form->StartPanel->add_panels, form->StartPanel->add_parts, form->StartPanel->import_panels,
                           form->StartPanel->import_parts, form->StartPanel->open_job})
      QVERIFY(b->isVisible() && !b->toolTip().isEmpty());

    // "[*]" is where the modified mark shows; a fresh start has nothing unsaved.
    QCOMPARE(form->windowTitle(), QString("Tessor Plano " TESSOR_EXPECTED_VERSION "[*]"));
    QVERIFY(!form->isWindowModified());
    QCOMPARE(form->width(), 1082);
    QCOMPARE(form->height() - form->menuBar()->height() - form->statusBar()->height(), 646);

    QTabWidget* tabs = form->PageControl1;
    QCOMPARE(tabs->count(), 6);
    const QStringList all{"Raw Panels", "Profiles", "Layouts", "Reports", "TEST", "Setting"};
    for (int i = 0; i < 6; ++i) QCOMPARE(tabs->tabText(i), all[i]);
    QCOMPARE(VisibleTabs(tabs), QStringList({"Raw Panels", "Profiles", "Layouts", "Setting"}));
    QCOMPARE(tabs->currentWidget(), form->TabSheetRawPanels);  // OnActivateMyInit without -auto:yes

    // Menus with their hints; Undo with nothing to undo, and Cut, Copy and
    // Paste without a text field in focus, do nothing.
    const std::vector<std::pair<QAction*, const char*>> hints = {
        {form->FileExitItem, "Exit this application"},     {form->EditUndoItem, "Undo the last action"},
        {form->EditCutItem, "Delete selected item"},       {form->EditCopyItem, "Copy selected item to clipboard"},
        {form->EditPasteItem, "Paste contents of clipboard"}, {form->HelpContentsItem, "Display the help contents screen"},
        {form->HelpAboutItem, "Show program information"}};
    for (const auto& [action, hint] : hints) QCOMPARE(action->statusTip(), QString(hint));
    QCOMPARE(form->FileExitItem->text(), QString("E&xit"));
    QCOMPARE(form->HelpAboutItem->text(), QString("&About..."));
    for (QAction* a : {form->EditUndoItem, form->EditCutItem, form->EditCopyItem, form->EditPasteItem}) a->trigger();
    QVERIFY(form->isVisible());
    QVERIFY(services.messages.empty());
    {
      // Cut, Copy and Paste act on the text field in focus.
      tabs->setCurrentWidget(form->TabSheetSetting);
      form->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(form.get()));
      QLineEdit* field = form->TabSheetSetting->LabeledEditDxfFontSize;
      field->setFocus();
      QTRY_VERIFY(form->EditCopyItem->isEnabled());
      field->selectAll();
      form->EditCopyItem->trigger();
      QCOMPARE(QApplication::clipboard()->text(), field->text());
      const QString before = field->text();
      field->end(false);
      form->EditPasteItem->trigger();
      QCOMPARE(field->text(), before + before);
      field->setText(before);
      tabs->setCurrentWidget(form->TabSheetRawPanels);
    }

    // Tool bar: 33 pixels, the hints, Stop hidden until a run, the bar at 0.
    auto* bar = form->findChild<QToolBar*>("ToolBar1");
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->height(), 33);
    QCOMPARE(form->SpeedButtonExit->toolTip(), QString("Exit (Ctrl+Q)"));
    QCOMPARE(form->SpeedButtonStartOptimize->toolTip(), QString("Find a solution (F5)"));
    QCOMPARE(form->SpeedButtonHelp->toolTip(), QString("Help Contents (F1)"));
    QCOMPARE(form->SpeedButtonStop->toolTip(), QString("stop optimizing (Shift+F5)"));
    QVERIFY(form->SpeedButtonStartOptimize->isVisible());
    QVERIFY(!form->SpeedButtonStop->isVisible());
    QCOMPARE(form->ProgressBar1->value(), 0);

    // The field editors' rows and first values.
    TValueListEditor* raw = form->Tab(true).editor;
    // No row yet: every value empty, no placeholder that reads as data.
    QCOMPARE(raw->Keys(), (std::vector<std::string>{"Label", "Material type", "Quantity", "Priority", "Cost",
                                                     "Comment", "Source file"}));
    for (const std::string& key : raw->Keys()) QCOMPARE(raw->Value(key), std::string());
    QCOMPARE(raw->PickList("Priority"), (std::vector<std::string>{"1", "2", "3"}));
    TValueListEditor* prof = form->Tab(false).editor;
    QCOMPARE(prof->Keys(),
             (std::vector<std::string>{"Label", "Material type", "Quantity", "Mirror", "Rotation", "Comment", "Source file"}));
    for (const std::string& key : prof->Keys()) QCOMPARE(prof->Value(key), std::string());
    QCOMPARE(prof->PickList("Mirror"), (std::vector<std::string>{"Yes", "No"}));
    QCOMPARE(form->Tab(true).size_label->text(), QString());
    QCOMPARE(form->TabSheetLayouts->LabelLayoutProfileName->text(), QString());
    QCOMPARE(form->TabSheetLayouts->LabelLayoutMouseXY->text(), QString());

    // The Setting tab at its defaults.
    QCOMPARE(form->TabSheetSetting->TrackBarOptimizeSpeed->value(), 0);
    QCOMPARE(form->TabSheetSetting->TrackBarOptimizeSpeed->maximum(), 10);
    QCOMPARE(form->TabSheetSetting->SpinBoxSearchSeconds->value(), 10);  // a new options file searches 10 s
    // Every control of the Setting tab says what it does; those with a unit name it.
    for (QWidget* control : std::initializer_list<QWidget*>{
             form->TabSheetSetting->TrackBarOptimizeSpeed, form->TabSheetSetting->SpinBoxSearchSeconds, form->TabSheetSetting->SpinBoxThreads, form->TabSheetSetting->CheckBoxNestInClosed,
             form->TabSheetSetting->CheckBoxStockIsLimit, form->TabSheetSetting->ButtonedEditBladeWidth, form->TabSheetSetting->ColorBoxEdgeProfile,
             form->TabSheetSetting->ColorBoxEdgeRawPanel, form->TabSheetSetting->LabeledEditDxfFontSize, form->TabSheetSetting->CheckBoxIgnoreBlock, form->TabSheetSetting->CheckBoxKeepLayer})
      QVERIFY2(control->toolTip().size() > 20, qPrintable(control->toolTip()));
    QVERIFY(form->TabSheetSetting->SpinBoxSearchSeconds->toolTip().contains("seconds"));
    for (QWidget* field : std::initializer_list<QWidget*>{form->TabSheetSetting->ButtonedEditBladeWidth, form->TabSheetSetting->LabeledEditDxfFontSize})
      QVERIFY(field->toolTip().contains("drawing units"));
    QCOMPARE(form->TabSheetSetting->ButtonedEditBladeWidth->text(), QString("0"));
    QCOMPARE(form->TabSheetSetting->LabeledEditDxfFontSize->text(), QString("8"));
    QVERIFY(form->TabSheetSetting->CheckBoxKeepLayer->isChecked());
    QVERIFY(form->TabSheetSetting->CheckBoxIgnoreBlock->isChecked());
    QVERIFY(!form->TabSheetSetting->CheckBoxNestInClosed->isChecked());
    QVERIFY(!form->TabSheetSetting->CheckBoxStockIsLimit->isChecked());
    QVERIFY(form->TabSheetSetting->CheckBoxStockIsLimit->isVisibleTo(form->TabSheetSetting));
    QCOMPARE(form->TabSheetSetting->CheckBoxStockIsLimit->text(), QString("Stock is a limit"));
    QVERIFY(form->TabSheetSetting->CheckBoxOrderOptimize->isChecked());
    QVERIFY(form->TabSheetSetting->RadioButtonNormal->isChecked());
    // The Raw Panels group is on the Setting tab for the user to choose.
    QVERIFY(form->TabSheetSetting->RadioGroupRawPanels->isVisibleTo(form->TabSheetSetting));
    QVERIFY(!form->TabSheetSetting->CheckBoxFillProfile->isVisibleTo(form->TabSheetSetting));
    QCOMPARE(form->TabSheetSetting->ColorBoxFillProfile->color(), 0x808080u);
    QCOMPARE(form->TabSheetSetting->ColorBoxFillRawPanel->color(), 0xFFFFFFu);

    // Exit through the tool bar: the options file with every default, the
    // tables pointing at the default tables; no update address, no question.
    const QRect place = form->geometry();
    form->SpeedButtonExit->click();
    QVERIFY(!form->isVisible());
    QVERIFY(services.confirms.empty());
    const std::string geometry = std::to_string(place.x()) + "," + std::to_string(place.y()) + "," +
                                 std::to_string(place.width()) + "," + std::to_string(place.height());
    const std::string rpd = (std::filesystem::path(dir.str()) / "default.rpd").string();
    const std::string ppd = (std::filesystem::path(dir.str()) / "default.ppd").string();
    QCOMPARE(ReadFile(dir / "default.opt"),
             Crlf({"[OPTIONS]", "SPEED=0", "SEARCH_SECONDS=10", "THREADS=0", "ROLLING_MODE=0", "COST_MODE=0", "ORDER_MODE=1", "BLADE_WIDTH=0", "EDGE_MARGIN=0",
                   "RAW_PANELS_FILENAME=" + rpd, "PROFILES_FILENAME=" + ppd, "COLOR_FONT=0",
                   "COLOR_FILL_PROFILE=8421504", "COLOR_FILL_RAWPANEL=16777215", "COLOR_EDGE_PROFILE=0",
                   "COLOR_EDGE_RAWPANEL=0", "FONT_SIZE_DISPLAY=8", "FONT_SIZE_PRINT=8", "FONT_SIZE_DXF=8",
                   "DXF_EXPORT_DIR=", "RAW_PANEL_DXF_DIR=", "PROFILE_DXF_DIR=", "KEEP_DXF_LAYER=1",
                   "IGNORE_BLOCKS_SECTIONS=1", "DXF_UNITS=as drawn", "DXF_JOIN_GAP=0.001", "DXF_IGNORE_LAYERS=", "USE_INNER=0", "FILL_PROFILE=0", "STOCK_IS_LIMIT=0", "COMPACT_LAST_SHEET=1", "ROTATION=free", "UPDATE_URL=",
                   "WINDOW_GEOMETRY=" + geometry, "WINDOW_MAXIMIZED=0"}));
  }

  // The first screen's example: a copy of the job is imported (the original
  // stays as it was), the first screen gives way to the tables, and one
  // undo takes the tables back to empty.
  void firstScreenOpensTheExampleJob() {
    TTempDir dir;
    std::filesystem::create_directories(dir / "examples/job");
    std::filesystem::copy(std::filesystem::path(TESSOR_SOURCE_DIR) / "examples/job", dir / "examples/job",
                          std::filesystem::copy_options::recursive);
    const auto before = std::distance(std::filesystem::recursive_directory_iterator(dir / "examples/job"),
                                      std::filesystem::recursive_directory_iterator());
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    QVERIFY(form->StartPanel->isVisible());
    QVERIFY(form->StartPanel->open_example->isVisible());
    form->StartPanel->open_example->click();
    QCOMPARE(form->shell.raw_panels_table.length(), 3);
    QCOMPARE(form->shell.profiles_table.length(), 11);
    QVERIFY(!form->StartPanel->isVisible());
    QCOMPARE(form->PageControl1->currentWidget(), form->TabSheetProfiles);
    QVERIFY(services.messages.empty());
    QCOMPARE(std::distance(std::filesystem::recursive_directory_iterator(dir / "examples/job"),
                           std::filesystem::recursive_directory_iterator()),
             before);
    QVERIFY(form->shell.Undo());
    QCOMPARE(form->shell.profiles_table.length(), 0);
    form->ActivateTab(TShellTab::RawPanels);
    QVERIFY(form->StartPanel->isVisible());
  }

  // An options file fills the Setting tab's controls (hidden ones too) and
  // names the tables; what the controls hold goes back at exit.
  void startWithOptionsFileFillsTheSettingTab() {
    TTempDir dir;
    WriteFile(dir / "sheet.dxf", RectDxf(0, 0, 1200, 600));
    TH_Profiles table;
    TH_Profile row;
    QVERIFY(ReadDXFFile(row, true, dir / "sheet.dxf", ctx.dxf_read, &ctx.log));
    row.Name = "Sheet A";
    row.Material_type = "steel";
    table.Add(row);
    row.Name = "Sheet B";
    table.Add(row);
    QVERIFY(SaveProfileTable(table, dir / "stock.rpd", '.'));
    WriteFile(dir / "default.opt",
                 Crlf({"[OPTIONS]", "SPEED=7", "ROLLING_MODE=1", "COST_MODE=1", "BLADE_WIDTH=2.5",
                       "RAW_PANELS_FILENAME=" + (dir / "stock.rpd"), "COLOR_EDGE_PROFILE=255",
                       "COLOR_FILL_PROFILE=65280", "FONT_SIZE_DXF=12", "KEEP_DXF_LAYER=0", "USE_INNER=1",
                       "FILL_PROFILE=1", "STOCK_IS_LIMIT=1", "ROTATION=180", "DXF_UNITS=inch", "DXF_JOIN_GAP=0.05",
                       "DXF_IGNORE_LAYERS=DIM*, TITLE"}));
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    // How drawings are read: in the controls and at once in the reader's settings.
    QCOMPARE(form->TabSheetSetting->ComboBoxDxfUnits->currentText(), QString("inch"));
    QCOMPARE(form->shell.dxf_read.units, 1);
    QCOMPARE(form->TabSheetSetting->EditDxfJoinGap->text(), QString("0.05"));
    QCOMPARE(form->shell.dxf_read.join_gap, 0.05);
    QCOMPARE(form->shell.dxf_read.ignore_layers, (std::vector<std::string>{"DIM*", "TITLE"}));

    QCOMPARE(form->TabSheetSetting->TrackBarOptimizeSpeed->value(), 7);
    QCOMPARE(form->shell.options.speed, 7);
    QVERIFY(form->TabSheetSetting->RadioButtonRolling->isChecked());
    QVERIFY(form->TabSheetSetting->CheckBoxCostOptimize->isChecked());
    QCOMPARE(form->TabSheetSetting->ButtonedEditBladeWidth->text(), QString("2.5"));
    QCOMPARE(form->TabSheetSetting->ColorBoxEdgeProfile->color(), 255u);
    QCOMPARE(form->shell.display.color_edge_profile, 255u);
    QCOMPARE(form->TabSheetSetting->ColorBoxFillProfile->color(), 65280u);
    QCOMPARE(form->TabSheetSetting->LabeledEditDxfFontSize->text(), QString("12"));
    QVERIFY(!form->TabSheetSetting->CheckBoxKeepLayer->isChecked());
    QVERIFY(!form->shell.dxf_write.keep_dxf_layer);
    QVERIFY(form->TabSheetSetting->CheckBoxNestInClosed->isChecked());
    QVERIFY(form->shell.options.be_nest_in_closed);
    QVERIFY(form->TabSheetSetting->CheckBoxFillProfile->isChecked());
    QVERIFY(form->TabSheetSetting->CheckBoxStockIsLimit->isChecked());
    QVERIFY(form->shell.options.stock_is_limit);
    QCOMPARE(form->TabSheetSetting->ComboBoxRotation->currentText(), QString("180"));
    QVERIFY(form->shell.options.rotation == TRotationRule::half);
    form->TabSheetSetting->ComboBoxRotation->setCurrentText("none");  // the job's rule follows the list at once
    QVERIFY(form->shell.options.rotation == TRotationRule::none);
    QCOMPARE(std::get<std::string>(form->shell.SettingValue("ROTATION")), std::string("none"));
    QVERIFY(services.messages.empty());

    // The table of the options file, its first line shown.
    TTableGrid* list = form->Tab(true).list;
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->LabelText(1), QString("Sheet B"));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(form->Tab(true).editor->Value("Label"), std::string("Sheet A"));
    QCOMPARE(form->Tab(true).file_label->text().toStdString(), dir / "stock.rpd");

    // The user's changes reach the file written at exit.
    form->TabSheetSetting->TrackBarOptimizeSpeed->setValue(3);
    form->TabSheetSetting->CheckBoxNestInClosed->click();
    form->TabSheetSetting->CheckBoxStockIsLimit->click();
    QVERIFY(!form->shell.options.stock_is_limit);
    services.color_answers.push_back(0x00FF00);
    form->TabSheetSetting->ColorBoxEdgeRawPanel->click();
    QCOMPARE(form->shell.display.color_edge_raw_panel, 0x00FF00u);
    form->TabSheetSetting->LabeledEditDxfFontSize->setText("10");
    form->TabSheetSetting->ComboBoxDxfUnits->setCurrentText("mm");
    QCOMPARE(form->shell.dxf_read.units, 4);
    form->TabSheetSetting->EditDxfJoinGap->setText("0.02");
    QCOMPARE(form->shell.dxf_read.join_gap, 0.02);
    form->TabSheetSetting->EditDxfIgnoreLayers->setText("");
    QVERIFY(form->shell.dxf_read.ignore_layers.empty());
    form->close();
    const std::string written = ReadFile(dir / "default.opt");
    for (const char* line : {"SPEED=3\r\n", "USE_INNER=0\r\n", "COLOR_EDGE_RAWPANEL=65280\r\n",
                             "FONT_SIZE_DXF=10\r\n", "ROLLING_MODE=1\r\n", "BLADE_WIDTH=2.5\r\n",
                             "STOCK_IS_LIMIT=0\r\n", "DXF_UNITS=mm\r\n", "DXF_JOIN_GAP=0.02\r\n",
                             "DXF_IGNORE_LAYERS=\r\n"})
      QVERIFY2(written.find(line) != std::string::npos, line);
  }

  // The Blade Width field takes only what can become a width of 0 or more,
  // and a field left without a width gets its last width back.
  void bladeWidthFieldRefusesWhatIsNoWidth() {
    TTempDir dir;
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    form->PageControl1->setCurrentWidget(form->TabSheetSetting);
    QLineEdit* field = form->TabSheetSetting->ButtonedEditBladeWidth;
    field->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    struct Typed {
      const char* keys;
      const char* shown;
    };
    for (const Typed& t : {Typed{"-1", "1"}, Typed{"abc", ""}, Typed{"3.5mm", "3.5"}, Typed{"NaN", ""},
                           Typed{"inf", ""}, Typed{"2..5", "2.5"}, Typed{"0.25", "0.25"}}) {
      field->selectAll();
      QTest::keyClick(field, Qt::Key_Delete);
      QTest::keyClicks(field, t.keys);
      QCOMPARE(field->text(), QString(t.shown));
    }
    QCOMPARE(form->shell.setting.blade_width_text, std::string("0.25"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, ".");
    form->TabSheetSetting->LabeledEditDxfFontSize->setFocus();  // leaving the field
    QCOMPARE(field->text(), QString("0.25"));
    form->close();
    QVERIFY(ReadFile(dir / "default.opt").find("\r\nBLADE_WIDTH=0.25\r\n") != std::string::npos);
  }

  // The Edge margin field: from the options file, typed (only what can
  // become a margin of 0 or more), and into the file at exit; the line
  // below it says what the blade width and the margin give, as they change.
  void edgeMarginFieldAndWhatTheNumbersGive() {
    TTempDir dir;
    WriteFile(dir / "default.opt", Crlf({"[OPTIONS]", "BLADE_WIDTH=3", "EDGE_MARGIN=10"}));
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    form->PageControl1->setCurrentWidget(form->TabSheetSetting);
    QLineEdit* field = form->TabSheetSetting->EditEdgeMargin;
    QCOMPARE(field->text(), QString("10"));
    QCOMPARE(form->shell.options.edge_margin, 10.0);
    QCOMPARE(form->TabSheetSetting->LabelCuttingGaps->text(), QString("Cut: parts 6 apart, 10 from the sheet's edge and its holes"));
    field->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, "-2");
    QCOMPARE(field->text(), QString("2"));
    QCOMPARE(form->shell.setting.edge_margin_text, std::string("2"));
    QCOMPARE(form->TabSheetSetting->LabelCuttingGaps->text(), QString("Cut: parts 6 apart, 2 from the sheet's edge, 6 from its holes"));
    form->TabSheetSetting->CheckBoxNestInClosed->click();
    QVERIFY(form->TabSheetSetting->LabelCuttingGaps->text().contains("also from the edge of a part's hole they sit in"));
    form->close();
    QVERIFY(ReadFile(dir / "default.opt").find("\r\nEDGE_MARGIN=2\r\n") != std::string::npos);
  }

  // A blade width in the options file that is no width is shown as found,
  // the run is refused until it is corrected, and the file keeps it unless
  // the user agrees at exit to write over it.
  void damagedOptionsFileIsShownAndKept() {
    TTempDir dir;
    const std::string original = Crlf({"[OPTIONS]", "BLADE_WIDTH=3,5", "SPEED=2"});
    WriteFile(dir / "default.opt", original);
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    QCOMPARE(services.messages.size(), size_t(1));
    QVERIFY2(services.messages[0].find("BLADE_WIDTH=3,5") != std::string::npos, services.messages[0].c_str());
    QCOMPARE(form->TabSheetSetting->ButtonedEditBladeWidth->text(), QString("3,5"));
    QCOMPARE(form->shell.ReadOptions(), std::string("invalid data - blade width"));
    form->close();
    QCOMPARE(services.confirms.size(), size_t(1));
    QCOMPARE(ReadFile(dir / "default.opt"), original);
  }

  // A rotation rule in the options file that is no rule is named at start,
  // shown as no rule chosen, and a run is refused until one is chosen (free
  // as well, though it is the list's first entry).
  void aRotationThatIsNoRuleIsRefusedUntilOneIsChosen() {
    TTempDir dir;
    WriteFile(dir / "default.opt", Crlf({"[OPTIONS]", "ROTATION=sideways"}));
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    QCOMPARE(services.messages.size(), size_t(1));
    QVERIFY2(services.messages[0].find("ROTATION=sideways") != std::string::npos, services.messages[0].c_str());
    QCOMPARE(form->TabSheetSetting->ComboBoxRotation->currentIndex(), -1);
    QCOMPARE(form->shell.ReadOptions(), std::string("invalid data - rotation"));
    QCOMPARE(form->PageControl1->currentWidget(), static_cast<QWidget*>(form->TabSheetSetting));
    form->TabSheetSetting->ComboBoxRotation->setCurrentIndex(form->TabSheetSetting->ComboBoxRotation->findText("free"));
    QCOMPARE(form->shell.ReadOptions(), std::string());
    QVERIFY(form->shell.options.rotation == TRotationRule::free);
  }

  // Help opens zarvohelp.pdf of the start directory; About shows its box;
  // with an update address set, exit asks the update question.
  void helpAboutAndTheUpdateQuestion() {
    TTempDir dir;
    WriteFile(dir / "zarvohelp.pdf", "%PDF-1.4\n");
    WriteFile(dir / "default.opt", Crlf({"[OPTIONS]", "UPDATE_URL=https://example.invalid/tessor"}));
    TScriptedServices services;
    services.confirm_answer = true;
    auto form = StartWindow(services, dir.str());

    form->SpeedButtonHelp->click();
    form->HelpContentsItem->trigger();
    QCOMPARE(services.documents, (std::vector<std::string>{dir / "zarvohelp.pdf", dir / "zarvohelp.pdf"}));
    form->HelpAboutItem->trigger();
    QCOMPARE(services.shown_dialogs, std::vector<std::string>{"About Tessor Plano"});

    form->FileExitItem->trigger();
    QCOMPARE(services.confirms, std::vector<std::string>{"find a new version, update now?"});
    QCOMPARE(services.documents.back(), std::string("https://example.invalid/tessor"));
    QVERIFY(ReadFile(dir / "default.opt").find("UPDATE_URL=https://example.invalid/tessor\r\n") !=
            std::string::npos);
  }

  // F1 opens the help; when the desktop has no program for PDF documents,
  // or the document is missing, a message says so and where to look.
  void helpSaysWhenItCannotBeShown() {
    TTempDir dir;
    WriteFile(dir / "zarvohelp.pdf", "%PDF-1.4\n");
    TScriptedServices services;
    services.open_answer = false;
    auto form = StartWindow(services, dir.str());
    QCOMPARE(form->HelpContentsItem->shortcut(), QKeySequence(Qt::Key_F1));
    form->Tab(true).list->setFocus();
    QTest::keyClick(form->Tab(true).list, Qt::Key_F1);
    QCOMPARE(services.documents, std::vector<std::string>{dir / "zarvohelp.pdf"});
    QCOMPARE(services.messages.size(), size_t{1});
    QCOMPARE(services.message_kinds.back(), TMessageKind::Information);
    QVERIFY(services.messages.back().find("No program to show PDF documents is installed") == 0);
    QVERIFY(services.messages.back().find(dir / "zarvohelp.pdf") != std::string::npos);

    std::filesystem::remove(dir / "zarvohelp.pdf");
    form->HelpContentsItem->trigger();
    QCOMPARE(services.documents.size(), size_t{1});  // nothing to open
    QVERIFY(services.messages.back().find("zarvohelp.pdf was not found in " + dir.str()) != std::string::npos);
  }

  // Every tool bar action has its key: F5 runs (here refused: no raw
  // panels), Ctrl+Q exits; Stop is enabled only while a run works.
  void toolBarActionsHaveKeys() {
    TTempDir dir;
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    QCOMPARE(form->RunStartItem->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(form->RunStopItem->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5));
    QCOMPARE(form->FileExitItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QVERIFY(!form->RunStopItem->isEnabled());
    form->Tab(true).list->setFocus();
    QTest::keyClick(form->Tab(true).list, Qt::Key_F5);
    QCOMPARE(services.messages, std::vector<std::string>{"Raw panels are empty!"});
    QCOMPARE(services.message_kinds.back(), TMessageKind::Warning);
    QVERIFY(!form->RunWorking());
    QTest::keyClick(form->Tab(true).list, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!form->isVisible());
    QVERIFY(std::filesystem::exists(dir / "default.opt"));
  }

  void splashClosesOnTheThirdTick() {
    TFormStartLog splash;
    QCOMPARE(splash.size(), QSize(319, 207));
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    QStringList labels;
    for (QLabel* l : splash.findChildren<QLabel*>()) labels << l->text();
    QVERIFY(labels.contains("Tessor Plano"));
    QVERIFY(labels.contains(TESSOR_EXPECTED_VERSION));  // as tessor --version prints it
    splash.show();
    QVERIFY(splash.Timer()->isActive());
    QCOMPARE(splash.Timer()->interval(), 1000);
    splash.ontimertodo();
    splash.ontimertodo();
    QVERIFY(splash.isVisible());
    splash.ontimertodo();
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.result(), int(QDialog::Accepted));

    TFormAbout about;
    QCOMPARE(about.windowTitle(), QString("About Tessor Plano"));
    QStringList texts;
    for (QLabel* l : about.findChildren<QLabel*>()) texts << l->text();
    QVERIFY(texts.contains("Tessor Plano " TESSOR_EXPECTED_VERSION));
    about.show();
    about.findChild<QPushButton*>()->click();
    QVERIFY(!about.isVisible());
  }

  // The hidden TEST tab's "Test Leak" prints the live counts of the model classes.
  void testLeakPrintsTheLiveCounts() {
    TTempDir dir;
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    form->ButtonTestLeak->click();
    const QStringList lines = form->MemoTest->toPlainText().split('\n');
    const QStringList labels{"th_atom number :",   "th_1poly number :",  "th_profile number :",
                             "th_profiles number :", "th_layout number :", "th_schemes number :",
                             "th_project number :", "th_numbers number :", "th_pieces number :",
                             "th_piecescutter number :"};
    QCOMPARE(lines.size(), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
      QVERIFY2(lines[i].startsWith(labels[i]), qPrintable(lines[i]));
      bool number = false;
      lines[i].mid(labels[i].size()).toInt(&number);
      QVERIFY(number);
    }
    QCOMPARE(lines[6], QString("th_project number :%1").arg(LiveCount(LiveClass::Project)));
  }
};

TESSOR_GUI_SUITE("Startup", GuiStartupTest);

#include "gui_startup_test.moc"
