// The Layouts tab's buttons: Add Profile, Delete Profile, Auto Fill, Insert
// layout, Delete Layout, Change Layout Quantity, Update All Tables and
// Export DXF and Report.
#include <QListWidget>
#include <array>
#include <exception>
#include <memory>
#include <vector>

#include "app/gui/chgquantity_dialog.h"
#include "app/gui/insert_layout_dialog.h"
#include "app/gui/layout_view.h"
#include "app/gui/main_window.h"
#include "app/gui/value_editor.h"
#include "base/errors.h"
#include "base/numtext.h"

namespace {

// Every placed profile is tested for overlap again at the next paint.
void ResetOverlap(TH_Layout& layout) {
  for (TH_Profile& p : layout.profiles.profiles) p.be_overlap = 0;
}

}  // namespace

bool TMainForm::CommitTableEditor(bool b_panels) {
  TTableTab& tab = Tab(b_panels);
  try {
    tab.editor->CommitOpenEditor();
    UpdateFields_to_database(b_panels, tab.list->currentRow());
  } catch (const EConvertError& e) {
    ShowMessage(e.what());
    return false;
  }
  return true;
}

// The checks Add Profile (the profile table) and Insert layout (the raw
// panel table) make before their chooser opens: a pick-up ends, the table's
// editor is written back, an empty table and invalid settings refuse, and
// the project takes the blade width of the settings.
bool TMainForm::PrepareManualInsert(bool b_panels) {
  const TH_Caption_List& c = shell.captions;
  EndLayoutPickUp();
  if (!CommitTableEditor(b_panels)) return false;
  if ((b_panels ? shell.raw_panels_table : shell.profiles_table).length() == 0) {
    ShowMessage(b_panels ? c.MSG_RAW_PANELS_IS_EMPTY : c.MSG_PROFILE_IS_EMPTY);
    ActivateTab(b_panels ? TShellTab::RawPanels : TShellTab::Profiles);
    return false;
  }
  const std::string refusal = ReadOptions();
  if (!refusal.empty()) {
    ShowMessage(refusal);
    return false;
  }
  shell.project.option.blade_width = shell.options.blade_width;
  return true;
}

// Shows the chooser; once a row is chosen the engine's preparation run
// refreshes the project's copies of both tables. The chosen row, or -1 when
// nothing was chosen or the preparation refused (its message shown).
int TMainForm::ChooseAndPrepare(const std::string& title, const std::array<std::string, 3>& header,
                                const std::vector<std::array<std::string, 3>>& rows) {
  TFormInsertLayout chooser(this);
  chooser.setWindowTitle(QString::fromStdString(title));
  chooser.SetRows(header, rows);
  services.ExecDialog(chooser);
  const int chosen = chooser.Result();
  if (chosen < 0) return -1;

  error_text::Clear();
  std::string message;
  try {
    message = shell.project.GetSolution(-1, true, shell.raw_panels_table, shell.profiles_table, shell.options);
  } catch (const std::exception& e) {
    message = e.what();
  }
  if (!message.empty()) {
    ShowMessage(message);
    return -1;
  }
  return chosen;
}

int TMainForm::ShownLayoutIndex() const {
  const TH_Layout* shown = shell.env_var.m_cur_p_layout;
  const TH_Schemes& result = shell.project.BestResult;
  for (int i = 0; i < result.length(); ++i)
    if (result[i] == shown && shown != nullptr) return i;
  return -1;
}

void TMainForm::ButtonInsertProfileClick() {
  TH_Layout* layout = shell.env_var.m_cur_p_layout;
  const TH_Caption_List& c = shell.captions;
  if (layout == nullptr) {
    ShowMessage(c.MSG_NEED_INSERT_LAYOUT);
    return;
  }
  if (!PrepareManualInsert(false)) return;

  // Label, quantity, and what is left once every layout has taken its share.
  std::vector<std::array<std::string, 3>> rows;
  for (const TH_Profile& row : shell.profiles_table.profiles) {
    long long rest = row.Num;
    for (int i = 0; i < shell.project.BestResult.length(); ++i) {
      const TH_Layout& l = *shell.project.BestResult[i];
      rest -= static_cast<long long>(l.numbers.Quantity(row.GUID)) * l.container_profile.Num;
    }
    rows.push_back({row.Name, IntToStr(row.Num), IntToStr(rest)});
  }
  const int chosen =
      ChooseAndPrepare("Add profile", {c.CAP_PROFILE_LABEL, c.CAP_PROFILE_QUANTITY, c.CAP_PROFILE_REST_QUANTITY}, rows);
  if (chosen < 0) return;
  if (chosen >= shell.project.parts.length()) return;

  // The part goes to the panel's lower right corner, as the view shows it.
  TH_Profile part(shell.project.parts[chosen]);
  const TH_XRect pb = part.GetBlock();
  const TH_XRect cb = layout->container_profile.GetBlock();
  TH_XFORM move;
  MatrixInit(move);
  MatrixMove(move, cb.Right - pb.Right, cb.Top - pb.Top);
  part.ConvMatrix(move);
  layout->AddProfile(part);
  ResetOverlap(*layout);
  Update_layout();
}

