#include "output/reports.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "base/user_numtext.h"
#include "output/export.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TH_Profile Record(const std::string& guid, const std::string& name, int num, double area, const std::string& comment,
                  const std::string& source) {
  TH_Profile p;
  p.GUID = guid;
  p.Name = name;
  p.Material_type = "ST";
  p.Num = num;
  p.Area = area;
  p.comment = comment;
  p.SourceFile = source;
  return p;
}

// The sheet of a result layout: the panel's fields, Num being the layout's quantity.
void AddLayout(TH_Project& project, const TH_Profile& sheet, int quantity,
               const std::vector<std::pair<std::string, int>>& ledger) {
  auto layout = std::make_unique<TH_Layout>();
  layout->container_profile = sheet;
  layout->container_profile.Num = quantity;
  for (const auto& [guid, qty] : ledger) layout->numbers.assing_Item(guid, qty);
  project.BestResult.schemes.push_back(std::move(layout));
}

const std::string kPlate = "4410_ST_plate.dxf";      // sorts before the bracket in a ledger
const std::string kBracket = "8123.5_ST_bracket.dxf";
const std::string kUnused = "9000_ST_unused.dxf";

// A small fixed job: a panel used by layouts of quantities 2 and 5 beyond its
// quantity of 5, a panel and a part with commas in their labels, a part used
// beyond its quantity, ledger entries of quantity 0 and of a GUID that is not
// a part of the run.
TH_Project SmallJob() {
  TH_Project project;
  project.option.blade_width = 3;
  TH_Profile steel = Record("1994004_ST_sheet1.dxf", "Steel 2000x1000", 5, 1994004, "main stock", "sheet1.dxf");
  steel.prority = 1;
  steel.cost = 12.5;
  TH_Profile offcut = Record("250000.25_ST_off.dxf", "Offcut, left", 1, 250000.25, "", "c:\\x\\off.dxf");
  project.sheets.profiles.push_back(steel);
  project.sheets.profiles.push_back(offcut);

  TH_Profile bracket = Record(kBracket, "Bracket", 10, 1234.56789, "left side", "bracket.dxf");
  TH_Profile plate = Record(kPlate, "Plate, 4 holes", 3, 50000, "", "plate.dxf");
  plate.bCanMirror = false;
  project.parts.profiles.push_back(bracket);
  project.parts.profiles.push_back(plate);
  project.parts.profiles.push_back(Record(kUnused, "Unused", 2, 10, "", "unused.dxf"));

  AddLayout(project, steel, 2, {{kBracket, 3}, {kPlate, 1}, {kUnused, 0}});
  AddLayout(project, steel, 5, {{kBracket, 1}});
  AddLayout(project, offcut, 1, {{"77_ST_gone.dxf", 2}, {kPlate, 1}});
  return project;
}

class ReportFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_separator_ = DecimalSeparator();
    SetDecimalSeparator('.');
    dir_ = fs::temp_directory_path() / ("tessor_reports_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SetDecimalSeparator(saved_separator_);
    fs::remove_all(dir_);
  }
  char saved_separator_ = '.';
  fs::path dir_;
};

// Both reports, written as the export writes them, match the expected files
// byte for byte: used counts over layout quantities, negative rests, ledger
// order, no quoting of commas, no line for quantity-0 or unknown ledger entries.
TEST_F(ReportFiles, SmallJobMatchesExpectedFiles) {
  const TH_Project project = SmallJob();
  const fs::path expected = fs::path(TESSOR_FIXTURE_DIR) / "reports";
  struct Case {
    void (*build)(const TRunResult&, Lines&, const TH_Caption_List&);
    const char* file;
  };
  for (const Case& c : {Case{report_summary, "summary.csv"}, Case{report_detail_1, "detail_1.csv"}}) {
    Lines lines{"stale line"};
    c.build(MakeRunResult(project), lines, ModelCaptions());
    const fs::path out = dir_ / (std::string("job_") + c.file);
    WriteTextLines(lines, out.string());
    EXPECT_EQ(ReadAll(out), ReadAll(expected / c.file)) << c.file;
  }
}

