// The run's start checks and completion, the export and "Update All Tables",
// on results built by hand.
#include <filesystem>

#include "app/shell/shell.h"
#include "app/shell/result_summary.h"
#include "app/shell/shortfall.h"
#include "app/shell/undo.h"
#include "dxf/dxfread.h"
#include "geometry/pubdata.h"
#include "shell_layout_support.h"

namespace fs = std::filesystem;

namespace {

TH_Profile MovedCopy(const TH_Profile& p, double dx, double dy) {
  TH_Profile q(p);
  TH_XFORM m;
  MatrixInit(m);
  MatrixMove(m, dx, dy);
  q.ConvMatrix(m);
  return q;
}

}  // namespace

// A sheet 1000 x 500 of steel and a part A 100 x 50 in the tables, and a
// result of one layout standing for 3 sheets, each holding 4 of A.
class ShellResultTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    WriteFile(dir / "sheet.dxf", RectDxf(0, 0, 1000, 500));
    WriteFile(dir / "a.dxf", RectDxf(0, 0, 100, 50));
    shell.raw_panels_table.Add(Outline(dir / "sheet.dxf", true, "Sheet", "steel", 5));
    shell.profiles_table.Add(Outline(dir / "a.dxf", false, "A", "steel", 20));
    shell.profiles_table.Add(Outline(dir / "a.dxf", false, "Other", "alu", 2));
  }

  void MakeResult(int quantity = 3) {
    TH_Project project;
    project.raw_sheets = shell.raw_panels_table;
    project.raw_parts = shell.profiles_table;
    TH_Layout layout;
    layout.container_profile = shell.raw_panels_table[0];
    layout.container_profile.Num = quantity;
    const TH_Profile& a = shell.profiles_table[0];
    for (int k = 0; k < 4; ++k) layout.AddProfile(MovedCopy(a, 150.0 * k, 0));
    layout.numbers.assing_Item(a.GUID, 4);
    project.BestResult.AddNewScheme(layout);
    shell.result = MakeRunResult(project);
  }

  // A run that ended with the current result and the message.
  TRunOutcome Completed(const std::string& message) const {
    TRunOutcome outcome;
    outcome.completed = true;
    outcome.result = shell.result;
    outcome.result.messages = message;
    return outcome;
  }
};

TEST_F(ShellResultTest, EmptyTablesStopTheRunBeforeItStarts) {
  TH_Profiles panels = shell.raw_panels_table;
  shell.raw_panels_table.RemoveAll();
  // The refusal is said by the caller, which then shows the empty table.
  TRunReport report = shell.RunToCompletion();
  EXPECT_EQ(report.start, TRunStart::RawPanelsEmpty);
  EXPECT_EQ(NoteTexts(report.notes), std::vector<std::string>{"Raw panels are empty!"});
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(ui.Called("RunButton:hidden"));
  EXPECT_FALSE(shell.b_optimizing);

  shell.raw_panels_table = panels;
  shell.profiles_table.RemoveAll();
  report = shell.RunToCompletion();
  EXPECT_EQ(report.start, TRunStart::ProfilesEmpty);
  EXPECT_EQ(NoteTexts(report.notes), std::vector<std::string>{"Profiles are empty!"});
  EXPECT_FALSE(shell.b_optimizing);
}

TEST_F(ShellResultTest, InvalidBladeWidthStopsTheRun) {
  shell.setting.blade_width_text = "-1";
  const TRunReport report = shell.RunToCompletion();
  EXPECT_EQ(report.start, TRunStart::InvalidOptions);
  EXPECT_EQ(NoteTexts(report.notes), std::vector<std::string>{"invalid data - blade width"});
  EXPECT_TRUE(ui.Called("FocusField:BladeWidth"));
  EXPECT_FALSE(ui.Called("RunButton:hidden"));
  EXPECT_FALSE(shell.b_optimizing);
}