void TMainForm::ButtonDeleteProfileClick() {
  TH_Env_var& v = shell.env_var;
  TH_Layout* layout = v.m_cur_p_layout;
  if (layout == nullptr || v.m_layout_on_moving_profile) return;
  const int index = v.m_layout_selected_profile_index;
  if (index < 0 || index >= layout->profiles.length()) return;
  layout->numbers.plus_quantity(layout->profiles[index].GUID, -1);
  layout->profiles.DeleteAt(index);
  v.m_layout_selected_profile_index = -1;
  ResetOverlap(*layout);
  ShowLayout(layout);
}

void TMainForm::ButtonAutoFillClick() {
  EndLayoutPickUp();
  const int index = ListBoxLayouts->currentRow();
  if (index >= 0 && index < shell.project.BestResult.length()) {
    shell.env_var.m_index_auto_fill = index;
    OnClickStartOptimize_fulloptimize();
  } else {
    shell.env_var.m_index_auto_fill = -1;
  }
}

void TMainForm::ButtonInsertLayoutClick() {
  const TH_Caption_List& c = shell.captions;
  if (!PrepareManualInsert(true)) return;

  // Label, quantity, and what is left once the layouts on that panel are cut.
  std::vector<std::array<std::string, 3>> rows;
  for (const TH_Profile& row : shell.raw_panels_table.profiles) {
    long long rest = row.Num;
    for (int i = 0; i < shell.project.BestResult.length(); ++i) {
      const TH_Layout& l = *shell.project.BestResult[i];
      if (l.container_profile.GUID == row.GUID) rest -= l.container_profile.Num;
    }
    rows.push_back({row.Name, IntToStr(row.Num), IntToStr(rest)});
  }
  const int chosen =
      ChooseAndPrepare("Insert layout", {c.CAP_RAW_PANEL_LABEL, c.CAP_RAW_PANEL_QUANTITY, c.CAP_RAW_PANEL_REST_QUANTITY}, rows);
  if (chosen < 0) return;
  if (chosen >= shell.project.sheets.length()) return;

  // An empty layout on a copy of the chosen panel, for one sheet, before
  // the layout of the selected line.
  TH_Layout fresh;
  fresh.container_profile = shell.project.sheets[chosen];
  fresh.container_profile.Num = 1;
  TH_Schemes& result = shell.project.BestResult;
  int at = ListBoxLayouts->currentRow();
  if (at < 0 || at > result.length()) at = 0;
  result.Insert_Scheme_At(at, fresh);
  ++list_update_;
  ListBoxLayouts->insertItem(at, QString::fromStdString(fresh.container_profile.Name));
  ListBoxLayouts->setCurrentRow(at);
  --list_update_;
  Update_layout();
}

void TMainForm::ButtonDeleteLayoutClick() {
  EndLayoutPickUp();
  const int index = ShownLayoutIndex();
  if (index < 0) return;
  TH_Schemes& result = shell.project.BestResult;
  shell.env_var.m_cur_p_layout = nullptr;
  result.Delete_scheme_at(index);
  ++list_update_;
  std::unique_ptr<QListWidgetItem>(ListBoxLayouts->takeItem(index));
  --list_update_;
  // The layout that moved up into its place, else the last one, else none.
  const int next = index < result.length() ? index : result.length() - 1;
  ListSelect(TShellList::Layouts, next);
  if (next >= 0) {
    Update_layout();
  } else {
    ShowLayout(nullptr);
  }
}

void TMainForm::ButtonChangeLayoutQuantityClick() {
  TH_Layout* layout = shell.env_var.m_cur_p_layout;
  if (layout == nullptr) return;
  EndLayoutPickUp();
  TFormChgquantity dialog(services, shell.captions.MSG_INVALID_LAYOUT_QUANTITY, this);
  dialog.SetQuantity(layout->container_profile.Num);
  services.ExecDialog(dialog);
  if (!dialog.Accepted()) return;
  layout->container_profile.Num = dialog.Quantity();
  ShowLayout(layout);
}

void TMainForm::ButtonUpdateAllClick() { shell.ButtonUpdateAllClick(); }

void TMainForm::ButtonExportDXFClick() { shell.ButtonExportDXFClick(); }
