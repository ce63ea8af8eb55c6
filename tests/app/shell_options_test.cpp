// Options file, command line and the Setting tab's validation.
#include <unistd.h>

#include <filesystem>

#include "app/shell/shell.h"
#include "base/inifile.h"
#include "shell_support.h"

namespace {

std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

}  // namespace

using OptionsFileTest = ShellTest;

// A new options file searches 10 s; a file written before keeps its time,
// 0 included, and writes it back.
TEST_F(OptionsFileTest, SearchTimeOfANewFileAndOfOneWrittenBefore) {
  shell.ReadOptionsFile(shell.OptionsFileName());
  EXPECT_EQ(shell.setting.search_seconds, 10);
  ASSERT_EQ(shell.ReadOptions(), "");
  EXPECT_EQ(shell.options.search_seconds, 10);
  WriteFile(dir / "default.opt", "[OPTIONS]\r\nSEARCH_SECONDS=0\r\nBLADE_WIDTH=1\r\n");
  shell.ReadOptionsFile(shell.OptionsFileName());
  EXPECT_EQ(shell.setting.search_seconds, 0);
  ASSERT_EQ(shell.ReadOptions(), "");
  EXPECT_EQ(shell.options.search_seconds, 0);
  shell.WriteOptionsFile(shell.OptionsFileName());
  EXPECT_NE(ReadFile(dir / "default.opt").find("SEARCH_SECONDS=0\r\n"), std::string::npos);
  // A file without the key (written by hand or a script) runs the method alone, as before.
  WriteFile(dir / "default.opt", "[OPTIONS]\r\nSPEED=0\r\n");
  shell.ReadOptionsFile(shell.OptionsFileName());
  EXPECT_EQ(shell.setting.search_seconds, 0);
}

// A first start in an empty folder writes every key at its default, the
// table files pointing at the default tables of the start folder.
TEST_F(OptionsFileTest, FirstStartWritesEveryKeyAtItsDefault) {
  shell.args = {"tessor"};
  shell.ReadOptionsFile(shell.OptionsFileName());
  ASSERT_TRUE(StartUp(shell));
  shell.FormExit(true);

  const std::string rpd = (std::filesystem::path(dir.str()) / "default.rpd").string();
  const std::string ppd = (std::filesystem::path(dir.str()) / "default.ppd").string();
  EXPECT_EQ(ReadFile(dir / "default.opt"),
            Crlf({"[OPTIONS]", "SPEED=0", "SEARCH_SECONDS=10", "THREADS=0", "ROLLING_MODE=0", "COST_MODE=0", "ORDER_MODE=1", "BLADE_WIDTH=0", "EDGE_MARGIN=0",
                  "RAW_PANELS_FILENAME=" + rpd, "PROFILES_FILENAME=" + ppd, "COLOR_FONT=0",
                  "COLOR_FILL_PROFILE=8421504", "COLOR_FILL_RAWPANEL=16777215", "COLOR_EDGE_PROFILE=0",
                  "COLOR_EDGE_RAWPANEL=0", "FONT_SIZE_DISPLAY=8", "FONT_SIZE_PRINT=8", "FONT_SIZE_DXF=8",
                  "DXF_EXPORT_DIR=", "RAW_PANEL_DXF_DIR=", "PROFILE_DXF_DIR=", "KEEP_DXF_LAYER=1",
                  "IGNORE_BLOCKS_SECTIONS=1", "DXF_UNITS=as drawn", "DXF_JOIN_GAP=0.001", "DXF_IGNORE_LAYERS=", "USE_INNER=0", "FILL_PROFILE=0", "STOCK_IS_LIMIT=0", "COMPACT_LAST_SHEET=1", "ROTATION=free", "UPDATE_URL=",
                  "WINDOW_GEOMETRY=", "WINDOW_MAXIMIZED=0"}));
  // The missing default tables load as empty tables without a message.
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.labels["RawPanels"], rpd);
}

