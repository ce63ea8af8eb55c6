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
#include "engine/project.h"
#include "geometry/chainpool.h"
#include "geometry/true_area.h"
#include "model/outline_clean.h"
#include "fuzz_support.h"
#include "output/export.h"
#include "output/export_check.h"
#include "output/reports.h"
#include "support/test_context.h"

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
  error_text::Clear();
  TH_1Polys raw(p.lines_set);
  TH_1Polys real;
  real.GenRealRawProfile(b_sheet, 0, raw, true, ENGINE_TANGENT_ANGLE, test_context::StartTolerance(), TestLog());
  const bool closes = real.length() > 0 && error_text::Get().empty();
  error_text::Clear();
  SetTolerance(DEFAULT_TOLERANCE);
  return closes;
}

// One straight piece of a drawn contour: a line, or a chord of an arc with
// how far the arc runs from it.
struct TPiece {
  TH_XPOINT a, b;
  double sag = 0;
};

double PointToPiece(const TH_XPOINT& p, const TPiece& s) {
  const double dx = s.b.X - s.a.X, dy = s.b.Y - s.a.Y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.X - s.a.X) * dx + (p.Y - s.a.Y) * dy) / len2 : 0;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return std::hypot(p.X - (s.a.X + t * dx), p.Y - (s.a.Y + t * dy));
}

double Side(const TH_XPOINT& o, const TH_XPOINT& a, const TH_XPOINT& b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

double PieceDistance(const TPiece& s, const TPiece& t) {
  const double d1 = Side(s.a, s.b, t.a), d2 = Side(s.a, s.b, t.b);
  const double d3 = Side(t.a, t.b, s.a), d4 = Side(t.a, t.b, s.b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
  return std::fmin(std::fmin(PointToPiece(s.a, t), PointToPiece(s.b, t)),
                   std::fmin(PointToPiece(t.a, s), PointToPiece(t.b, s)));
}

// Whether the drawing's contours, as drawn (arcs as arcs), cross or touch
// themselves or each other anywhere but where one element runs into the
// next: a figure of eight, an arc bulging across an edge, a hole meeting the
// outline. Such an outline bounds no material the engine could know (the
// prepared contour turns part of it inside out), so its results are not
// judged. Arcs are followed as chords, within their distance from the chord;
// near misses count as touching.
bool CrossesItself(const TH_Profile& p) {
  TH_1Poly pool(p.lines_set.polys.empty() ? TH_1Poly() : p.lines_set.polys[0]);
  TH_ChainPool chains(pool, CHAIN_TOLERANCE, nullptr);
  std::vector<std::vector<TPiece>> contours;
  TH_1Poly contour;
  while (chains.Remaining() > 0 && chains.FindOneClosed(contour, true)) {
    std::vector<TPiece> pieces;
    for (const TH_ATOM& e : contour.atoms) {
      if (e.line_type != SHAPE_ARC) {
        if (GetDistance(e.pt1, e.pt2) > 0) pieces.push_back(TPiece{e.pt1, e.pt2, 0});
        continue;
      }
      const double sweep = ArcSweep(e);
      const int steps = std::max(2, static_cast<int>(std::ceil(sweep / (2 * PI) * 32)));
      const double a1 = std::atan2(e.pt1.Y - e.pt_ori1.Y, e.pt1.X - e.pt_ori1.X);
      const double r = GetDistance(e.pt1, e.pt_ori1);
      const double sag = r * (1 - std::cos(sweep / steps / 2));
      TH_XPOINT from = e.pt1;
      for (int k = 1; k <= steps; ++k) {
        const double at = e.clockwise ? a1 - sweep * k / steps : a1 + sweep * k / steps;
        const TH_XPOINT to = k == steps ? e.pt2 : TH_XPOINT{e.pt_ori1.X + r * std::cos(at), e.pt_ori1.Y + r * std::sin(at)};
        pieces.push_back(TPiece{from, to, sag});
        from = to;
      }
    }
    contours.push_back(std::move(pieces));
  }
  for (size_t ci = 0; ci < contours.size(); ++ci)
    for (size_t cj = ci; cj < contours.size(); ++cj) {
      const std::vector<TPiece>& u = contours[ci];
      const std::vector<TPiece>& w = contours[cj];
      for (size_t i = 0; i < u.size(); ++i)
        for (size_t j = ci == cj ? i + 1 : 0; j < w.size(); ++j) {
          // Pieces that follow each other along one contour meet by design.
          if (ci == cj && (j == i + 1 || (i == 0 && j + 1 == u.size()))) continue;
          if (PieceDistance(u[i], w[j]) <= CHAIN_TOLERANCE + u[i].sag + w[j].sag) return true;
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
    if (!row.ReadDXFFile(b_sheet, file.string(), test_context::DxfRead(), TestLog())) return false;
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
  error_text::Clear();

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

  TH_Project project;
  (void)project.GetSolution(-1, false, sheets, parts, options);
  const std::string fault = CheckResultBeforeExport(project.BestResult, project.raw_sheets, project.raw_parts);
  const bool sound = fault.empty();
  static const bool strict = [] {
    const char* value = std::getenv("TESSOR_FUZZ_STRICT");
    return value != nullptr && std::string(value) == "1";
  }();
  if (strict && judged && !sound) std::fprintf(stderr, "fuzz_job: the check before export says:\n%s\n", fault.c_str());
  if (strict && judged) fuzz::Check(sound);

  if (sound)
    for (int i = 0; i < project.BestResult.length(); ++i)
      (void)LayoutDXFText(*project.BestResult[i], true, project.raw_sheets, project.raw_parts);
  const TRunResult result = MakeRunResult(project);
  const TH_Caption_List captions;
  std::vector<std::string> lines;
  report_summary(result, lines, captions);
  report_detail_1(result, lines, captions);
  return 0;
}
