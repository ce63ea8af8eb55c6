// CSV batch import and the loading of table files.
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <sstream>

#include "app/shell/shell.h"
#include "shell_support.h"
#include "dxf/dxfcheck.h"
#include "model/profile_io.h"

namespace fs = std::filesystem;

class CsvImportTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    WriteFile(dir / "sheet a.dxf", RectDxf(0, 0, 1000, 500));
    WriteFile(dir / "part.dxf", RectDxf(0, 0, 100, 50));
    WriteFile(dir / "other.dxf", RectDxf(0, 0, 60, 40));
  }
  std::string List(const std::string& name, const std::string& text) {
    WriteFile(dir / name, text);
    return dir / name;
  }
  // The list, the line and the cause, once; a list that cannot be opened has no line.
  std::string FailureText(const std::string& message, const std::string& list, int line) {
    if (line < 1) return message;
    return list + ", line " + std::to_string(line) + ": " + message + "\r\nNothing after that line was imported.";
  }
};

// Seven fields separated by a comma and a blank; every field trimmed.
TEST_F(CsvImportTest, PanelLineWithSevenFields) {
  const std::string list = List("panels.csv", "Sheet A, steel, 5, 1, 12.5, spare, " + (dir / "sheet a.dxf") + "\r\n");
  ASSERT_TRUE(shell.Read_Panels_CSV_File(list));
  ASSERT_EQ(shell.raw_panels_table.length(), 1);
  const TH_Profile& p = shell.raw_panels_table[0];
  EXPECT_EQ(p.Name, "Sheet A");
  EXPECT_EQ(p.Material_type, "steel");
  EXPECT_EQ(p.Num, 5);
  EXPECT_EQ(p.prority, 1);
  EXPECT_EQ(p.cost, 12.5);
  EXPECT_EQ(p.comment, "spare");
  EXPECT_EQ(p.SourceFile, dir / "sheet a.dxf");
  EXPECT_TRUE(p.bCanMirror);  // a raw panel keeps a new profile's value
  EXPECT_EQ(p.lines_set.length(), 1);
  EXPECT_EQ(p.lines_set[0].length(), 4);
  EXPECT_FALSE(p.GUID.empty());

  EXPECT_EQ(ui.lists["RawPanels"], std::vector<std::string>{"Sheet A"});
  ASSERT_EQ(shell.raw_panels_archive.length(), 1);
  EXPECT_EQ(shell.raw_panels_archive[0].GUID, p.GUID);
  // The table is saved next to the list and becomes the current table file.
  EXPECT_EQ(shell.env_var.m_cur_raw_panels_file, list + ".rpd");
  EXPECT_EQ(ui.labels["RawPanels"], list + ".rpd");
  EXPECT_TRUE(fs::exists(list + ".rpd"));
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CsvImportTest, ProfileLinesMirrorAndGuids) {
  const std::string list = List("profiles.csv",
                                "A, steel, 3, 1, c, " + (dir / "part.dxf") + "\n" +   //
                                    "B, steel, 2, 2, c, " + (dir / "part.dxf") + "\n" +  //
                                    "C, steel, 1, 0, c, " + (dir / "other.dxf") + "\n" + //
                                    "D, alu, 1, 0, c, " + (dir / "part.dxf") + "\n");
  ASSERT_TRUE(shell.Read_Profiles_CSV_File(list));
  ASSERT_EQ(shell.profiles_table.length(), 4);
  EXPECT_TRUE(shell.profiles_table[0].bCanMirror);
  EXPECT_FALSE(shell.profiles_table[1].bCanMirror);  // mirror 2 forbids it
  EXPECT_FALSE(shell.profiles_table[2].bCanMirror);
  EXPECT_EQ(shell.profiles_table[0].prority, 0);
  EXPECT_EQ(shell.profiles_table[0].cost, 0);
  // The same file and material give the same GUID; another file or material another.
  EXPECT_EQ(shell.profiles_table[0].GUID, shell.profiles_table[1].GUID);
  EXPECT_NE(shell.profiles_table[0].GUID, shell.profiles_table[2].GUID);
  EXPECT_NE(shell.profiles_table[0].GUID, shell.profiles_table[3].GUID);
  EXPECT_EQ(shell.env_var.m_cur_profiles_file, list + ".ppd");
  EXPECT_TRUE(fs::exists(list + ".ppd"));
}

