// Pair sliding against stored results: a fixed set of slides whose complete
// results (every number of every result layout, at full precision) are kept
// in fixtures/golden/slide_results.txt. Any change of the slide's arithmetic
// shows here. After an intended change of results, rewrite the file with
//   TESSOR_UPDATE_GOLDEN=1 build/tests/test_engine --gtest_filter='SlideGolden*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine_test_util.h"
#include "slide_cases.h"

namespace {

class SlideGolden : public EngineTest {};

std::string RunCases() {
  std::string out;
  TH_Project project;
  for (const SlideCase& c : MakeSlideCases(7, 48)) {
    project.option.be_nest_in_closed = c.nest;
    TH_Schemes dest;
    project.Nest2Lines_Slide(c.fixed, c.moving, c.container, c.e1, c.e2, dest);
    out += "case " + c.name + " results " + std::to_string(dest.length()) + "\n";
    out += Serialize(dest);
  }
  return out;
}

TEST_F(SlideGolden, ResultsMatchTheStoredOnes) {
  const std::string path = std::string(TESSOR_FIXTURE_DIR) + "/golden/slide_results.txt";
  const std::string got = RunCases();
  if (std::getenv("TESSOR_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << got;
    GTEST_SKIP() << "rewrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << path;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string want = ss.str();
  if (got == want) return;
  std::istringstream g(got), w(want);
  std::string gl, wl;
  for (int line = 1;; ++line) {
    const bool gm = static_cast<bool>(std::getline(g, gl));
    const bool wm = static_cast<bool>(std::getline(w, wl));
    if (!gm && !wm) break;
    if (gl != wl || gm != wm) {
      FAIL() << "first difference at line " << line << "\n  stored: " << (wm ? wl : "(end)")
             << "\n  now:    " << (gm ? gl : "(end)");
    }
  }
}

// The stored cases are not vacuous: they hold results of every kind.
TEST_F(SlideGolden, CasesCoverPairsPanelsAndHoles) {
  int pairs = 0, panels = 0, nests = 0, results = 0, two = 0;
  TH_Project project;
  for (const SlideCase& c : MakeSlideCases(7, 48)) {
    project.option.be_nest_in_closed = c.nest;
    TH_Schemes dest;
    project.Nest2Lines_Slide(c.fixed, c.moving, c.container, c.e1, c.e2, dest);
    (c.container ? panels : pairs) += dest.length() > 0;
    nests += c.nest && dest.length() > 0;
    results += dest.length();
    two += dest.length() == 2;
  }
  EXPECT_GE(pairs, 5);
  EXPECT_GE(panels, 10);
  EXPECT_GE(nests, 2);
  EXPECT_GE(two, 5);
  EXPECT_GE(results, 30);
}

}  // namespace