TEST_F(OptionsFileTest, RoundTripKeepsEverySetting) {
  WriteFile(dir / "default.opt",
            Crlf({"[OPTIONS]", "SPEED=15", "ROLLING_MODE=1", "COST_MODE=7", "ORDER_MODE=0", "BLADE_WIDTH=-0.5",
                  "RAW_PANELS_FILENAME=/data/Lists/P.csv.rpd", "PROFILES_FILENAME=/data/Lists/Q.csv.ppd",
                  "COLOR_FONT=0xFF", "COLOR_FILL_PROFILE=255", "COLOR_FILL_RAWPANEL=65280",
                  "COLOR_EDGE_PROFILE=16711680", "COLOR_EDGE_RAWPANEL=123", "FONT_SIZE_DISPLAY=10",
                  "FONT_SIZE_PRINT=11", "FONT_SIZE_DXF=abc", "DXF_EXPORT_DIR=/out", "RAW_PANEL_DXF_DIR=/rp",
                  "PROFILE_DXF_DIR=/pp", "KEEP_DXF_LAYER=0", "IGNORE_BLOCKS_SECTIONS=0", "USE_INNER=1",
                  "FILL_PROFILE=1", "STOCK_IS_LIMIT=1", "UPDATE_URL=https://example.invalid/update"}));
  shell.ReadOptionsFile(shell.OptionsFileName());
  EXPECT_TRUE(shell.options.stock_is_limit);
  EXPECT_TRUE(shell.setting.stock_is_limit_checked);

  // SPEED goes into the options as read; the slider shows it clamped.
  EXPECT_EQ(shell.options.speed, 15);
  EXPECT_EQ(shell.setting.speed_position, 10);
  EXPECT_TRUE(shell.options.rolling_sheet);
  EXPECT_TRUE(shell.setting.rolling_selected);
  EXPECT_TRUE(shell.options.cost_optimize);  // any non-zero integer is true
  EXPECT_FALSE(shell.options.order_optimize);
  EXPECT_EQ(shell.options.blade_width, -0.5);
  EXPECT_EQ(shell.setting.blade_width_text, "-0.5");
  EXPECT_EQ(shell.env_var.m_cur_raw_panels_file, "/data/Lists/P.csv.rpd");
  EXPECT_EQ(shell.display.color_font, 0xFFu);  // "0x" marks hexadecimal
  EXPECT_EQ(shell.setting.color_edge_profile, 16711680u);
  EXPECT_EQ(shell.display.color_edge_raw_panel, 123u);
  EXPECT_EQ(shell.setting.dxf_font_size_text, "abc");  // a text field keeps its text
  EXPECT_EQ(shell.dxf_write.font_size, 8);                  // taken from the field only when a run starts
  EXPECT_FALSE(shell.dxf_write.keep_dxf_layer);
  EXPECT_FALSE(shell.dxf_read.ignore_blocks_sections);
  EXPECT_TRUE(shell.options.be_nest_in_closed);
  EXPECT_TRUE(shell.b_fill_profile);
  EXPECT_EQ(shell.env_var.m_cur_profile_dxf_file_dir, "/pp");
  EXPECT_EQ(shell.update_url, "https://example.invalid/update");

  TTempDir other;
  shell.WriteOptionsFile(other / "default.opt");
  TRecordingUi ui2;
  TShellState again(ui2, other.str());
  ResetGlobals();
  again.ReadOptionsFile(again.OptionsFileName());
  EXPECT_EQ(again.options.speed, 10);  // written from the slider
  EXPECT_TRUE(again.options.rolling_sheet);
  EXPECT_TRUE(again.options.cost_optimize);
  EXPECT_FALSE(again.options.order_optimize);
  EXPECT_EQ(again.options.blade_width, -0.5);
  EXPECT_EQ(again.env_var.m_cur_raw_panels_file, "/data/Lists/P.csv.rpd");
  EXPECT_EQ(again.env_var.m_cur_profiles_file, "/data/Lists/Q.csv.ppd");
  EXPECT_EQ(again.setting.color_font, 0xFFu);
  EXPECT_EQ(again.setting.color_fill_raw_panel, 65280u);
  EXPECT_EQ(again.setting.display_font_size_text, "10");
  EXPECT_EQ(again.setting.print_font_size_text, "11");
  EXPECT_EQ(again.setting.dxf_font_size_text, "abc");
  EXPECT_EQ(again.env_var.m_cur_dxf_export_dir, "/out");
  EXPECT_EQ(again.env_var.m_cur_raw_panel_dxf_file_dir, "/rp");
  EXPECT_FALSE(again.setting.keep_dxf_layer_checked);
  EXPECT_FALSE(again.setting.ignore_blocks_checked);
  EXPECT_TRUE(again.setting.nest_in_closed_checked);
  EXPECT_TRUE(again.setting.fill_profile_checked);
  EXPECT_TRUE(again.options.stock_is_limit);
  EXPECT_EQ(again.update_url, "https://example.invalid/update");
}