// A DXF path in the last field may hold commas.
// A drawing of several outlines is a row per outline, LABEL-1, LABEL-2, ...,
// panels and parts alike; every row keeps the line's fields and gets its own GUID.
TEST_F(CsvImportTest, DrawingOfSeveralOutlinesIsARowEach) {
  const std::string two = RectDxf(0, 0, 100, 50);
  WriteFile(dir / "two.dxf", two.substr(0, two.rfind("0\nENDSEC")) +
                                 RectDxf(200, 0, 30, 30).substr(RectDxf(200, 0, 30, 30).find("0\nLINE")));
  ASSERT_TRUE(shell.Read_Panels_CSV_File(List("panels.csv", "Off, steel, 2, 1, 5, c, " + (dir / "two.dxf") + "\n")));
  ASSERT_TRUE(shell.Read_Profiles_CSV_File(List("parts.csv", "P, steel, 3, 1, c, " + (dir / "two.dxf") + "\n")));
  for (const TH_Profiles* table : {&shell.raw_panels_table, &shell.profiles_table}) {
    ASSERT_EQ(table->length(), 2);
    const std::string base = table == &shell.raw_panels_table ? "Off" : "P";
    EXPECT_EQ((*table)[0].Name, base + "-1");
    EXPECT_EQ((*table)[1].Name, base + "-2");
    EXPECT_EQ((*table)[1].Num, (*table)[0].Num);
    EXPECT_EQ((*table)[0].lines_set[0].length(), 4);
    EXPECT_NE((*table)[0].GUID, (*table)[1].GUID);
  }
  EXPECT_EQ(shell.raw_panels_table[1].cost, 5);
  EXPECT_TRUE(shell.profiles_table[1].bCanMirror);
}

TEST_F(CsvImportTest, LastFieldIsTheRestOfTheLine) {
  WriteFile(dir / "a,b.dxf", RectDxf(0, 0, 10, 10));
  const std::string list = List("profiles.csv", "A, m, 1, 0, note, " + (dir / "a,b.dxf") + "\n");
  ASSERT_TRUE(shell.Read_Profiles_CSV_File(list));
  EXPECT_EQ(shell.profiles_table[0].SourceFile, dir / "a,b.dxf");
}

TEST_F(CsvImportTest, EmptyLineEndsTheList) {
  const std::string dxf = dir / "part.dxf";
  const std::string list = List("profiles.csv", "A, m, 1, 0, c, " + dxf + "\r\nB, m, 1, 0, c, " + dxf +
                                                    "\r\n\r\nC, m, 1, 0, c, " + dxf + "\r\nbroken line\r\n");
  ASSERT_TRUE(shell.Read_Profiles_CSV_File(list));
  EXPECT_EQ(shell.profiles_table.length(), 2);
  EXPECT_EQ(ui.lists["Profiles"], (std::vector<std::string>{"A", "B"}));
}

struct FailureCase {
  bool panels;
  std::string line;     // the failing line (after one good line when good_first)
  bool good_first;
  std::string message;  // between the brackets
};

