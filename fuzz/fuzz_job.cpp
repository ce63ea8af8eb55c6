// Fuzzes a small whole job: two drawings read from the input (a raw panel,
// then a part, separated by a 0x1E byte; without one the same drawing is
// both), prepared and nested at speed 0, then turned into drawings and
// reports, so that numeric faults anywhere on that road are reachable. The
// first three bytes choose the blade width, the quantities and the mirror
// and nest-in-holes options. The work is bounded: at most 64 elements per
// drawing, at most 6 parts on at most 3 panels. Like the export, the target
// writes the drawings only of a result that passes the check made before an
// export. With TESSOR_FUZZ_STRICT=1 in the environment, every result of two
// drawings that close and hold finite coordinates of workshop size
// (|x| <= 1e7) must also pass that check: a failure is then a fault of the engine or the geometry.
// Strict mode is for long runs; docs/reliability.md says why.
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/captions.h"
#include "base/user_numtext.h"
#include "engine/run.h"
#include "model/outline_clean.h"
#include "fuzz_support.h"
#include "output/export.h"
#include "output/export_check.h"
#include "output/reports.h"
#include "support/test_context.h"

// The harness's tolerance, message log and DXF reader's settings: one input
// (or benchmark) at a time, each resetting what it reads.
static TTestContext ctx;

namespace {

int Elements(const TH_Profile& p) {
  int n = 0;
  for (const TH_1Poly& c : p.lines_set.polys) n += c.length();
  return n;
}

// Every element of the drawing lies on a closed contour (nothing is dropped
// when it is prepared): otherwise its table outline, which the drawings show,
// holds more than the engine placed.
bool Closes(const TH_Profile& p, bool b_sheet) {
  ctx.log.Clear();
  TH_1Polys raw(p.lines_set);
  TH_1Polys real;
  real.GenRealRawProfile(b_sheet, 0, raw, true, ENGINE_TANGENT_ANGLE, ctx.StartTol(), &ctx.log);
  const bool closes = real.length() > 0 && ctx.log.Text().empty();
  ctx.log.Clear();
  ctx.tol = DEFAULT_TOLERANCE;
  return closes;
}

bool WorkshopSized(const TH_Profile& p) {
  auto ok = [](const TH_XPOINT& q) {
    return std::isfinite(q.X) && std::isfinite(q.Y) && std::fabs(q.X) <= 1e7 && std::fabs(q.Y) <= 1e7;
  };
  for (const TH_1Poly& c : p.lines_set.polys)
    for (const TH_ATOM& a : c.atoms)
      if (!ok(a.pt1) || !ok(a.pt2) || !ok(a.pt_ori1) || !(std::fabs(a.radius1) <= 1e7)) return false;
  return true;
}

// Reads one drawing into a table row; false when it cannot be used.
bool ReadRow(std::string_view text, bool b_sheet, int num, bool mirror, TH_Profiles& table) {
  const std::filesystem::path file = fuzz::WorkFolder() / (b_sheet ? "sheet.dxf" : "part.dxf");
  fuzz::WriteText(file, text);
  TH_Profile row;
  try {
    if (!row.ReadDXFFile(b_sheet, file.string(), ctx.dxf_read, &ctx.log)) return false;
    // As an import does: spurs cleaned, outlines of no area refused.
    if (!CleanOutlineAfterReading(row.lines_set, DEFAULT_TOLERANCE).empty()) return false;
  } catch (const std::exception&) {
    return false;  // refused with a message
  }
  if (Elements(row) == 0 || Elements(row) > 64) return false;
  row.Name = b_sheet ? "Sheet" : "Part";
  row.Material_type = "m";
  row.Num = num;
  row.bCanMirror = mirror;
  row.SourceFile = file.string();
  row.Gen_GUID('.');
  table.Add(row);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  SetDecimalSeparator('.');
  ctx.log.Clear();

  TH_Options options;
  options.speed = 0;
  options.order_optimize = true;
  options.blade_width = (data[0] & 0x3F) * 0.25;
  options.be_nest_in_closed = (data[2] & 0x80) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::size_t split = rest.find('\x1e');
  const std::string_view sheet_text = rest.substr(0, split);
  const std::string_view part_text = split == std::string_view::npos ? rest : rest.substr(split + 1);

  TH_Profiles sheets, parts;
  if (!ReadRow(sheet_text, true, 1 + data[2] % 3, false, sheets)) return 0;
  if (!ReadRow(part_text, false, 1 + data[1] % 6, (data[1] & 0x80) != 0, parts)) return 0;
  const bool workshop_sized = WorkshopSized(sheets[0]) && WorkshopSized(parts[0]) && Closes(sheets[0], true) &&
                              Closes(parts[0], false);

  TRunJob job;
  job.raw_sheets = std::move(sheets);
  job.raw_parts = std::move(parts);
  job.options = options;
  const TRunResult result = Nest(job, TRunContext{});
  const bool sound = CheckResultBeforeExport(result.layouts, result.raw_sheets, result.raw_parts).empty();
  static const bool strict = [] {
    const char* value = std::getenv("TESSOR_FUZZ_STRICT");
    return value != nullptr && std::string(value) == "1";
  }();
  if (strict && workshop_sized && !sound) std::fprintf(stderr, "fuzz_job: the check before export says:\n%s\n", fault.c_str());
  if (strict && workshop_sized) fuzz::Check(sound);

  if (sound)
    for (int i = 0; i < result.layouts.length(); ++i)
      (void)LayoutDXFText(*result.layouts[i], true, result.raw_sheets, result.raw_parts);
  const TH_Caption_List captions;
  std::vector<std::string> lines;
  report_summary(result, lines, captions);
  report_detail_1(result, lines, captions);
  return 0;
}