// Values that do not convert read as their defaults, but each is named;
// the blade width field keeps the text as found, so that it is never
// replaced by a width the user did not give.
TEST_F(OptionsFileTest, UnconvertibleValuesAreNamedAndReadAsDefaults) {
  shell.display.color_fill_profile = 4242;  // the "current value" of a colour
  WriteFile(dir / "default.opt",
            "[OPTIONS]\r\nSPEED=fast\r\nORDER_MODE=yes\r\nBLADE_WIDTH=wide\r\nCOLOR_FILL_PROFILE=grey\r\n"
            "KEEP_DXF_LAYER=\r\n");
  shell.ReadOptionsFile(shell.OptionsFileName());
  EXPECT_EQ(shell.options.speed, 0);
  EXPECT_TRUE(shell.options.order_optimize);
  EXPECT_EQ(shell.options.blade_width, 0);
  EXPECT_EQ(shell.setting.blade_width_text, "wide");
  EXPECT_EQ(shell.setting.color_fill_profile, 4242u);
  EXPECT_TRUE(shell.dxf_write.keep_dxf_layer);
  const std::string file = "\"" + (dir / "default.opt") + "\"";
  EXPECT_EQ(shell.options_file_problems,
            (std::vector<std::string>{
                "SPEED=fast (line 2 of " + file + ") is not a whole number",
                "ORDER_MODE=yes (line 3 of " + file + ") is not a whole number",
                "invalid data - blade width: BLADE_WIDTH=wide (line 4 of " + file +
                    ") is not a number of 0 or more (decimal separator '.')",
                "KEEP_DXF_LAYER= (line 6 of " + file + ") is not a whole number",
            }));

  // Written back as it was, not as 0.
  shell.WriteOptionsFile(shell.OptionsFileName());
  EXPECT_NE(ReadFile(dir / "default.opt").find("\r\nBLADE_WIDTH=wide\r\n"), std::string::npos);
}

struct OptionsFileCase {
  std::string text;     // the file's content
  std::string problem;  // a text the first problem holds; "" when there is none
};