// Every failure names the list and the 1-based line, keeps what was read
// before it, and writes no table file.
#define kPanelFields " (a line reads: label, material type, quantity, priority, cost, comment, DXF file)"
#define kPartFields " (a line reads: label, material type, quantity, mirror 0 or 1, comment, DXF file)"
TEST_F(CsvImportTest, FailuresShowTheirMessageAndKeepEarlierRecords) {
  const std::string sheet = dir / "sheet a.dxf";
  const std::string part = dir / "part.dxf";
  const std::string missing = dir / "missing.dxf";
  const std::vector<FailureCase> cases = {
      {true, "Sheet A, steel, 5, 1, 12.5, spare", false, "the line ends before its comment" kPanelFields},
      {true, "Sheet A, steel, 5, 1, 12.5", false, "the line ends before its cost" kPanelFields},
      {true, "Sheet A, steel, 5, 1", false, "the line ends before its priority" kPanelFields},
      {true, "Sheet A, steel, 5", false, "the line ends before its quantity" kPanelFields},
      {true, "Sheet A, steel", false, "the line ends before its material type" kPanelFields},
      {false, "A, steel, 5, 1, c", false, "the line ends before its comment" kPartFields},
      {false, "A, steel, 5, 1", false, "the line ends before its mirror field" kPartFields},
      {false, "A, steel, 5", false, "the line ends before its quantity" kPartFields},
      {true, "Sheet A, steel, five, 1, 12.5, spare, " + sheet, false, "'five' is not a valid integer value"},
      {true, "Sheet A, steel, 5, 1, 12;5, spare, " + sheet, false, "'12;5' is not a valid floating point value"},
      {false, "A, steel, 5, yes, c, " + part, false, "'yes' is not a valid integer value"},
      {true, "Sheet B, steel, 1, 1, 1, c, " + missing, true, "Cannot open file \"" + missing + "\": No such file or directory"},
      {false, "B, steel, 1, 0, c, " + missing, true, "Cannot open file \"" + missing + "\": No such file or directory"},
  };
  for (const auto& c : cases) {
    TRecordingUi rui;
    TShellState s(rui, dir.str());
    s.b_hide_window = true;  // batch mode: a drawing that cannot be read stops the import too
    const std::string good = c.panels ? "Sheet A, steel, 5, 1, 12.5, spare, " + sheet : "A, steel, 1, 0, c, " + part;
    const std::string list = List(c.panels ? "p.csv" : "q.csv", (c.good_first ? good + "\n" : "") + c.line + "\n");
    fs::remove(list + (c.panels ? ".rpd" : ".ppd"));
    const TTableLoad load = c.panels ? s.Read_Panels_CSV_File(list) : s.Read_Profiles_CSV_File(list);
    EXPECT_FALSE(load.ok) << c.line;
    EXPECT_TRUE(rui.messages.empty()) << c.line;  // the caller says it
    EXPECT_EQ(NoteTexts(load.notes), std::vector<std::string>{FailureText(c.message, list, c.good_first ? 2 : 1)})
        << c.line;
    const TH_Profiles& table = c.panels ? s.raw_panels_table : s.profiles_table;
    const TH_Profiles& archive = c.panels ? s.raw_panels_archive : s.profiles_archive;
    EXPECT_EQ(table.length(), c.good_first ? 1 : 0) << c.line;
    EXPECT_EQ(archive.length(), c.good_first ? 1 : 0) << c.line;
    EXPECT_FALSE(fs::exists(list + (c.panels ? ".rpd" : ".ppd"))) << c.line;
    EXPECT_EQ(c.panels ? s.env_var.m_cur_raw_panels_file : s.env_var.m_cur_profiles_file, "") << c.line;
  }
}

TEST_F(CsvImportTest, ListThatCannotBeOpened) {
  const std::string missing = dir / "nothing.csv";
  EXPECT_FALSE(Said(shell, shell.Read_Panels_CSV_File(missing)));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0],
            FailureText("Cannot open file \"" + missing + "\": No such file or directory", missing, -1));

  ui.messages.clear();
  EXPECT_FALSE(Said(shell, shell.Read_Profiles_CSV_File(dir.str())));  // a folder
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].rfind("Cannot open file \"" + dir.str() + "\"", 0), 0u) << ui.messages[0];
}

