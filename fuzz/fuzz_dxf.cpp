// Fuzzes the DXF reader and the preparation of what it reads: any bytes read
// without a crash, a hang or undefined behaviour; a failed read leaves the
// outline as it was and says why; a successful one gives lines and arcs in
// one contour, which then chain, offset and measure without trouble.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/errors.h"
#include "base/globals.h"
#include "dxf/dxf_import.h"
#include "dxf/dxfread.h"
#include "model/profile.h"
#include "support/test_context.h"

// The harness's tolerance, message log and DXF reader's settings: one input
// (or benchmark) at a time, each resetting what it reads.
static TTestContext ctx;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The input goes through a file of this process in the temporary folder.
const std::string& InputFile() {
  static const std::string name =
      (std::filesystem::temp_directory_path() / ("tessor_fuzz_dxf_" + std::to_string(getpid()) + ".dxf")).string();
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(InputFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ctx.tol = DEFAULT_TOLERANCE;
  ctx.log.Clear();
  // The last byte decides whether BLOCKS sections are read, so both ways get fuzzed.
  ctx.dxf_read.ignore_blocks_sections = size == 0 || (data[size - 1] & 1) == 0;
  // Reading and preparing a drawing takes time in proportion to its elements;
  // the program's limit of a million lets a few hundred bytes of block arrays
  // run for minutes under the sanitizers. A lower limit keeps every input
  // within the fuzzer's time limit and still crosses it often.
  ctx.dxf_read.max_elements = 20000;

  TH_Profile p;
  p.lines_set.AddPoly(TH_1Poly());
  p.lines_set[0].AddDirectLine("KEEP", 1, 2, 3, 4);
  auto unchanged = [&p] {
    return p.lines_set.length() == 1 && p.lines_set[0].length() == 1 && p.lines_set[0][0].layer == "KEEP";
  };

  bool ok = false;
  try {
    ok = ReadDXFFile(p, true, InputFile(), ctx.dxf_read, &ctx.log);
  } catch (const EConvertError&) {
    Check(unchanged());
    return 0;
  }
  if (!ok) {
    Check(unchanged());
    Check(!ctx.log.Text().empty());
    return 0;
  }
  Check(ctx.log.Text().empty());
  Check(p.lines_set.length() <= 1);
  if (p.lines_set.length() == 0) return 0;
  Check(p.lines_set[0].length() > 0);
  for (const TH_ATOM& a : p.lines_set[0].atoms) Check(a.line_type == SHAPE_LINE || a.line_type == SHAPE_ARC);

  // Sorted into parts as the tabs and CSV lists add it (gaps up to 0.01
  // joined): parts only when the drawing can be cut, each part's elements
  // taken from the drawing or joining it.
  const TDrawingParts parts = SplitDrawingIntoParts(p.lines_set[0], {}, {}, 0.01);
  Check(parts.problem.empty() != parts.parts.empty());
  size_t in_parts = 0;
  for (const TH_1Polys& part : parts.parts) in_parts += part.length() == 1 ? part[0].atoms.size() : 0;
  Check(in_parts <= p.lines_set[0].atoms.size() + static_cast<size_t>(2 * parts.bridged_gaps));

  // Prepare it as a run does (blade width 1) and as the views draw it.
  TH_Profile real;
  double tol = ctx.tol;
  real.lines_set.GenRealRawProfile(false, 1, p.lines_set, true, ENGINE_TANGENT_ANGLE, tol, &ctx.log);
  ctx.tol = tol;
  (void)real.GetArea(ctx.tol);
  if (real.lines_set.length() > 0) real.Gen_hold_data();
  TH_1Polys view;
  view.GenRealRawProfile(true, 0, p.lines_set, false, DISPLAY_TANGENT_ANGLE, ctx.StartTol(), &ctx.log);
  return 0;
}
