// The Setting tab and a table tab on their own, without the main window: each
// owns its widgets and works through the shell's operations, so that a tab
// can be built, filled and used with nothing but a shell state behind it.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "app/gui/color_picker.h"
#include "app/gui/setting_tab.h"
#include "app/gui/table_grid.h"
#include "app/gui/value_editor.h"
#include "app/report/outline_shape.h"
#include "gui_support.h"

namespace {

// The shell's interface as a lone table tab needs it: the grid follows the
// table, the messages are kept.
class TTabHost : public TShellUi {
 public:
  TTableTab* tab = nullptr;
  std::vector<std::string> messages;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ListClear(TShellList) override { tab->Reload(); }
  void ListAdd(TShellList, const std::string&) override { tab->Reload(); }
  void ListSelect(TShellList, int index) override { tab->Select(index); }
  int ListSelected(TShellList) const override { return tab->Selected(); }
  void SetFileLabel(TShellTable, const std::string& text) override { tab->SetFileLabel(text); }
  void ShowTableRow(TShellTable, int index) override { tab->ShowRow(index); }
  void TableRowsChanged(TShellTable) override { tab->RowsChanged(); }
  void CommitTableEditors() override {}
  void ActivateTab(TShellTab) override {}
  void FocusField(TShellField) override {}
  void ShowLayout(const TH_Layout*) override {}
  void ShowRunButton(bool) override {}
  void EnableLayoutsTab(bool) override {}
  void EnableLayoutEditing(bool) override {}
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
};

TESSOR_GUI_SUITE("Tabs", GuiTabsTest);

#include "gui_tabs_test.moc"
