// Writing files: every writer leaves the old file whole when it is
// interrupted, the export writes all of its files or none, a wrong result is
// not written, and offcut drawings get safe names before anything is deducted.
#include <cerrno>
#include <algorithm>
#include <functional>

#include "base/errors.h"
#include "base/safefile.h"
#include "dxf/dxfread.h"
#include "engine/cutting_rules.h"
#include "engine/run.h"
#include "dxf/dxf_import.h"
#include "dxf/dxfcheck.h"
#include "output/export.h"
#include "shell_support.h"
#include "model/profile_io.h"

namespace fs = std::filesystem;

namespace {

TH_Profile Outline(const std::string& dxf_path, bool b_sheet, const std::string& name, int num) {
  TH_Profile p;
  EXPECT_TRUE(ReadDXFFile(p, b_sheet, dxf_path, TDxfReadSettings{}));
  p.Name = name;
  p.Material_type = "steel";
  p.Num = num;
  p.SourceFile = dxf_path;
  p.Gen_GUID('.');
  return p;
}

TH_Profile MovedCopy(const TH_Profile& p, double dx, double dy) {
  TH_Profile q(p);
  TH_XFORM m;
  MatrixInit(m);
  MatrixMove(m, dx, dy);
  q.ConvMatrix(m);
  return q;
}

// Every file of the folder (names only), temporary files included.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A sheet 1000 x 500 (5 in stock) and a part A 100 x 50 (20 wanted); the
// result is one layout standing for 3 sheets, each holding 4 of A.
class ShellWritesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    fs::create_directories(dir / "in");
    fs::create_directories(dir / "out");
    WriteFile(dir / "in/sheet.dxf", RectDxf(0, 0, 1000, 500));
    WriteFile(dir / "in/a.dxf", RectDxf(0, 0, 100, 50));
    shell.raw_panels_table.Add(Outline(dir / "in/sheet.dxf", true, "2000/1000", 5));
    shell.profiles_table.Add(Outline(dir / "in/a.dxf", false, "A", 20));
    TH_Project project;
    project.raw_sheets = shell.raw_panels_table;
    project.raw_parts = shell.profiles_table;
    TH_Layout layout;
    layout.container_profile = shell.raw_panels_table[0];
    layout.container_profile.Num = 3;
    for (int k = 0; k < 4; ++k) layout.AddProfile(MovedCopy(shell.profiles_table[0], 150.0 * k, 0));
    layout.numbers.assing_Item(shell.profiles_table[0].GUID, 4);
    project.BestResult.AddNewScheme(layout);
    shell.result = MakeRunResult(project);
    shell.b_hide_window = true;
    shell.s_export_path = dir / "out/job";
    shell.env_var.m_cur_raw_panel_dxf_file_dir = dir / "out";
  }
  void TearDown() override {
    safe_write_testing::SetFaultHook(nullptr);
    ShellTest::TearDown();
  }
  // Fails the given stage of every write whose target's name holds `part`.
  static void FailWhen(TSafeWriteStage stage, const std::string& part, int err = ENOSPC) {
    safe_write_testing::SetFaultHook([=](TSafeWriteStage s, const std::string& target) {
      return s == stage && target.find(part) != std::string::npos ? err : 0;
    });
  }
};

