// The undo history, and the shell's snapshots of its editable state.
#include "app/shell/undo.h"

#include <algorithm>
#include <utility>

#include "app/shell/shell.h"

namespace {

// The parts are bit flags, so a step holding both kinds counts as well: 3 & 2 is not 0.
bool TouchesResult(const TUndoHistory::TStep& step) { return (step.state.parts & kSnapshotResult) != 0; }

// The name getters return references, so the empty case needs a string that outlives the call.
const std::string kNoName;

}  // namespace

// ---------------------------------------------------------------- history

void TUndoHistory::Push(std::string name, TShellSnapshot before) {
  // This must come before the redo steps are cleared, since it searches them. Saved at position 5
  // and undone to 3, the new step leads to position 4; a later position 5 would be a different
  // state, so the saved position cannot be kept.
  if (saved_ > Position()) {
    // The saved state lay ahead, among the steps that can no longer be redone.
    result_lost_ = result_lost_ || std::any_of(redo_.begin(), redo_.end(), TouchesResult);
    saved_ = -1;
  }
  redo_.clear();
  undo_.push_back(TStep{std::move(name), std::move(before)});
  while (undo_.size() > kMaxSteps) {
    if (saved_ >= 0 && saved_ <= base_) {
      result_lost_ = result_lost_ || TouchesResult(undo_.front());
      saved_ = -1;
    }
    // Dropping the oldest step while raising base_ leaves Position() unchanged, so a saved_ above
    // the old base_ stays valid. A saved_ equal to base_ is given up above, because undo can no
    // longer get back to it.
    undo_.pop_front();
    ++base_;
  }
}

const std::string& TUndoHistory::UndoName() const { return undo_.empty() ? kNoName : undo_.back().name; }

const std::string& TUndoHistory::RedoName() const { return redo_.empty() ? kNoName : redo_.back().name; }

// Takes the newest step of `from`, leaves `now` in its place on `to`, and
// returns the state the step held.
TShellSnapshot TUndoHistory::MoveStep(std::deque<TStep>& from, std::deque<TStep>& to, TShellSnapshot now) {
  // `from` must not be empty; TShellState checks CanUndo or CanRedo first. The step keeps its name
  // as it changes stacks, so undo and redo show the same one.
  TStep step = std::move(from.back());
  from.pop_back();
  TShellSnapshot taken = std::move(step.state);
  step.state = std::move(now);
  to.push_back(std::move(step));
  return taken;
}

TShellSnapshot TUndoHistory::Undo(TShellSnapshot now) { return MoveStep(undo_, redo_, std::move(now)); }

TShellSnapshot TUndoHistory::Redo(TShellSnapshot now) { return MoveStep(redo_, undo_, std::move(now)); }

void TUndoHistory::Clear(bool saved) {
  undo_.clear();
  redo_.clear();
  base_ = 0;
  // With both stacks empty the position is 0, so 0 means saved, while -1 matches no position.
  saved_ = saved ? 0 : -1;
  result_lost_ = false;
}

bool TUndoHistory::ResultChangedSinceSaved() const {
  const long now = Position();
  if (saved_ < 0) return result_lost_ || std::any_of(undo_.begin(), undo_.end(), TouchesResult);
  if (saved_ <= now) {
    // The step at index i leads from position base_ + i to the next one. With base_ 10, saved_ 12
    // and five steps, now is 15 and the steps searched are indices 2 to 4.
    return std::any_of(undo_.begin() + (saved_ - base_), undo_.end(), TouchesResult);
  }
  // Ahead: the next saved_ - now steps to redo, the nearest at the back.
  return std::any_of(redo_.end() - (saved_ - now), redo_.end(), TouchesResult);
}

// ---------------------------------------------------------------- shell

TShellSnapshot TShellState::Snapshot(unsigned parts) const {
  TShellSnapshot s;
  // Groups not asked for keep their defaults; this mask is what stops Restore from writing those
  // defaults over live state.
  s.parts = parts;
  if (parts & kSnapshotTables) {
    s.raw_panels_table = raw_panels_table;
    s.profiles_table = profiles_table;
    s.raw_panels_file = env_var.m_cur_raw_panels_file;
    s.profiles_file = env_var.m_cur_profiles_file;
    s.raw_panel_row = ui.ListSelected(TShellList::RawPanels);
    s.profile_row = ui.ListSelected(TShellList::Profiles);
    s.layout_editing = layout_editing;
  }
  if (parts & kSnapshotResult) {
    s.layouts = ResultLayouts();
    s.shown_layout = env_var.m_cur_layout;
  }
  return s;
}

