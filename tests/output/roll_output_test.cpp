// A run on a roll as the outputs show it: the summary's rolls, the cut
// across the roll in the layout drawing, the rest of the roll as the offcut,
// and the figures on the length used.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../engine/engine_shapes.h"
#include "base/captions.h"
#include "engine/run.h"
#include "engine/run_result.h"
#include "output/export.h"
#include "output/reports.h"
#include "output_test_util.h"

namespace {

// Eight 5 x 5 squares on a 10 wide roll drawn 100 long: they tile 20 of it.
TRunResult RollRun(bool rolling) {
  TRunJob job;
  TH_Options& options = job.options;
  options.order_optimize = true;
  options.rolling_sheet = rolling;
  TH_Profiles& sheets = job.raw_sheets;
  TH_Profiles& parts = job.raw_parts;
  TH_Profile roll = RawProfile("R", {Rect(0, 0, 100, 10)});
  roll.Name = "roll";
  sheets.Add(roll);
  TH_Profile square = RawProfile("A", {Rect(0, 0, 5, 5)});
  square.Num = 8;
  square.bCanMirror = false;
  parts.Add(square);
  return Nest(job, TRunContext{});
}

TLayoutWriting Writing(const TRunResult& result) {
  TLayoutWriting writing;
  writing.dxf.keep_dxf_layer = false;
  writing.dxf.font_size = 0;
  writing.tolerance = result.tolerance;
  if (result.options.rolling_sheet) writing.rolls = result.options;
  return writing;
}

class RollOutput : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tessor_roll_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  Lines CutLines(const TRunResult& result) {
    const fs::path dxf = dir / "layout.dxf";
    ExportDXF(*result.layouts[0], true, dxf.string(), result.raw_sheets, result.raw_parts, Writing(result));
    Lines cut;
    for (const std::string& line : ReadBackDxf(dxf, dir))
      if (line.find(std::string(" ") + kRollCutLayer) != std::string::npos || line.rfind("LINE Roll", 0) == 0)
        cut.push_back(line);
    return cut;
  }
};

TEST_F(RollOutput, SummaryDrawingOffcutAndFiguresGiveTheUsedLength) {
  const TRunResult result = RollRun(true);
  ASSERT_EQ(result.layouts.length(), 1);

  Lines summary;
  report_summary(result, summary, ModelCaptions());
  ASSERT_GE(summary.size(), 4u);
  const Lines tail(summary.end() - 4, summary.end());
  EXPECT_EQ(tail, (Lines{" ", "Rolls", "Layout,Label,Material type,Quantity,Width,Length,Used length,Density,",
                         "1,roll,M,1,10.00000,100.00000,20.00000,1.00000,"}));

  // The cut runs across the roll where the used length ends, on its own layer.
  EXPECT_EQ(CutLines(result), (Lines{"LINE Roll cut 20.0000 0.0000 20.0000 10.0000"}));

  // The offcut is the rest of the roll behind the cut, in one piece.
  TH_Profiles offcuts;
  Retrieve_offcuts(*result.layouts[0], offcuts, result.raw_sheets, result.raw_parts, Writing(result));
  ASSERT_EQ(offcuts.length(), 1);
  const TH_XRect box = offcuts[0].GetBlock();
  EXPECT_NEAR(box.Left, 20, 1e-9);
  EXPECT_NEAR(box.Right, 100, 1e-9);
  EXPECT_NEAR(box.Top, 0, 1e-9);
  EXPECT_NEAR(box.Bottom, 10, 1e-9);
  EXPECT_EQ(offcuts[0].lines_set[0].length(), 4);

  // The figures count the roll as long as it is used.
  ASSERT_EQ(result.materials.size(), 1u);
  EXPECT_NEAR(result.materials[0].sheet_area, 200, 1e-9);
  EXPECT_NEAR(result.materials[0].Utilisation(), 1.0, 1e-9);
}

TEST_F(RollOutput, WithoutRollingModeNothingOfARollIsWritten) {
  const TRunResult result = RollRun(false);
  ASSERT_EQ(result.layouts.length(), 1);
  Lines summary;
  report_summary(result, summary, ModelCaptions());
  for (const std::string& line : summary) EXPECT_NE(line, "Rolls");
  EXPECT_TRUE(CutLines(result).empty());
  EXPECT_NEAR(result.materials[0].sheet_area, 1000, 1e-9);
}

}  // namespace