// Batch mode refuses a raw panel drawing that leaves open chains; a part that
// does not close is left to the run, which names it and leaves it out.
TEST_F(ShellResultTest, BatchModeRefusesAnOpenRawPanelOnly) {
  WriteFile(dir / "open.dxf", OpenDxf());
  shell.profiles_table.Add(Outline(dir / "open.dxf", false, "Open part", "steel", 1));
  EXPECT_EQ(shell.CheckOutlinesClose(), "");
  shell.raw_panels_table.Add(Outline(dir / "open.dxf", true, "Open", "steel", 1));
  EXPECT_EQ(shell.CheckOutlinesClose(), "DXF file is not a closed curve[" + (dir / "open.dxf") +
                                            "] : Open: does not close: 2 open ends, the first at (0.0, 0.0)");
  shell.b_hide_window = true;
  const TRunReport report = shell.OnClickStartOptimize();
  EXPECT_EQ(report.start, TRunStart::OutlineOpen);
  EXPECT_FALSE(shell.b_optimizing);
  EXPECT_EQ(report.notes.size(), 1u);
  EXPECT_EQ(ctx.log.Text(), "");
  EXPECT_EQ(ctx.tol, DEFAULT_TOLERANCE);
}

TEST_F(ShellResultTest, CommonStartEntersRunningAndIgnoresASecondStart) {
  shell.options.blade_width = 9;
  shell.setting.blade_width_text = "2";
  shell.setting.speed_position = 4;
  ASSERT_EQ(shell.OnClickStartOptimize().start, TRunStart::Started);
  EXPECT_TRUE(shell.b_optimizing);
  EXPECT_TRUE(ui.Called("CommitTableEditors"));
  EXPECT_TRUE(ui.Called("RunButton:hidden"));
  EXPECT_TRUE(ui.Called("LayoutsTab:off"));

  // The job holds copies: an edit made now does not reach the engine. It
  // takes the user's decimal separator, which the run's messages use.
  SetDecimalSeparator(',');
  const TRunJob job = shell.MakeRunJob();
  const TRunContext context = shell.MakeRunContext();
  SetDecimalSeparator('.');
  shell.profiles_table[0].Num = 99;
  EXPECT_EQ(job.raw_parts[0].Num, 20);
  EXPECT_EQ(job.options.blade_width, 2);
  EXPECT_EQ(job.options.speed, 4);
  EXPECT_TRUE(job.options.order_optimize);
  EXPECT_EQ(job.fill, -1);
  EXPECT_EQ(job.layouts.length(), 0);
  EXPECT_EQ(context.decimal_separator, ',');
  EXPECT_EQ(context.stop, &shell.stop_request);
  // A job the engine refuses completes with the refusal apart from the log.
  const TRunOutcome refused = TShellState::ExecuteRun(TRunJob{}, context);
  ASSERT_TRUE(refused.completed);
  EXPECT_EQ(refused.result.refusals, std::vector<std::string>{"Raw panels database is empty"});
  EXPECT_EQ(refused.result.log, "");
  EXPECT_EQ(refused.result.messages, "Raw panels database is empty");

  // Stop shows the run button again while the run ends; a click on it starts nothing.
  shell.SpeedButtonStopClick();
  EXPECT_TRUE(shell.stop_request);
  EXPECT_EQ(shell.OnClickStartOptimize().start, TRunStart::AlreadyRunning);
  EXPECT_TRUE(shell.b_optimizing);

  shell.ThreadDone(Completed(""));
  EXPECT_FALSE(shell.b_optimizing);
  EXPECT_FALSE(shell.stop_request);
}

TEST_F(ShellResultTest, CompletionWithoutLayoutsPlaysErrorAndShowsTheMessage) {
  const TShellNotes notes = shell.ThreadDone(Completed(""));
  EXPECT_EQ(NoteTexts(notes, TShellNote::Sound), std::vector<std::string>{"error.wav"});
  EXPECT_EQ(NoteTexts(notes), std::vector<std::string>{""});  // said even when empty
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(ui.Called("PlaySound:error.wav"));
  EXPECT_FALSE(shell.b_layouts_ready);
  EXPECT_FALSE(ui.Called("ActivateTab:Layouts"));
}

