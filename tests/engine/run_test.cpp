// The run functions of engine/run.h: they change nothing of their job, keep
// a refusal apart from the run's log, and send the log to the context's log
// as well when it names one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/cutting_rules.h"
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

namespace {

class RoundedRemnantRun : public EngineRunTest {};

// A remnant as an offcut with round kerf corners leaves it: a panel whose
// notches are the rounded corners of parts taken out, each arc flattened
// into 5-degree lines, of radii below, at and just above the blade width.
// Parts nested on it at blade 2, turned freely, with and without an edge
// margin, keep every cutting rule on the drawn outlines: none reaches past
// an edge of many short lines.
TEST_F(RoundedRemnantRun, PartsNestedOnARoundCorneredRemnantStayInside) {
  Ring panel{Pt(0, 0)};
  const std::vector<double> radii = {1.5, 2, 2.05, 3, 3.9};
  for (size_t k = 0; k < radii.size(); ++k) {
    // A notch: a part's corner region, 8 wide and 6 deep, its two lower
    // corners rounded, cut from the bottom edge.
    const double r = radii[k], x0 = 20.0 * k + 10, x1 = x0 + 8, depth = 6;
    panel.push_back(Pt(x0, 0));
    for (int a = 0; a <= 18; ++a) {
      const double t = PI - a * (PI / 2) / 18;  // up the left side, round the corner
      panel.push_back(Pt(x0 + r + r * std::cos(t), depth - r + r * std::sin(t)));
    }
    for (int a = 0; a <= 18; ++a) {
      const double t = PI / 2 - a * (PI / 2) / 18;
      panel.push_back(Pt(x1 - r + r * std::cos(t), depth - r + r * std::sin(t)));
    }
    panel.push_back(Pt(x1, 0));
  }
  for (const TH_XPOINT& p : {Pt(110, 0), Pt(110, 40), Pt(0, 40)}) panel.push_back(p);
  std::reverse(panel.begin(), panel.end());  // either way round
  sheets.Add(Row("REMNANT", {panel}, 3));
  parts.Add(Row("A", {Rect(0, 0, 7.3, 4.1)}, 40));
  parts.Add(Row("L", {{Pt(0, 0), Pt(9, 0), Pt(9, 3), Pt(3, 3), Pt(3, 8), Pt(0, 8)}}, 12));
  options.blade_width = 2;
  options.rotation = TRotationRule::free;
  // Without an edge margin the panel's outline moves out by the blade width;
  // with one wider than it, the outline moves in.
  for (double margin : {0.0, 3.0}) {
    SCOPED_TRACE("edge margin " + std::to_string(margin));
    options.edge_margin = margin;
    Run();
    ASSERT_GE(result.layouts.length(), 1) << result.messages;
    EXPECT_GT(result.layouts[0]->profiles.length(), 20);
    TRuleChecker checker(result);
    std::string breaches;
    for (int l = 0; l < result.layouts.length(); ++l)
      for (const TRuleBreach& b : checker.CheckLayout(*result.layouts[l]))
        breaches += CuttingRuleName(b.rule) + " #" + std::to_string(b.part + 1) + " " + std::to_string(b.measured) + "\n";
    EXPECT_EQ(breaches, "");
  }
}

}  // namespace