// What makes the options file unfit for a batch run: the file as a whole,
// and each refused blade width.
TEST_F(OptionsFileTest, ProblemsOfTheFile) {
  const std::vector<OptionsFileCase> cases = {
      {"[OPTIONS]\r\nBLADE_WIDTH=2.5\r\nSPEED=3\r\nFONT_SIZE_DXF=10\r\n", ""},
      {"[OPTIONS]\r\n; a comment\r\n\r\nBLADE_WIDTH=0\r\n", ""},
      {"", "is empty"},
      {"BLADE_WIDTH=2\r\n", "has no [OPTIONS] section"},
      {"[OPTIONS]\r\nSPEED=0\r\nBLADE_WI", "is damaged at line 3: BLADE_WI"},
      {std::string("[OPTIONS]\r\nSPEED=0\0\0\0", 21), "is not a text file"},
      {"[OPTIONS]\r\nBLADE_WIDTH=3,5\r\n", "BLADE_WIDTH=3,5 (line 2"},
      {"[OPTIONS]\r\nBLADE_WIDTH=abc\r\n", "BLADE_WIDTH=abc"},
      {"[OPTIONS]\r\nBLADE_WIDTH=3.5mm\r\n", "BLADE_WIDTH=3.5mm"},
      {"[OPTIONS]\r\nBLADE_WIDTH=NaN\r\n", "BLADE_WIDTH=NaN"},
      {"[OPTIONS]\r\nBLADE_WIDTH=inf\r\n", "BLADE_WIDTH=inf"},
      {"[OPTIONS]\r\nBLADE_WIDTH=-1\r\n", "invalid data - blade width: BLADE_WIDTH=-1"},
      {"[OPTIONS]\r\nBLADE_WIDTH=\r\n", "BLADE_WIDTH= (line 2"},
      {"[OPTIONS]\r\nFONT_SIZE_DXF=0\r\n", "invalid data - font size: FONT_SIZE_DXF=0"},
      {"[OPTIONS]\r\nSTOCK_IS_LIMIT=on\r\n", "STOCK_IS_LIMIT=on"},
      {"[OPTIONS]\r\nEDGE_MARGIN=12.5\r\n", ""},
      {"[OPTIONS]\r\nEDGE_MARGIN=-1\r\n", "invalid data - edge margin: EDGE_MARGIN=-1 (line 2"},
      {"[OPTIONS]\r\nEDGE_MARGIN=1e999\r\n", "invalid data - edge margin: EDGE_MARGIN=1e999"},
      {"[OPTIONS]\r\nEDGE_MARGIN=10mm\r\n", "invalid data - edge margin: EDGE_MARGIN=10mm"},
  };
  for (const auto& c : cases) {
    WriteFile(dir / "default.opt", c.text);
    shell.ReadOptionsFile(shell.OptionsFileName());
    if (c.problem.empty()) {
      EXPECT_TRUE(shell.options_file_problems.empty()) << c.text << shell.options_file_problems[0];
    } else {
      ASSERT_FALSE(shell.options_file_problems.empty()) << c.text;
      EXPECT_NE(shell.options_file_problems[0].find(c.problem), std::string::npos)
          << c.text << " -> " << shell.options_file_problems[0];
    }
  }
  // A missing file is no problem: every key takes its default.
  std::filesystem::remove(dir / "default.opt");
  shell.ReadOptionsFile(shell.OptionsFileName());
  EXPECT_TRUE(shell.options_file_problems.empty());
  // A folder in its place cannot be read.
  std::filesystem::create_directory(dir / "default.opt");
  shell.ReadOptionsFile(shell.OptionsFileName());
  ASSERT_EQ(shell.options_file_problems.size(), 1u);
  EXPECT_NE(shell.options_file_problems[0].find("cannot be read: Is a directory"), std::string::npos);
}

