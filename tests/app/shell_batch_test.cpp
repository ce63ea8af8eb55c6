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
  EXPECT_FALSE(ui.Confirm("find a new version, update now?"));
  EXPECT_FALSE(ui.ChooseExportPrefix("/tmp", "DXF").has_value());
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

// Without -hide:yes batch mode refuses at once and writes nothing.
TEST(BatchUiTest, RunBatchNeedsHide) {
  TTempDir dir;
  std::ostringstream out, err;
  EXPECT_EQ(RunBatch({"tessor", "-panel:p.csv", "-auto:yes"}, dir.str(), out, err, false), EXIT_USAGE);
  EXPECT_NE(err.str().find("-hide:yes"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir.str()));
}
