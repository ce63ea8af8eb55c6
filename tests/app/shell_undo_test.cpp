// Undo and redo of the editable state, the keyboard edits of the selected
// part with their refusals, the material question, and the saved state that
// the window's modified mark and questions read.
#include <cmath>

#include "app/shell/recent_jobs.h"
#include "base/inifile.h"
#include "shell_layout_support.h"

namespace {

using ShellUndoTest = ShellLayoutEditTest;

// Every kind of edit, one after the other; undo walks back through the same
// states to the start and redo forward again to the end.
TEST_F(ShellUndoTest, UndoAndRedoWalkBackToTheStartAndForwardToTheEnd) {
  std::vector<std::string> states{StateText(shell)};
  std::vector<std::string> names;
  auto step = [&](TLayoutEdit edit, const char* name) {
    ASSERT_NE(edit.kind, TLayoutEdit::None) << name;
    ASSERT_NE(edit.kind, TLayoutEdit::DropRefused) << name << ": " << edit.reason;
    states.push_back(StateText(shell));
    names.push_back(name);
    EXPECT_EQ(shell.history.UndoName(), name);
  };
  step(shell.InsertLayout(0, 0), "Insert layout");
  step(shell.InsertProfile(0), "Add part");  // A at 900..1000 x 0..50
  ASSERT_EQ(shell.PressOnLayout(TH_XPOINT{950, 25}).kind, TLayoutEdit::Select);
  step(shell.NudgeSelected(-300, 100), "Move part");  // 600..700 x 100..150
  step(shell.TurnSelected(PI / 2), "Turn part");      // 625..675 x 75..175
  step(shell.InsertProfile(1), "Add part");           // B at 940..1000 x 0..60
  step(shell.SetLayoutQuantity(0, 3), "Change layout quantity");
  ASSERT_EQ(shell.PressOnLayout(TH_XPOINT{970, 30}).kind, TLayoutEdit::Select);
  step(shell.DeleteSelectedProfile(), "Delete part");
  ASSERT_EQ(shell.PressOnLayout(TH_XPOINT{650, 125}).kind, TLayoutEdit::Select);
  ASSERT_EQ(shell.PressOnLayout(TH_XPOINT{650, 125}).kind, TLayoutEdit::PickUp);
  step(shell.DropPickedUp(TH_XPOINT{300, 300}, false), "Move part");
  step(shell.DeleteLayout(0), "Delete layout");
  // Nothing of the run, the selection or a refused edit is a step.
  EXPECT_EQ(shell.history.Steps(), names.size());

  for (size_t i = names.size(); i-- > 0;) {
    EXPECT_EQ(shell.history.UndoName(), names[i]);
    ASSERT_TRUE(shell.Undo());
    EXPECT_EQ(StateText(shell), states[i]) << "after undoing " << names[i];
  }
  EXPECT_FALSE(shell.Undo());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(shell.history.RedoName(), names[i]);
    ASSERT_TRUE(shell.Redo());
    EXPECT_EQ(StateText(shell), states[i + 1]) << "after redoing " << names[i];
  }
  EXPECT_FALSE(shell.Redo());
  // The layout list follows: after the last redo the only layout is gone.
  EXPECT_TRUE(ui.lists["Layouts"].empty());
}

