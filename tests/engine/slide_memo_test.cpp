// The slide memo replays what earlier generations slid: whole runs with it
// must equal the runs that make every slide, bit for bit, and the selection's
// fallback must report its progress from panel to panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/slide_memo.h"
#include "engine_test_util.h"
#include "result_text.h"
#include "support/bench_instance.h"

namespace {

using SlideMemoRuns = EngineTest;

struct HideRun {
  std::string text;
  long long replayed = 0;
  std::vector<TH_Progress> progress;
};

// A part of the hide instance: its first `panels` hides and `parts` part kinds.
HideRun RunHides(int panels, int parts, int speed, bool nest, bool memo) {
  const std::string dir = std::string(TESSOR_INSTANCE_DIR) + "/baldacci1";
  TH_Profiles sheets;
  TH_Profiles wanted;
  std::string error;
  HideRun r;
  if (!bench_instance::LoadList(dir, "raw_panels.csv", true, sheets, error, panels) ||
      !bench_instance::LoadList(dir, "profiles.csv", false, wanted, error, parts)) {
    ADD_FAILURE() << error;
    return r;
  }
  TH_Project project;
  project.on_progress = [&](const TH_Progress& p) { r.progress.push_back(p); };
  TH_Options o;
  o.speed = speed;
  o.order_optimize = true;
  o.be_nest_in_closed = nest;
  o.slide_memo = memo;
  const std::string message = RunText(project, -1, false, sheets, wanted, o);
  r.text = DescribeResult(message, project.BestResult);
  r.replayed = project.slide_memos.SlidesReplayed();
  return r;
}

TEST_F(SlideMemoRuns, ReplayedSlidesGiveTheResultOfPlainSlides) {
  struct Case {
    int panels, parts, speed;
    bool nest;
  };
  for (const Case& c : {Case{3, 14, 0, false}, Case{3, 12, 1, true}}) {
    SCOPED_TRACE("panels " + IntToStr(c.panels) + " parts " + IntToStr(c.parts) + " speed " + IntToStr(c.speed));
    const HideRun plain = RunHides(c.panels, c.parts, c.speed, c.nest, false);
    const HideRun memo = RunHides(c.panels, c.parts, c.speed, c.nest, true);
    EXPECT_EQ(plain.replayed, 0);
    EXPECT_GT(memo.replayed, 0) << "the fallback repeated no slide";
    EXPECT_EQ(memo.text, plain.text);
  }
}

// After the first pass over the hides, the fallback goes over them again in
// every round: the reports come back to the first hide.
TEST_F(SlideMemoRuns, FallbackReportsEveryHideItSearches) {
  const HideRun r = RunHides(3, 14, 0, false, true);
  int returns = 0;
  for (size_t i = 1; i < r.progress.size(); ++i) {
    if (r.progress[i].panel_index < r.progress[i - 1].panel_index) ++returns;
  }
  EXPECT_GE(returns, 1);
}

}  // namespace
