// The Setting tab, a table tab and the Layouts tab on their own, without the
// main window: each owns its widgets and works through the shell's
// operations, so that a tab can be built, filled and used with nothing but a
// shell state behind it.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

#include "app/gui/color_picker.h"
#include "app/gui/setting_tab.h"
#include "app/gui/table_grid.h"
#include "app/gui/value_editor.h"
#include "app/report/outline_shape.h"
#include "gui_layouts_support.h"

namespace {

// The shell's interface as a lone tab needs it: the grid follows the table
// (with a table tab), the list and the shown layout follow the result (with
// the Layouts tab), the messages are kept.
class TTabHost : public TShellUi {
 public:
  TTableTab* tab = nullptr;
  TLayoutsTab* layouts = nullptr;
  std::vector<std::string> messages;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ListClear(TShellList list) override {
    if (list == TShellList::Layouts) layouts->ListClear();
    else if (tab != nullptr) tab->Reload();
  }
  void ListAdd(TShellList list, const std::string& line) override {
    if (list == TShellList::Layouts) layouts->ListAdd(line);
    else if (tab != nullptr) tab->Reload();
  }
  void ListSelect(TShellList list, int index) override {
    if (list == TShellList::Layouts) layouts->ListSelect(index);
    else if (tab != nullptr) tab->Select(index);
  }
  int ListSelected(TShellList list) const override {
    if (list == TShellList::Layouts) return layouts->ListSelected();
    return tab != nullptr ? tab->Selected() : -1;
  }
  void SetFileLabel(TShellTable, const std::string& text) override {
    if (tab != nullptr) tab->SetFileLabel(text);
  }
  void ShowTableRow(TShellTable, int index) override {
    if (tab != nullptr) tab->ShowRow(index);
  }
  void TableRowsChanged(TShellTable) override {
    if (tab != nullptr) tab->RowsChanged();
  }
  void CommitTableEditors() override {}
  void ActivateTab(TShellTab) override {}
  void FocusField(TShellField) override {}
  void ShowLayout(const TH_Layout* layout) override {
    if (layouts != nullptr) layouts->ShowLayout(layout);
  }
  void ShowRunButton(bool) override {}
  void EnableLayoutsTab(bool enabled) override {
    if (layouts != nullptr) layouts->EnableLayoutsTab(enabled);
  }
  void EnableLayoutEditing(bool enabled) override {
    if (layouts != nullptr) layouts->EnableLayoutEditing(enabled);
  }
  void PlaySound(const std::string&) override {}
  void Progress(const TH_Progress&) override {}
};

}  // namespace

class GuiTabsTest : public QObject {
  Q_OBJECT
 private slots:
  // Drawings dropped on a lone Profiles tab: a row per part in the grid, the
  // last one in the field editor, the file that is no drawing named in one
  // box; Delete All and its undo go through the shell and the grid follows.
  void aTableTabWorksOnItsOwn() {
    GuiResetGlobals();
    TTempDir dir;
    WriteFile(dir / "two.dxf", DxfDrawing(DxfChain({{0, 0}, {100, 0}, {100, 50}, {0, 50}}) +
                                          DxfChain({{200, 0}, {300, 0}, {300, 50}, {200, 50}})));
    WriteFile(dir / "notes.txt", "not a drawing");
    TScriptedServices services;
    TTabHost host;
    TShellState shell(host, dir.str());
    TOutlineLibrary outlines;
    QWidget page;
    TTableTab tab(false, services, shell, host, outlines, &page);
    host.tab = &tab;
    tab.InitCaptions();
    page.resize(900, 600);
    page.show();

    tab.AddDroppedFiles({dir / "two.dxf", dir / "notes.txt"});
    QCOMPARE(tab.list->count(), 2);
    QCOMPARE(tab.list->LabelText(1), QString("two.dxf-2"));
    QCOMPARE(tab.Selected(), 1);
    QCOMPARE(tab.editor->Value(shell.captions.CAP_PROFILE_LABEL), std::string("two.dxf-2"));
    QCOMPARE(host.messages, std::vector<std::string>{"Only DXF drawings can be added here: " + (dir / "notes.txt")});
    QVERIFY(services.messages.empty());  // the tab speaks through its host

    tab.del_all->click();
    QCOMPARE(tab.list->count(), 0);
    QCOMPARE(shell.profiles_table.length(), 0);
    QVERIFY(shell.Undo());
    QCOMPARE(tab.list->count(), 2);
    QCOMPARE(shell.history.UndoName(), std::string("Add profiles"));
  }