// The name of a list that was not given: nothing is imported, nothing fails.
TEST_F(CsvImportTest, EmptyNameImportsNothing) {
  EXPECT_TRUE(shell.Read_Panels_CSV_File(""));
  EXPECT_TRUE(shell.Read_Profiles_CSV_File("  "));
  EXPECT_EQ(shell.raw_panels_table.length(), 0);
  EXPECT_EQ(shell.env_var.m_cur_raw_panels_file, "");
  EXPECT_TRUE(ui.messages.empty());
}

// The table is not emptied first: the saved file holds the earlier rows too.
TEST_F(CsvImportTest, ImportAppendsToTheTable) {
  const std::string part = dir / "part.dxf";
  const std::string first = List("first.csv", "A, m, 1, 0, c, " + part + "\n");
  const std::string second = List("second.csv", "B, m, 1, 0, c, " + part + "\n");
  ASSERT_TRUE(shell.Read_Profiles_CSV_File(first));
  ASSERT_TRUE(shell.Read_Profiles_CSV_File(second));
  TH_Profiles saved;
  ASSERT_TRUE(ReadProfileTable(saved, second + ".ppd", '.', &ctx.log));
  ASSERT_EQ(saved.length(), 2);
  EXPECT_EQ(saved[0].Name, "A");
  EXPECT_EQ(saved[1].Name, "B");
}

// Start-up with a list: the imported table is saved, then opened again from
// its file, and the options file names it for the next start.
TEST_F(CsvImportTest, StartUpImportsOpensAndRemembersTheTables) {
  const std::string panels = List("Panels.csv", "Sheet A, steel, 5, 1, 12.5, spare, " + (dir / "sheet a.dxf") + "\n");
  const std::string profiles = List("Profiles.csv", "A, steel, 3, 1, c, " + (dir / "part.dxf") + "\n");
  shell.args = {"tessor", "-panel:" + panels, "-profile:" + profiles};
  shell.ReadOptionsFile(shell.OptionsFileName());
  ASSERT_TRUE(StartUp(shell));
  EXPECT_EQ(shell.raw_panels_table.length(), 1);
  EXPECT_EQ(shell.profiles_table.length(), 1);
  // Every load adds to the archive: the import and the reopened table.
  EXPECT_EQ(shell.raw_panels_archive.length(), 2);
  EXPECT_EQ(ui.lists["RawPanels"], std::vector<std::string>{"Sheet A"});
  EXPECT_TRUE(ui.Called("ListSelect:RawPanels:0"));
  EXPECT_TRUE(ui.Called("ShowTableRow:RawPanels:0"));
  shell.FormExit(true);

  TRecordingUi ui2;
  TShellState next(ui2, dir.str());
  next.args = {"tessor"};
  next.ReadOptionsFile(next.OptionsFileName());
  EXPECT_EQ(next.env_var.m_cur_raw_panels_file, panels + ".rpd");  // the capitals kept
  ASSERT_TRUE(StartUp(next));
  ASSERT_EQ(next.raw_panels_table.length(), 1);
  EXPECT_EQ(next.raw_panels_table[0].Name, "Sheet A");
  EXPECT_EQ(next.raw_panels_table[0].GUID, shell.raw_panels_table[0].GUID);
}