// Tables, the options file, layout drawings and reports: interrupted at any
// stage, each leaves the old file byte for byte and no temporary file.
TEST_F(ShellWritesTest, EveryWriterInterruptedLeavesTheOldFile) {
  struct Writer {
    const char* name;
    std::function<void(const std::string&)> write;
  };
  const TH_Layout& layout = *shell.result.layouts[0];
  const Writer writers[] = {
      {"table", [&](const std::string& f) { SaveProfileTable(shell.profiles_table, f, '.'); }},
      {"options file", [&](const std::string& f) { shell.WriteOptionsFile(f); }},
      {"layout drawing",
       [&](const std::string& f) { ExportDXF(layout, true, f, shell.result.raw_sheets, shell.result.raw_parts); }},
      {"report", [&](const std::string& f) { WriteTextLines({"SUMMARY", "a,b,"}, f); }},
  };
  const std::string path = dir / "out/file";
  const std::string old_text = "[OPTIONS]\r\nBLADE_WIDTH=2.5\r\n";
  for (const Writer& w : writers) {
    for (TSafeWriteStage stage :
         {TSafeWriteStage::Create, TSafeWriteStage::Write, TSafeWriteStage::Sync, TSafeWriteStage::Replace}) {
      SCOPED_TRACE(std::string(w.name) + " at stage " + std::to_string(static_cast<int>(stage)));
      WriteFile(path, old_text);
      FailWhen(stage, "file");
      EXPECT_THROW(w.write(path), EInOutError);
      EXPECT_EQ(ReadFile(path), old_text);
      EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"file"});
    }
    safe_write_testing::SetFaultHook(nullptr);
    w.write(path);  // and without a fault, the file is replaced
    EXPECT_NE(ReadFile(path), old_text) << w.name;
  }
}

// The files of an earlier export stay as they were when one file of the new
// export cannot be written: no mix of old and new, nothing half-written.
TEST_F(ShellWritesTest, AFailedExportLeavesTheEarlierExportWhole) {
  for (const char* name : {"job_1.dxf", "job_summary.csv", "job_detail_1.csv"}) WriteFile(dir / ("out/" + std::string(name)), "old");
  FailWhen(TSafeWriteStage::Write, "job_detail_1.csv");
  const TExportResult r = shell.ExportLayouts(shell.s_export_path, false);
  EXPECT_EQ(r.status, TExportResult::Failed);
  EXPECT_TRUE(r.files.empty());
  EXPECT_EQ(r.error, "Cannot write file \"" + (dir / "out/job_detail_1.csv") + "\": No space left on device");
  for (const char* name : {"job_1.dxf", "job_summary.csv", "job_detail_1.csv"})
    EXPECT_EQ(ReadFile(dir / ("out/" + std::string(name))), "old") << name;
  EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{"job_1.dxf", "job_detail_1.csv", "job_summary.csv"}));

  safe_write_testing::SetFaultHook(nullptr);
  ASSERT_EQ(shell.ExportLayouts(shell.s_export_path, false).status, TExportResult::Exported);
  EXPECT_TRUE(ReadFile(dir / "out/job_1.dxf").starts_with("0\r\nSECTION\r\n"));
  EXPECT_TRUE(ReadFile(dir / "out/job_summary.csv").starts_with(" \r\nSUMMARY\r\n"));
}

TEST_F(ShellWritesTest, AWrongResultIsNotExported) {
  TH_Layout& layout = *shell.result.layouts[0];
  layout.profiles[3] = MovedCopy(layout.profiles[3], 600, 0);  // 1050..1150 on a sheet 1000 wide
  EXPECT_EQ(shell.ExportQuestions(shell.s_export_path).fault, "Export refused, the result is wrong:\r\nLayout 1 (2000/1000): part 'A' lies outside its raw panel");
  const TExportResult r = shell.ExportLayouts(shell.s_export_path, true);
  EXPECT_EQ(r.status, TExportResult::Failed);
  EXPECT_EQ(r.error, "Export refused, the result is wrong:\r\nLayout 1 (2000/1000): part 'A' lies outside its raw panel");
  EXPECT_TRUE(Names(dir / "out").empty());

  // Update All Tables refuses it too, and deducts nothing.
  EXPECT_EQ(shell.UpdateAllQuestion(), "");
  const TUpdateAllResult update = shell.UpdateAllTables(true);
  EXPECT_FALSE(update.updated);
  EXPECT_TRUE(update.files.empty());
  EXPECT_EQ(update.error, "Update refused, the result is wrong:\r\nLayout 1 (2000/1000): part 'A' lies outside its raw panel");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(shell.raw_panels_table[0].Num, 5);
  EXPECT_EQ(shell.profiles_table[0].Num, 20);
  EXPECT_TRUE(Names(dir / "out").empty());
}