void TShellState::Restore(const TShellSnapshot& s) {
  EndPickUp();
  if (s.parts & kSnapshotTables) {
    raw_panels_table = s.raw_panels_table;
    profiles_table = s.profiles_table;
    // The file names go back before ShowTable, which reads them for the tab labels.
    env_var.m_cur_raw_panels_file = s.raw_panels_file;
    env_var.m_cur_profiles_file = s.profiles_file;
    ShowTable(true, s.raw_panel_row);
    ShowTable(false, s.profile_row);
    SetLayoutEditing(s.layout_editing);
  }
  if (s.parts & kSnapshotResult) {
    ResultLayouts() = s.layouts;
    RefreshFigures(result);
    // Set before ShowResultList, which takes the row to select from m_cur_layout.
    SetShownLayout(s.shown_layout);
    ShowResultList();
  }
}

void TShellState::SetLayoutEditing(bool enabled) {
  layout_editing = enabled;
  ui.EnableLayoutEditing(enabled);
}

void TShellState::ShowTable(bool b_panels, int row) {
  const TH_Profiles& table = b_panels ? raw_panels_table : profiles_table;
  const TShellList list = b_panels ? TShellList::RawPanels : TShellList::Profiles;
  const TShellTable tab = b_panels ? TShellTable::RawPanels : TShellTable::Profiles;
  ui.ListClear(list);
  for (const TH_Profile& p : table.profiles) ui.ListAdd(list, p.Name);
  // A row past the end falls back to the last one: row 5 of a table of 3 becomes 2. An empty table
  // gives -1, which selects nothing.
  if (row >= table.length()) row = table.length() - 1;
  ui.ListSelect(list, row);
  ui.ShowTableRow(tab, row);
  ui.SetFileLabel(tab, b_panels ? env_var.m_cur_raw_panels_file : env_var.m_cur_profiles_file);
}

void TShellState::ShowResultList() {
  ui.ListClear(TShellList::Layouts);
  for (int i = 0; i < ResultLayouts().length(); ++i)
    ui.ListAdd(TShellList::Layouts, ResultLayouts()[i]->container_profile.Name);
  ui.ListSelect(TShellList::Layouts, env_var.m_cur_layout);
  ui.ShowLayout(ShownLayout());
}

void TShellState::ShowEverything() {
  EndPickUp();
  ShowTable(true, raw_panels_table.length() > 0 ? 0 : -1);
  ShowTable(false, profiles_table.length() > 0 ? 0 : -1);
  SetShownLayout(ResultLayouts().length() > 0 ? 0 : -1);
  ShowResultList();
}

void TShellState::RecordUndo(const std::string& name, TShellSnapshot before) {
  // `before` has to be snapshot ahead of the change, as the history stores it unchecked as the
  // state to return to.
  history.Push(name, std::move(before));
  ui.HistoryChanged();
}

bool TShellState::Undo() {
  if (b_optimizing || !history.CanUndo()) return false;
  // The current state is captured with the same parts as the step about to be restored, so a redo
  // puts back exactly what this undo replaces.
  Restore(history.Undo(Snapshot(history.UndoParts())));
  ui.HistoryChanged();
  return true;
}

bool TShellState::Redo() {
  if (b_optimizing || !history.CanRedo()) return false;
  Restore(history.Redo(Snapshot(history.RedoParts())));
  ui.HistoryChanged();
  return true;
}

void TShellState::ClearHistory(bool saved) {
  history.Clear(saved);
  settings_changed = false;
  ui.HistoryChanged();
}

// Snapshots hold no settings, so those have a flag of their own, which undoing steps does not
// clear; only ClearHistory and MarkJobSaved do here.
bool TShellState::JobModified() const { return settings_changed || !history.AtSaved(); }

void TShellState::MarkJobSaved() {
  history.MarkSaved();
  settings_changed = false;
  ui.HistoryChanged();
}

void TShellState::MarkSettingsChanged() {
  // The window is told only on the first change since the flag was cleared.
  if (settings_changed) return;
  settings_changed = true;
  ui.HistoryChanged();
}
