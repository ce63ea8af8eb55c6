// The Layouts tab's buttons: Add Profile, Delete Profile, Auto Fill, Insert
// layout, Delete Layout, Change Layout Quantity, Update All Tables and
// Export DXF and Report; the keyboard edits of the view.
#include "app/gui/layouts_tab.h"

#include <QListWidget>
#include <array>
#include <memory>
#include <vector>

#include "app/gui/chgquantity_dialog.h"
#include "app/gui/insert_layout_dialog.h"
#include "app/gui/layout_view.h"
#include "app/gui/gui_services.h"
#include "app/gui/value_editor.h"
#include "base/errors.h"
#include "base/numtext.h"

// The checks Add Profile (the profile table) and Insert layout (the raw
// panel table) make before their chooser opens: a pick-up ends, the table's
// editor is written back, then the shell's checks.
bool TLayoutsTab::PrepareManualInsert(bool b_panels) {
  EndLayoutPickUp();
  if (frame_.commit_table_editor && !frame_.commit_table_editor(b_panels)) return false;
  const std::string refusal = shell.CheckManualInsert(b_panels);
  if (refusal.empty()) return true;
  ui.ShowMessage(refusal);
  // An empty table is shown for the user to fill.
  if ((b_panels ? shell.raw_panels_table : shell.profiles_table).length() == 0)
    ui.ActivateTab(b_panels ? TShellTab::RawPanels : TShellTab::Profiles);
  return false;
}

bool TLayoutsTab::AskMaterial(const std::string& question) { return question.empty() || Confirm(question); }

// Shows the chooser; once a row is chosen the engine's preparation of both
// tables refreshes the result's prepared outlines. The chosen row, or -1 when
// nothing was chosen or the preparation refused (its message shown).
int TLayoutsTab::ChooseAndPrepare(const std::string& title, const std::array<std::string, 3>& header,
                                  const std::vector<std::array<std::string, 3>>& rows) {
  TFormInsertLayout chooser(window());
  chooser.setWindowTitle(QString::fromStdString(title));
  chooser.SetRows(header, rows);
  services.ExecDialog(chooser);
  const int chosen = chooser.Result();
  if (chosen < 0) return -1;
  const std::string message = shell.PrepareManualInsert();
  if (!message.empty()) {
    ui.ShowMessage(message);
    return -1;
  }
  return chosen;
}

int TLayoutsTab::ShownLayoutIndex() const { return shell.ShownLayout() != nullptr ? shell.env_var.m_cur_layout : -1; }

void TLayoutsTab::ButtonInsertProfileClick() {
  const TH_Caption_List& c = shell.captions;
  if (shell.ShownLayout() == nullptr) {
    ui.ShowMessage(c.MSG_NEED_INSERT_LAYOUT);
    return;
  }
  if (!PrepareManualInsert(false)) return;
  const int chosen = ChooseAndPrepare(
      "Add profile", {c.CAP_PROFILE_LABEL, c.CAP_PROFILE_QUANTITY, c.CAP_PROFILE_REST_QUANTITY}, shell.ProfileChooserRows());
  if (chosen < 0) return;
  if (!AskMaterial(shell.InsertQuestion(chosen))) return;
  const TLayoutEdit edit = shell.InsertProfile(chosen, true);
  if (edit.kind == TLayoutEdit::None) return;
  Update_layout();
  ShowEditOutcome(edit);
}

void TLayoutsTab::ButtonDeleteProfileClick() {
  if (shell.DeleteSelectedProfile().kind == TLayoutEdit::None) return;
  ShowLayout(shell.ShownLayout());
}

void TLayoutsTab::ButtonAutoFillClick() {
  EndLayoutPickUp();
  if (shell.SetAutoFillLayout(ListBoxLayouts->currentRow()) && frame_.start_auto_fill) frame_.start_auto_fill();
}

void TLayoutsTab::ButtonInsertLayoutClick() {
  const TH_Caption_List& c = shell.captions;
  if (!PrepareManualInsert(true)) return;
  const int chosen =
      ChooseAndPrepare("Insert layout", {c.CAP_RAW_PANEL_LABEL, c.CAP_RAW_PANEL_QUANTITY, c.CAP_RAW_PANEL_REST_QUANTITY},
                       shell.RawPanelChooserRows());
  if (chosen < 0) return;
  // An empty layout on a copy of the chosen panel, for one sheet, before
  // the layout of the selected line.
  const TLayoutEdit edit = shell.InsertLayout(ListBoxLayouts->currentRow(), chosen);
  if (edit.kind == TLayoutEdit::None) return;
  ++list_update_;
  ListBoxLayouts->insertItem(edit.layout, QString::fromStdString(shell.ShownLayout()->container_profile.Name));
  ListBoxLayouts->setCurrentRow(edit.layout);
  --list_update_;
  Update_layout();
}

