// Edit > Undo and Redo, the window's modified mark, and the keyboard edits
// of the Layouts view.
#include <QAction>
#include <QLabel>
#include <QStatusBar>

#include "app/gui/layout_view.h"
#include "app/gui/main_window.h"
#include "base/errors.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void TMainForm::HistoryChanged() {
  if (EditUndoItem == nullptr || EditRedoItem == nullptr) return;
  // While a run works the result is the engine's: nothing is undone.
  const bool idle = !RunWorking() && !shell.b_optimizing;
  const TUndoHistory& h = shell.history;
  EditUndoItem->setEnabled(idle && h.CanUndo());
  EditUndoItem->setText(h.CanUndo() ? Q("&Undo " + h.UndoName()) : QString("&Undo"));
  EditRedoItem->setEnabled(idle && h.CanRedo());
  EditRedoItem->setText(h.CanRedo() ? Q("&Redo " + h.RedoName()) : QString("&Redo"));
  UpdateTitle();
}

void TMainForm::EditUndo() {
  if (RunWorking()) return;
  EndLayoutPickUp();
  // A field typed but not yet committed is the latest edit: it is committed
  // first, so that it is what the undo takes back.
  try {
    CommitTableEditors();
  } catch (const EConvertError&) {
  }
  const std::string name = shell.history.UndoName();
  if (shell.Undo()) statusBar()->showMessage(Q("Undone: " + name), 5000);
}

void TMainForm::EditRedo() {
  if (RunWorking()) return;
  EndLayoutPickUp();
  const std::string name = shell.history.RedoName();
  if (shell.Redo()) statusBar()->showMessage(Q("Redone: " + name), 5000);
}

void TMainForm::ShowStatus(const std::string& text) { statusBar()->showMessage(Q(text), 15000); }

void TMainForm::ShowEditOutcome(const TLayoutEdit& edit) {
  if (!edit.failure.empty()) ShowMessage(edit.failure);
  if (!edit.reason.empty()) statusBar()->showMessage(Q(edit.reason), 15000);
  else if (edit.kind != TLayoutEdit::None) statusBar()->clearMessage();
}

bool TMainForm::OnLayoutKey(int key, Qt::KeyboardModifiers modifiers) {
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