TEST_F(ShellResultTest, CompletionListsTheLayouts) {
  MakeResult();
  const TShellNotes notes = shell.ThreadDone(Completed("Not enough raw panels"));
  // The sound first, then the result per material, what it leaves out with
  // the reason, then the engine's message.
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes[0].kind, TShellNote::Sound);
  EXPECT_EQ(notes[0].text, "ok.wav");
  EXPECT_EQ(NoteTexts(notes), std::vector<std::string>{"Result: 3 sheets, 12 of 22 parts placed\r\n"
                                                  "steel: 3 sheets at 4.0 %, 12 of 20 parts placed\r\n"
                                                  "  Sheet \u00d7 3: 4.0 % used\r\n"
                                                  "  'A': 8 of 20 not placed: no room left on the raw panels of this material\r\n"
                                                  "alu: 0 sheets, 0 of 2 parts placed\r\n"
                                                  "  'Other': 2 of 2 not placed: no raw panel has this material type\r\n"
                                                  "There are no raw panels left to cut: their quantities are 0 or used up."});
  EXPECT_EQ(shell.s_solution_message, "Not enough raw panels");
  EXPECT_EQ(ui.lists["Layouts"], std::vector<std::string>{"Sheet"});
  EXPECT_TRUE(ui.Called("ListSelect:Layouts:0"));
  EXPECT_EQ(shell.ShownLayout(), shell.result.layouts[0]);
  EXPECT_TRUE(ui.Called("LayoutEditing:on"));
  EXPECT_TRUE(ui.Called("ShowLayout:Sheet"));
  EXPECT_TRUE(ui.Called("ActivateTab:Layouts"));
  EXPECT_TRUE(shell.b_layouts_ready);
}