// A panel label that is no file name ("2000/1000") gives a safe offcut name.
TEST_F(ShellWritesTest, UpdateAllTablesNamesTheOffcutSafelyThenDeducts) {
  const std::vector<std::string> written = shell.UpdateAllTables(false).files;
  EXPECT_EQ(written, std::vector<std::string>{dir / "out/Offcuts_1_2000_1000.dxf"});
  EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"Offcuts_1_2000_1000.dxf"});
  EXPECT_EQ(shell.raw_panels_table[0].Num, 5 - 3);
  EXPECT_EQ(shell.profiles_table[0].Num, 20 - 12);
  EXPECT_TRUE(ui.Called("LayoutEditing:off"));
}

// When an offcut cannot be written nothing is deducted and the button stays
// usable, so the user can mend the cause and update again.
TEST_F(ShellWritesTest, UpdateAllTablesDeductsNothingWhenAnOffcutIsNotWritten) {
  TH_Layout second = *shell.result.layouts[0];
  second.container_profile.Num = 1;
  shell.result.layouts.AddNewScheme(second);
  RefreshFigures(shell.result);
  FailWhen(TSafeWriteStage::Replace, "Offcuts_2_", EACCES);
  const TUpdateAllResult failed = shell.UpdateAllTables(false);
  EXPECT_TRUE(failed.files.empty());
  EXPECT_EQ(failed.error, "Cannot replace file \"" + (dir / "out/Offcuts_2_2000_1000.dxf") + "\": Permission denied");
  EXPECT_EQ(shell.raw_panels_table[0].Num, 5);
  EXPECT_EQ(shell.profiles_table[0].Num, 20);
  EXPECT_FALSE(ui.Called("LayoutEditing:off"));
  // The first offcut was renamed before the second failed; nothing else is left.
  EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"Offcuts_1_2000_1000.dxf"});

  safe_write_testing::SetFaultHook(nullptr);
  const TUpdateAllResult update = shell.UpdateAllTables(false);
  EXPECT_EQ(update.files.size(), 2u);
  EXPECT_EQ(shell.raw_panels_table[0].Num, 5 - 3 - 1);
  EXPECT_EQ(shell.profiles_table[0].Num, 20 - 12 - 4);
  EXPECT_EQ(update.notice, OffcutNotice(2, (dir / "out")));
}

}  // namespace

