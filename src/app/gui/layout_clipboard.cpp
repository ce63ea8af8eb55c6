// Cut, Copy and Paste of a part on the Layouts tab: Copy remembers the
// selected part, Cut also deletes it, Paste adds it to the layout shown as
// Add Profile does and picks it up, so that the user places it and the drop
// follows the same rules as any other.
#include "app/gui/layouts_tab.h"

#include <QApplication>
#include <QLabel>

#include "app/gui/layout_view.h"
#include "app/report/outline_shape.h"
#include "base/numtext.h"

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

bool TLayoutsTab::LayoutHasFocus() const {
  for (const QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget())
    if (w == PaintBoxLayout) return true;
  return false;
}

bool TLayoutsTab::CopyLayoutPart(bool b_cut) {
  const TH_Layout* layout = shell.ShownLayout();
  const int selected = shell.env_var.m_layout_selected_profile_index;
  if (layout == nullptr || shell.env_var.m_layout_on_moving_profile || selected < 0 ||
      selected >= layout->profiles.length()) {
    ShowStatusLine("Select a part on the layout first (click it once).", 8000);
    return false;
  }
  layout_clipboard_ = layout->profiles[selected].GUID;
  const std::string name = Trim(layout->profiles[selected].Name);
  if (b_cut) ButtonDeleteProfileClick();
  ShowStatusLine(Q((b_cut ? "Cut '" : "Copied '") + name +
                             "': Paste puts it on the layout shown, picked up, for you to place."),
                           8000);
  return true;
}

bool TLayoutsTab::PasteLayoutPart() {
  if (!layout_clipboard_) {
    ShowStatusLine("Nothing to paste: copy a part of a layout first.", 8000);
    return false;
  }
  if (shell.ShownLayout() == nullptr) {
    ui.ShowMessage(shell.captions.MSG_NEED_INSERT_LAYOUT);
    return false;
  }
  int row = -1;
  for (int i = 0; i < shell.profiles_table.length(); ++i)
    if (shell.profiles_table[i].GUID == *layout_clipboard_) row = i;
  if (row < 0) {
    ShowStatusLine("The copied part is no longer in the profile table: it cannot be pasted.", 8000);
    return false;
  }
  if (!PrepareManualInsert(false)) return false;
  if (const std::string message = shell.PrepareManualInsert(); !message.empty()) {
    ui.ShowMessage(message);
    return false;
  }
  if (!AskMaterial(shell.InsertQuestion(row))) return false;
  const TLayoutEdit edit = shell.InsertProfile(row, true);
  if (edit.kind == TLayoutEdit::None) return false;
  Update_layout();
  // Picked up at a point inside it: the pointer then carries it.
  const TH_Layout& layout = *shell.ShownLayout();
  const int index = layout.profiles.length() - 1;
  const TPlacedShape part =
      outlines_.Placed(TOutlineSource{&shell.profiles_table, &shell.profiles_archive}, layout.profiles[index]);
  const QPointF inside = part.place.map(part.shape.label_point);
  const TH_XPOINT pt{inside.x(), inside.y()};
  shell.PressOnLayout(pt);
  shell.PressOnLayout(pt);
  if (shell.env_var.m_layout_on_moving_profile) {
    LabelLayoutProfileName->setText(Q(layout.profiles[index].Name));
    ShowStatusLine("Pasted: move the part where it goes and click to drop it (Escape leaves it in the corner).",
                             10000);
  }
  PaintBoxLayout->Invalidate();
  return true;
}
