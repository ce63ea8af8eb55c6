// Complete results of a few whole runs, compared bit for bit with stored
// copies, so that a change meant to make the engine faster provably changes
// no result. To record new copies (only after a deliberate change of
// behaviour): TESSOR_UPDATE_GOLDEN=1 test_engine --gtest_filter='Golden*'.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/run.h"
#include "engine_test_util.h"
#include "result_text.h"
#include "support/bench_instance.h"

namespace {

// Compare adds a run's name and ".txt", so the run "mixed_s0" is kept in
// engine/golden/mixed_s0.txt. The directory must exist before recording, because opening a file
// for writing does not create it.
const std::string kGoldenDir = std::string(TESSOR_FIXTURE_DIR) + "/engine/golden";

class Golden : public EngineTest {
 protected:
  // The assertions in here return from Compare only, so after a mismatch the calling test goes on
  // to its next run and one pass reports every run that differs.
  void Compare(const std::string& name, const std::string& actual) {
    const std::string path = kGoldenDir + "/" + name + ".txt";
    const char* update = std::getenv("TESSOR_UPDATE_GOLDEN");
    // Only the exact value "1" records. A recording run returns before any comparison, so its
    // passing says nothing about the results.
    if (update && std::string(update) == "1") {
      // Binary mode here and in the read below keeps line ends as they are on every platform.
      std::ofstream out(path, std::ios::binary);
      out << actual;
      ASSERT_TRUE(out.good()) << "cannot write " << path;
      return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no stored result " << path;
    std::stringstream expected;
    expected << in.rdbuf();
    // Line by line, so that a failure names the first difference.
    std::istringstream a(actual);
    std::istringstream e(expected.str());
    std::string la;
    std::string le;
    int line = 1;
    while (true) {
      // Both streams are read before either flag is tested, so they stay in step. If one text is
      // shorter, its side becomes "<end>" and is compared with the other's next line, so missing
      // or extra lines fail too.
      const bool ga = static_cast<bool>(std::getline(a, la));
      const bool ge = static_cast<bool>(std::getline(e, le));
      if (!ga && !ge) break;
      ASSERT_EQ(ga ? la : "<end>", ge ? le : "<end>") << name << " line " << line;
      ++line;
    }
  }
};

// Two materials; L shapes, bars, triangles and frames whose holes take
// small parts; mirroring allowed for some.
void MixedTables(TH_Profiles& sheets, TH_Profiles& parts) {
  auto table = [](const std::string& guid, const std::vector<Ring>& rings, int num, const std::string& mat,
                  bool mirror = false, double cost = 1) {
    TH_Profile p = RawProfile(guid, rings, mat);
    p.Num = num;
    p.bCanMirror = mirror;
    p.cost = cost;
    return p;
  };
  sheets.Add(table("SHEET1", {Rect(0, 0, 30, 20)}, 3, "steel", false, 2));
  sheets.Add(table("SHEET2", {Rect(0, 0, 25, 25), Rect(10, 10, 14, 14)}, 2, "steel", false, 1.5));
  sheets.Add(table("SHEET3", {{Pt(0, 0), Pt(40, 0), Pt(40, 12), Pt(20, 18), Pt(0, 12)}}, 2, "wood", false, 0));
  parts.Add(table("L", {{Pt(0, 0), Pt(9, 0), Pt(9, 3), Pt(3, 3), Pt(3, 8), Pt(0, 8)}}, 5, "steel", true));
  // Row order matters: MixedRuns raises the quantity of parts[1] by index, which is this second
  // row.
  parts.Add(table("BAR", {Rect(0, 0, 12, 2.5)}, 6, "steel"));
  parts.Add(table("TRI", {{Pt(0, 0), Pt(7, 0), Pt(0, 5)}}, 4, "steel", true));
  // The hole is 6 x 6, from 2 to 8 each way, so it can take the 3 x 2 PEG when nesting in holes is
  // on.
  parts.Add(table("FRAME", {Rect(0, 0, 10, 10), Rect(2, 2, 8, 8)}, 2, "steel"));
  parts.Add(table("PEG", {Rect(0, 0, 3, 2)}, 4, "steel"));
  parts.Add(table("HEX", {{Pt(2, 0), Pt(6, 0), Pt(8, 3.5), Pt(6, 7), Pt(2, 7), Pt(0, 3.5)}}, 5, "wood"));
  parts.Add(table("WEDGE", {{Pt(0, 0), Pt(10, 0), Pt(10, 1), Pt(0, 4)}}, 4, "wood", true));
}

TEST_F(Golden, MixedRuns) {
  struct Run {
    const char* name;
    int speed;
    bool nest;
    double blade;
  };
  for (const Run& r : {Run{"mixed_s0", 0, true, 0}, Run{"mixed_s2_blade", 2, false, 0.25}}) {
    SCOPED_TRACE(r.name);
    TRunJob job;
    MixedTables(job.raw_sheets, job.raw_parts);
    job.options.speed = r.speed;
    job.options.order_optimize = true;
    job.options.cost_optimize = r.speed > 0;
    job.options.be_nest_in_closed = r.nest;
    job.options.blade_width = r.blade;
    const TRunResult nested = Nest(job, TRunContext{});
    std::string all = DescribeResult(nested.messages, nested.layouts);

    // Then complete the first layout again after raising what is wanted.
    job.raw_parts[1].Num += 3;
    job.layouts = nested.layouts;
    job.fill = 0;
    const TRunResult filled = AutoFill(job, TRunContext{});
    all += "auto fill\n" + DescribeResult(filled.messages, filled.layouts);
    Compare(r.name, all);
  }
}

TEST_F(Golden, BenchmarkInstances) {
  struct Run {
    const char* name;
    int speed;
    int panels;
    int parts;
  };
  for (const Run& r : {Run{"jakobs1", 0, -1, -1}, Run{"shapes0", 0, -1, -1}, Run{"trousers", 0, -1, -1},
                       Run{"baldacci1", 0, 2, 8}, Run{"jakobs1", 1, -1, 12}}) {
    const std::string name = std::string(r.name) + "_s" + IntToStr(r.speed) + (r.parts >= 0 ? "_part" : "");
    SCOPED_TRACE(name);
    const std::string dir = std::string(TESSOR_INSTANCE_DIR) + "/" + r.name;
    TRunJob job;
    std::string error;
    ASSERT_TRUE(bench_instance::LoadList(dir, "raw_panels.csv", true, job.raw_sheets, error, r.panels)) << error;
    ASSERT_TRUE(bench_instance::LoadList(dir, "profiles.csv", false, job.raw_parts, error, r.parts)) << error;
    job.options.speed = r.speed;
    job.options.order_optimize = true;
    const TRunResult result = Nest(job, TRunContext{});
    Compare(name, DescribeResult(result.messages, result.layouts));
  }
}

}  // namespace