// The window says once what the file could not give, and asks before it
// writes over the file at exit.
TEST_F(OptionsFileTest, DamagedFileIsShownAndOnlyWrittenOverWhenAgreed) {
  WriteFile(dir / "default.opt", "[OPTIONS]\r\nBLADE_WIDTH=3,5\r\nSPEED=2");
  shell.args = {"tessor", "-auto:yes"};
  shell.ReadOptionsFile(shell.OptionsFileName());
  ASSERT_TRUE(StartUp(shell));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find("BLADE_WIDTH=3,5"), std::string::npos) << ui.messages[0];
  EXPECT_NE(ui.messages[0].find("the optimisation does not start by itself"), std::string::npos) << ui.messages[0];
  EXPECT_FALSE(shell.b_auto_run);
  EXPECT_EQ(shell.setting.blade_width_text, "3,5");

  // The question the caller asks before exit; answered No, nothing is written.
  EXPECT_EQ(shell.OptionsOverwriteQuestion(), "The options file \"" + (dir / "default.opt") +
                                                  "\" could not be read whole when the program started. Write the "
                                                  "current settings over it?");
  shell.FormExit(false);
  EXPECT_EQ(ReadFile(dir / "default.opt"), "[OPTIONS]\r\nBLADE_WIDTH=3,5\r\nSPEED=2");

  shell.setting.blade_width_text = "3.5";
  shell.FormExit(true);
  EXPECT_NE(ReadFile(dir / "default.opt").find("\r\nBLADE_WIDTH=3.5\r\n"), std::string::npos);
  EXPECT_EQ(shell.OptionsOverwriteQuestion(), "");  // the file is whole now
}

// The update question needs an address and a date after the release's 180 days.
TEST_F(OptionsFileTest, UpdateQuestionAtExit) {
  using namespace std::chrono;
  const auto before = sys_days{year{2012} / June / 1};
  const auto after = sys_days{year{2013} / January / 1};
  EXPECT_EQ(shell.UpdateQuestion(after), "");  // no address set
  shell.update_url = "https://example.invalid/";
  EXPECT_EQ(shell.UpdateQuestion(before), "");
  EXPECT_EQ(shell.UpdateQuestion(after), "find a new version, update now?");
}

// ---- command line ----

struct ParaCase {
  std::vector<std::string> args;
  std::string tag;
  std::string expected;
};

TEST(GetParaValueTest, Cases) {
  const std::vector<ParaCase> cases = {
      // A switch in capitals matches; the value keeps its case.
      {{"tessor", "-PANEL:/Data/Lists/P.CSV"}, "-panel:", "/Data/Lists/P.CSV"},
      {{"tessor", "-Panel:D:\\LISTS\\P.CSV"}, "-panel:", "D:\\LISTS\\P.CSV"},
      // Blanks and control characters around the value go.
      {{"tessor", "-export:  out/job \t"}, "-export:", "out/job"},
      {{"tessor", "-auto:"}, "-auto:", ""},
      // The first empty argument ends the scan.
      {{"tessor", "-panel:a.csv", "", "-hide:yes"}, "-hide:", ""},
      {{"tessor", "-panel:a.csv", "", "-hide:yes"}, "-panel:", "a.csv"},
      // Of two equal switches the first wins.
      {{"tessor", "-panel:first.csv", "-PANEL:second.csv"}, "-panel:", "first.csv"},
      // Argument 0 is the program, never a switch.
      {{"-panel:zero.csv"}, "-panel:", ""},
      {{"tessor", "-panel:a.csv"}, "", ""},
      {{"tessor", "-pan"}, "-panel:", ""},
      {{"tessor", "-profile:p.csv", "-panel:r.csv"}, "-profile:", "p.csv"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetParaValue(c.args, c.tag), c.expected) << c.args.back() << " " << c.tag;

  // At most 1024 characters of a value.
  const std::string long_value(2000, 'x');
  EXPECT_EQ(GetParaValue({"tessor", "-export:" + long_value}, "-export:"), std::string(1024, 'x'));
}

TEST(UnknownSwitchesTest, Cases) {
  EXPECT_EQ(UnknownSwitches({"tessor", "-PANEL:p.csv", "-Profile:q.csv", "-auto:yes", "-hide:", "-export:x"}),
            std::vector<std::string>{});
  EXPECT_EQ(UnknownSwitches({"tessor", "-profiles:list.csv", "-panel:p.csv", "list.csv", "-auto"}),
            (std::vector<std::string>{"-profiles:list.csv", "list.csv", "-auto"}));
  // The switches end at the first empty argument.
  EXPECT_EQ(UnknownSwitches({"tessor", "-panel:p.csv", "", "-bogus"}), std::vector<std::string>{});
}

// The window names an unknown switch and does not start a run by itself.
TEST_F(OptionsFileTest, WindowNamesAnUnknownSwitchAndWaits) {
  shell.args = {"tessor", "-profiles:list.csv", "-auto:yes"};
  ASSERT_TRUE(StartUp(shell));
  EXPECT_FALSE(shell.b_auto_run);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0],
            "Unknown switch \"-profiles:list.csv\" ignored (known: -panel:, -profile:, -auto:, -hide:, -export:, -report:, -time:); "
            "the optimisation does not start by itself");
}

