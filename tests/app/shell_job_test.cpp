// Job files: a job saved and opened again exports the same files, hand
// edits included; damaged, foreign and newer files are refused with a
// message and change nothing.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "app/shell/job_file.h"
#include "app/shell/shell.h"
#include "dxf/dxfread.h"
#include "shell_support.h"

namespace fs = std::filesystem;

namespace {

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> FilesOf(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = ReadFile(e.path().string());
  return files;
}

// Exports the shell's result under folder/job; the files written.
std::map<std::string, std::string> Export(TShellState& shell, const std::string& folder) {
  fs::create_directories(folder);
  const TExportResult r = shell.ExportLayouts(folder + "/job", false);
  EXPECT_EQ(r.status, TExportResult::Exported) << r.error;
  return FilesOf(folder);
}

class ShellJobTest : public ShellTest {
 protected:
  // The export job of the fixtures (two materials, arcs, holes), run with a
  // blade width of 1.5.
  void RunExportJob() {
    fs::copy(fs::path(TESSOR_FIXTURE_DIR) / "export_job", dir / "in", fs::copy_options::recursive);
    ASSERT_TRUE(shell.Read_Panels_CSV_File(dir / "in/raw_panels.csv"));
    ASSERT_TRUE(shell.Read_Profiles_CSV_File(dir / "in/profiles.csv"));
    shell.SetSetting("BLADE_WIDTH", std::string("1.5"));
    shell.SetSetting("COLOR_FONT", TColor{0x123456});
    shell.b_hide_window = true;
    ASSERT_EQ(shell.RunToCompletion().start, TRunStart::Started);
    ASSERT_GE(shell.result.layouts.length(), 2);
  }

  // A small result made by hand: one layout of 3 sheets holding 4 of A.
  void SmallResult() {
    WriteFile(dir / "sheet.dxf", RectDxf(0, 0, 1000, 500));
    WriteFile(dir / "a.dxf", RectDxf(0, 0, 100, 50));
    TH_Profile sheet, part;
    ASSERT_TRUE(ReadDXFFile(sheet, true, dir / "sheet.dxf"));
    ASSERT_TRUE(ReadDXFFile(part, false, dir / "a.dxf"));
    sheet.Name = "Sheet";
    sheet.Num = 5;
    sheet.Gen_GUID('.');
    part.Name = "A";
    part.Num = 20;
    part.Gen_GUID('.');
    shell.raw_panels_table.Add(sheet);
    shell.profiles_table.Add(part);
    TH_Project project;
    project.raw_sheets = shell.raw_panels_table;
    project.raw_parts = shell.profiles_table;
    TH_Layout layout;
    layout.container_profile = sheet;
    layout.container_profile.Num = 3;
    for (int k = 0; k < 4; ++k) {
      TH_Profile placed(part);
      TH_XFORM m;
      MatrixInit(m);
      MatrixMove(m, 150.0 * k, 0);
      placed.ConvMatrix(m);
      layout.AddProfile(placed);
    }
    project.BestResult.AddNewScheme(layout);
    shell.result = MakeRunResult(project);
  }

