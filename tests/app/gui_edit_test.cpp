// The window's editing and keeping of work: undo and redo through the Edit
// menu and its keys back to the exact starting state, keyboard edits on the
// Layouts view, the material question answered both ways, the questions
// before unsaved work is lost, the recent jobs, and a job saved and opened.
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QLineEdit>
#include <QCheckBox>
#include <QStatusBar>

#include "app/gui/value_editor.h"
#include "base/user_numtext.h"
#include "gui_layouts_support.h"
#include "app/gui/setting_tab.h"

namespace {

// The editable state as text: the tables' rows, then every layout with its
// sheet count, ledger and each placed part's placement.
std::string StateText(const TShellState& s) {
  std::string text;
  for (const TH_Profiles* table : {&s.raw_panels_table, &s.profiles_table}) {
    for (const TH_Profile& row : table->profiles)
      text += row.Name + "|" + row.Material_type + "|" + IntToStr(row.Num) + "|" + row.GUID + "\n";
    text += "--\n";
  }
  for (int i = 0; i < s.ResultLayouts().length(); ++i) {
    const TH_Layout& l = *s.ResultLayouts()[i];
    text += "layout " + l.container_profile.Name + " x" + IntToStr(l.container_profile.Num) + "\n";
    for (const TH_ID_QTY& q : l.numbers.guids_qty) text += " " + q.GUID + " " + IntToStr(q.quanity) + "\n";
    for (const TH_Profile& p : l.profiles.profiles) {
      text += " part " + p.Name;
      for (const auto& row : p.my_matrix.M)
        for (double m : row) text += " " + FormatFixed(m, 6, 0);
      text += "\n";
    }
  }
  return text;
}

void Key(TMainForm& form, int key, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(form.TabSheetLayouts->PaintBoxLayout, static_cast<Qt::Key>(key), modifiers);
}

// A window on the small job with two layouts built by hand (TwoLayouts).
std::unique_ptr<TMainForm> LayoutWindow(TLayoutServices& services, const TTempDir& dir) {
  auto form = StartWindow(services, dir.str(), LayoutJob(dir));
  LoadResult(*form, TwoLayouts);
  form->shell.ClearHistory(true);  // as a job just opened
  return form;
}

}  // namespace

class GuiEditTest : public QObject {
  Q_OBJECT
 private slots:
  // Copy and Paste of a part on the Layouts view: the copy is added to the
  // layout shown picked up, and the drop places it by the usual rules; Cut
  // also deletes the selected part. Without a selection nothing is copied.
  void cutCopyAndPasteAPart() {
    TTempDir dir;
    TLayoutServices services;
    auto form = LayoutWindow(services, dir);
    TShellState& s = form->shell;
    form->TabSheetLayouts->PaintBoxLayout->setFocus();
    QVERIFY(form->TabSheetLayouts->LayoutHasFocus());
    QVERIFY(form->EditCopyItem->isEnabled() && form->EditPasteItem->isEnabled());
    QVERIFY(!form->TabSheetLayouts->CopyLayoutPart(false));  // nothing selected
    QVERIFY(form->statusBar()->currentMessage().startsWith("Select a part"));
    QCOMPARE(form->statusBar()->toolTip(), form->statusBar()->currentMessage());  // whole in the tool tip

    const int parts = s.ShownLayout()->profiles.length();
    QTest::mouseClick(form->TabSheetLayouts->PaintBoxLayout, Qt::LeftButton, {}, Pixel(*form, 500, 350));  // select A
    const int selected = s.env_var.m_layout_selected_profile_index;
    QVERIFY(selected >= 0);
    const std::string guid = s.ShownLayout()->profiles[selected].GUID;
    form->EditCopyItem->trigger();
    form->EditPasteItem->trigger();
    QCOMPARE(s.ShownLayout()->profiles.length(), parts + 1);
    QVERIFY(s.env_var.m_layout_on_moving_profile);
    QCOMPARE(s.env_var.m_layout_on_moving_entity.GUID, guid);
    // Dropped on free sheet: it anchors there as any dropped part does.
    QTest::mouseMove(form->TabSheetLayouts->PaintBoxLayout, Pixel(*form, 1500, 1000));
    QTest::mouseClick(form->TabSheetLayouts->PaintBoxLayout, Qt::LeftButton, {}, Pixel(*form, 1500, 1000));
    QVERIFY(!s.env_var.m_layout_on_moving_profile);
    QCOMPARE(s.ShownLayout()->profiles.length(), parts + 1);

    QTest::mouseClick(form->TabSheetLayouts->PaintBoxLayout, Qt::LeftButton, {}, Pixel(*form, 500, 350));
    QVERIFY(s.env_var.m_layout_selected_profile_index >= 0);
    form->EditCutItem->trigger();
    QCOMPARE(s.ShownLayout()->profiles.length(), parts);
  }