TEST_F(OptionsFileTest, ExportFolderIsCheckedBeforeTheRun) {
  EXPECT_EQ(ExportFolderProblem(dir / "job"), "");
  EXPECT_EQ(ExportFolderProblem(dir / "missing/job"),
            "Cannot write " + (dir / "missing/job") + "_1.dxf and the other result files: the folder \"" +
                (dir / "missing") + "\" does not exist");
  WriteFile(dir / "file", "");
  EXPECT_NE(ExportFolderProblem(dir / "file/job").find("is not a folder"), std::string::npos);
  if (::geteuid() != 0) {  // root writes whatever the permissions say
    std::filesystem::create_directory(dir / "ro");
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_NE(ExportFolderProblem(dir / "ro/job").find("cannot be written: Permission denied"), std::string::npos);
    std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_all);
  }
}

TEST_F(OptionsFileTest, CommandLineFlagsMatchYesInAnyCase) {
  shell.args = {"tessor", "-AUTO:YES", "-Hide:Yes", "-Export:Out/Job"};
  ASSERT_TRUE(ReadArgs(shell));
  EXPECT_TRUE(shell.b_auto_run);
  EXPECT_TRUE(shell.b_hide_window);
  EXPECT_EQ(shell.s_export_path, "Out/Job");

  TRecordingUi ui2;
  TShellState other(ui2, dir.str());
  other.args = {"tessor", "-auto:", "-hide:no"};
  ASSERT_TRUE(ReadArgs(other));
  EXPECT_FALSE(other.b_auto_run);
  EXPECT_FALSE(other.b_hide_window);
}

// ---- the Setting tab's values for a run ----

struct OptionsCase {
  std::string blade;
  std::string font;
  std::string message;         // "" when accepted
  double width_after;          // options.blade_width afterwards (was 7)
  int font_after;              // shell.dxf_write.font_size afterwards (was 8)
  std::vector<std::string> ui; // tab and focus calls
};

TEST_F(OptionsFileTest, ReadOptionsAcceptsAndRefuses) {
  const std::vector<OptionsCase> cases = {
      {"0", "8", "", 0, 8, {}},
      {"2.5", "12", "", 2.5, 12, {}},
      {"-1", "8", "invalid data - blade width", -1, 8, {"ActivateTab:Setting", "FocusField:BladeWidth"}},
      {"-0.5", "8", "invalid data - blade width", -0.5, 8, {"ActivateTab:Setting", "FocusField:BladeWidth"}},
      {"abc", "8", "invalid data - blade width", 7, 8, {"ActivateTab:Setting", "FocusField:BladeWidth"}},
      {"1", "0", "invalid data - font size", 1, 0, {"ActivateTab:Setting", "FocusField:DxfFontSize"}},
      {"1", "-3", "invalid data - font size", 1, -3, {"ActivateTab:Setting", "FocusField:DxfFontSize"}},
      {"1", "8.5", "invalid data - font size", 1, 8, {"ActivateTab:Setting", "FocusField:DxfFontSize"}},
      // Both wrong: the later message is returned.
      {"x", "y", "invalid data - font size", 7, 8,
       {"ActivateTab:Setting", "FocusField:BladeWidth", "ActivateTab:Setting", "FocusField:DxfFontSize"}},
  };
  for (const auto& c : cases) {
    ui.calls.clear();
    shell.options.blade_width = 7;
    shell.dxf_write.font_size = 8;
    shell.setting.blade_width_text = c.blade;
    shell.setting.dxf_font_size_text = c.font;
    EXPECT_EQ(shell.ReadOptions(), c.message) << c.blade << " / " << c.font;
    EXPECT_EQ(shell.options.blade_width, c.width_after) << c.blade;
    EXPECT_EQ(shell.dxf_write.font_size, c.font_after) << c.font;
    EXPECT_EQ(ui.calls, c.ui) << c.blade << " / " << c.font;
  }
}