  // Picks up the first part of the shown layout and drops it where it is,
  // docking it against its neighbours.
  static TLayoutEdit DropFirstPartInPlace(TShellState& s) {
    const TH_XRect box = s.ShownLayout()->profiles[0].GetBlock();
    const TH_XPOINT inside{(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
    s.PressOnLayout(inside);
    EXPECT_EQ(s.PressOnLayout(inside).kind, TLayoutEdit::PickUp);
    return s.DropPickedUp(inside, true);
  }
};

// Save, open in a new shell, export: the same drawings and reports as the
// export before saving, after hand edits too; and an edit made after
// opening gives what the same edit gives in the original.
TEST_F(ShellJobTest, AnOpenedJobExportsTheSameFiles) {
  RunExportJob();
  // Hand edits: one part deleted, a layout's count changed, an empty layout added.
  shell.SetShownLayout(0);
  shell.env_var.m_layout_selected_profile_index = 1;
  ASSERT_EQ(shell.DeleteSelectedProfile().kind, TLayoutEdit::DeleteProfile);
  ASSERT_EQ(shell.SetLayoutQuantity(1, 2).kind, TLayoutEdit::LayoutQuantity);
  ASSERT_EQ(shell.CheckManualInsert(true), "");
  ASSERT_EQ(shell.PrepareManualInsert(), "");
  ASSERT_EQ(shell.InsertLayout(1, 2).kind, TLayoutEdit::InsertLayout);
  const auto before = Export(shell, dir / "before");

  std::string error;
  ASSERT_TRUE(SaveJob(shell, dir / "job.tpj", error)) << error;
  TRecordingUi ui2;
  TShellState opened(ui2, dir.str());
  ASSERT_TRUE(OpenJob(opened, dir / "job.tpj", error)) << error;
  EXPECT_EQ(Export(opened, dir / "after"), before);
  EXPECT_EQ(JobText(opened), ReadFile(dir / "job.tpj"));
  EXPECT_EQ(std::get<std::string>(opened.SettingValue("BLADE_WIDTH")), "1.5");
  EXPECT_EQ(opened.result.messages, shell.result.messages);
  EXPECT_EQ(opened.ShownLayout(), opened.result.layouts[0]);

  shell.SetShownLayout(0);
  opened.SetShownLayout(0);
  const TLayoutEdit original = DropFirstPartInPlace(shell);
  EXPECT_EQ(original.kind, TLayoutEdit::Drop);
  EXPECT_EQ(DropFirstPartInPlace(opened).kind, original.kind);
  EXPECT_EQ(JobText(opened), JobText(shell));
}

// A file that cannot be taken is named with what is wrong, and the shell
// keeps its tables, settings and result.
TEST_F(ShellJobTest, BadFilesChangeNothing) {
  SmallResult();
  std::string error;
  ASSERT_TRUE(SaveJob(shell, dir / "good.tpj", error)) << error;
  const std::string good = ReadFile(dir / "good.tpj");
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"empty", "", "it is damaged or not a job file (line 1, column 1: the data ends too early)"},
      {"not JSON", "[PROFILE1]\r\nLABEL=A\r\n", "it is damaged or not a job file (line 1, column 2"},
      {"truncated", good.substr(0, good.size() / 2), "it is damaged or not a job file (line "},
      {"another format", R"({"format": "other", "version": 1})", "it is not a Tessor Plano job file"},
      {"a list", "[1, 2]", "it is not a Tessor Plano job file"},
      {"newer", R"({"format": "tessor-plano-job", "version": 2, "whatever": []})",
       "newer version of Tessor Plano (job file version 2; this version reads version 1"},
      {"no version", R"({"format": "tessor-plano-job"})", "\"version\" is missing"},
      {"no tables", R"({"format": "tessor-plano-job", "version": 1, "settings": {}})", "\"raw_panels\" is missing"},
      {"bad quantity", replaced("\"quantity\": 5", "\"quantity\": 5.5"), "raw_panels[0].quantity: a whole number"},
      {"bad element", replaced("\"elements\": [\n", "\"elements\": [\n[9],\n"),
       "raw_panels[0].outline[0].elements[0]: a list of 11 values expected"},
      {"bad setting", replaced("\"BLADE_WIDTH\": \"0\"", "\"BLADE_WIDTH\": 0"), "settings.BLADE_WIDTH: a text"},
      {"bad ledger", replaced("\"sheets\": 3", "\"sheets\": \"3\""), "result.layouts[0].sheets: a whole number"},
      {"negative edge margin", replaced("\"stock_is_limit\": false", "\"stock_is_limit\": false, \"edge_margin\": -2"),
       "result.options.edge_margin: a number of 0 or more expected"},
      // Numbers out of the ranges of the tables and lists.
      {"no sheets", replaced("\"sheets\": 3", "\"sheets\": 0"),
       "result.layouts[0].sheets: a number of sheets of 1 or more expected"},
      {"sheets below 0", replaced("\"sheets\": 3", "\"sheets\": -1"), "result.layouts[0].sheets: a number of sheets"},
      {"quantity below 0", replaced("\"quantity\": 5", "\"quantity\": -5"),
       "raw_panels[0].quantity: a quantity of 0 or more expected"},
      {"ledger count below 0", replaced(", 4]", ", -16]"), "result.layouts[0].ledger[0]: a count of 1 or more expected"},
  };
  const std::string state = JobText(shell);
  for (const Case& c : cases) {
    WriteFile(dir / "bad.tpj", c.text);
    error.clear();
    EXPECT_FALSE(OpenJob(shell, dir / "bad.tpj", error)) << c.name;
    EXPECT_EQ(error.rfind("The job file '" + (dir / "bad.tpj") + "' cannot be opened: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(JobText(shell), state) << c.name;
  }
  for (const std::string& missing : {dir / "none.tpj", dir.str()}) {
    EXPECT_FALSE(OpenJob(shell, missing, error));
    EXPECT_EQ(error, "The job file '" + missing + "' cannot be opened: it cannot be read");
  }
  // Only a regular file within the size limit is read: a named pipe is
  // refused at once instead of blocking, a file beyond the limit before a
  // byte of it is read.
  ASSERT_EQ(::mkfifo((dir / "pipe.tpj").c_str(), 0644), 0);
  EXPECT_FALSE(OpenJob(shell, dir / "pipe.tpj", error));
  EXPECT_NE(error.find("it is not a regular file (a named pipe)"), std::string::npos) << error;
  {
    std::ofstream big(dir / "big.tpj");
  }
  fs::resize_file(dir / "big.tpj", JOB_FILE_SIZE_LIMIT + 1);  // sparse: takes no room
  EXPECT_FALSE(OpenJob(shell, dir / "big.tpj", error));
  EXPECT_NE(error.find("it is larger than 256 MiB, the limit of an input file"), std::string::npos) << error;
  EXPECT_EQ(JobText(shell), state);
  // Nor is a job opened while a run works on the project.
  shell.b_optimizing = true;
  EXPECT_FALSE(OpenJob(shell, dir / "good.tpj", error));
  EXPECT_NE(error.find("a run is working"), std::string::npos) << error;
  shell.b_optimizing = false;
  EXPECT_EQ(JobText(shell), state);
}

// The edge margin a result was made with is kept with it.
TEST_F(ShellJobTest, TheRunsEdgeMarginTravelsWithTheJob) {
  SmallResult();
  shell.result.options.edge_margin = 4.5;
  std::string error;
  ASSERT_TRUE(SaveJob(shell, dir / "job.tpj", error)) << error;
  TRecordingUi ui2;
  TShellState opened(ui2, dir.str());
  ASSERT_TRUE(OpenJob(opened, dir / "job.tpj", error)) << error;
  EXPECT_EQ(opened.result.options.edge_margin, 4.5);
}

// A job that cannot be written says so and leaves no file behind.
TEST_F(ShellJobTest, AJobThatCannotBeWrittenSaysSo) {
  SmallResult();
  std::string error;
  EXPECT_FALSE(SaveJob(shell, dir / "missing/job.tpj", error));
  EXPECT_EQ(error.rfind("The job file '" + (dir / "missing/job.tpj") + "' was not saved: ", 0), 0u) << error;
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace

// A job written before the search's working marks were left out of job files
// still opens and keeps them; and a refused move in an opened job quotes the
// blade width of the job's result (the prepared outlines carry it), not one
// of the program that opened it.
TEST_F(ShellJobTest, AnOlderJobOpensAndItsEditsAreHeldToTheRules) {
  RunExportJob();
  std::string error;
  ASSERT_TRUE(SaveJob(shell, dir / "job.tpj", error)) << error;
  const std::string text = ReadFile(dir / "job.tpj");
  ASSERT_EQ(text.find("no_found_range"), std::string::npos);
  ASSERT_EQ(text.find("nest_power"), std::string::npos);
  std::string older = std::regex_replace(text, std::regex(R"re(("hold_radius": *[^,]*,))re"),
                                         R"re($1 "no_found_range": 2, "overlap": 1,)re");
  older = std::regex_replace(older, std::regex(R"re(\],(\s*)"area":)re"),
                             R"re(],$1"seed_id": 7,$1"nest_power": 2.5,$1"max_closed_area": 4,$1"max_empty_area": 5,$1"area":)re");
  WriteFile(dir / "older.tpj", older);

  TRecordingUi ui2;
  TShellState opened(ui2, dir.str());
  ASSERT_TRUE(OpenJob(opened, dir / "older.tpj", error)) << error;
  const TH_Layout& first = *opened.result.layouts[0];
  EXPECT_EQ(first.seed_ID, 7);
  EXPECT_EQ(first.nest_power, 2.5);
  EXPECT_EQ(first.in_MaxEmptyArea, 5);
  EXPECT_EQ(first.profiles[0].no_found_range, 2);

  // Part 0 of the first layout moved onto part 1.
  opened.SetShownLayout(0);
  const TH_XRect a = first.profiles[0].GetBlock();
  const TH_XRect b = first.profiles[1].GetBlock();
  ASSERT_EQ(opened.PressOnLayout(TH_XPOINT{(a.Left + a.Right) / 2, (a.Top + a.Bottom) / 2}).kind, TLayoutEdit::Select);
  const TLayoutEdit edit = opened.NudgeSelected(b.Left - a.Left, b.Top - a.Top);
  ASSERT_EQ(edit.kind, TLayoutEdit::DropRefused);
  EXPECT_NE(edit.reason.find("overlap: part 'Fillet plate' (#1) overlaps part 'Fillet plate' (#2)"), std::string::npos)
      << edit.reason;
}