  // Keyboard edits and a table edit, undone through the menu back to the
  // exact start and redone with Ctrl+Y to the exact end.
  void undoAndRedoWalkBackToTheStartAndForwardToTheEnd() {
    TTempDir dir;
    TLayoutServices services;
    auto form = LayoutWindow(services, dir);
    TShellState& s = form->shell;
    const std::string start = StateText(s);
    QVERIFY(!form->EditUndoItem->isEnabled());
    QVERIFY(!form->isWindowModified());

    QTest::mouseClick(form->TabSheetLayouts->PaintBoxLayout, Qt::LeftButton, {}, Pixel(*form, 500, 350));  // select A
    QCOMPARE(s.env_var.m_layout_selected_profile_index, 0);
    Key(*form, Qt::Key_Right);
    Key(*form, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(s.ShownLayout()->profiles[0].GetBlock().Left, 301.0);
    QCOMPARE(s.ShownLayout()->profiles[0].GetBlock().Top, 210.0);
    Key(*form, Qt::Key_R);  // 400 x 300 upright about the middle (501, 360)
    const TH_XRect turned = s.ShownLayout()->profiles[0].GetBlock();
    QVERIFY(std::fabs(turned.Right - turned.Left - 300) < 1e-6 && std::fabs(turned.Left - 351) < 1e-6);
    QCOMPARE(form->EditUndoItem->text(), QString("&Undo Turn part"));
    QVERIFY(form->isWindowModified());

    // Down to the sheet's lower edge (y 50) and no further: the last steps
    // are refused, and the status bar says why.
    for (int i = 0; i < 12; ++i) Key(*form, Qt::Key_Down, Qt::ShiftModifier);
    QVERIFY(s.ShownLayout()->profiles[0].GetBlock().Top >= 50 - 1e-9);
    QVERIFY2(form->statusBar()->currentMessage().contains("beyond the edge of the sheet"),
             qPrintable(form->statusBar()->currentMessage()));
    Key(*form, Qt::Key_Delete);
    QCOMPARE(s.ShownLayout()->profiles.length(), 2);
    QCOMPARE(form->EditUndoItem->text(), QString("&Undo Delete part"));

    // A quantity typed into the profile editor and committed is a step too.
    form->ActivateTab(TShellTab::Profiles);
    form->Tab(false).list->setCurrentRow(0);
    form->Tab(false).editor->SetValue(s.captions.CAP_PROFILE_QUANTITY, "12");
    form->OnEditorExit(false);
    QCOMPARE(s.profiles_table[0].Num, 12);
    QCOMPARE(form->EditUndoItem->text(), QString("&Undo Edit profile"));
    const std::string end = StateText(s);

    int undone = 0;
    while (form->EditUndoItem->isEnabled() && undone < 100) {
      form->EditUndoItem->trigger();
      ++undone;
    }
    QCOMPARE(StateText(s), start);
    QCOMPARE(form->Tab(false).editor->Value(s.captions.CAP_PROFILE_QUANTITY), std::string("10"));
    QCOMPARE(form->TabSheetLayouts->ListBoxLayouts->count(), 2);
    QVERIFY(!form->isWindowModified());  // back at the state of the job

    form->ActivateTab(TShellTab::Layouts);
    form->TabSheetLayouts->PaintBoxLayout->setFocus();
    for (int i = 0; i < undone; ++i) QTest::keyClick(form.get(), Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(!form->EditRedoItem->isEnabled());
    QCOMPARE(StateText(s), end);
  }

  // A part of another material is dropped on the sheet only when the user
  // says yes; no leaves everything as it was.
  void aDropOnASheetOfAnotherMaterialAsksFirst() {
    TTempDir dir;
    TLayoutServices services;
    auto form = LayoutWindow(services, dir);
    TShellState& s = form->shell;
    s.ShownLayout()->profiles[2].Material_type = "alu";  // the L
    const std::string before = StateText(s);

    services.confirm_answer = false;
    PickUp(*form, 1520, 620);
    QTest::mouseClick(form->TabSheetLayouts->PaintBoxLayout, Qt::LeftButton, {}, Pixel(*form, 1900, 900));
    QCOMPARE(services.confirms.size(), size_t(1));
    QVERIFY2(services.confirms.back().find("\"alu\"") != std::string::npos &&
                 services.confirms.back().find("\"steel\"") != std::string::npos,
             services.confirms.back().c_str());
    QCOMPARE(StateText(s), before);
    QVERIFY(!s.env_var.m_layout_on_moving_profile);
    QVERIFY(!form->EditUndoItem->isEnabled());

    services.confirm_answer = true;
    form->TabSheetLayouts->CheckBoxAutoAnchor->setChecked(false);
    PickUp(*form, 1520, 620);
    QTest::mouseClick(form->TabSheetLayouts->PaintBoxLayout, Qt::LeftButton, {}, Pixel(*form, 1900, 900));
    QCOMPARE(services.confirms.size(), size_t(2));
    QVERIFY(StateText(s) != before);
    QCOMPARE(form->EditUndoItem->text(), QString("&Undo Move part"));
  }

  // Unsaved work: closing, and a run over hand-edited layouts, ask first;
  // Cancel changes nothing, Discard goes on.
  void closingAndRunningAskBeforeUnsavedWorkIsLost() {
    TTempDir dir;
    TLayoutServices services;
    auto form = LayoutWindow(services, dir);
    TShellState& s = form->shell;
    QVERIFY(form->windowTitle().endsWith("[*]"));
    QTest::mouseClick(form->TabSheetLayouts->PaintBoxLayout, Qt::LeftButton, {}, Pixel(*form, 500, 350));
    Key(*form, Qt::Key_Delete);
    const std::string edited = StateText(s);
    QVERIFY(form->isWindowModified());

    services.save_answer = TSaveAnswer::Cancel;
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    QCOMPARE(services.save_questions.back(), std::string("Save changes to Untitled?"));
    form->SpeedButtonStartOptimize->click();
    QVERIFY(!form->RunWorking());
    QVERIFY2(services.save_questions.back().find("edited by hand") != std::string::npos,
             services.save_questions.back().c_str());
    QCOMPARE(StateText(s), edited);
    QCOMPARE(ReadFile(dir / "default.opt"), std::string("[OPTIONS]\r\nSEARCH_SECONDS=0\r\n"));  // the exit did not run

    // Save with no job file asks for one; cancelling that keeps the window.
    services.save_answer = TSaveAnswer::Save;
    QVERIFY(!form->close());
    QCOMPARE(services.dialogs.back().title, std::string("Save job as"));

    services.save_answer = TSaveAnswer::Discard;
    QVERIFY(form->close());
    QVERIFY(std::filesystem::exists(dir / "default.opt"));
  }

  void aRecentJobThatIsGoneIsTakenOffWithAMessage() {
    TTempDir dir;
    TLayoutServices services;
    auto form = StartWindow(services, dir.str());
    form->shell.recent_jobs = {dir / "gone.tpj"};
    form->UpdateRecentMenu();
    QVERIFY(form->FileRecentMenu->isEnabled());
    form->FileRecentMenu->actions().front()->trigger();
    QVERIFY2(services.messages.back().find("gone.tpj is no longer there") != std::string::npos,
             services.messages.back().c_str());
    QVERIFY(form->shell.recent_jobs.empty());
    QVERIFY(!form->FileRecentMenu->isEnabled());
  }

  // Save as, then open in another window: the same tables, settings and
  // layouts, the job's name in the title, nothing modified.
  void aSavedJobOpensAsItWasSaved() {
    TTempDir dir;
    TLayoutServices services;
    auto form = LayoutWindow(services, dir);
    QTest::mouseClick(form->TabSheetLayouts->PaintBoxLayout, Qt::LeftButton, {}, Pixel(*form, 500, 350));
    Key(*form, Qt::Key_Delete);
    form->TabSheetSetting->ButtonedEditBladeWidth->setText("2.5");
    const std::string saved = StateText(form->shell);

    services.file_answers.push_back(dir / "cut");
    const bool written = form->FileSaveJobAs();
    QVERIFY2(written, services.messages.empty() ? "" : services.messages.back().c_str());
    QVERIFY(std::filesystem::exists(dir / "cut.tpj"));
    QVERIFY(!form->isWindowModified());
    QCOMPARE(form->windowTitle().left(11), QString("cut.tpj[*] "));
    QCOMPARE(form->shell.recent_jobs.front(), dir / "cut.tpj");

    TTempDir other_dir;
    TLayoutServices other_services;
    auto other = StartWindow(other_services, other_dir.str());
    // A damaged job is refused with the reason and changes nothing.
    WriteFile(dir / "damaged.tpj", ReadFile(dir / "cut.tpj").substr(0, 200));
    const std::string empty = StateText(other->shell);
    QVERIFY(!other->OpenJobFile(dir / "damaged.tpj"));
    QVERIFY2(other_services.messages.back().find("cannot be opened") != std::string::npos,
             other_services.messages.back().c_str());
    QCOMPARE(StateText(other->shell), empty);
    QVERIFY(other->shell.job_file.empty());

    other_services.file_answers.push_back(dir / "cut.tpj");
    other->FileOpenJobItem->trigger();
    QCOMPARE(StateText(other->shell), saved);
    QCOMPARE(other->TabSheetSetting->ButtonedEditBladeWidth->text(), QString("2.5"));
    QCOMPARE(other->TabSheetLayouts->ListBoxLayouts->count(), 2);
    QVERIFY(!other->isWindowModified());
    QVERIFY(!other->EditUndoItem->isEnabled());
  }
};

TESSOR_GUI_SUITE("Editing", GuiEditTest);

#include "gui_edit_test.moc"