// A failed import ends start-up: no table is loaded, the flags stay unread.
TEST_F(CsvImportTest, FailedImportStopsStartUp) {
  const std::string panels = List("p.csv", "Sheet A, steel\n");
  shell.args = {"tessor", "-panel:" + panels, "-auto:yes", "-hide:yes"};
  EXPECT_FALSE(StartUp(shell));
  EXPECT_FALSE(shell.b_auto_run);
  EXPECT_FALSE(shell.b_hide_window);
  EXPECT_EQ(shell.env_var.m_cur_raw_panels_file, "");
  EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(CsvImportTest, OpenTableFileReplacesTheTableAndFillsTheList) {
  const std::string list = List("profiles.csv", "A, m, 1, 0, c, " + (dir / "part.dxf") + "\nB, m, 2, 0, c, " +
                                                    (dir / "other.dxf") + "\n");
  ASSERT_TRUE(shell.Read_Profiles_CSV_File(list));
  ui.lists.clear();

  shell.OpenProfilesFile(list + ".ppd");
  EXPECT_EQ(shell.profiles_table.length(), 2);  // emptied first, not appended
  EXPECT_EQ(ui.lists["Profiles"], (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(shell.profiles_archive.length(), 4);
  EXPECT_EQ(ui.labels["Profiles"], list + ".ppd");
  EXPECT_EQ(shell.env_var.m_cur_profiles_file, list + ".ppd");

  // An empty name does nothing.
  shell.OpenProfilesFile(" ");
  EXPECT_EQ(shell.profiles_table.length(), 2);
  EXPECT_EQ(shell.env_var.m_cur_profiles_file, list + ".ppd");

  // A missing file loads as an empty table and becomes the current file.
  shell.OpenProfilesFile(dir / "new.ppd");
  EXPECT_EQ(shell.profiles_table.length(), 0);
  EXPECT_TRUE(ui.lists["Profiles"].empty());
  EXPECT_EQ(shell.env_var.m_cur_profiles_file, dir / "new.ppd");
  EXPECT_TRUE(ui.messages.empty());
}

// Quantities are counts: one below 0 is refused with the list and line.
TEST_F(CsvImportTest, NegativeQuantityIsRefused) {
  const std::string part = dir / "part.dxf";
  const std::string list = List("q.csv", "A, m, 2, 0, c, " + part + "\nB, m, -5, 0, c, " + part + "\n");
  EXPECT_FALSE(Said(shell, shell.Read_Profiles_CSV_File(list)));
  EXPECT_EQ(ui.messages, std::vector<std::string>{FailureText("quantity -5 is below 0", list, 2)});
  EXPECT_FALSE(fs::exists(list + ".ppd"));
  // A quantity beyond what a count can hold does not convert.
  ui.messages.clear();
  const std::string huge = List("h.csv", "Sheet, m, 99999999999, 1, 1, c, " + (dir / "sheet a.dxf") + "\n");
  EXPECT_FALSE(Said(shell, shell.Read_Panels_CSV_File(huge)));
  EXPECT_EQ(ui.messages, std::vector<std::string>{FailureText("'99999999999' is not a valid integer value", huge, 1)});
}

// A byte-order mark belongs to no label; a list in another form (no comma on
// any line) is named as such instead of reading as an empty list.
TEST_F(CsvImportTest, ByteOrderMarkAndListsWithoutCommas) {
  const std::string part = dir / "part.dxf";
  const std::string bom = List("bom.csv", "\xEF\xBB\xBF" "A, m, 1, 0, c, " + part + "\r\n");
  ASSERT_TRUE(Said(shell, shell.Read_Profiles_CSV_File(bom)));
  EXPECT_EQ(shell.profiles_table[0].Name, "A");

  const std::string semicolons = List("semi.csv", "A; m; 1; 0; c; " + part + "\r\nB; m; 1; 0; c; " + part + "\r\n");
  EXPECT_FALSE(Said(shell, shell.Read_Profiles_CSV_File(semicolons)));
  EXPECT_EQ(ui.messages, std::vector<std::string>{FailureText(
                             "the list uses no commas (its fields are separated by ';'): fields must be separated by "
                             "commas",
                             semicolons, 1)});
  // Blank lines alone are an empty list, as before.
  ui.messages.clear();
  EXPECT_TRUE(Said(shell, shell.Read_Profiles_CSV_File(List("blank.csv", "\r\n\r\n"))));
  EXPECT_TRUE(ui.messages.empty());
}

// A relative DXF path is looked for beside the list first, then in the
// current folder.
TEST_F(CsvImportTest, RelativeDxfPathsCountFromTheListFirst) {
  fs::create_directories(dir / "job/parts");
  WriteFile(dir / "job/parts/p.dxf", RectDxf(0, 0, 30, 20));
  const std::string list = List("job/profiles.csv", "P, m, 1, 0, c, parts/p.dxf\n");
  ASSERT_TRUE(shell.Read_Profiles_CSV_File(list));
  EXPECT_EQ(shell.profiles_table[0].SourceFile, dir / "job/parts/p.dxf");

  // Not beside the list: the path stays as written (the current folder's).
  const std::string missing = List("job/missing.csv", "P, m, 1, 0, c, parts/none.dxf\n");
  shell.b_hide_window = true;
  const TTableLoad load = shell.Read_Profiles_CSV_File(missing);
  EXPECT_FALSE(load.ok);
  EXPECT_EQ(NoteTexts(load.notes),
            std::vector<std::string>{FailureText("Cannot open file \"parts/none.dxf\": No such file or directory", missing, 1)});
}

// In the window a row whose drawing cannot be read is left out and named
// with its line; the other rows are imported and the table is saved.
TEST_F(CsvImportTest, WindowLeavesOutRowsWhoseDrawingCannotBeRead) {
  WriteFile(dir / "p.dxf", RectDxf(0, 0, 30, 20));
  const std::string list =
      List("q.csv", "A, m, 1, 0, c, " + (dir / "p.dxf") + "\nGone, m, 1, 0, c, gone.dxf\nB, m, 2, 0, c, " +
                        (dir / "p.dxf") + "\nLost, m, 1, 0, c, lost.dxf\n");
  ASSERT_TRUE(Said(shell, shell.Read_Profiles_CSV_File(list)));
  ASSERT_EQ(shell.profiles_table.length(), 2);
  EXPECT_EQ(shell.profiles_table[1].Name, "B");
  EXPECT_TRUE(fs::exists(list + ".ppd"));
  EXPECT_EQ(ui.messages, std::vector<std::string>{"2 rows of " + list +
                                                  " were left out, the drawing cannot be read:\r\n"
                                                  "  line 2: Cannot open file \"gone.dxf\": No such file or directory\r\n"
                                                  "  line 4: Cannot open file \"lost.dxf\": No such file or directory"});
}

// A list that reads but whose table cannot be saved beside it: the table
// file and the system's reason, not a format error.
TEST_F(CsvImportTest, TableThatCannotBeSavedIsNamedWithTheReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::create_directories(dir / "ro");
  const std::string list = List("ro/p.csv", "Sheet, m, 1, 1, 1, c, " + (dir / "sheet a.dxf") + "\r\n");
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(shell.Read_Panels_CSV_File(list));
  fs::permissions(dir / "ro", fs::perms::owner_all);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find(list + ".rpd"), std::string::npos) << ui.messages[0];
  EXPECT_NE(ui.messages[0].find("Permission denied"), std::string::npos) << ui.messages[0];
  EXPECT_EQ(ui.messages[0].find("file format is wrong"), std::string::npos) << ui.messages[0];
  EXPECT_EQ(shell.env_var.m_cur_raw_panels_file, "");
}

// A table file that cannot be read, or holds a quantity that cannot be
// taken, is named; the table and its list are left empty, and start-up
// records the failure for batch mode.
TEST_F(CsvImportTest, TableFilesThatCannotBeTakenAreNamed) {
  const std::string list = List("q.csv", "A, m, 1, 0, c, " + (dir / "part.dxf") + "\nB, m, 2, 0, c, " +
                                             (dir / "other.dxf") + "\n");
  ASSERT_TRUE(Said(shell, shell.Read_Profiles_CSV_File(list)));
  const std::string table = ReadFile(list + ".ppd");
  const size_t second = table.find("QUANTITY=2");
  ASSERT_NE(second, std::string::npos);
  const int line = 1 + static_cast<int>(std::count(table.begin(), table.begin() + second, '\n'));

  struct Case {
    std::string quantity;
    std::string message;
  };
  for (const Case& c : {Case{"-3", "the quantity -3 is below 0"}, Case{"4294967296", "the quantity 4294967296 is too large"}}) {
    std::string damaged = table;
    damaged.replace(second, 10, "QUANTITY=" + c.quantity);
    WriteFile(dir / "damaged.ppd", damaged);
    ui.messages.clear();
    EXPECT_FALSE(Said(shell, shell.OpenProfilesFile(dir / "damaged.ppd")));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Table \"" + (dir / "damaged.ppd") + "\" line " +
                                                    std::to_string(line) + " (PROFILE2): " + c.message});
    EXPECT_EQ(shell.profiles_table.length(), 0);
    EXPECT_TRUE(ui.lists["Profiles"].empty());
    EXPECT_TRUE(shell.b_table_load_failed);
  }

  ui.messages.clear();
  fs::create_directory(dir / "folder.ppd");
  EXPECT_FALSE(Said(shell, shell.OpenProfilesFile(dir / "folder.ppd")));
  EXPECT_EQ(ui.messages,
            std::vector<std::string>{"Cannot read file \"" + (dir / "folder.ppd") + "\": Is a directory"});
}

