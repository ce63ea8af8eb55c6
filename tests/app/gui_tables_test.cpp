// The Raw Panels and Profiles tabs: open, save, add from DXF, field editing
// with commit on leaving the editor, delete, delete all, the preview.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "app/gui/color_picker.h"
#include "app/gui/paint_box.h"
#include "app/gui/value_editor.h"
#include "gui_support.h"
#include "model/profile.h"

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
void ClickLine(QListWidget* list, int row) {
  const QRect r = list->visualItemRect(list->item(row));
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
 private slots:
  void init() { GuiResetGlobals(); }
  void cleanup() { GuiResetGlobals(); }

  // Open through the dialog (filter, title, extension, folder), empty
  // material types and comments shown and stored as a single space; Save As
  // and Save write the table.
  void openAndSaveTables() {
    TGuiTempDir dir;
    GuiWriteFile(dir / "sheet.dxf", GuiRectDxf(0, 0, 1200, 600));
    TH_Profiles stock;
    TH_Profile row;
    QVERIFY(row.ReadDXFFile(true, dir / "sheet.dxf"));
    row.Name = "P1";
    row.Num = 2;
    stock.Add(row);
    row.Name = "P2";
    row.Material_type = "steel";
    row.comment = "rack A";
    stock.Add(row);
    std::filesystem::create_directories(dir / "tables");
    QVERIFY(stock.SaveToFile(dir / "tables/stock.rpd"));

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
    QCOMPARE(tab.list->item(0)->text(), QString("P1"));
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
    QVERIFY(back.ReadFromFile(dir / "copy.rpd", true));
    QCOMPARE(back.length(), 2);

    // Save writes to the current file without a dialog.
    tab.del->click();
    const size_t dialogs = services.dialogs.size();
    tab.save->click();
    QCOMPARE(services.dialogs.size(), dialogs);
    back.RemoveAll();
    QVERIFY(back.ReadFromFile(dir / "copy.rpd", true));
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
    TGuiTempDir dir;
    std::filesystem::create_directories(dir / "Parts");
    GuiWriteFile(dir / "Parts/Bracket.dxf", GuiRectDxf(0, 0, 100, 50));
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
    QCOMPARE(tab.list->item(0)->text(), QString("Bracket.dxf"));
    QCOMPARE(tab.list->currentRow(), 0);
    QCOMPARE(tab.editor->Value("Quantity"), std::string("1"));
    QCOMPARE(tab.editor->Value("Mirror"), std::string("No"));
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
    QCOMPARE(form->Tab(true).editor->Value("Prority"), std::string("1"));
    QCOMPARE(form->Tab(true).editor->Value("Cost"), std::string("0"));
    QCOMPARE(form->shell.env_var.m_cur_raw_panel_dxf_file_dir, dir / "Parts");
  }

  // A drawing is checked when it is added: one that reads empty, is no DXF
  // or does not close is refused at once with its reason. A table opened with
  // such rows keeps them, marked in red with the reason, and says which.
  void drawingsAreCheckedWhenAdded() {
    TGuiTempDir dir;
    GuiWriteFile(dir / "open.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n100\n21\n0\n"
                                   "0\nLINE\n10\n100\n20\n0\n11\n100\n21\n50\n0\nENDSEC\n0\nEOF\n");
    GuiWriteFile(dir / "text.dxf", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\nhello\n0\nENDSEC\n0\nEOF\n");
    GuiWriteFile(dir / "empty.dxf", "");
    GuiWriteFile(dir / "good.dxf", GuiRectDxf(0, 0, 100, 50));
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
    QCOMPARE(error_text::Get(), std::string());

    // A table holding an open outline (written by an older version, say).
    TH_Profiles table;
    TH_Profile row;
    QVERIFY(row.ReadDXFFile(false, dir / "good.dxf"));
    row.Name = "Good";
    table.Add(row);
    QVERIFY(row.ReadDXFFile(false, dir / "open.dxf"));
    row.Name = "Open";
    row.SourceFile = dir / "open.dxf";
    table.Add(row);
    QVERIFY(table.SaveToFile(dir / "parts.ppd"));
    services.messages.clear();
    services.file_answers.push_back(dir / "parts.ppd");
    tab.open->click();
    QCOMPARE(tab.list->count(), 2);
    QCOMPARE(tab.list->item(0)->foreground().color(), QBrush().color());
    QCOMPARE(tab.list->item(1)->foreground().color(), QColor(Qt::red));
    QCOMPARE(tab.list->item(1)->toolTip().toStdString(), std::string("does not close: 2 open ends, the first at (0.0, 0.0)"));
    QCOMPARE(services.messages, std::vector<std::string>{"DXF file is not a closed curve:\r\nOpen [" + (dir / "open.dxf") +
                                                         "]: does not close: 2 open ends, the first at (0.0, 0.0)"});
  }

  // Typed values are committed when the focus leaves the editor: a new
  // material type gives a new GUID, a new label leaves the list line, and
  // only "Yes" allows mirroring.
  void editingCommitsOnLeavingTheEditor() {
    TGuiTempDir dir;
    GuiWriteFile(dir / "a.dxf", GuiRectDxf(0, 0, 100, 50));
    GuiWriteFile(dir / "b.dxf", GuiRectDxf(0, 0, 80, 40));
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
    QCOMPARE(tab.list->item(0)->text(), QString("a.dxf"));  // the line keeps the old label
    QCOMPARE(tab.editor->Value("Label"), std::string("b.dxf"));  // the clicked row is shown

    ClickLine(tab.list, 0);
    TypeInto(tab.editor, "Mirror", "Yes");
    tab.list->setFocus();
    QVERIFY(form->shell.profiles_table[0].bCanMirror);
    QVERIFY(services.messages.empty());
  }

  // A quantity that does not convert stops the commit there with the
  // conversion error: the label before it is written, the GUID stays.
  void badNumberStopsTheCommit() {
    TGuiTempDir dir;
    GuiWriteFile(dir / "a.dxf", GuiRectDxf(0, 0, 100, 50));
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
    TGuiTempDir dir;
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    TTableTab& tab = form->Tab(false);
    for (int i = 1; i <= 5; ++i) {
      const std::string path = dir / ("p" + std::to_string(i) + ".dxf");
      GuiWriteFile(path, GuiRectDxf(0, 0, 10 * i, 20));
      AddDxf(*form, services, false, path);
    }
    QCOMPARE(tab.list->count(), 5);
    tab.list->setCurrentRow(2);
    tab.del->click();
    QCOMPARE(tab.list->count(), 4);
    QCOMPARE(tab.list->item(2)->text(), QString("p4.dxf"));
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
    GuiWriteFile(dir / "sheet.dxf", GuiRectDxf(0, 0, 500, 300));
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
  // "1200 X 600", the lowest edge on row 506, the leftmost on column 0, the
  // drawing's y axis up; the engine's arc angle untouched.
  void previewScalesAndDrawsUpright() {
    TGuiTempDir dir;
    GuiWriteFile(dir / "sheet.dxf", GuiRectDxf(0, 0, 1200, 600));
    GuiWriteFile(dir / "l.dxf", GuiLDxf());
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
    QVERIFY(black(100, 506));   // bottom edge
    QVERIFY(!black(100, 507));
    QVERIFY(black(0, 300));     // left edge
    QVERIFY(black(100, 506 - 344));  // top edge: 600 x 688 / 1200 = 344 pixels up
    QVERIFY(black(687, 300) || black(688, 300));  // right edge: 1200 x 688 / 1200 = 688, rounding
    QCOMPARE(MaxTangentAngle(), PI / 2);

    // The L's notch is at the top right, as in the drawing.
    AddDxf(*form, services, false, dir / "l.dxf");
    TTableTab& prof = form->Tab(false);
    prof.preview->setFixedSize(404, 404);  // scale 4: 100 units on 400 pixels
    form->ActivateTab(TShellTab::Profiles);
    prof.preview->repaint();
    QCOMPARE(prof.size_label->text(), QString("100 X 100"));
    const QImage& l = prof.preview->Buffer();
    auto ink = [&](int x, int y) { return (l.pixel(x, y) & 0xFFFFFF) == 0; };
    QVERIFY(ink(280, 400 - 160));   // the step at y = 40, x = 70
    QVERIFY(!ink(280, 0));          // nothing at y = 100, x = 70
    QVERIFY(ink(80, 0));            // the top of the left leg at y = 100, x = 20
    QVERIFY(ink(280, 400));         // the bottom at y = 0

    // The picker's colour.
    form->ColorBoxEdgeProfile->setColor(0x0000FF);
    prof.preview->repaint();
    QCOMPARE(prof.preview->Buffer().pixel(280, 400) & 0xFFFFFF, QColor(Qt::red).rgb() & 0xFFFFFF);
  }

  // A row that cannot be drawn: the failed step's number in the box, no size.
  void previewReportsTheFailedStep() {
    TGuiTempDir dir;
    GuiWriteFile(dir / "line.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n0\nENDSEC\n0\nEOF\n");
    TScriptedServices services;
    auto form = StartWindow(services, dir.str());
    // Add refuses such a drawing; a table can still hold one.
    TH_Profile line;
    QVERIFY(line.ReadDXFFile(false, dir / "line.dxf"));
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
    QCOMPARE(raw.size_label->text(), QString("length x width"));
    // The text is written into the box: some pixels are no longer white.
    const QImage& image = raw.preview->Buffer();
    int dark = 0;
    for (int x = 100; x < std::min(image.width(), 300); ++x)
      for (int y = image.height() / 2; y < image.height() / 2 + 16; ++y) dark += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    QVERIFY(dark > 0);
  }
};

TESSOR_GUI_SUITE("Tables", GuiTablesTest);

#include "gui_tables_test.moc"