TEST_F(ShellUndoTest, TableEditsAreRestoredWithTheirListsAndFiles) {
  const TShellSnapshot before = shell.Snapshot(kSnapshotTables);
  const std::string start = StateText(shell);
  shell.profiles_table[1].Num = 7;
  shell.profiles_table.DeleteAt(0);
  shell.env_var.m_cur_profiles_file = "other.ppd";
  shell.RecordUndo("Edit profile", before);
  ASSERT_TRUE(shell.Undo());
  EXPECT_EQ(StateText(shell), start);
  EXPECT_EQ(ui.lists["Profiles"], (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(ui.labels["Profiles"], "");
  ASSERT_TRUE(shell.Redo());
  EXPECT_EQ(ui.lists["Profiles"], (std::vector<std::string>{"B"}));
  EXPECT_EQ(ui.labels["Profiles"], "other.ppd");
  // While a run works the result belongs to it: no step moves.
  shell.b_optimizing = true;
  EXPECT_FALSE(shell.Undo());
  shell.b_optimizing = false;
}

// Keyboard edits that would put the part where it conflicts are refused with
// the reason; a part already in a conflict may still be moved.
TEST_F(ShellUndoTest, KeyboardEditsIntoAConflictAreRefusedWithTheReason) {
  shell.InsertLayout(0, 0);
  shell.InsertProfile(0);  // A at 900..1000 x 0..50
  ASSERT_EQ(shell.PressOnLayout(TH_XPOINT{950, 25}).kind, TLayoutEdit::Select);
  ASSERT_EQ(shell.NudgeSelected(-200, 0).kind, TLayoutEdit::Nudge);  // A at 700..800
  shell.EndPickUp();
  ASSERT_EQ(shell.InsertProfile(1).kind, TLayoutEdit::InsertProfile);  // B at 940..1000 x 0..60
  ASSERT_EQ(shell.PressOnLayout(TH_XPOINT{750, 25}).kind, TLayoutEdit::Select);
  const std::string placed = StateText(shell);
  const size_t steps = shell.history.Steps();

  struct Case {
    const char* what;
    std::function<TLayoutEdit()> edit;
    const char* reason;
  };
  const Case cases[] = {
      {"onto B", [&] { return shell.NudgeSelected(200, 0); }, "overlap: part 'A' (#1) overlaps part 'B' (#2)"},
      {"off the bottom edge", [&] { return shell.NudgeSelected(0, -1); }, "beyond the edge of the sheet 'Sheet'"},
      {"turned across the bottom edge", [&] { return shell.TurnSelected(PI / 2); }, "beyond the edge"},
  };
  for (const Case& c : cases) {
    const TLayoutEdit edit = c.edit();
    EXPECT_EQ(edit.kind, TLayoutEdit::DropRefused) << c.what;
    EXPECT_NE(edit.reason.find(c.reason), std::string::npos) << c.what << ": " << edit.reason;
    EXPECT_EQ(StateText(shell), placed) << c.what;
  }
  EXPECT_EQ(shell.history.Steps(), steps);

  // A second B laid over B by other means (an older job, say) may move
  // while it meets nothing new.
  Shown().AddProfile(Shown().profiles[1]);
  shell.env_var.m_layout_selected_profile_index = 2;
  const TLayoutEdit aside = shell.NudgeSelected(-10, 0);
  EXPECT_EQ(aside.kind, TLayoutEdit::Nudge) << aside.reason;
  EXPECT_EQ(shell.NudgeSelected(-200, 0).kind, TLayoutEdit::DropRefused);  // onto A
}

TEST_F(ShellUndoTest, APartOfAnotherMaterialGoesOnlyWhereTheUserSaysSo) {
  WriteFile(dir / "c.dxf", RectDxf(0, 0, 80, 40));
  shell.profiles_table.Add(Outline(dir / "c.dxf", false, "C", "alu", 3));
  ASSERT_EQ(shell.PrepareManualInsert(), "");
  shell.InsertLayout(0, 0);
  const std::string empty_sheet = StateText(shell);

  // The question the window asks first; without a yes nothing is added.
  const std::string question =
      "Part 'C' is of material \"alu\", the sheet 'Sheet' of material \"steel\". Put the part on this sheet all "
      "the same?";
  EXPECT_EQ(shell.InsertQuestion(2), question);
  EXPECT_EQ(shell.InsertQuestion(0), "");  // steel on steel
  EXPECT_EQ(shell.InsertProfile(2).kind, TLayoutEdit::None);
  EXPECT_EQ(StateText(shell), empty_sheet);

  ASSERT_EQ(shell.InsertProfile(2, true).kind, TLayoutEdit::InsertProfile);  // C at 920..1000 x 0..40
  const std::string with_c = StateText(shell);
  // Dropped elsewhere on the steel sheet: asked again; without a yes it stays where it was.
  EXPECT_EQ(shell.DropQuestion(), "");  // nothing picked up
  shell.PressOnLayout(TH_XPOINT{950, 20});
  shell.PressOnLayout(TH_XPOINT{950, 20});
  EXPECT_EQ(shell.DropQuestion(), question);
  const TLayoutEdit refused = shell.DropPickedUp(TH_XPOINT{500, 200}, false);
  EXPECT_EQ(refused.kind, TLayoutEdit::DropRefused);
  EXPECT_EQ(StateText(shell), with_c);
  EXPECT_FALSE(shell.env_var.m_layout_on_moving_profile);
  shell.PressOnLayout(TH_XPOINT{950, 20});
  shell.PressOnLayout(TH_XPOINT{950, 20});
  EXPECT_EQ(shell.DropPickedUp(TH_XPOINT{500, 200}, false, true).kind, TLayoutEdit::Drop);
  EXPECT_NE(StateText(shell), with_c);
}

TEST_F(ShellUndoTest, ADropSaysWhyItFailedOrWhatItOverlaps) {
  shell.InsertLayout(0, 0);
  shell.InsertProfile(0);  // A at 900..1000 x 0..50
  shell.PressOnLayout(TH_XPOINT{910, 25});
  shell.NudgeSelected(-200, 0);  // A at 700..800
  shell.EndPickUp();
  shell.InsertProfile(1);  // B at 940..1000 x 0..60
  const std::string before = StateText(shell);
  const size_t steps = shell.history.Steps();
  // Without anchoring A is not placed over B; the reason names the rule and both parts.
  shell.PressOnLayout(TH_XPOINT{710, 25});
  shell.PressOnLayout(TH_XPOINT{710, 25});
  const TLayoutEdit over = shell.DropPickedUp(TH_XPOINT{910, 25}, false);
  EXPECT_EQ(over.kind, TLayoutEdit::DropRefused);
  EXPECT_NE(over.reason.find("overlap: part 'A' (#1) overlaps part 'B' (#2)"), std::string::npos) << over.reason;
  EXPECT_EQ(StateText(shell), before);
  EXPECT_EQ(shell.history.Steps(), steps);

  // A part with nothing to anchor against (no outline) says so.
  TH_Env_var& v = shell.env_var;
  v.m_layout_selected_profile_index = 0;
  v.m_layout_on_moving_profile = true;
  v.m_layout_on_moving_entity = TH_Profile();
  v.m_layout_on_moving_entity.Name = "empty";
  const TLayoutEdit refused = shell.DropPickedUp(TH_XPOINT{400, 200}, true);
  EXPECT_EQ(refused.kind, TLayoutEdit::DropRefused);
  EXPECT_NE(refused.reason.find("nothing to anchor it against"), std::string::npos) << refused.reason;
}

// A full run starts a new history and a result in no file; Auto Fill is one
// step that undo takes back.
TEST_F(ShellUndoTest, AFullRunClearsTheHistoryAndAutoFillIsOneStep) {
  shell.InsertLayout(0, 0);
  shell.MarkJobSaved();
  EXPECT_FALSE(shell.JobModified());
  ASSERT_EQ(shell.RunToCompletion().start, TRunStart::Started);
  EXPECT_FALSE(shell.history.CanUndo());
  EXPECT_TRUE(shell.JobModified());
  EXPECT_FALSE(shell.history.ResultChangedSinceSaved());  // no hand edit yet

  ASSERT_GT(shell.ResultLayouts().length(), 0);
  shell.SetShownLayout(0);
  shell.env_var.m_layout_selected_profile_index = 0;
  ASSERT_EQ(shell.DeleteSelectedProfile().kind, TLayoutEdit::DeleteProfile);
  EXPECT_TRUE(shell.history.ResultChangedSinceSaved());
  const std::string deleted = StateText(shell);

  ASSERT_TRUE(shell.SetAutoFillLayout(0));
  ASSERT_EQ(shell.OnClickStartOptimize_fulloptimize().start, TRunStart::Started);
  shell.ThreadDone(TShellState::ExecuteRun(shell.MakeRunJob(), shell.MakeRunContext()));
  EXPECT_EQ(shell.history.UndoName(), "Auto Fill");
  EXPECT_EQ(shell.history.Steps(), 2u);
  ASSERT_TRUE(shell.Undo());
  EXPECT_EQ(StateText(shell), deleted);
}

TEST(UndoHistoryTest, TheSavedStateIsKnownAcrossUndoRedoAndNewSteps) {
  auto snap = [](unsigned parts) {
    TShellSnapshot s;
    s.parts = parts;
    return s;
  };
  TUndoHistory h;
  h.Clear(true);
  EXPECT_TRUE(h.AtSaved());
  h.Push("edit table", snap(kSnapshotTables));
  EXPECT_FALSE(h.AtSaved());
  EXPECT_FALSE(h.ResultChangedSinceSaved());
  h.Push("move part", snap(kSnapshotResult));
  EXPECT_TRUE(h.ResultChangedSinceSaved());
  h.MarkSaved();
  EXPECT_TRUE(h.AtSaved());
  EXPECT_FALSE(h.ResultChangedSinceSaved());

  h.Undo(snap(kSnapshotResult));  // the saved state is one redo ahead
  EXPECT_FALSE(h.AtSaved());
  EXPECT_TRUE(h.ResultChangedSinceSaved());
  h.Undo(snap(kSnapshotTables));
  h.Redo(snap(kSnapshotTables));
  h.Redo(snap(kSnapshotResult));
  EXPECT_TRUE(h.AtSaved());

  // A new step after an undo drops the way back to the saved state.
  h.Undo(snap(kSnapshotResult));
  h.Push("edit table", snap(kSnapshotTables));
  EXPECT_FALSE(h.AtSaved());
  EXPECT_TRUE(h.ResultChangedSinceSaved());
  h.Undo(snap(kSnapshotTables));
  EXPECT_FALSE(h.AtSaved());

  // The history keeps the latest steps only.
  for (int i = 0; i < 150; ++i) h.Push("step " + std::to_string(i), snap(kSnapshotTables));
  EXPECT_EQ(h.Steps(), TUndoHistory::kMaxSteps);
  EXPECT_EQ(h.UndoName(), "step 149");
  h.Clear(false);
  EXPECT_FALSE(h.CanUndo());
  EXPECT_FALSE(h.AtSaved());
}

TEST_F(ShellTest, RecentJobsAreKeptInTheOptionsFileMostRecentFirst) {
  for (int i = 1; i <= 10; ++i) shell.AddRecentJob("/jobs/" + std::to_string(i) + ".tpj");
  shell.AddRecentJob("/jobs/5.tpj");
  const std::vector<std::string> expected{"/jobs/5.tpj", "/jobs/10.tpj", "/jobs/9.tpj", "/jobs/8.tpj",
                                          "/jobs/7.tpj", "/jobs/6.tpj",  "/jobs/4.tpj", "/jobs/3.tpj"};
  EXPECT_EQ(shell.recent_jobs, expected);
  shell.WriteOptionsFile(shell.OptionsFileName());
  TRecordingUi other_ui;
  TShellState other(other_ui, dir.str());
  other.ReadOptionsFile(other.OptionsFileName());
  EXPECT_EQ(other.recent_jobs, expected);
  EXPECT_TRUE(other.options_file_problems.empty());

  // No recent job, no section.
  other.recent_jobs.clear();
  other.WriteOptionsFile(other.OptionsFileName());
  EXPECT_EQ(ReadFile(other.OptionsFileName()).find("RECENT_JOBS"), std::string::npos);
}

}  // namespace