void TLayoutsTab::ButtonDeleteLayoutClick() {
  EndLayoutPickUp();
  const TLayoutEdit edit = shell.DeleteLayout(ShownLayoutIndex());
  if (edit.kind == TLayoutEdit::None) return;
  ++list_update_;
  std::unique_ptr<QListWidgetItem>(ListBoxLayouts->takeItem(edit.layout));
  --list_update_;
  const int next = shell.env_var.m_cur_layout;
  ListSelect(next);
  if (next >= 0) {
    Update_layout();
  } else {
    ShowLayout(nullptr);
  }
}

void TLayoutsTab::ButtonChangeLayoutQuantityClick() {
  const TH_Layout* layout = shell.ShownLayout();
  if (layout == nullptr) return;
  EndLayoutPickUp();
  TFormChgquantity dialog(services, shell.captions.MSG_INVALID_LAYOUT_QUANTITY, window());
  dialog.SetQuantity(layout->container_profile.Num);
  services.ExecDialog(dialog);
  if (!dialog.Accepted()) return;
  shell.SetLayoutQuantity(ShownLayoutIndex(), dialog.Quantity());
  ShowLayout(layout);
}

void TLayoutsTab::ButtonUpdateAllClick() {
  // Layouts that break a cutting rule are written and deducted only when the user says so.
  const std::string question = shell.UpdateAllQuestion();
  if (!question.empty() && !AskExportAnyway(question)) return;
  // The tables' deduction is one step; the offcut files written stay.
  TShellSnapshot before = shell.Snapshot(kSnapshotTables);
  const TUpdateAllResult update = shell.UpdateAllTables(true);
  shell.RecordTableChange("Update all tables", std::move(before));
  if (!update.error.empty()) ui.ShowMessage(update.error);
  if (update.updated) ui.ShowNotice(update.notice);
}

TExportResult TLayoutsTab::ButtonExportDXFClick() {
  TExportResult exported;
  if (shell.result.empty()) return exported;
  const std::optional<std::string> prefix = ChooseExportPrefix(shell.ExportDialogFolder(), shell.captions.CAP_DXF_OPEN_FILE_TITLE);
  if (!prefix) {
    exported.status = TExportResult::Cancelled;
    return exported;
  }
  // A wrong result is refused; layouts that break a cutting rule, and files
  // of an earlier export under the same name, are asked about first.
  const TExportQuestions questions = shell.ExportQuestions(*prefix);
  if (questions.fault.empty() && ((!questions.breaches.empty() && !AskExportAnyway(questions.breaches)) ||
                                  (!questions.overwrite.empty() && !Confirm(questions.overwrite)))) {
    exported.status = TExportResult::Cancelled;
    return exported;
  }
  exported = shell.ExportLayouts(*prefix, true);
  if (exported.status == TExportResult::Failed) {
    ui.ShowMessage(exported.error);
  } else if (exported.status == TExportResult::Exported) {
    // What was written, then the reports to look at.
    ui.ShowNotice(exported.notice);
    for (const std::string& report : exported.reports) services.OpenDocument(report);
  }
  return exported;
}

// ---------------------------------------------------------------- keys

void TLayoutsTab::ShowEditOutcome(const TLayoutEdit& edit) {
  if (!edit.failure.empty()) ui.ShowMessage(edit.failure);
  if (!edit.reason.empty()) ShowStatusLine(QString::fromStdString(edit.reason), 15000);
  else if (edit.kind != TLayoutEdit::None) ShowStatusLine(QString(), 0);
}

bool TLayoutsTab::OnLayoutKey(int key, Qt::KeyboardModifiers modifiers) {
  if (shell.ShownLayout() == nullptr || RunWorking()) return false;
  if (key == Qt::Key_Escape) {
    if (!shell.env_var.m_layout_on_moving_profile) return false;
    EndLayoutPickUp();
    return true;
  }
  if (shell.env_var.m_layout_on_moving_profile) return false;
  const double step = (modifiers & Qt::ShiftModifier) ? 10 : 1;
  TLayoutEdit edit;
  switch (key) {
    case Qt::Key_Left: edit = shell.NudgeSelected(-step, 0); break;
    case Qt::Key_Right: edit = shell.NudgeSelected(step, 0); break;
    case Qt::Key_Up: edit = shell.NudgeSelected(0, step); break;  // the drawing's y axis points up
    case Qt::Key_Down: edit = shell.NudgeSelected(0, -step); break;
    case Qt::Key_R: edit = shell.TurnSelected((modifiers & Qt::ShiftModifier) ? -PI / 2 : PI / 2); break;
    case Qt::Key_Delete:
      if (shell.env_var.m_layout_selected_profile_index < 0) return false;
      ButtonDeleteProfileClick();
      return true;
    default: return false;
  }
  if (edit.kind == TLayoutEdit::None) return false;
  ShowEditOutcome(edit);
  // The part keeps its selection: the next key moves it on.
  if (edit.kind != TLayoutEdit::DropRefused) PaintBoxLayout->Invalidate();
  return true;
}
