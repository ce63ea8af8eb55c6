// Undo and redo of the user's edits: snapshots of the editable state (the
// two tables with their files, the result's layouts with their ledgers and
// the layout shown) taken before each change, kept in a bounded history.
// The history also knows whether the state is the one last saved to the
// job file, which the window's modified mark and its questions read.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "engine/layout.h"
#include "model/profile.h"

// What a snapshot holds: an edit of the result does not copy the tables.
enum TSnapshotParts : unsigned { kSnapshotTables = 1, kSnapshotResult = 2, kSnapshotAll = 3 };

struct TShellSnapshot {
  unsigned parts = 0;
  // kSnapshotTables
  TH_Profiles raw_panels_table;
  TH_Profiles profiles_table;
  std::string raw_panels_file;
  std::string profiles_file;
  int raw_panel_row = -1;  // the rows selected on the two table tabs
  int profile_row = -1;
  bool layout_editing = false;  // an update of the tables ends editing
  // kSnapshotResult
  TH_Schemes layouts;
  int shown_layout = -1;
};

// The steps that can be undone and redone, each with its name ("Delete
// part"), and the position of the state last saved.
class TUndoHistory {
 public:
  static constexpr size_t kMaxSteps = 100;

  struct TStep {
    std::string name;
    TShellSnapshot state;  // the state to go back to (undo) or forward to (redo)
  };

  // A change was made; `before` is the state it changed. The steps that
  // could be redone are dropped; past kMaxSteps the oldest step goes.
  void Push(std::string name, TShellSnapshot before);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  const std::string& UndoName() const;
  const std::string& RedoName() const;
  // Moves one step: `now` is the current state, snapshot with the parts of
  // the step's snapshot (StepParts); the step's state is returned for the
  // caller to restore, and `now` is kept for the way back.
  TShellSnapshot Undo(TShellSnapshot now);
  TShellSnapshot Redo(TShellSnapshot now);
  unsigned UndoParts() const { return undo_.empty() ? 0 : undo_.back().state.parts; }
  unsigned RedoParts() const { return redo_.empty() ? 0 : redo_.back().state.parts; }
  size_t Steps() const { return undo_.size(); }

  // Forgets every step. `saved`: the state now is the one saved (a job
  // opened, the program started); else it is in no file (a new result).
  void Clear(bool saved);
  // The state now is the one in the job file.
  void MarkSaved() { saved_ = Position(); }
  // The state now differs from the one in the job file (the history cannot
  // tell: a run's result).
  void MarkUnsaved() { saved_ = -1; }
  bool AtSaved() const { return saved_ == Position(); }
  // Whether an edit of the result lies between the saved state and now
  // (true when the saved state is out of reach).
  bool ResultChangedSinceSaved() const;

 private:
  long Position() const { return base_ + static_cast<long>(undo_.size()); }

  static TShellSnapshot MoveStep(std::deque<TStep>& from, std::deque<TStep>& to, TShellSnapshot now);
  std::deque<TStep> undo_;  // oldest first
  std::deque<TStep> redo_;  // the next to redo last
  long base_ = 0;           // steps dropped off the bottom since the last Clear
  long saved_ = 0;          // position of the saved state; -1: out of reach
  bool result_lost_ = false;  // a dropped redo branch held an edit of the result
};