  // A lone Setting tab: a control's change goes into the shell's control
  // model and marks the job changed, the model fills the controls, and an
  // edge colour's change is signalled for the previews.
  void theSettingTabWorksOnItsOwn() {
    GuiResetGlobals();
    TTempDir dir;
    TScriptedServices services;
    TTabHost host;
    TShellState shell(host, dir.str());
    TSettingTab tab(services, shell);
    tab.show();

    QVERIFY(!shell.settings_changed);
    tab.ButtonedEditBladeWidth->setText("2.5");
    QCOMPARE(shell.setting.blade_width_text, std::string("2.5"));
    QVERIFY(shell.settings_changed);
    QVERIFY2(tab.LabelCuttingGaps->text().startsWith("Cut: "), qPrintable(tab.LabelCuttingGaps->text()));

    shell.setting.rotation_text = "90";
    shell.setting.edge_margin_text = "4";
    tab.SettingToControls();
    QCOMPARE(tab.ComboBoxRotation->currentText(), QString("90"));
    QCOMPARE(tab.EditEdgeMargin->text(), QString("4"));
    QCOMPARE(shell.setting.rotation_text, std::string("90"));

    QSignalSpy edge(&tab, &TSettingTab::EdgeColorChanged);
    tab.ColorBoxEdgeRawPanel->setColor(0x0000FF);
    QCOMPARE(edge.count(), 1);
    QCOMPARE(edge.at(0).at(0).toBool(), true);
    QCOMPARE(shell.setting.color_edge_raw_panel, TColor(0x0000FF));
  }

  // A lone Layouts tab over a result of two layouts: the result fills its
  // list, fields and parts grid; a click in the view selects a part, Cut
  // deletes it and says so in the frame's status line, the undo shows it
  // again; Auto Fill hands the run to the frame.
  void theLayoutsTabWorksOnItsOwn() {
    GuiResetGlobals();
    TTempDir dir;
    LayoutJob(dir);
    TScriptedServices services;
    TTabHost host;
    TShellState shell(host, dir.str());
    QVERIFY(shell.Read_Panels_CSV_File(dir / "panels.csv").ok);
    QVERIFY(shell.Read_Profiles_CSV_File(dir / "profiles.csv").ok);
    TOutlineLibrary outlines;
    std::vector<QString> status;
    int auto_fills = 0;
    TLayoutsFrame frame;
    frame.show_status = [&status](const QString& text, int) { status.push_back(text); };
    frame.start_auto_fill = [&auto_fills] { ++auto_fills; };
    TLayoutsTab tab(services, shell, host, outlines, frame);
    host.layouts = &tab;
    tab.InitLayoutCaptions();
    tab.PaintBoxLayout->setFixedSize(872, 501);
    tab.resize(1400, 820);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));

    TH_Project project;
    TH_Profiles sheets = shell.raw_panels_table;
    TH_Profiles parts = shell.profiles_table;
    const TH_RunText prepared = project.Solve(-1, true, sheets, parts, shell.options);
    QCOMPARE(prepared.refusal, std::string());
    TwoLayouts(project);
    shell.result = MakeRunResult(project);
    shell.generate_layouts();
    QCOMPARE(tab.ListBoxLayouts->count(), 2);
    QCOMPARE(tab.ListSelected(), 0);
    QCOMPARE(tab.ValueListEditorLayout->Value(shell.captions.CAP_RAW_PANEL_LABEL), std::string("Sheet 2440"));
    QCOMPARE(tab.StringGridPartsInLayout->rowCount(), 2);  // Part A twice, the L once
    QCOMPARE(tab.StringGridPartsInLayout->item(0, 1)->text(), QString("2"));
    tab.PaintBoxLayout->repaint();
    QVERIFY(shell.env_var.m_layout_max_display_rate > 0);

    const QPointF a = tab.LayoutViewTransform(tab.PaintBoxLayout->height()).map(QPointF(500, 350));
    QTest::mouseClick(tab.PaintBoxLayout, Qt::LeftButton, {}, a.toPoint());
    QCOMPARE(shell.env_var.m_layout_selected_profile_index, 0);
    QCOMPARE(tab.LabelLayoutProfileName->text(), QString("Part A"));
    QVERIFY(tab.CopyLayoutPart(true));
    QCOMPARE(shell.ShownLayout()->profiles.length(), 2);
    QCOMPARE(tab.StringGridPartsInLayout->item(0, 1)->text(), QString("1"));
    QVERIFY2(!status.empty() && status.back().startsWith("Cut 'Part A'"), qPrintable(status.back()));
    QVERIFY(shell.Undo());
    QCOMPARE(shell.ShownLayout()->profiles.length(), 3);
    QCOMPARE(tab.StringGridPartsInLayout->item(0, 1)->text(), QString("2"));

    tab.ButtonAutoFill->click();
    QCOMPARE(auto_fills, 1);
    QCOMPARE(shell.env_var.m_index_auto_fill, 0);
    QVERIFY(host.messages.empty() && services.messages.empty());
  }
};

TESSOR_GUI_SUITE("Tabs", GuiTabsTest);

#include "gui_tabs_test.moc"
