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
// (|x| <= 1e7), and whose contours cross or touch neither themselves nor
// each other, must also pass that check: a failure is then a fault of the
// engine or the geometry.
// Strict mode is for long runs; docs/reliability.md says why.
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/captions.h"
#include "base/user_numtext.h"
#include "dxf/dxfread.h"
#include "engine/run.h"
#include "geometry/chainpool.h"
#include "geometry/true_area.h"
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

// Where a drawn element (a line, or an arc as drawn) runs.
struct TElement {
  bool arc = false;
  TH_XPOINT a, b;         // ends
  TH_XPOINT c;            // an arc's centre
  double r = 0, from = 0, sweep = 0;  // radius, start angle, signed sweep
};

TElement Element(const TH_ATOM& e) {
  TElement t;
  t.a = e.pt1;
  t.b = e.pt2;
  if (e.line_type != SHAPE_ARC) return t;
  t.arc = true;
  t.c = e.pt_ori1;
  t.r = GetDistance(e.pt1, e.pt_ori1);
  t.from = std::atan2(e.pt1.Y - e.pt_ori1.Y, e.pt1.X - e.pt_ori1.X);
  t.sweep = e.clockwise ? -ArcSweep(e) : ArcSweep(e);
  return t;
}

TH_XPOINT Middle(const TElement& t) {
  if (!t.arc) return TH_XPOINT{(t.a.X + t.b.X) / 2, (t.a.Y + t.b.Y) / 2};
  const double at = t.from + t.sweep / 2;
  return TH_XPOINT{t.c.X + t.r * std::cos(at), t.c.Y + t.r * std::sin(at)};
}

// Whether q (on the element's line or circle) lies on the element, within tol.
bool OnElement(const TElement& t, const TH_XPOINT& q, double tol) {
  if (GetDistance(q, t.a) <= tol || GetDistance(q, t.b) <= tol) return true;
  if (!t.arc) {
    const double dx = t.b.X - t.a.X, dy = t.b.Y - t.a.Y;
    const double len = std::hypot(dx, dy);
    if (!(len > 0)) return false;
    const double along = ((q.X - t.a.X) * dx + (q.Y - t.a.Y) * dy) / len;
    return along >= -tol && along <= len + tol;
  }
  double at = std::atan2(q.Y - t.c.Y, q.X - t.c.X) - t.from;
  if (t.sweep < 0) at = -at;
  at = std::fmod(at + 4 * PI, 2 * PI);
  return at <= std::fabs(t.sweep) + tol / t.r;
}

// The points where the lines or circles of two elements meet (where they
// touch within tol, the point of touching); false when they run along one
// line or circle.
bool Meetings(const TElement& s, const TElement& t, double tol, std::vector<TH_XPOINT>& at) {
  at.clear();
  if (!s.arc && !t.arc) {
    const double ux = s.b.X - s.a.X, uy = s.b.Y - s.a.Y, vx = t.b.X - t.a.X, vy = t.b.Y - t.a.Y;
    const double den = ux * vy - uy * vx;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    if (std::fabs(den) <= 1e-12 * lu * lv) {
      // Parallel: along each other when t's line lies within tol of s's.
      const double off = lu > 0 ? std::fabs((t.a.X - s.a.X) * uy - (t.a.Y - s.a.Y) * ux) / lu : 0;
      return off > tol;
    }
    const double k = ((t.a.X - s.a.X) * vy - (t.a.Y - s.a.Y) * vx) / den;
    at.push_back(TH_XPOINT{s.a.X + k * ux, s.a.Y + k * uy});
    return true;
  }
  if (s.arc != t.arc) {
    const TElement& line = s.arc ? t : s;
    const TElement& arc = s.arc ? s : t;
    const double dx = line.b.X - line.a.X, dy = line.b.Y - line.a.Y;
    const double len = std::hypot(dx, dy);
    if (!(len > 0)) return true;
    const double ux = dx / len, uy = dy / len;
    const double along = (arc.c.X - line.a.X) * ux + (arc.c.Y - line.a.Y) * uy;
    const TH_XPOINT foot{line.a.X + along * ux, line.a.Y + along * uy};
    const double d = GetDistance(foot, arc.c);
    if (d > arc.r + tol) return true;
    const double h = d >= arc.r ? 0 : std::sqrt(arc.r * arc.r - d * d);
    at.push_back(TH_XPOINT{foot.X - h * ux, foot.Y - h * uy});
    at.push_back(TH_XPOINT{foot.X + h * ux, foot.Y + h * uy});
    return true;
  }
  const double d = GetDistance(s.c, t.c);
  if (d <= tol) return std::fabs(s.r - t.r) > tol;  // one circle: along each other
  if (d > s.r + t.r + tol || d < std::fabs(s.r - t.r) - tol) return true;
  const double x = (d * d + s.r * s.r - t.r * t.r) / (2 * d);
  const double h = std::sqrt(std::fmax(0.0, s.r * s.r - x * x));
  const double ux = (t.c.X - s.c.X) / d, uy = (t.c.Y - s.c.Y) / d;
  at.push_back(TH_XPOINT{s.c.X + x * ux - h * uy, s.c.Y + x * uy + h * ux});
  at.push_back(TH_XPOINT{s.c.X + x * ux + h * uy, s.c.Y + x * uy - h * ux});
  return true;
}