namespace {

// Every field of every entry that a table file keeps, the reals as their bits.
std::string Bits(const TH_Profiles& table) {
  std::ostringstream out;
  auto real = [&out](double v) { out << std::hex << std::bit_cast<std::uint64_t>(v) << std::dec << ' '; };
  for (const TH_Profile& p : table.profiles) {
    out << p.GUID << '|' << p.Name << '|' << p.Material_type << '|' << p.Num << '|' << p.prority << '|'
        << p.bCanMirror << '|' << p.comment << '|' << p.SourceFile << '|';
    real(p.band_width);
    real(p.grinding_width);
    real(p.cost);
    for (const TH_1Poly& poly : p.lines_set.polys) {
      out << "\n contour";
      for (const TH_ATOM& a : poly.atoms) {
        out << "\n  " << a.line_type << ' ' << a.clockwise << ' ' << a.layer << ' ';
        for (double v : {a.pt1.X, a.pt1.Y, a.pt2.X, a.pt2.Y, a.pt_ori1.X, a.pt_ori1.Y, a.radius1, a.distance}) real(v);
      }
    }
    out << '\n';
  }
  return out.str();
}

}  // namespace

// Start-up parses the tables it has just saved from the lists instead of
// reading them back: the tables are the same, bit for bit, as the files read
// back, for jobs with arcs, holes, curves and block references.
TEST_F(CsvImportTest, StartUpTablesEqualTheSavedFilesReadBack) {
  const fs::path source(TESSOR_SOURCE_DIR);
  fs::copy(source / "examples/job", dir / "job", fs::copy_options::recursive);
  fs::copy(source / "bench/instances/jakobs1", dir / "jakobs1", fs::copy_options::recursive);
  fs::copy(source / "tests/fixtures/dxf", dir / "drawings", fs::copy_options::recursive);
  std::string drawings;
  for (const char* name : {"lwpolyline_bulges.dxf", "mirrored_arc.dxf", "r12_closed_polyline.dxf",
                           "blocks_and_insert.dxf", "curves/ellipse_full_rotated.dxf", "curves/insert_nested.dxf"})
    drawings += std::string("Part \"") + name + "\", m, 2, 1, a=b; \"c\", " + std::string(name) + "\n";
  List("drawings/profiles.csv", drawings);
  List("drawings/panels.csv", "Sheet, m, 3, 1, 0.1, -, " + (dir / "sheet a.dxf") + "\n");
  for (const char* job : {"job", "jakobs1", "drawings"}) {
    SCOPED_TRACE(job);
    const fs::path folder = dir / job;
    const std::string panels = (folder / (fs::exists(folder / "raw_panels.csv") ? "raw_panels.csv" : "panels.csv"));
    const std::string profiles = folder / "profiles.csv";
    TRecordingUi started_ui;
    TShellState started(started_ui, folder.string());
    started.args = {"tessor", "-panel:" + panels, "-profile:" + profiles};
    ASSERT_TRUE(StartUp(started)) << ::testing::PrintToString(started_ui.messages);
    ASSERT_TRUE(started_ui.messages.empty()) << started_ui.messages.front();
    ASSERT_GT(started.profiles_table.length(), 1);

    TH_Profiles panels_read, profiles_read;
    ASSERT_TRUE(ReadProfileTable(panels_read, panels + ".rpd", DecimalSeparator()));
    ASSERT_TRUE(ReadProfileTable(profiles_read, profiles + ".ppd", DecimalSeparator()));
    EXPECT_EQ(Bits(started.raw_panels_table), Bits(panels_read));
    EXPECT_EQ(Bits(started.profiles_table), Bits(profiles_read));
  }
}

