// Edit > Undo and Redo, and the window's modified mark.
#include <QAction>
#include <QStatusBar>

#include "app/gui/layouts_tab.h"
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
  TabSheetLayouts->EndLayoutPickUp();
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
  TabSheetLayouts->EndLayoutPickUp();
  const std::string name = shell.history.RedoName();
  if (shell.Redo()) statusBar()->showMessage(Q("Redone: " + name), 5000);
}

void TMainForm::ShowStatus(const std::string& text) { statusBar()->showMessage(Q(text), 15000); }