// The engine's text in plain words: fixed texts said out, the bare "not a
// closed curve" replaced by the drawings that do not close (each once, with
// the file), a line that comes again counted.
TEST_F(ShellResultTest, RunMessagesInPlainWordsEachCauseOnce) {
  TRunResult result;
  TH_Profile open;
  WriteFile(dir / "open.dxf", OpenDxf());
  ASSERT_TRUE(ReadDXFFile(open, false, dir / "open.dxf"));
  open.Name = "Bracket";
  open.SourceFile = dir / "open.dxf";
  result.raw_parts.Add(open);
  result.raw_parts.Add(open);  // a second row of the same drawing
  std::string text;
  for (int i = 0; i < 130; ++i) text += "\r\n" + shell.captions.MSG_DXF_ERROR_NO_CLOSED;
  text += "\r\nPart 'X' (m) fits no raw panel of that material: left out\r\nPart 'X' (m) fits no raw panel of that "
          "material: left out\r\n" + shell.captions.MSG_CANT_GET_SOLUTION;
  const std::vector<std::string> lines = PlainRunMessages(text, result, shell.captions);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Part 'X' (m) fits no raw panel of that material: left out (2 times)");
  EXPECT_EQ(lines[1].rfind("No layout could be made: ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("The drawing " + (dir / "open.dxf") + " ('Bracket') cannot be cut: does not close", 0), 0u);
  EXPECT_TRUE(PlainRunMessages("", result, shell.captions).empty());
}

// A result that uses a panel beyond its stock says so in the window; batch
// mode says it in its summary instead, so only the engine's text is shown.
TEST_F(ShellResultTest, CompletionNamesPanelsBeyondStock) {
  shell.profiles_table[0].Num = 28;
  shell.profiles_table.profiles.pop_back();
  MakeResult(7);
  EXPECT_EQ(NoteTexts(shell.ThreadDone(Completed(""))), std::vector<std::string>{"Result: 7 sheets, 28 of 28 parts placed\r\n"
                                                  "steel: 7 sheets at 4.0 %, 28 of 28 parts placed\r\n"
                                                  "  Sheet \u00d7 7: 4.0 % used\r\n"
                                                  "  'Sheet': stock 5, used 7 (2 beyond stock)"});
  shell.b_hide_window = true;
  EXPECT_TRUE(NoteTexts(shell.ThreadDone(Completed(""))).empty());
}

// Rows of one part (the same drawing and material) count together under
// their labels; a layout standing for no sheet counts nothing.
TEST_F(ShellResultTest, ShortfallCountsByPart) {
  MakeResult(3);
  TH_Layout none(*shell.result.layouts[0]);
  none.container_profile.Num = 0;
  shell.result.layouts.AddNewScheme(none);
  TH_Profiles parts = shell.profiles_table;
  parts.Add(parts[0]);
  parts[2].Name = "A again";
  parts[2].Num = 1;
  const TShortfall s = FindShortfall(shell.result.layouts, shell.raw_panels_table, parts);
  ASSERT_EQ(s.parts.size(), 2u);
  EXPECT_EQ(s.parts[0].label, "A / A again");
  EXPECT_EQ(s.parts[0].material, "steel");
  EXPECT_EQ(s.parts[0].wanted, 21);
  EXPECT_EQ(s.parts[0].placed, 12);
  EXPECT_EQ(s.parts[1].label, "Other");
  EXPECT_TRUE(s.panels.empty());
}

// An error inside the engine: the completion still runs, the old message stays.
TEST_F(ShellResultTest, EngineErrorKeepsTheOldMessage) {
  shell.s_solution_message = "old";
  const TShellNotes notes = shell.ThreadDone(TRunOutcome{false, {}, "bad_alloc"});
  EXPECT_EQ(shell.s_solution_message, "old");
  EXPECT_EQ(NoteTexts(notes), (std::vector<std::string>{"bad_alloc", "old"}));
}

TEST_F(ShellResultTest, BatchExportWritesEveryFileUnderThePrefix) {
  MakeResult();
  TH_Layout second(*shell.result.layouts[0]);
  shell.result.layouts.AddNewScheme(second);
  RefreshFigures(shell.result);
  const TExportResult r = shell.ExportLayouts(dir / "job", false);
  ASSERT_EQ(r.status, TExportResult::Exported) << r.error;
  EXPECT_EQ(r.files, (std::vector<std::string>{dir / "job_1.dxf", dir / "job_2.dxf", dir / "job_summary.csv",
                                               dir / "job_detail_1.csv"}));
  for (const auto& f : r.files) EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_EQ(shell.env_var.m_cur_dxf_export_dir, dir.str());
  // The export itself shows and opens nothing: the caller does.
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(r.reports, (std::vector<std::string>{dir / "job_summary.csv", dir / "job_detail_1.csv"}));
  EXPECT_NE(ReadFile(dir / "job_detail_1.csv").find("Sheet,steel,3,"), std::string::npos);
  // The summary ends with what the result leaves out.
  const std::string summary = ReadFile(dir / "job_summary.csv");
  EXPECT_NE(summary.find("\r\n \r\nNot placed\r\nLabel,Material type,Quantity,Placed,\r\nOther,alu,2,0,\r\n"
                         " \r\nBeyond stock\r\nLabel,Material type,Quantity,Used,Shortfall,\r\nSheet,steel,5,6,1,\r\n"),
            std::string::npos)
      << summary;
}

// What the window asks before an export, and what the export then says: the
// files of an earlier export are named before they are written over.
TEST_F(ShellResultTest, ExportAsksBeforeWritingOverAnEarlierExport) {
  MakeResult();
  EXPECT_EQ(shell.ExportDialogFolder(), dir.str());
  fs::create_directories(dir / "out");
  EXPECT_EQ(shell.ExportQuestions(dir / "out/job").overwrite, "");
  TExportResult r = shell.ExportLayouts(dir / "out/job", false);
  ASSERT_EQ(r.status, TExportResult::Exported);
  EXPECT_EQ(r.notice, "3 files written to " + (dir / "out") + ": job_1.dxf (1 layout), job_summary.csv and job_detail_1.csv.");
  // The next dialog opens in the folder of the last export.
  EXPECT_EQ(shell.ExportDialogFolder(), dir / "out");

  WriteFile(dir / "out/job_summary.csv", "mine");
  WriteFile(dir / "out/job_2.dxf", "an earlier export's");
  const TExportQuestions questions = shell.ExportQuestions(dir / "out/job");
  EXPECT_EQ(questions.fault, "");
  EXPECT_EQ(questions.breaches, "");
  EXPECT_EQ(questions.overwrite, "3 files of an earlier export are in " + (dir / "out") +
                                     ": job_1.dxf ... job_detail_1.csv.\r\nWrite over them?\r\n"
                                     "job_2.dxf of the earlier export (more layouts) will be removed.");
  EXPECT_EQ(ReadFile(dir / "out/job_summary.csv"), "mine");  // asking writes nothing
  // Written over, the drawing of the earlier export's second layout goes, and is named.
  r = shell.ExportLayouts(dir / "out/job", false);
  ASSERT_EQ(r.status, TExportResult::Exported);
  EXPECT_NE(ReadFile(dir / "out/job_summary.csv"), "mine");
  EXPECT_NE(r.notice.find("\r\njob_2.dxf of an earlier export with more layouts was removed."), std::string::npos)
      << r.notice;
  EXPECT_FALSE(std::filesystem::exists(dir / "out/job_2.dxf"));
}

TEST_F(ShellResultTest, ExportIntoAMissingFolderFails) {
  MakeResult();
  const TExportResult r = shell.ExportLayouts(dir / "no/such/folder/job", false);
  EXPECT_EQ(r.status, TExportResult::Failed);
  EXPECT_TRUE(ui.messages.empty());  // the caller says it
  EXPECT_NE(r.error.find("job_1.dxf"), std::string::npos) << r.error;
}

TEST_F(ShellResultTest, NothingToExportWithoutLayouts) {
  EXPECT_EQ(shell.ExportLayouts(dir / "job", false).status, TExportResult::NothingToExport);
  EXPECT_FALSE(fs::exists(dir / "job_summary.csv"));
}

// A layout of quantity 3 holding 4 of part A lowers A by 12 and the sheet by 3.
TEST_F(ShellResultTest, UpdateAllTablesDeductsTheResult) {
  MakeResult(3);
  ui.selected["Profiles"] = 0;
  const TUpdateAllResult update = shell.UpdateAllTables(false);
  const std::vector<std::string>& written = update.files;
  EXPECT_EQ(shell.raw_panels_table[0].Num, 5 - 3);
  EXPECT_EQ(shell.profiles_table[0].Num, 20 - 12);
  EXPECT_EQ(shell.profiles_table[1].Num, 2);
  EXPECT_TRUE(ui.Called("ShowTableRow:Profiles:0"));   // the selected row is refreshed
  EXPECT_FALSE(ui.Called("ShowTableRow:RawPanels:0"));  // not selected

  // The offcut goes to the start folder, which becomes the raw panel DXF folder.
  const std::string offcut = (fs::path(dir.str()) / "Offcuts_1_Sheet.dxf").string();
  EXPECT_EQ(written, std::vector<std::string>{offcut});
  EXPECT_TRUE(fs::exists(offcut));
  EXPECT_EQ(shell.env_var.m_cur_raw_panel_dxf_file_dir, dir.str());
  EXPECT_EQ(update.notice, "1 offcut drawing written to " + dir.str() +
                               "; the tables were updated with what the layouts use.");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.Called("LayoutEditing:off"));
}

// Undoing the deduction gives the layouts back to editing; redoing it takes
// them away again, as the update itself did.
TEST_F(ShellResultTest, UndoingUpdateAllTablesEnablesLayoutEditingAgain) {
  MakeResult(3);
  shell.SetLayoutEditing(true);
  TShellSnapshot before = shell.Snapshot(kSnapshotTables);
  ASSERT_FALSE(shell.UpdateAllTables(false).files.empty());
  shell.RecordUndo("Update all tables", std::move(before));
  ASSERT_TRUE(shell.Undo());
  EXPECT_EQ(shell.profiles_table[0].Num, 20);
  EXPECT_TRUE(shell.layout_editing);
  EXPECT_EQ(ui.LastCallStartingWith("LayoutEditing:"), "LayoutEditing:on");
  ASSERT_TRUE(shell.Redo());
  EXPECT_EQ(shell.profiles_table[0].Num, 20 - 12);
  EXPECT_FALSE(shell.layout_editing);
  EXPECT_EQ(ui.LastCallStartingWith("LayoutEditing:"), "LayoutEditing:off");
}

TEST_F(ShellResultTest, UpdateAllTablesSkipsALayoutWhoseSheetIsGone) {
  MakeResult(3);
  shell.raw_panels_table.RemoveAll();
  fs::create_directories(dir / "offcuts");
  shell.env_var.m_cur_raw_panel_dxf_file_dir = dir / "offcuts";
  const TUpdateAllResult update = shell.UpdateAllTables(false);
  EXPECT_TRUE(update.files.empty());
  EXPECT_EQ(shell.profiles_table[0].Num, 20);
  EXPECT_EQ(update.notice, OffcutNotice(0, (dir / "offcuts")));
}
