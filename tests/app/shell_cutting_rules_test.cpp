// Hand edits and exports held to the cutting rules, without a window: every
// kind of edit that would break a rule is refused with the rule and the
// parts named, leaves the state as it was and records no undo step; turns
// go only to allowed turns; a layout that breaks a rule is refused by batch
// mode and asked about by the window, also when it comes from a job file.
#include <filesystem>
#include <functional>

#include "app/shell/job_file.h"
#include "shell_layout_support.h"

namespace fs = std::filesystem;

namespace {

class ShellCuttingRulesTest : public ShellLayoutEditTest {
 protected:
  // A on one sheet at 700..800 x 0..50, B at 940..1000 x 0..60.
  void TwoParts() {
    shell.InsertLayout(0, 0);
    ASSERT_EQ(shell.InsertProfile(0).kind, TLayoutEdit::InsertProfile);
    MoveAside(0);
    ASSERT_EQ(shell.InsertProfile(1).kind, TLayoutEdit::InsertProfile);
  }
  // The rule of the part row `guid` in the result (what the edits read).
  TH_Profile& ResultRow(int part) { return *shell.result.raw_parts.Get_with_guid(shell.result.parts[part].GUID); }
  void PickUp(const TH_XPOINT& pt) {
    shell.EndPickUp();
    ASSERT_EQ(shell.PressOnLayout(pt).kind, TLayoutEdit::Select);
    ASSERT_EQ(shell.PressOnLayout(pt).kind, TLayoutEdit::PickUp);
  }
};

TEST_F(ShellCuttingRulesTest, EveryKindOfHandEditThatBreaksARuleIsRefused) {
  TwoParts();
  const TH_XPOINT on_a{710, 25};
  struct Case {
    const char* what;
    std::function<TLayoutEdit()> edit;
    const char* reason;
  };
  const Case cases[] = {
      {"arrow key into B",
       [&] {
         shell.EndPickUp();
         shell.PressOnLayout(on_a);
         return shell.NudgeSelected(181, 0);
       },
       "overlap: part 'A' (#1) overlaps part 'B' (#2)"},
      {"R under rule none",
       [&] {
         ResultRow(0).rotation_rule = TRotationRule::none;
         shell.EndPickUp();
         shell.PressOnLayout(on_a);
         return shell.TurnSelected(PI / 2);
       },
       "rotation rule: part 'A' (#1) is cut as drawn"},
      {"R across the sheet's lower edge",
       [&] {
         shell.EndPickUp();
         shell.PressOnLayout(on_a);
         return shell.TurnSelected(-PI / 2);
       },
       "usable region: part 'A' (#1) reaches beyond the edge of the sheet 'Sheet'"},
      {"wheel under rule none",
       [&] {
         ResultRow(0).rotation_rule = TRotationRule::none;
         PickUp(on_a);
         return shell.TurnPickedUp(2 * PI / 1000);
       },
       "rotation rule"},
      {"right button, mirror flag No",
       [&] {
         ResultRow(0).bCanMirror = false;
         PickUp(on_a);
         return shell.MirrorPickedUp();
       },
       "mirror flag: part 'A' (#1) may not be turned over"},
      {"drop onto B without Auto Anchor",
       [&] {
         PickUp(on_a);
         return shell.DropPickedUp(TH_XPOINT{905, 25}, false);
       },
       "overlap: part 'A' (#1) overlaps part 'B' (#2)"},
      {"drop with Auto Anchor, turned over though the flag forbids it",
       [&] {
         PickUp(on_a);
         shell.MirrorPickedUp();
         ResultRow(0).bCanMirror = false;
         return shell.DropPickedUp(TH_XPOINT{300, 26}, true);
       },
       "mirror flag: part 'A' (#1) is turned over"},
      {"Add Profile into B's corner", [&] { return shell.InsertProfile(0); },
       "overlap: part 'A' (#3) overlaps part 'B' (#2)"},
  };
  const TH_Profile row_as_read = ResultRow(0);
  for (const Case& c : cases) {
    const std::string before = StateText(shell);
    const size_t steps = shell.history.Steps();
    const TLayoutEdit edit = c.edit();
    EXPECT_EQ(edit.kind, TLayoutEdit::DropRefused) << c.what;
    EXPECT_NE(edit.reason.find(c.reason), std::string::npos) << c.what << ": " << edit.reason;
    shell.EndPickUp();
    EXPECT_EQ(StateText(shell), before) << c.what;
    EXPECT_EQ(shell.history.Steps(), steps) << c.what;
    EXPECT_FALSE(shell.env_var.m_layout_mirror && shell.env_var.m_layout_on_moving_profile) << c.what;
    ResultRow(0) = row_as_read;  // the rule and the flag back
  }
}

// The status bar holds one line: a refusal names the first two breaches and
// counts the rest.
TEST_F(ShellCuttingRulesTest, ARefusalNamesTwoBreachesAndCountsTheRest) {
  TwoParts();
  for (const TH_XPOINT at : {TH_XPOINT{300, 100}, TH_XPOINT{362, 100}, TH_XPOINT{300, 162}}) {
    TH_Profile b(Shown().profiles[1]);
    TH_XFORM move;
    MatrixInit(move);
    MatrixMove(move, at.X - b.GetBlock().Left, at.Y - b.GetBlock().Top);
    b.ConvMatrix(move);
    Shown().AddProfile(b);
  }
  PickUp(TH_XPOINT{710, 25});
  const TLayoutEdit drop = shell.DropPickedUp(TH_XPOINT{330, 145}, false);  // A over all three
  ASSERT_EQ(drop.kind, TLayoutEdit::DropRefused);
  EXPECT_NE(drop.reason.find("overlaps part 'B' (#3); overlap: part 'A' (#1) overlaps part 'B' (#4); and 1 more breach."),
            std::string::npos)
      << drop.reason;
}

// A part may be moved or turned up against a neighbour, never into it: the
// neighbours it touches are no excuse (each edit is checked on its own).
TEST_F(ShellCuttingRulesTest, ArrowKeysAndTurnsStopAtATouchingNeighbour) {
  TwoParts();
  shell.PressOnLayout(TH_XPOINT{710, 25});
  ASSERT_EQ(shell.NudgeSelected(140, 0).kind, TLayoutEdit::Nudge);  // A at 840..940, touching B
  const TLayoutEdit into = shell.NudgeSelected(1, 0);
  EXPECT_EQ(into.kind, TLayoutEdit::DropRefused);
  EXPECT_NE(into.reason.find("overlap: part 'A' (#1) overlaps part 'B' (#2)"), std::string::npos) << into.reason;
  EXPECT_EQ(shell.NudgeSelected(0, 10).kind, TLayoutEdit::Nudge);  // along B's side
  EXPECT_EQ(shell.NudgeSelected(-1, 0).kind, TLayoutEdit::Nudge);  // away from it

  // A raised to 839..939 x 60..110 turns upright about its middle (889, 85)
  // to 864..914 x 35..135, clear of B, and back.
  ASSERT_EQ(shell.NudgeSelected(0, 50).kind, TLayoutEdit::Nudge);
  EXPECT_EQ(shell.TurnSelected(PI / 2).kind, TLayoutEdit::TurnSelected);
  // 35 to the right, A (874..974 x 60..110) lies on B's top; turned upright
  // it would reach 899..949 x 35..135, into B.
  EXPECT_EQ(shell.TurnSelected(-PI / 2).kind, TLayoutEdit::TurnSelected);
  ASSERT_EQ(shell.NudgeSelected(35, 0).kind, TLayoutEdit::Nudge);
  const TLayoutEdit onto = shell.TurnSelected(PI / 2);
  EXPECT_EQ(onto.kind, TLayoutEdit::DropRefused);
  EXPECT_NE(onto.reason.find("overlaps part 'B' (#2)"), std::string::npos) << onto.reason;
}

// R, Shift+R and the wheel go to the next allowed turn in their direction.
TEST_F(ShellCuttingRulesTest, TurnsGoOnlyToAllowedTurns) {
  shell.InsertLayout(0, 0);
  shell.InsertProfile(1);  // B, 60 x 60, at the corner
  MoveAside(0);            // 740..800 x 0..60
  const TH_XPOINT on_b{770, 30};
  struct Case {
    TRotationRule rule;
    double asked;
    double turned;
  };
  const Case cases[] = {
      {TRotationRule::free, PI / 2, PI / 2},
      {TRotationRule::quarter, -PI / 2, 3 * PI / 2},
      {TRotationRule::half, PI / 2, PI},
      {TRotationRule::half, -PI / 2, PI},
  };
  for (const Case& c : cases) {
    ResultRow(1).rotation_rule = c.rule;
    shell.EndPickUp();
    shell.PressOnLayout(on_b);
    const double from = TurnOfMatrix(Shown().profiles[0].my_matrix);
    const TLayoutEdit edit = shell.TurnSelected(c.asked);
    ASSERT_EQ(edit.kind, TLayoutEdit::TurnSelected) << edit.reason;
    EXPECT_NEAR(std::remainder(TurnOfMatrix(Shown().profiles[0].my_matrix) - from - c.turned, 2 * PI), 0, 1e-9);
  }
  // A wheel notch under 90 turns the ghost a quarter turn.
  ResultRow(1).rotation_rule = TRotationRule::quarter;
  PickUp(on_b);
  const TLayoutEdit notch = shell.TurnPickedUp(2 * PI / 1000);
  EXPECT_EQ(notch.kind, TLayoutEdit::Turn);
  const double ghost = TurnOfMatrix(Shown().profiles[0].my_matrix) + shell.env_var.m_layout_on_moving_rotating_angle;
  EXPECT_TRUE(IsTurnAllowed(TRotationRule::quarter, ghost, 1e-9)) << ghost;
}

// A drop anchors under the rules of the result its layout belongs to (as a
// job file brings them), not under the Setting tab's options of now:
// here the result's job rule is none, the Setting tab's free, and A dropped
// beside B, which its own rule lets lie at 5 degrees, keeps its turn.
TEST_F(ShellCuttingRulesTest, ADropAnchorsUnderTheRulesOfTheResult) {
  TwoParts();
  ResultRow(1).rotation_rule = TRotationRule::free;
  shell.result.options.rotation = TRotationRule::none;
  shell.options.rotation = TRotationRule::free;  // the Setting tab says otherwise now
  shell.env_var.m_layout_selected_profile_index = 1;
  ASSERT_EQ(shell.NudgeSelected(-300, 200).kind, TLayoutEdit::Nudge);  // B at 640..700 x 200..260
  ASSERT_EQ(shell.TurnSelected(5 * PI / 180).kind, TLayoutEdit::TurnSelected);
  PickUp(TH_XPOINT{710, 25});
  // A's right edge about 5 to the left of B's left edge.
  const TLayoutEdit drop = shell.DropPickedUp(TH_XPOINT{545, 230}, true);
  ASSERT_EQ(drop.kind, TLayoutEdit::Drop) << drop.reason;
  const TH_Profile& a = Shown().profiles[Shown().profiles.length() - 1];
  EXPECT_EQ(a.Name, "A");
  EXPECT_NEAR(std::remainder(TurnOfMatrix(a.my_matrix), 2 * PI), 0, 1e-9);
  EXPECT_GT(a.GetBlock().Right, 630);  // slid up to B, not left where it was dropped
}

// Auto Fill whose filled layout breaks a rule is taken back whole, with the
// rule named in the status bar and no undo step.
TEST_F(ShellCuttingRulesTest, AnAutoFillThatBreaksARuleIsTakenBack) {
  shell.InsertLayout(0, 0);
  const std::string before = StateText(shell);
  const size_t steps = shell.history.Steps();
  ASSERT_TRUE(shell.SetAutoFillLayout(0));
  ASSERT_EQ(shell.OnClickStartOptimize_fulloptimize().start, TRunStart::Started);
  TRunOutcome outcome = TShellState::ExecuteRun(shell.MakeRunJob(), shell.MakeRunContext(), {});
  // The filled layout as a faulty engine could leave it: a part moved over its neighbour.
  ASSERT_GT(outcome.result.layouts.length(), 0);
  TH_Layout& filled = *outcome.result.layouts[0];
  ASSERT_GE(filled.profiles.length(), 2);
  TH_XFORM onto;
  MatrixInit(onto);
  const TH_XRect a = filled.profiles[0].GetBlock();
  const TH_XRect b = filled.profiles[1].GetBlock();
  MatrixMove(onto, (b.Left + b.Right - a.Left - a.Right) / 2, (b.Top + b.Bottom - a.Top - a.Bottom) / 2);
  filled.profiles[0].ConvMatrix(onto);
  const std::vector<std::string> lines = NoteTexts(shell.ThreadDone(std::move(outcome)), TShellNote::Status);
  EXPECT_EQ(StateText(shell), before);
  EXPECT_EQ(shell.history.Steps(), steps);
  ASSERT_EQ(lines.size(), 1u);
  const std::string& status = lines[0];
  EXPECT_NE(status.find("Auto Fill was taken back"), std::string::npos) << status;
  EXPECT_NE(status.find("overlap: part '"), std::string::npos) << status;
}

// A layout that breaks a rule: the export refuses it unless told to go on
// (batch mode, whose run then ends with status 7, never is) and writes
// nothing; the window's question names it. The same layout saved in a job
// file and opened again is refused in the same way.
TEST_F(ShellCuttingRulesTest, AnExportOfALayoutThatBreaksARuleIsRefusedOrAskedAbout) {
  TwoParts();
  Shown().AddProfile(Shown().profiles[1]);  // a second B on B, as an older program could leave it
  const std::string job = dir / "over.tpj";
  std::string error;
  ASSERT_TRUE(SaveJob(shell, job, error)) << error;

  auto export_of = [this](TShellState& s, bool anyway) {
    const std::string out = dir / (anyway ? "anyway" : "refused");
    fs::create_directories(out);
    const TExportResult r = s.ExportLayouts(out + "/job", anyway);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(out)) files += e.is_regular_file() ? 1 : 0;
    fs::remove_all(out);
    return std::make_pair(r, files);
  };
  const std::string named = "Layout 1 (Sheet): overlap: part 'B' (#2) overlaps part 'B' (#3)";