TEST_F(ReportFiles, BladeWidthAndNumbersUseTheUsersSeparator) {
  TH_Project project = SmallJob();
  for (char sep : {'.', ','}) {
    SetDecimalSeparator(sep);
    Lines summary, detail;
    report_summary(MakeRunResult(project), summary);
    report_detail_1(MakeRunResult(project), detail);
    ASSERT_GE(summary.size(), 7u);
    ASSERT_GE(detail.size(), 2u);
    if (sep == '.') {
      EXPECT_EQ(summary[2], "Blade width,3.00000");
      EXPECT_EQ(summary[6], "Steel 2000x1000,ST,5,7,-2,1,12.50000,1994004.00000,main stock,sheet1.dxf,");
    } else {
      EXPECT_EQ(summary[2], "Blade width,3,00000");
      EXPECT_EQ(summary[6], "Steel 2000x1000,ST,5,7,-2,1,12,50000,1994004,00000,main stock,sheet1.dxf,");
      EXPECT_EQ(detail[1], "Steel 2000x1000,ST,2,1,12,50000,1994004,00000,main stock,sheet1.dxf,");
    }
  }
}

// A layout of quantity 0 (or less) stands for no sheet: it adds its quantity
// to its panel's used count but nothing to the parts.
TEST_F(ReportFiles, LayoutOfQuantityZeroUsesNoParts) {
  TH_Project project = SmallJob();
  project.BestResult.schemes[1]->container_profile.Num = 0;
  project.BestResult.schemes[2]->container_profile.Num = -1;
  Lines summary;
  report_summary(MakeRunResult(project), summary);
  ASSERT_EQ(summary.size(), 14u);
  EXPECT_EQ(summary[6], "Steel 2000x1000,ST,5,2,3,1,12.50000,1994004.00000,main stock,sheet1.dxf,");
  EXPECT_EQ(summary[7], "Offcut, left,ST,1,-1,2,0,0.00000,250000.25000,,c:\\x\\off.dxf,");
  EXPECT_EQ(summary[11], "Bracket,ST,10,6,4,Yes,1234.56789,left side,bracket.dxf,");
  EXPECT_EQ(summary[12], "Plate, 4 holes,ST,3,2,1,No,50000.00000,,plate.dxf,");
}

// The same drawing listed twice shares one GUID: its uses are shared out over
// the rows in table order, the last row taking any use beyond the quantities.
TEST_F(ReportFiles, RowsOfOneDrawingShareItsUses) {
  for (const auto& [cut, first, second] : {std::tuple{5, "3,3,0", "2,2,0"}, std::tuple{6, "3,3,0", "2,3,-1"},
                                           std::tuple{1, "3,1,2", "2,0,2"}}) {
    TH_Project project;
    const TH_Profile sheet = Record("S", "Sheet", 1, 100, "", "s.dxf");
    project.sheets.profiles.push_back(sheet);
    project.parts.profiles.push_back(Record(kBracket, "Bracket", 3, 1, "", "bracket.dxf"));
    project.parts.profiles.push_back(Record(kBracket, "Bracket again", 2, 1, "", "bracket.dxf"));
    AddLayout(project, sheet, 1, {{kBracket, cut}});
    Lines summary;
    report_summary(MakeRunResult(project), summary);
    ASSERT_EQ(summary.size(), 12u);
    EXPECT_EQ(summary[10], std::string("Bracket,ST,") + first + ",Yes,1.00000,,bracket.dxf,") << cut;
    EXPECT_EQ(summary[11], std::string("Bracket again,ST,") + second + ",Yes,1.00000,,bracket.dxf,") << cut;
  }
}

TEST_F(ReportFiles, ResultWithoutLayoutsGivesEmptyReports) {
  TH_Project project = SmallJob();
  project.BestResult.schemes.clear();
  Lines summary{"old"}, detail{"old"};
  report_summary(MakeRunResult(project), summary);
  report_detail_1(MakeRunResult(project), detail);
  EXPECT_TRUE(summary.empty());
  EXPECT_TRUE(detail.empty());
  const fs::path out = dir_ / "empty_summary.csv";
  std::ofstream(out) << "previous contents";
  WriteTextLines(summary, out.string());
  EXPECT_TRUE(fs::exists(out));
  EXPECT_EQ(fs::file_size(out), 0u);
}

}  // namespace