// Whether the drawing's contours, as drawn (arcs as arcs), cross or touch
// themselves or each other anywhere but where one element runs into the
// next: a figure of eight, an arc bulging across an edge of its own
// outline, a hole meeting the outline. Such an outline bounds no material
// the engine could know (the prepared contour turns part of it inside out),
// so its results are not judged.
bool CrossesItself(const TH_Profile& p) {
  const double tol = CHAIN_TOLERANCE;
  TH_1Poly pool(p.lines_set.polys.empty() ? TH_1Poly() : p.lines_set.polys[0]);
  TH_ChainPool chains(pool, tol, nullptr);
  std::vector<std::vector<TElement>> contours;
  TH_1Poly contour;
  while (chains.Remaining() > 0 && chains.FindOneClosed(contour, true)) {
    std::vector<TElement> elements;
    for (const TH_ATOM& e : contour.atoms)
      if (GetDistance(e.pt1, e.pt2) > 0 || e.line_type == SHAPE_ARC) elements.push_back(Element(e));
    contours.push_back(std::move(elements));
  }
  std::vector<TH_XPOINT> at;
  for (size_t ci = 0; ci < contours.size(); ++ci)
    for (size_t cj = ci; cj < contours.size(); ++cj) {
      const std::vector<TElement>& u = contours[ci];
      const std::vector<TElement>& w = contours[cj];
      for (size_t i = 0; i < u.size(); ++i)
        for (size_t j = ci == cj ? i + 1 : 0; j < w.size(); ++j) {
          // Elements that follow each other along one contour meet at their
          // shared end by design; anywhere else is a crossing.
          const bool next = ci == cj && j == i + 1;
          const bool wraps = ci == cj && i == 0 && j + 1 == u.size();
          if (!Meetings(u[i], w[j], tol, at)) {
            // Along one line or circle: they meet where an end or the middle
            // of one lies on the other.
            at = {u[i].a, u[i].b, Middle(u[i]), w[j].a, w[j].b, Middle(w[j])};
          }
          for (const TH_XPOINT& q : at) {
            if ((next && GetDistance(q, u[i].b) <= 10 * tol) || (wraps && GetDistance(q, u[i].a) <= 10 * tol)) continue;
            if (OnElement(u[i], q, tol) && OnElement(w[j], q, tol)) return true;
          }
        }
    }
  return false;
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
    if (!ReadDXFFile(row, b_sheet, file.string(), ctx.dxf_read, &ctx.log)) return false;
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
  const bool judged = WorkshopSized(sheets[0]) && WorkshopSized(parts[0]) && Closes(sheets[0], true) &&
                      Closes(parts[0], false) && !CrossesItself(sheets[0]) && !CrossesItself(parts[0]);

  TRunJob job;
  job.raw_sheets = std::move(sheets);
  job.raw_parts = std::move(parts);
  job.options = options;
  const TRunResult result = Nest(job, TRunContext{});
  const std::string fault = CheckResultBeforeExport(result.layouts, result.raw_sheets, result.raw_parts);
  const bool sound = fault.empty();
  static const bool strict = [] {
    const char* value = std::getenv("TESSOR_FUZZ_STRICT");
    return value != nullptr && std::string(value) == "1";
  }();
  if (strict && judged && !sound) std::fprintf(stderr, "fuzz_job: the check before export says:\n%s\n", fault.c_str());
  if (strict && judged) fuzz::Check(sound);

  if (sound)
    for (int i = 0; i < result.layouts.length(); ++i)
      (void)LayoutDXFText(*result.layouts[i], true, result.raw_sheets, result.raw_parts);
  const TH_Caption_List captions;
  std::vector<std::string> lines;
  report_summary(result, lines, captions);
  report_detail_1(result, lines, captions);
  return 0;
}