// The edge margin: a finite number of 0 or more. A negative one stays in
// the options and is refused, as a negative blade width is; one that is no
// finite number is never taken.
TEST_F(OptionsFileTest, ReadOptionsTakesOrRefusesTheEdgeMargin) {
  const std::vector<std::string> refused_ui = {"ActivateTab:Setting", "FocusField:EdgeMargin"};
  struct Case {
    std::string text;
    std::string message;
    double margin_after;  // was 7
  };
  for (const Case& c : {Case{"0", "", 0}, Case{"12.5", "", 12.5}, Case{"-1", "invalid data - edge margin", -1},
                        Case{"1e999", "invalid data - edge margin", 7}, Case{"abc", "invalid data - edge margin", 7},
                        Case{"", "invalid data - edge margin", 7}}) {
    ui.calls.clear();
    shell.options.edge_margin = 7;
    shell.setting.edge_margin_text = c.text;
    EXPECT_EQ(shell.ReadOptions(), c.message) << c.text;
    EXPECT_EQ(shell.options.edge_margin, c.margin_after) << c.text;
    EXPECT_EQ(ui.calls, c.message.empty() ? std::vector<std::string>{} : refused_ui) << c.text;
  }
  // From the file into the run's options and back.
  WriteFile(dir / "default.opt", "[OPTIONS]\r\nEDGE_MARGIN=12.50\r\n");
  shell.ReadOptionsFile(shell.OptionsFileName());
  EXPECT_EQ(shell.options.edge_margin, 12.5);
  EXPECT_EQ(shell.ReadOptions(), "");
  shell.WriteOptionsFile(shell.OptionsFileName());
  EXPECT_NE(ReadFile(dir / "default.opt").find("\r\nEDGE_MARGIN=12.5\r\n"), std::string::npos);
}

// What the Setting tab says the numbers give.
TEST_F(OptionsFileTest, CuttingGapsAreSaidAsTheyFollowFromBladeAndMargin) {
  struct Case {
    double blade, margin;
    bool nest;
    const char* text;
  };
  for (const Case& c : {Case{3, 10, false, "parts 6 apart, 10 from the sheet's edge and its holes"},
                        Case{2, 1, false, "parts 4 apart, 1 from the sheet's edge, 4 from its holes"},
                        Case{0, 0, false, "parts 0 apart, 0 from the sheet's edge and its holes"},
                        Case{2.5, 0, true,
                             "parts 5 apart (also from the edge of a part's hole they sit in), 0 from the sheet's "
                             "edge, 5 from its holes"}})
    EXPECT_EQ(CuttingGapsText(c.blade, c.margin, c.nest), c.text);
}

TEST_F(OptionsFileTest, ReadOptionsTakesTheControlsAndAlwaysOrders) {
  shell.setting.speed_position = 6;
  shell.setting.rolling_selected = true;
  shell.setting.cost_optimize_checked = true;
  shell.setting.order_optimize_checked = false;
  EXPECT_EQ(shell.ReadOptions(), "");
  EXPECT_EQ(shell.options.speed, 6);
  EXPECT_TRUE(shell.options.rolling_sheet);
  EXPECT_TRUE(shell.options.cost_optimize);
  EXPECT_TRUE(shell.options.order_optimize);
}

