// A job's runs described bit for bit: Nest's text, tolerance, layouts with
// their placements and the DXF text each layout exports, then Prepare's
// tables and AutoFill's completion of the first layout. Two jobs' runs gave
// the same results exactly when their descriptions are equal.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "engine/run.h"
#include "output/export.h"

namespace run_description {

using Job = TRunJob;

inline TH_Profile Row(const std::string& guid, const std::vector<std::vector<TH_XPOINT>>& rings, int num,
                      const std::string& material) {
  TH_Profile p;
  TH_1Poly pool;
  for (const std::vector<TH_XPOINT>& ring : rings) {
    for (size_t k = 0; k < ring.size(); ++k) {
      const TH_XPOINT& a = ring[k];
      const TH_XPOINT& b = ring[(k + 1) % ring.size()];
      pool.AddDirectLine("CUT", a.X, a.Y, b.X, b.Y);
    }
  }
  p.lines_set.AddPoly(pool);
  p.GUID = p.Name = guid;
  p.Material_type = material;
  p.Num = num;
  p.bCanMirror = false;
  return p;
}

inline std::vector<TH_XPOINT> Rect(double x1, double y1, double x2, double y2) {
  return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

inline std::string Bits(double v) {
  return IntToStr(static_cast<int>(std::bit_cast<std::uint64_t>(v) >> 32)) + ":" +
         IntToStr(static_cast<int>(std::bit_cast<std::uint64_t>(v) & 0xFFFFFFFFu));
}

// Everything a result holds for the outputs: its text, tolerance, layouts and their drawings.
inline std::string Describe(const TRunResult& result) {
  std::string out = "message: " + result.messages + "\n";
  out += "tolerance " + Bits(result.tolerance) + "\n";
  TLayoutWriting writing;
  writing.tolerance = result.tolerance;
  for (int i = 0; i < result.layouts.length(); ++i) {
    const TH_Layout& l = *result.layouts[i];
    out += "layout " + l.container_profile.GUID + " x" + IntToStr(l.container_profile.Num) + " util " + Bits(l.Util);
    for (const TH_Profile& p : l.profiles.profiles)
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) out += " " + Bits(p.my_matrix.M[r][c]);
    out += "\n" + LayoutDXFText(l, true, result.raw_sheets, result.raw_parts, writing);
  }
  return out;
}

// Nest, Prepare, then AutoFill of the first layout with one more of the
// first part wanted, all as plain functions of the job and the context.
inline std::string RunAndDescribe(Job job, const TRunContext& context = {}, const TRunProgress& progress = {}) {
  const TRunResult nested = Nest(job, context, progress);
  std::string out = Describe(nested);
  const TRunResult prepared = Prepare(job, context);
  out += "prepared: " + prepared.messages + " tolerance " + Bits(prepared.tolerance) + " parts " +
         IntToStr(prepared.prepared_parts.length()) + " sheets " + IntToStr(prepared.prepared_sheets.length()) + "\n";
  if (!nested.empty() && job.raw_parts.length() > 0) {
    job.layouts = nested.layouts;
    job.fill = 0;
    ++job.raw_parts[0].Num;
    out += "auto fill\n" + Describe(AutoFill(job, context));
  }
  return out;
}

}  // namespace run_description