namespace {

// A run's offcut drawing added back as a raw panel reads as one outline
// (with its real holes), holds the sheet less the parts grown by the blade
// width, and a run nests on it within every cutting rule. The sheet 1000 x
// 500 holds 7 of A (100 x 50) and 2 of B (180 x 120): at blade 0 they touch
// each other and the sheet's edges.
TEST_F(ShellWritesTest, AnOffcutDrawingIsARawPanelToNestOn) {
  WriteFile(dir / "in/b.dxf", RectDxf(0, 0, 180, 120));
  shell.profiles_table[0].Num = 7;
  shell.profiles_table.Add(Outline(dir / "in/b.dxf", false, "B", 2));
  const TH_Profiles panels = shell.raw_panels_table;
  const TH_Profiles parts = shell.profiles_table;
  for (const char* blade : {"0", "1"}) {
    SCOPED_TRACE(std::string("blade ") + blade);
    const double w = std::stod(blade);
    shell.raw_panels_table = panels;
    shell.profiles_table = parts;
    shell.setting.blade_width_text = blade;
    ASSERT_EQ(shell.RunToCompletion().start, TRunStart::Started);
    ASSERT_EQ(shell.result.layouts.length(), 1);
    ASSERT_EQ(shell.result.options.blade_width, w);
    const TUpdateAllResult update = shell.UpdateAllTables(false);
    const std::vector<std::string>& written = update.files;
    ASSERT_EQ(written.size(), 1u) << update.error;

    // Read as the Raw Panels tab reads a drawing: one part, nothing refused.
    TDxfImport import;
    TMessages log;
    ASSERT_TRUE(ImportDxfParts(written[0], TDxfReadSettings{}, {}, import, &log)) << log.Text();
    EXPECT_EQ(import.problem, "");
    EXPECT_EQ(import.parts.size(), 1u);
    TH_Profile offcut = Outline(written[0], true, "offcut", 1);
    EXPECT_EQ(DescribeShapeProblem(offcut.lines_set), "");
    // The sheet less the parts grown by the blade width (their corners
    // round), less slivers narrower than A.
    const double grown = 7 * (100 + 2 * w) * (50 + 2 * w) + 2 * (180 + 2 * w) * (120 + 2 * w) -
                         9 * (4 - PI) * w * w;
    offcut.GetArea(DEFAULT_TOLERANCE);
    EXPECT_LT(offcut.Area, 1000 * 500 - grown + 1);
    EXPECT_GT(offcut.Area, 0.97 * (1000 * 500 - grown));

    // Nest on it: more parts fit, within every rule.
    TRunJob job;
    job.raw_sheets.Add(offcut);
    job.raw_parts.Add(Outline(dir / "in/a.dxf", false, "A", 12));
    job.raw_parts.Add(Outline(dir / "in/b.dxf", false, "B", 3));
    job.options.order_optimize = true;
    job.options.blade_width = w;
    const TRunResult nested = Nest(job, TRunContext{});
    ASSERT_EQ(nested.layouts.length(), 1);
    EXPECT_EQ(nested.layouts[0]->profiles.length(), 15);
    TRuleChecker checker(nested);
    EXPECT_TRUE(checker.CheckLayout(*nested.layouts[0]).empty());
  }
}

// A job of two materials with arcs and holes at blade 1.5: every offcut
// drawing reads back as one raw panel, and the least-filled sheet's largest
// offcut keeps most of its free material (in one piece, the sheet being
// compacted).
TEST_F(ShellWritesTest, EveryOffcutOfAJobReadsBackAsOnePanel) {
  shell.raw_panels_table.RemoveAll();
  shell.profiles_table.RemoveAll();
  fs::copy(fs::path(TESSOR_FIXTURE_DIR) / "export_job", dir / "job", fs::copy_options::recursive);
  ASSERT_TRUE(shell.Read_Panels_CSV_File(dir / "job/raw_panels.csv"));
  ASSERT_TRUE(shell.Read_Profiles_CSV_File(dir / "job/profiles.csv"));
  shell.SetSetting("BLADE_WIDTH", std::string("1.5"));
  ASSERT_EQ(shell.RunToCompletion().start, TRunStart::Started);
  const TRunResult run = shell.result;
  const TUpdateAllResult update = shell.UpdateAllTables(false);
  const std::vector<std::string>& written = update.files;
  ASSERT_FALSE(written.empty()) << update.error;
  std::map<int, double> largest;  // by layout number
  for (const std::string& file : written) {
    SCOPED_TRACE(file);
    TDxfImport import;
    TMessages log;
    ASSERT_TRUE(ImportDxfParts(file, TDxfReadSettings{}, {}, import, &log)) << log.Text();
    EXPECT_EQ(import.problem, "");
    EXPECT_EQ(import.parts.size(), 1u);
    TH_Profile offcut = Outline(file, true, "offcut", 1);
    offcut.GetArea(DEFAULT_TOLERANCE);
    const std::string name = fs::path(file).filename().string();  // Offcuts_<n>_...
    const int n = std::stoi(name.substr(8));
    largest[n] = std::max(largest[n], offcut.Area);
  }
  int last = 0;
  for (int i = 1; i < run.layouts.length(); ++i)
    if (run.layouts[i]->Util < run.layouts[last]->Util) last = i;
  const TH_Layout& layout = *run.layouts[last];
  const double sheet = layout.container_profile.Area;  // prepared: about the drawn area
  EXPECT_GT(largest[last + 1], 0.5 * (1 - layout.Util) * sheet);
}

}  // namespace
