// The run functions of engine/run.h: they change nothing of their job, keep
// a refusal apart from the run's log, and send the log to the context's log
// as well when it names one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run.h"
#include "engine_test_util.h"

namespace {

class RunEntry : public EngineTest {
 protected:
  // A panel of steel and an L of " steel " (a blank before and after), which
  // the run takes as steel; a part of oak, which no panel has.
  TRunJob Job() const {
    TRunJob job;
    TH_Profile sheet = RawProfile("SHEET", {Rect(0, 0, 40, 30)}, "steel");
    sheet.Num = 2;
    job.raw_sheets.Add(sheet);
    TH_Profile l = RawProfile("L", {{{0, 0}, {9, 0}, {9, 3}, {3, 3}, {3, 8}, {0, 8}}}, " steel ");
    l.Num = 3;
    job.raw_parts.Add(l);
    job.raw_parts.Add(RawProfile("OAK", {Rect(0, 0, 2, 2)}, "oak"));
    job.options.order_optimize = true;
    return job;
  }
};

std::vector<std::string> Rows(const TH_Profiles& table) {
  std::vector<std::string> rows;
  for (const TH_Profile& p : table.profiles)
    rows.push_back(p.Name + "|" + p.Material_type + "|" + IntToStr(p.Num) + "|" + (p.b_sheet ? "sheet" : "part"));
  return rows;
}

TEST_F(RunEntry, TheJobStaysAsItWas) {
  const TRunJob job = Job();
  const std::vector<std::string> sheets = Rows(job.raw_sheets);
  const std::vector<std::string> parts = Rows(job.raw_parts);
  const TRunResult nested = Nest(job, TRunContext{});
  ASSERT_FALSE(nested.empty());
  // The run read the L as steel, in its own copies.
  EXPECT_EQ(nested.raw_parts[0].Material_type, "steel");
  EXPECT_TRUE(nested.raw_sheets[0].b_sheet);
  EXPECT_EQ(nested.prepared_parts.length(), 2);
  EXPECT_EQ(Rows(job.raw_sheets), sheets);
  EXPECT_EQ(Rows(job.raw_parts), parts);

  TRunJob fill = job;
  fill.layouts = nested.layouts;
  fill.fill = 0;
  const std::string before = DescribePlacements(fill.layouts);
  const TRunResult filled = AutoFill(fill, TRunContext{});
  EXPECT_EQ(DescribePlacements(fill.layouts), before);
  EXPECT_EQ(filled.layouts.length(), nested.layouts.length());
  EXPECT_EQ(Rows(fill.raw_parts), parts);
}

TEST_F(RunEntry, ARefusalStandsApartFromTheLog) {
  TMessages log;
  TRunContext context;
  context.messages = &log;

  TRunJob no_panels = Job();
  no_panels.raw_sheets.RemoveAll();
  for (const TRunResult& r : {Prepare(no_panels, context), Nest(no_panels, context)}) {
    EXPECT_EQ(r.refusals, std::vector<std::string>{"Raw panels database is empty"});
    EXPECT_EQ(r.log, "");
    EXPECT_EQ(r.messages, "Raw panels database is empty");
    EXPECT_TRUE(r.empty());
  }

  // The oak part is named and left out: a message of the run, no refusal.
  const TRunResult nested = Nest(Job(), context);
  EXPECT_TRUE(nested.refusals.empty());
  EXPECT_NE(nested.log.find("OAK"), std::string::npos) << nested.log;
  EXPECT_EQ(nested.messages, nested.log);
  EXPECT_EQ(log.Text(), nested.log);
}

}  // namespace
