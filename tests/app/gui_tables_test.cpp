// The Raw Panels and Profiles tabs: open, save, add from DXF (several files,
// dropped files), field editing with commit on leaving the editor, the
// materials offered, delete, delete all, the preview, CSV lists imported
// from the File menu, the keys of the File menu.
#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

#include "app/gui/color_picker.h"
#include "app/gui/layer_dialog.h"
#include "app/gui/paint_box.h"
#include "app/gui/table_grid.h"
#include "app/report/sheet_stats.h"
#include "app/gui/value_editor.h"
#include "gui_support.h"
#include "app/gui/setting_tab.h"
#include "dxf/dxfread.h"
#include "model/profile.h"
#include "model/profile_io.h"

namespace {

// Opens the cell editor of a row's value and returns it.
QWidget* EditCell(TValueListEditor* editor, const std::string& key) {
  editor->setFocus();
  const int row = editor->RowOf(key);
  editor->setCurrentCell(row, 1);  // a new current value cell opens its editor
  if (editor->OpenEditor() == nullptr) editor->editItem(editor->item(row, 1));
  return editor->OpenEditor();
}

// Types `text` into a row's cell editor, replacing its value, and ends with
// Enter when `enter`.
void TypeInto(TValueListEditor* editor, const std::string& key, const std::string& text, bool enter = false) {
  QWidget* cell = EditCell(editor, key);
  QVERIFY(cell != nullptr);
  QLineEdit* line = qobject_cast<QLineEdit*>(cell);
  if (auto* combo = qobject_cast<QComboBox*>(cell)) line = combo->lineEdit();
  QVERIFY(line != nullptr);
  line->selectAll();
  QTest::keyClicks(line, QString::fromStdString(text));
  if (enter) {
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits and closes its editor after the key
  }
}

// Clicks a line of a list box, as a user does (the focus moves to the list first).
void ClickLine(TTableGrid* list, int row) {
  const QRect r = list->visualRect(list->model()->index(list->ViewRowOf(row), 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// Adds a drawing through the tab's Add button.
void AddDxf(TMainForm& form, TScriptedServices& services, bool b_panels, const std::string& path) {
  services.file_answers.push_back(path);
  form.Tab(b_panels).add->click();
}

}  // namespace

class GuiTablesTest : public QObject {
  Q_OBJECT
  TTestContext ctx;

 private slots:
  void init() { GuiResetGlobals(); }
  void cleanup() { GuiResetGlobals(); }

  // Open through the dialog (filter, title, extension, folder), empty
  // material types and comments shown and stored as a single space; Save As
  // and Save write the table.
  void openAndSaveTables() {
    TTempDir dir;
    WriteFile(dir / "sheet.dxf", RectDxf(0, 0, 1200, 600));
    TH_Profiles stock;
    TH_Profile row;
    QVERIFY(ReadDXFFile(row, true, dir / "sheet.dxf", ctx.dxf_read, &ctx.log));
    row.Name = "P1";
    row.Num = 2;
    stock.Add(row);
    row.Name = "P2";
    row.Material_type = "steel";
    row.comment = "rack A";
    stock.Add(row);
    std::filesystem::create_directories(dir / "tables");
    QVERIFY(SaveProfileTable(stock, dir / "tables/stock.rpd", '.'));

    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    TTableTab& tab = form->Tab(true);

    services.file_answers.push_back(dir / "tables/stock.rpd");
    tab.open->click();
    QCOMPARE(services.dialogs.size(), size_t(1));
    const TFileDialogSpec& open = services.dialogs[0];
    QCOMPARE(open.kind, TFileDialogSpec::Open);
    QCOMPARE(open.title, std::string("Raw panels database"));
    QCOMPARE(open.filter, std::string("Raw panels database(*.rpd)|*.rpd"));
    QCOMPARE(QtNameFilter(open.filter), std::string("Raw panels database(*.rpd)"));
    QCOMPARE(open.default_ext, std::string("rpd"));
    QCOMPARE(open.initial_dir, dir.str());  // the folder of default.rpd, the current table
    QVERIFY(open.file_name.empty());

    QCOMPARE(tab.list->count(), 2);
    QCOMPARE(tab.list->LabelText(0), QString("P1"));
    QCOMPARE(tab.list->currentRow(), 0);
    QCOMPARE(tab.editor->Value("Label"), std::string("P1"));
    QCOMPARE(tab.editor->Value("Quantity"), std::string("2"));
    QCOMPARE(tab.editor->Value("Material type"), std::string(" "));
    QCOMPARE(tab.editor->Value("Comment"), std::string(" "));
    QCOMPARE(form->shell.raw_panels_table[0].Material_type, std::string(" "));
    QCOMPARE(tab.file_label->text().toStdString(), dir / "tables/stock.rpd");
    QCOMPARE(form->shell.raw_panels_archive.length(), 2);

    // Save As: the same dialog, accepting a new name; the label follows.
    services.file_answers.push_back(dir / "copy.rpd");
    tab.save_as->click();
    QCOMPARE(services.dialogs.back().kind, TFileDialogSpec::SaveAs);
    QCOMPARE(services.dialogs.back().title, std::string("Raw panels database"));
    QCOMPARE(services.dialogs.back().filter, std::string("Raw panels database(*.rpd)|*.rpd"));
    QCOMPARE(services.dialogs.back().initial_dir, dir / "tables");
    QCOMPARE(form->shell.env_var.m_cur_raw_panels_file, dir / "copy.rpd");
    QCOMPARE(tab.file_label->text().toStdString(), dir / "copy.rpd");
    TH_Profiles back;
    QVERIFY(ReadProfileTable(back, dir / "copy.rpd", '.', &ctx.log));
    QCOMPARE(back.length(), 2);

    // Save writes to the current file without a dialog.
    tab.del->click();
    const size_t dialogs = services.dialogs.size();
    tab.save->click();
    QCOMPARE(services.dialogs.size(), dialogs);
    back.RemoveAll();
    QVERIFY(ReadProfileTable(back, dir / "copy.rpd", '.', &ctx.log));
    QCOMPARE(back.length(), 1);
    QCOMPARE(back[0].Name, std::string("P2"));

    // The profile twin: its own title, filter and extension; a cancelled
    // dialog changes nothing.
    form->Tab(false).open->click();
    QCOMPARE(services.dialogs.back().title, std::string("Profiles database"));
    QCOMPARE(services.dialogs.back().filter, std::string("Profiles database(*.ppd)|*.ppd"));
    QCOMPARE(services.dialogs.back().default_ext, std::string("ppd"));
    QCOMPARE(form->shell.env_var.m_cur_profiles_file, dir / "default.ppd");
    QVERIFY(services.messages.empty());
  }

  // Adding D:\Parts\Bracket.dxf's like: the line Bracket.dxf, quantity 1,
  // mirror "No", single spaces; the folder is remembered; a drawing that
  // cannot be read is refused with its path.
  void addFromDxf() {
    TTempDir dir;
    std::filesystem::create_directories(dir / "Parts");
    WriteFile(dir / "Parts/Bracket.dxf", RectDxf(0, 0, 100, 50));
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    TTableTab& tab = form->Tab(false);

    AddDxf(*form, services, false, dir / "Parts/Bracket.dxf");
    const TFileDialogSpec& request = services.dialogs.back();
    QCOMPARE(request.title, std::string("Add DXF file"));
    QCOMPARE(request.filter, std::string("Add DXF file(*.dxf)|*.dxf"));
    QCOMPARE(request.default_ext, std::string("dxf"));
    QVERIFY(request.initial_dir.empty());  // no folder yet: the dialog's own

    QCOMPARE(tab.list->count(), 1);
    QCOMPARE(tab.list->LabelText(0), QString("Bracket.dxf"));
    QCOMPARE(tab.list->currentRow(), 0);
    QCOMPARE(tab.editor->Value("Quantity"), std::string("1"));
    QCOMPARE(tab.editor->Value("Mirror"), std::string("No"));
    QCOMPARE(tab.editor->Value("Rotation"), std::string("job default"));
    QCOMPARE(tab.editor->Value("Material type"), std::string(" "));
    QCOMPARE(tab.editor->Value("Comment"), std::string(" "));
    QCOMPARE(tab.editor->Value("Source file"), dir / "Parts/Bracket.dxf");
    const TH_Profile& row = form->shell.profiles_table[0];
    QCOMPARE(row.Num, 1);
    QVERIFY(!row.bCanMirror);
    QCOMPARE(row.Material_type, std::string(" "));
    QVERIFY(!row.GUID.empty());
    QCOMPARE(form->shell.profiles_archive.length(), 1);
    QCOMPARE(form->shell.env_var.m_cur_profile_dxf_file_dir, dir / "Parts");

    AddDxf(*form, services, false, dir / "Other/missing.dxf");
    QCOMPARE(services.dialogs.back().initial_dir, dir / "Parts");
    QCOMPARE(services.messages, std::vector<std::string>{"Cannot open file \"" + (dir / "Other/missing.dxf") +
                                                         "\": No such file or directory"});
    QCOMPARE(tab.list->count(), 1);
    QCOMPARE(form->shell.env_var.m_cur_profile_dxf_file_dir, dir / "Other");  // remembered all the same

    // A raw panel gets priority 1 and cost 0.
    AddDxf(*form, services, true, dir / "Parts/Bracket.dxf");
    QCOMPARE(form->Tab(true).editor->Value("Priority"), std::string("1"));
    QCOMPARE(form->Tab(true).editor->Value("Cost"), std::string("0"));
    QCOMPARE(form->shell.env_var.m_cur_raw_panel_dxf_file_dir, dir / "Parts");
  }

  // A drawing is checked when it is added: one that reads empty, is no DXF
  // or does not close is refused at once with its reason. A table opened with
  // such rows keeps them, marked in red with the reason, and says which.
  void drawingsAreCheckedWhenAdded() {
    TTempDir dir;
    WriteFile(dir / "open.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n100\n21\n0\n"
                                   "0\nLINE\n10\n100\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n");
    WriteFile(dir / "text.dxf", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nhello\n0\nENDSEC\n0\nEOF\n");
    WriteFile(dir / "empty.dxf", "");
    WriteFile(dir / "good.dxf", RectDxf(0, 0, 100, 50));
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    TTableTab& tab = form->Tab(false);
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"open.dxf", ": does not close: 2 open ends, the first at (0.0, 0.0)"},
        {"text.dxf", ": no usable geometry (only 1 TEXT, which is not read)"},
        {"empty.dxf", ": the file is empty"},
    };
    for (const auto& [file, cause] : refused) {
      services.messages.clear();
      AddDxf(*form, services, false, dir / file);
      QCOMPARE(services.messages, std::vector<std::string>{"DXF file \"" + (dir / file) + "\"" + cause});
      QCOMPARE(tab.list->count(), 0);
    }
    QCOMPARE(ctx.log.Text(), std::string());

    // A table holding an open outline (written by an older version, say).
    TH_Profiles table;
    TH_Profile row;
    QVERIFY(ReadDXFFile(row, false, dir / "good.dxf", ctx.dxf_read, &ctx.log));
    row.Name = "Good";
    table.Add(row);
    QVERIFY(ReadDXFFile(row, false, dir / "open.dxf", ctx.dxf_read, &ctx.log));
    row.Name = "Open";
    row.SourceFile = dir / "open.dxf";
    table.Add(row);
    QVERIFY(SaveProfileTable(table, dir / "parts.ppd", '.'));
    services.messages.clear();
    services.file_answers.push_back(dir / "parts.ppd");
    tab.open->click();
    QCOMPARE(tab.list->count(), 2);
    // The good row is marked only for its empty material; the open one for its drawing.
    QVERIFY(tab.list->Marked(1));
    QCOMPARE(tab.list->ToolTipOf(1).toStdString(), "The drawing " + (dir / "open.dxf") +
                                                       " cannot be used: does not close: 2 open ends, the first at (0.0, 0.0)");
    QVERIFY(tab.list->ToolTipOf(0).startsWith("No material type"));
    QCOMPARE(services.messages, std::vector<std::string>{"These rows of " + (dir / "parts.ppd") +
                                                         " have drawings that cannot be used (marked red in the table):\r\n"
                                                         "  Open (" + (dir / "open.dxf") +
                                                         "): does not close: 2 open ends, the first at (0.0, 0.0)"});
  }

  // Typed values are committed when the focus leaves the editor: a new
  // material type gives a new GUID, the table shows the new label, and
  // only "Yes" allows mirroring.
  void editingCommitsOnLeavingTheEditor() {
    TTempDir dir;
    WriteFile(dir / "a.dxf", RectDxf(0, 0, 100, 50));
    WriteFile(dir / "b.dxf", RectDxf(0, 0, 80, 40));
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    form->ActivateTab(TShellTab::Profiles);
    TTableTab& tab = form->Tab(false);
    AddDxf(*form, services, false, dir / "a.dxf");
    AddDxf(*form, services, false, dir / "b.dxf");
    ClickLine(tab.list, 0);
    QCOMPARE(tab.editor->Value("Label"), std::string("a.dxf"));

    const std::string old_guid = form->shell.profiles_table[0].GUID;
    TypeInto(tab.editor, "Material type", "steel");
    TypeInto(tab.editor, "Label", "Bracket");
    TypeInto(tab.editor, "Mirror", "yes", true);
    QCOMPARE(QString::fromStdString(tab.editor->Value("Mirror")), QString("yes"));  // no completion to "Yes"
    QCOMPARE(form->shell.profiles_table[0].Material_type, std::string(" "));  // not yet committed
    ClickLine(tab.list, 1);  // the focus leaves the editor: the first row takes the values
    const TH_Profile& first = form->shell.profiles_table[0];
    QCOMPARE(first.Material_type, std::string("steel"));
    QCOMPARE(first.Name, std::string("Bracket"));
    QVERIFY(!first.bCanMirror);  // "yes" in lower case is not "Yes"
    QVERIFY(first.GUID != old_guid);
    QVERIFY(first.GUID.find("_steel_") != std::string::npos);
    QCOMPARE(tab.list->LabelText(0), QString("Bracket"));  // the table shows the row as it is
    QCOMPARE(tab.editor->Value("Label"), std::string("b.dxf"));  // the clicked row is shown

    ClickLine(tab.list, 0);
    TypeInto(tab.editor, "Mirror", "Yes");
    TypeInto(tab.editor, "Rotation", "180");
    tab.list->setFocus();
    QVERIFY(form->shell.profiles_table[0].bCanMirror);
    QVERIFY(form->shell.profiles_table[0].rotation_rule == TRotationRule::half);
    QVERIFY(services.messages.empty());
  }

  // A quantity that does not convert stops the commit there with the
  // conversion error: the label before it is written, the GUID stays.
  void badNumberStopsTheCommit() {
    TTempDir dir;
    WriteFile(dir / "a.dxf", RectDxf(0, 0, 100, 50));
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    TTableTab& tab = form->Tab(true);
    AddDxf(*form, services, true, dir / "a.dxf");
    const std::string guid = form->shell.raw_panels_table[0].GUID;
    TypeInto(tab.editor, "Label", "Sheet");
    TypeInto(tab.editor, "Quantity", "abc");
    TypeInto(tab.editor, "Material type", "steel");
    tab.list->setFocus();
    QCOMPARE(services.messages.size(), size_t(1));
    QVERIFY(services.messages[0].find("abc") != std::string::npos);
    const TH_Profile& row = form->shell.raw_panels_table[0];
    QCOMPARE(row.Name, std::string("Sheet"));
    QCOMPARE(row.Num, 1);
    QCOMPARE(row.Material_type, std::string(" "));
    QCOMPARE(row.GUID, guid);
  }

  // Delete on the third of five lines selects the first; Delete on the only
  // line leaves no selection and spaces; Delete All and then a run is refused.
  void deleteAndDeleteAll() {
    TTempDir dir;
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    TTableTab& tab = form->Tab(false);
    for (int i = 1; i <= 5; ++i) {
      const std::string path = dir / ("p" + std::to_string(i) + ".dxf");
      WriteFile(path, RectDxf(0, 0, 10 * i, 20));
      AddDxf(*form, services, false, path);
    }
    QCOMPARE(tab.list->count(), 5);
    tab.list->setCurrentRow(2);
    tab.del->click();
    QCOMPARE(tab.list->count(), 4);
    QCOMPARE(tab.list->LabelText(2), QString("p4.dxf"));
    QCOMPARE(tab.list->currentRow(), 0);
    QCOMPARE(tab.editor->Value("Label"), std::string("p1.dxf"));
    QCOMPARE(form->shell.profiles_table.length(), 4);
    QCOMPARE(form->shell.profiles_table[2].Name, std::string("p4.dxf"));
    QCOMPARE(form->shell.profiles_archive.length(), 5);  // the archive keeps every copy

    for (int i = 0; i < 3; ++i) tab.del->click();
    QCOMPARE(tab.list->count(), 1);
    tab.del->click();
    QCOMPARE(tab.list->count(), 0);
    QCOMPARE(tab.list->currentRow(), -1);
    for (const std::string& key : tab.editor->Keys()) QCOMPARE(tab.editor->Value(key), std::string(" "));
    tab.del->click();  // nothing selected: nothing happens
    QVERIFY(services.messages.empty());

    // Raw panels emptied with Delete All: the run is refused.
    WriteFile(dir / "sheet.dxf", RectDxf(0, 0, 500, 300));
    AddDxf(*form, services, true, dir / "sheet.dxf");
    AddDxf(*form, services, false, dir / "p1.dxf");
    form->ActivateTab(TShellTab::Setting);
    form->Tab(true).del_all->click();
    QCOMPARE(form->Tab(true).list->count(), 0);
    QCOMPARE(form->shell.raw_panels_table.length(), 0);
    QCOMPARE(form->Tab(true).editor->Value("Label"), std::string(" "));
    form->SpeedButtonStartOptimize->click();
    QCOMPARE(services.messages, std::vector<std::string>{"Raw panels are empty!"});
    QCOMPARE(form->PageControl1->currentWidget(), form->TabSheetRawPanels);
    QVERIFY(!form->RunWorking());
    QVERIFY(form->SpeedButtonStartOptimizeAction->isVisible());
  }

  // A panel 1200 x 600 in a box 692 x 510: scale 688/1200, label
  // "1200 X 600", 688 x 344 pixels centred in the box (83 rows above and
  // below), the drawing's y axis up; the engine's arc angle untouched.
  void previewScalesAndDrawsUpright() {
    TTempDir dir;
    WriteFile(dir / "sheet.dxf", RectDxf(0, 0, 1200, 600));
    WriteFile(dir / "l.dxf", LDxf());
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    AddDxf(*form, services, true, dir / "sheet.dxf");
    TTableTab& raw = form->Tab(true);
    raw.preview->setFixedSize(692, 510);
    form->ActivateTab(TShellTab::RawPanels);
    raw.preview->repaint();
    QCOMPARE(raw.size_label->text(), QString("1200 X 600"));
    QCOMPARE(raw.failed_step, 0);
    const QImage& image = raw.preview->Buffer();
    QCOMPARE(image.size(), QSize(692, 510));
    auto black = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0; };
    auto white = [&](int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; };
    QVERIFY(black(100, 427) && white(100, 428));  // bottom edge, 82 rows above the box's last
    QVERIFY(black(100, 83) && white(100, 82));    // top edge: 600 x 688 / 1200 = 344 rows up
    QVERIFY(black(2, 300) && white(1, 300));      // left edge
    QVERIFY(black(690, 300) && white(691, 300));  // right edge: 1200 x 688 / 1200 = 688 columns on
    QCOMPARE(ENGINE_TANGENT_ANGLE, PI / 2);

    // The L's notch is at the top right, as in the drawing.
    AddDxf(*form, services, false, dir / "l.dxf");
    TTableTab& prof = form->Tab(false);
    prof.preview->setFixedSize(404, 404);  // scale 4: 100 units on 400 pixels, 2 pixels around
    form->ActivateTab(TShellTab::Profiles);
    prof.preview->repaint();
    QCOMPARE(prof.size_label->text(), QString("100 X 100"));
    const QImage& l = prof.preview->Buffer();
    // Drawing point (x, y) is pixel (2 + 4x, 402 - 4y).
    auto ink = [&](int x, int y) { return (l.pixel(2 + 4 * x, 402 - 4 * y) & 0xFFFFFF) == 0; };
    QVERIFY(ink(70, 40));    // the step
    QVERIFY(!ink(70, 100));  // nothing at the top right
    QVERIFY(ink(20, 100));   // the top of the left leg
    QVERIFY(ink(70, 0));     // the bottom

    // The picker's colour.
    form->TabSheetSetting->ColorBoxEdgeProfile->setColor(0x0000FF);
    prof.preview->repaint();
    QCOMPARE(prof.preview->Buffer().pixel(282, 402) & 0xFFFFFF, QColor(Qt::red).rgb() & 0xFFFFFF);
  }

  // A row that cannot be drawn: the failed step's number in the box, no size.
  void previewReportsTheFailedStep() {
    TTempDir dir;
    WriteFile(dir / "line.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n0\nENDSEC\n0\nEOF\n");
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    // Add refuses such a drawing; a table can still hold one.
    TH_Profile line;
    QVERIFY(ReadDXFFile(line, false, dir / "line.dxf", ctx.dxf_read, &ctx.log));
    line.Name = "line";
    form->shell.profiles_table.Add(line);
    form->ListAdd(TShellList::Profiles, "line");
    form->Tab(false).list->setCurrentRow(0);
    form->shell.raw_panels_table.Add(line);
    form->ListAdd(TShellList::RawPanels, "line");
    form->Tab(true).list->setCurrentRow(0);
    TTableTab& prof = form->Tab(false);
    TTableTab& raw = form->Tab(true);
    form->ActivateTab(TShellTab::Profiles);
    prof.preview->repaint();
    QCOMPARE(prof.failed_step, 4);  // no height: no scale
    QCOMPARE(prof.size_label->text(), QString("100 X 0"));
    form->ActivateTab(TShellTab::RawPanels);
    raw.preview->repaint();
    QCOMPARE(raw.failed_step, 103);

    // A row without any element.
    TH_Profile empty;
    empty.Name = "empty";
    empty.lines_set.AddPoly(TH_1Poly());
    form->shell.raw_panels_table.Add(empty);
    form->ListAdd(TShellList::RawPanels, "empty");
    raw.list->setCurrentRow(1);
    raw.preview->repaint();
    QCOMPARE(raw.failed_step, 101);
    QCOMPARE(raw.size_label->text(), QString());
    // The text is written into the box: some pixels are no longer white.
    const QImage& image = raw.preview->Buffer();
    int dark = 0;
    for (int x = 100; x < std::min(image.width(), 300); ++x)
      for (int y = image.height() / 2; y < image.height() / 2 + 16; ++y) dark += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    QVERIFY(dark > 0);
  }

  // Add takes several drawings at once and adds them in the order chosen;
  // those that cannot be read are named together in one box.
  void addSeveralDrawingsAtOnce() {
    TTempDir dir;
    WriteFile(dir / "a.dxf", RectDxf(0, 0, 100, 50));
    WriteFile(dir / "b.dxf", LDxf());
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    TTableTab& tab = form->Tab(false);
    services.files_answers.push_back({dir / "a.dxf", dir / "missing.dxf", dir / "b.dxf", dir / "gone.dxf"});
    tab.add->click();
    QVERIFY(services.dialogs.back().multiple);
    QCOMPARE(tab.list->count(), 2);
    QCOMPARE(tab.list->LabelText(0), QString("a.dxf"));
    QCOMPARE(tab.list->LabelText(1), QString("b.dxf"));
    QCOMPARE(tab.list->currentRow(), 1);
    QCOMPARE(tab.editor->Value("Label"), std::string("b.dxf"));
    QCOMPARE(form->shell.profiles_table.length(), 2);
    QCOMPARE(form->shell.profiles_archive.length(), 2);
    QCOMPARE(services.messages,
             std::vector<std::string>{"Cannot open file \"" + (dir / "missing.dxf") + "\": No such file or directory\r\n" +
                                      "Cannot open file \"" + (dir / "gone.dxf") + "\": No such file or directory"});
    QCOMPARE(services.message_kinds.back(), TMessageKind::Warning);

    tab.add->click();  // cancelled: nothing added, nothing said
    QCOMPARE(tab.list->count(), 2);
    QCOMPARE(services.messages.size(), size_t{1});
  }

  // DXF files dropped on a table tab are added to its table; a drag that
  // holds no DXF file is refused, other files of a drop are named.
  void dropDrawingsOnATableTab() {
    TTempDir dir;
    WriteFile(dir / "sheet.dxf", RectDxf(0, 0, 1200, 600));
    WriteFile(dir / "part.DXF", LDxf());
    WriteFile(dir / "notes.txt", "not a drawing");
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    auto drag = [](QWidget* page, const std::vector<std::string>& files, bool drop) {
      QMimeData data;
      QList<QUrl> urls;
      for (const std::string& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f));
      data.setUrls(urls);
      if (drop) {
        QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &event);
        return event.isAccepted();
      }
      QDragEnterEvent event(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(page, &event);
      return event.isAccepted();
    };
    QWidget* raw_page = form->Tab(true).page;
    QVERIFY(raw_page->acceptDrops());
    QVERIFY(drag(raw_page, {dir / "sheet.dxf", dir / "notes.txt"}, false));
    QVERIFY(!drag(raw_page, {dir / "notes.txt"}, false));
    QVERIFY(drag(raw_page, {dir / "sheet.dxf", dir / "notes.txt"}, true));
    QCOMPARE(form->shell.raw_panels_table.length(), 1);
    QCOMPARE(form->Tab(true).list->LabelText(0), QString("sheet.dxf"));
    QCOMPARE(services.messages, std::vector<std::string>{"Only DXF drawings can be added here: " + (dir / "notes.txt")});

    form->ActivateTab(TShellTab::Profiles);
    QVERIFY(drag(form->Tab(false).page, {dir / "part.DXF"}, false));  // the extension in any case
    QVERIFY(drag(form->Tab(false).page, {dir / "part.DXF"}, true));
    QCOMPARE(form->shell.profiles_table.length(), 1);
    QCOMPARE(form->shell.raw_panels_table.length(), 1);
  }