// A saved table that something else replaced before it is opened is read
// from the file, not taken from what was saved.
TEST_F(CsvImportTest, ASavedTableReplacedSinceIsReadFromTheFile) {
  const std::string list = List("profiles.csv", "A, m, 1, 0, c, " + (dir / "part.dxf") + "\n");
  ASSERT_TRUE(shell.Read_Profiles_CSV_File(list));
  TH_Profiles replacement;
  ASSERT_TRUE(ReadProfileTable(replacement, list + ".ppd", DecimalSeparator()));
  replacement[0].Name = "replaced";
  ASSERT_TRUE(SaveProfileTable(replacement, list + ".ppd", DecimalSeparator()));
  shell.OpenProfilesFile(list + ".ppd");
  ASSERT_EQ(shell.profiles_table.length(), 1);
  EXPECT_EQ(shell.profiles_table[0].Name, "replaced");
}

// The mixed-units message at the start of a run takes the units the drawings
// declared at their import, the same as reading them again would; a drawing
// changed since its import is read again.
TEST_F(CsvImportTest, MixedUnitsFromTheImportUntilADrawingChanges) {
  auto drawing = [this](const std::string& name, int units, double w) {
    WriteFile(dir / name, "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n" + std::to_string(units) + "\n0\nENDSEC\n" +
                              RectDxf(0, 0, w, w / 2));
  };
  drawing("sheet a.dxf", 4, 1000);
  drawing("part.dxf", 1, 100);
  ASSERT_TRUE(shell.Read_Panels_CSV_File(List("panels.csv", "S, steel, 5, 1, 0, c, " + (dir / "sheet a.dxf") + "\n")));
  ASSERT_TRUE(shell.Read_Profiles_CSV_File(List("profiles.csv", "A, steel, 2, 0, c, " + (dir / "part.dxf") + "\n")));
  auto start_message = [this] {
    shell.b_optimizing = false;
    const TRunReport start = shell.OnClickStartOptimize();
    EXPECT_EQ(start.start, TRunStart::Started);
    return start.notes.empty() ? std::string() : start.notes.front().text;
  };
  const std::string first = start_message();
  EXPECT_EQ(first, "The drawings declare different units and are read as drawn, without conversion: 1 in inches, "
                   "1 in millimetres" " (Units on the Setting tab, key DXF_UNITS, scales them as they are added)");
  EXPECT_EQ(first, DescribeMixedUnits(shell.raw_panels_table, shell.profiles_table));
  drawing("part.dxf", 14, 100);  // decimetres, one byte longer
  const std::string second = start_message();
  EXPECT_EQ(second, "The drawings declare different units and are read as drawn, without conversion: 1 in "
                    "millimetres, 1 in decimetres" " (Units on the Setting tab, key DXF_UNITS, scales them as they are added)");
  EXPECT_EQ(second, DescribeMixedUnits(shell.raw_panels_table, shell.profiles_table));
}
