// The batch mode's user interface: messages and progress on standard error.
#include <sstream>

#include "app/shell/batch.h"
#include "engine/project.h"
#include "shell_support.h"

TEST(BatchUiTest, MessagesBecomePlainLines) {
  std::ostringstream err;
  TBatchUi ui(err, false);
  ui.ShowMessage("\r\nDXF file is not a closed curve\r\nNot enough profiles");
  ui.ShowMessage("");  // an empty warning box has nothing to say here
  ui.ShowMessage("\r\n");
  EXPECT_EQ(err.str(), "DXF file is not a closed curve\nNot enough profiles\n");
}

TEST(BatchUiTest, ProgressOneLinePerPanel) {
  std::ostringstream err;
  TBatchUi ui(err, false);
  TH_Progress p;
  p.material_count = 2;
  p.material = "steel";
  p.panel_count = 3;
  ui.Progress(p);
  p.generation = 5;
  p.candidates = 7;
  ui.Progress(p);  // the same panel: no new line
  p.panel_index = 1;
  ui.Progress(p);
  ui.EndProgress();
  EXPECT_EQ(err.str(),
            "material 1/2 (steel): panel 1 of 3, 0 candidates\n"
            "material 1/2 (steel): panel 2 of 3, 7 candidates\n");
}

// On a terminal one line is rewritten in place and ended before a message.
TEST(BatchUiTest, ProgressOnATerminalUpdatesOneLine) {
  std::ostringstream err;
  TBatchUi ui(err, true);
  TH_Progress p;
  p.material_count = 1;
  p.material = "m";
  p.panel_count = 2;
  ui.Progress(p);
  p.panel_index = 1;
  ui.Progress(p);
  ui.ShowMessage("done");
  ui.EndProgress();  // nothing more to end
  EXPECT_EQ(err.str(),
            "\rmaterial 1/1 (m): panel 1 of 2, 0 candidates, generation 0\033[K"
            "\rmaterial 1/1 (m): panel 2 of 2, 0 candidates, generation 0\033[K\ndone\n");
}

// Through the whole run: a line at least every 5 s of it without a terminal
// (and at each new panel); in the search after the method a line whenever
// the best plan changes, with the time left. On a terminal the one line is
// rewritten, at most every 0.2 s unless the plan changes.
TEST(BatchUiTest, ProgressThroughTheSearch) {
  struct Step {
    double seconds;
    bool improving;
    int sheets;
  };
  const Step steps[] = {{0, false, 0}, {4, false, 0},   {5.5, false, 0}, {6, true, 3},
                        {6.1, true, 3}, {6.2, true, 2}, {11.0, true, 2}, {11.3, true, 2}};
  auto run = [&](bool terminal) {
    std::ostringstream err;
    TBatchUi ui(err, terminal);
    TH_Progress p;
    p.material_count = 1;
    p.material = "m";
    p.panel_count = 1;
    p.search_seconds = 20;
    p.best_utilisation = 0.6789;
    for (const Step& s : steps) {
      p.seconds = s.seconds;
      p.improving = s.improving;
      p.best_sheets = s.sheets;
      ui.Progress(p);
    }
    ui.EndProgress();
    return err.str();
  };
  const std::string panel = "material 1/1 (m): panel 1 of 1, 0 candidates";
  const std::string search = "search: best so far ";
  EXPECT_EQ(run(false), panel + "\n" + panel + "\n" + search + "3 sheets, utilisation 67.9 %; 14.0 s left of 20.0 s\n" +
                            search + "2 sheets, utilisation 67.9 %; 13.8 s left of 20.0 s\n" + search +
                            "2 sheets, utilisation 67.9 %; 8.7 s left of 20.0 s\n");
  const std::string moving = panel + ", generation 0\033[K\r";
  EXPECT_EQ(run(true), "\r" + moving + moving + moving + search +
                           "3 sheets, utilisation 67.9 %; 14.0 s left of 20.0 s\033[K\r" + search +
                           "2 sheets, utilisation 67.9 %; 13.8 s left of 20.0 s\033[K\r" + search +
                           "2 sheets, utilisation 67.9 %; 9.0 s left of 20.0 s\033[K\r" + search +
                           "2 sheets, utilisation 67.9 %; 8.7 s left of 20.0 s\033[K\n");
}

// Without -hide:yes batch mode refuses at once and writes nothing.
TEST(BatchUiTest, RunBatchNeedsHide) {
  TTempDir dir;
  std::ostringstream out, err;
  EXPECT_EQ(RunBatch({"tessor", "-panel:p.csv", "-auto:yes"}, dir.str(), out, err, false), EXIT_USAGE);
  EXPECT_NE(err.str().find("-hide:yes"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir.str()));
}