  // The material type's drop-down offers the materials of both tables, each
  // once, in order; the value stays free text.
  void materialDropDownOffersTheTablesMaterials() {
    TTempDir dir;
    WriteFile(dir / "a.dxf", RectDxf(0, 0, 100, 50));
    WriteFile(dir / "panels.csv", "S1, steel 3mm, 1, 1, 0, -, a.dxf\nA1, alu 2mm, 1, 1, 0, -, a.dxf\n");
    WriteFile(dir / "profiles.csv", "P1, steel 3mm, 1, 0, -, a.dxf\nP2, brass, 1, 0, -, a.dxf\nP3,  , 1, 0, -, a.dxf\n");
    TScriptedServices services;
    auto form = StartWindow(services, dir.str(),
                            {"tessor", "-panel:" + (dir / "panels.csv"), "-profile:" + (dir / "profiles.csv")});
    const std::vector<std::string> all{"alu 2mm", "brass", "steel 3mm"};
    QCOMPARE(form->Tab(true).editor->PickList("Material type"), all);
    QCOMPARE(form->Tab(false).editor->PickList("Material type"), all);

    form->ActivateTab(TShellTab::Profiles);
    TValueListEditor* editor = form->Tab(false).editor;
    auto* combo = qobject_cast<QComboBox*>(EditCell(editor, "Material type"));
    QVERIFY(combo != nullptr);
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(0), QString("alu 2mm"));
    QCOMPARE(combo->currentText(), QString("steel 3mm"));  // the row's own value
    TypeInto(editor, "Material type", "copper", true);
    form->Tab(false).list->setFocus();  // leaving the editor commits
    QCOMPARE(form->shell.profiles_table[0].Material_type, std::string("copper"));
    QCOMPARE(editor->PickList("Material type"), (std::vector<std::string>{"alu 2mm", "brass", "copper", "steel 3mm"}));
  }

  // File > Import Profile List: the list's rows are added after the
  // table's, the tab shows the first of them, and the table is saved
  // beside the list; a list that fails to import says why.
  void importListsFromTheFileMenu() {
    TTempDir dir;
    WriteFile(dir / "a.dxf", RectDxf(0, 0, 100, 50));
    WriteFile(dir / "more.csv", "Bracket, steel, 4, 1, c, a.dxf\nStrap, steel, 2, 0, c, a.dxf\n");
    WriteFile(dir / "bad.csv", "Bracket, steel, many, 1, c, a.dxf\n");
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    services.file_answers.push_back(dir / "a.dxf");
    form->Tab(false).add->click();
    QCOMPARE(form->Tab(false).list->count(), 1);

    services.file_answers.push_back(dir / "more.csv");
    form->FileImportProfilesItem->trigger();
    const TFileDialogSpec& request = services.dialogs.back();
    QCOMPARE(request.title, std::string("Import profile list"));
    QCOMPARE(QtNameFilter(request.filter), std::string("CSV list(*.csv);;All files(*)"));
    QCOMPARE(form->PageControl1->currentWidget(), form->TabSheetProfiles);
    QCOMPARE(form->Tab(false).list->count(), 3);
    QCOMPARE(form->Tab(false).list->currentRow(), 1);
    QCOMPARE(form->Tab(false).editor->Value("Label"), std::string("Bracket"));
    QCOMPARE(form->Tab(false).editor->Value("Mirror"), std::string("Yes"));
    QCOMPARE(form->shell.env_var.m_cur_profiles_file, dir / "more.csv.ppd");
    QCOMPARE(form->Tab(false).file_label->toolTip().toStdString(), dir / "more.csv.ppd");
    QVERIFY(std::filesystem::exists(dir / "more.csv.ppd"));
    QCOMPARE(services.message_kinds.back(), TMessageKind::Information);
    QVERIFY(services.messages.back().find("2 rows imported") == 0);

    services.file_answers.push_back(dir / "bad.csv");
    form->FileImportPanelsItem->trigger();
    QCOMPARE(form->PageControl1->currentWidget(), form->TabSheetRawPanels);
    QCOMPARE(form->shell.raw_panels_table.length(), 0);
    QVERIFY2(services.messages.back().find("bad.csv, line 1: ") != std::string::npos, services.messages.back().c_str());
    QCOMPARE(services.message_kinds.back(), TMessageKind::Warning);

    services.file_answers.push_back(std::nullopt);  // cancelled
    const size_t said = services.messages.size();
    form->FileImportPanelsItem->trigger();
    QCOMPARE(services.messages.size(), said);
  }

  // Ctrl+Alt+S and Ctrl+Alt+O save and open the table of the tab shown
  // (Ctrl+S and Ctrl+O are the job's); on another tab they do nothing.
  // The table as a spreadsheet: a value typed into a cell of a selection of
  // rows goes to all of them as one undo step; problem rows are marked with
  // the reason; sorting by a column leaves the table order and the indexes.
  void spreadsheetEditingSortingAndMarks() {
    TTempDir dir;
    WriteFile(dir / "sheet.dxf", RectDxf(0, 0, 2000, 1000));
    WriteFile(dir / "small.dxf", RectDxf(0, 0, 10, 10));
    WriteFile(dir / "large.dxf", RectDxf(0, 0, 300, 200));
    WriteFile(dir / "mid.dxf", RectDxf(0, 0, 100, 50));
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    AddDxf(*form, services, true, dir / "sheet.dxf");
    form->shell.SetTableField(true, {0}, TTableField::Material, "steel");
    form->ActivateTab(TShellTab::Profiles);
    TTableTab& tab = form->Tab(false);
    for (const char* name : {"small.dxf", "large.dxf", "mid.dxf"}) AddDxf(*form, services, false, dir / name);
    TTableGrid* grid = tab.list;
    QCOMPARE(grid->count(), 3);
    const TTableModel& model = *grid->Model();
    QStringList headings;
    for (int c = 0; c < model.columnCount(); ++c) headings << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(headings, QStringList({"Label", "Material type", "Quantity", "Mirror", "Rotation", "Comment", "Source file",
                                    "Area", "Size"}));
    QCOMPARE(grid->CellText(1, TTableField::Label), QString("large.dxf"));
    QCOMPARE(model.data(model.index(1, 7), Qt::DisplayRole).toString(), QString("60000"));
    QCOMPARE(model.data(model.index(1, 8), Qt::DisplayRole).toString(), QString::fromStdString(SizeText(300, 200)));
    // Every new row has no material yet: all three are marked.
    for (int row = 0; row < 3; ++row) QVERIFY(grid->ToolTipOf(row).startsWith("No material type"));

    // Rows 0 and 2 selected, "steel" typed into the material cell of row 2.
    grid->setFocus();
    grid->SelectRows({0, 2});
    const QModelIndex cell = grid->model()->index(grid->ViewRowOf(2), model.ColumnOf(TTableField::Material));
    grid->edit(cell);
    auto* combo = grid->viewport()->findChild<QComboBox*>();
    QVERIFY(combo != nullptr && combo->isEditable());  // the materials of the tables, or a new one
    QLineEdit* line = combo->lineEdit();
    line->selectAll();
    QTest::keyClicks(line, "steel");
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(form->shell.profiles_table[0].Material_type, std::string("steel"));
    QCOMPARE(form->shell.profiles_table[1].Material_type, std::string(" "));
    QCOMPARE(form->shell.profiles_table[2].Material_type, std::string("steel"));
    QVERIFY(!grid->Marked(0));
    QVERIFY(grid->Marked(1));
    QVERIFY(!grid->Marked(2));
    QCOMPARE(form->shell.history.UndoName(), std::string("Set Material type of 2 profiles"));

    // A material no panel has; a number typed into a row alone.
    form->shell.SetTableField(false, {1}, TTableField::Material, "oak");
    QCOMPARE(grid->ToolTipOf(1), QString("No raw panel has the material type \"oak\""));
    QCOMPARE(model.data(model.index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    grid->model()->setData(grid->model()->index(grid->ViewRowOf(1), model.ColumnOf(TTableField::Quantity)), "x");
    QCOMPARE(services.messages.size(), size_t(1));  // refused, with the reason
    QCOMPARE(form->shell.profiles_table[1].Num, 1);

    // Sorted by area, largest first: the view's order changes, the table's does not.
    grid->SortBy(TTableField::Label, Qt::AscendingOrder);
    grid->sortByColumn(7, Qt::DescendingOrder);
    QCOMPARE(grid->TableRowOf(0), 1);
    QCOMPARE(grid->TableRowOf(1), 2);
    QCOMPARE(grid->TableRowOf(2), 0);
    QCOMPARE(form->shell.profiles_table[0].Name, std::string("small.dxf"));
    grid->setCurrentRow(0);
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(tab.editor->Value("Label"), std::string("small.dxf"));
    // The quantity column sorts as numbers (10 after 9).
    form->shell.SetTableField(false, {0}, TTableField::Quantity, "10");
    form->shell.SetTableField(false, {1}, TTableField::Quantity, "9");
    grid->sortByColumn(model.ColumnOf(TTableField::Quantity), Qt::AscendingOrder);
    QCOMPARE(grid->TableRowOf(0), 2);
    QCOMPARE(grid->TableRowOf(2), 0);

    // Undo of the selection's edit takes both rows back.
    while (form->shell.history.UndoName() != "Set Material type of 2 profiles") QVERIFY(form->shell.Undo());
    QVERIFY(form->shell.Undo());
    QCOMPARE(form->shell.profiles_table[0].Material_type, std::string(" "));
    QCOMPARE(form->shell.profiles_table[2].Material_type, std::string(" "));
    QVERIFY(grid->Marked(0));
  }

  void openAndSaveKeysWorkOnTheTableShown() {
    TTempDir dir;
    WriteFile(dir / "a.dxf", RectDxf(0, 0, 100, 50));
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    QCOMPARE(form->FileOpenTableItem->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    QCOMPARE(form->FileSaveTableItem->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    QCOMPARE(form->FileOpenJobItem->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(form->FileSaveJobItem->shortcut(), QKeySequence(QKeySequence::Save));
    services.file_answers.push_back(dir / "a.dxf");
    form->Tab(false).add->click();
    form->ActivateTab(TShellTab::Profiles);
    form->Tab(false).list->setFocus();
    QTest::keyClick(form->Tab(false).list, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(std::filesystem::exists(dir / "default.ppd"));
    QVERIFY(!std::filesystem::exists(dir / "default.rpd"));
    const size_t asked = services.dialogs.size();
    QTest::keyClick(form->Tab(false).list, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(services.dialogs.size(), asked + 1);
    QCOMPARE(services.dialogs.back().title, std::string("Profiles database"));

    form->ActivateTab(TShellTab::Setting);
    form->TabSheetSetting->TrackBarOptimizeSpeed->setFocus();
    QTest::keyClick(form->TabSheetSetting->TrackBarOptimizeSpeed, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(form->TabSheetSetting->TrackBarOptimizeSpeed, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(services.dialogs.size(), asked + 1);
    QVERIFY(!std::filesystem::exists(dir / "default.rpd"));
  }

  // A drawing of several layers: the Add dialog lists them with their
  // entities and reads only those left ticked; the choice stays with the
  // row (SKIP_LAYERS in the table file) and the row's Layers button reads
  // the drawing again with another choice. A drawing of several parts adds
  // a row per part.
  void layersChosenOnAddAndByTheRowsEditor() {
    TTempDir dir;
    const std::string fixtures = std::string(TESSOR_FIXTURE_DIR) + "/dxf/drawings/";
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    TTableTab& tab = form->Tab(false);
    std::vector<std::string> offered;
    services.dialog_answer = [&](QDialog& dialog) {
      auto* layers = dynamic_cast<TLayerDialog*>(&dialog);
      if (layers == nullptr) return int(QDialog::Rejected);
      offered.clear();
      for (int i = 0; i < layers->list->count(); ++i) offered.push_back(layers->list->item(i)->text().toStdString());
      layers->SetTicked("ENGRAVE", false);
      return int(QDialog::Accepted);
    };
    AddDxf(*form, services, false, fixtures + "layer_to_untick.dxf");
    QCOMPARE(offered, (std::vector<std::string>{"CUT  (2 entities)", "ENGRAVE  (1 entity)"}));
    QCOMPARE(form->shell.profiles_table.length(), 1);
    TH_Profile& row = form->shell.profiles_table[0];
    QCOMPARE(row.dxf_skip_layers, std::vector<std::string>{"ENGRAVE"});
    QCOMPARE(row.lines_set[0].length(), 5);  // the plate and its hole, without the engraved frame
    SaveProfileTable(form->shell.profiles_table, dir / "t.ppd", '.');
    TH_Profiles back;
    ReadProfileTable(back, dir / "t.ppd", '.');
    QCOMPARE(back[0].dxf_skip_layers, std::vector<std::string>{"ENGRAVE"});

    // Ticked again in the row's editor: the frame is read (as a hole).
    services.dialog_answer = [](QDialog& dialog) {
      auto* layers = dynamic_cast<TLayerDialog*>(&dialog);
      if (layers == nullptr) return int(QDialog::Rejected);
      layers->SetTicked("ENGRAVE", true);
      return int(QDialog::Accepted);
    };
    tab.list->setCurrentRow(0);
    tab.layers->click();
    QCOMPARE(form->shell.profiles_table.length(), 1);
    QCOMPARE(form->shell.profiles_table[0].dxf_skip_layers, std::vector<std::string>{});
    QCOMPARE(form->shell.profiles_table[0].lines_set[0].length(), 9);

    // A sheet of 21 parts on one layer: no layer dialog, 21 rows.
    services.dialog_answer = nullptr;
    AddDxf(*form, services, false, fixtures + "sheet_of_21_parts_with_splines.dxf");
    QCOMPARE(tab.list->count(), 22);
    QCOMPARE(tab.list->LabelText(1), QString("sheet_of_21_parts_with_splines.dxf-1"));
    QCOMPARE(tab.list->LabelText(21), QString("sheet_of_21_parts_with_splines.dxf-21"));
  }
};

TESSOR_GUI_SUITE("Tables", GuiTablesTest);

#include "gui_tables_test.moc"