// A refused width stays in the options, is written at exit and refused again.
TEST_F(OptionsFileTest, RefusedBladeWidthSurvivesARestart) {
  shell.setting.blade_width_text = "-0.5";
  EXPECT_EQ(shell.ReadOptions(), "invalid data - blade width");
  shell.WriteOptionsFile(shell.OptionsFileName());
  TRecordingUi ui2;
  TShellState next(ui2, dir.str());
  next.ReadOptionsFile(next.OptionsFileName());
  EXPECT_EQ(next.setting.blade_width_text, "-0.5");
  EXPECT_EQ(next.ReadOptions(), "invalid data - blade width");
}

// A control's change: a switch that steers the engine or the display takes
// effect at once, the speed and the texts only when a run starts; a colour
// goes to the painting at once; unknown keys and values of another kind
// change nothing.
TEST_F(OptionsFileTest, ControlChangesGoWhereTheTableSays) {
  shell.SetSetting("STOCK_IS_LIMIT", true);
  shell.SetSetting("KEEP_DXF_LAYER", false);
  shell.SetSetting("COLOR_FONT", TColor{0x123456});
  shell.SetSetting("SPEED", 7);
  shell.SetSetting("BLADE_WIDTH", std::string("1.5"));
  shell.SetSetting("SPEED", std::string("9"));
  shell.SetSetting("NO_SUCH_KEY", 3);
  EXPECT_TRUE(shell.options.stock_is_limit);
  EXPECT_FALSE(shell.dxf_write.keep_dxf_layer);
  EXPECT_EQ(shell.display.color_font, 0x123456u);
  EXPECT_EQ(shell.options.speed, 0);
  EXPECT_EQ(shell.options.blade_width, 0);
  EXPECT_EQ(std::get<int>(shell.SettingValue("SPEED")), 7);
  EXPECT_EQ(std::get<std::string>(shell.SettingValue("BLADE_WIDTH")), "1.5");

  EXPECT_EQ(shell.ReadOptions(), "");
  EXPECT_EQ(shell.options.speed, 7);
  EXPECT_EQ(shell.options.blade_width, 1.5);
}

// The job's rotation rule: each value the key takes, "fixed" as none, and a
// value that is no rule named (a batch run refuses it) and read as free.
TEST_F(OptionsFileTest, RotationRuleOfTheJob) {
  struct Case {
    std::string value;
    TRotationRule rule;
    bool problem;
  };
  for (const Case& c : {Case{"free", TRotationRule::free, false}, Case{"90", TRotationRule::quarter, false},
                        Case{"180", TRotationRule::half, false}, Case{"none", TRotationRule::none, false},
                        Case{"fixed", TRotationRule::none, false}, Case{"45", TRotationRule::free, true},
                        Case{"", TRotationRule::free, true}}) {
    SCOPED_TRACE(c.value);
    shell.options.rotation = TRotationRule::quarter;
    WriteFile(dir / "default.opt", "[OPTIONS]\r\nROTATION=" + c.value + "\r\n");
    shell.ReadOptionsFile(shell.OptionsFileName());
    EXPECT_TRUE(shell.options.rotation == c.rule);
    EXPECT_EQ(shell.options_file_problems.size(), c.problem ? 1u : 0u);
    if (c.problem) {
      EXPECT_NE(shell.options_file_problems[0].find("is not a rotation rule"), std::string::npos);
    }
    // A run refuses a value that is no rule, as it refuses a bad blade width.
    ui.calls.clear();
    EXPECT_EQ(shell.ReadOptions(), c.problem ? "invalid data - rotation" : "");
    if (c.problem) {
      EXPECT_EQ(ui.calls, (std::vector<std::string>{"ActivateTab:Setting", "FocusField:Rotation"}));
    }
    // Kept as written.
    shell.WriteOptionsFile(shell.OptionsFileName());
    EXPECT_NE(ReadFile(dir / "default.opt").find("\r\nROTATION=" + c.value + "\r\n"), std::string::npos);
  }
}