  for (int from_job = 0; from_job < 2; ++from_job) {
    TRecordingUi job_ui;
    TShellState opened(job_ui, dir.str());
    if (from_job) {
      ASSERT_TRUE(OpenJob(opened, job, error)) << error;
    }
    TShellState& s = from_job ? opened : shell;

    const auto [refused, refused_files] = export_of(s, false);
    EXPECT_EQ(refused.status, TExportResult::Failed) << from_job;
    EXPECT_NE(refused.error.find(named), std::string::npos) << refused.error;
    EXPECT_EQ(refused_files, 0u);

    const std::string asked = s.ExportQuestions(dir / "asked/job").breaches;
    EXPECT_NE(asked.find(named), std::string::npos) << asked;
    EXPECT_NE(asked.find("Export them anyway?"), std::string::npos) << asked;
    EXPECT_NE(s.UpdateAllQuestion().find(named), std::string::npos);

    const auto [anyway, anyway_files] = export_of(s, true);
    EXPECT_EQ(anyway.status, TExportResult::Exported) << anyway.error;
    EXPECT_EQ(anyway_files, 3u);  // one drawing and the two reports
  }
}

}  // namespace

namespace {

// The rules a result was checked against travel with it in the job file.
TEST_F(ShellCuttingRulesTest, AJobKeepsTheRulesOfItsResult) {
  TwoParts();
  shell.result.options.rotation = TRotationRule::half;
  shell.result.options.edge_margin = 2.5;
  const std::string job = dir / "rules.tpj";
  std::string error;
  ASSERT_TRUE(SaveJob(shell, job, error)) << error;
  TRecordingUi job_ui;
  TShellState opened(job_ui, dir.str());
  ASSERT_TRUE(OpenJob(opened, job, error)) << error;
  EXPECT_EQ(opened.result.options.rotation, TRotationRule::half);
  EXPECT_EQ(opened.result.options.edge_margin, 2.5);
}

}  // namespace
