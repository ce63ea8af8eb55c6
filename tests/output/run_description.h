// A whole run described bit for bit: its text, tolerance, layouts with
// their placements and the DXF text each layout exports. Two runs gave the
// same result exactly when their descriptions are equal.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "engine/project.h"
#include "output/export.h"

namespace run_description {

struct Job {
  TH_Profiles sheets;
  TH_Profiles parts;
  TH_Options options;
};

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

// Everything a run leaves: its text, tolerance, layouts and their drawings.
// `setup` may attach a progress callback or a stop request first.
inline std::string RunAndDescribe(Job job, const std::function<void(TH_Project&)>& setup = {}) {
  TH_Project project;
  if (setup) setup(project);
  std::string out = "message: " + project.GetSolution(-1, false, job.sheets, job.parts, job.options) + "\n";
  out += "tolerance " + Bits(project.context.tolerance) + "\n";
  TLayoutWriting writing;
  writing.tolerance = project.context.tolerance;
  for (int i = 0; i < project.BestResult.length(); ++i) {
    const TH_Layout& l = *project.BestResult[i];
    out += "layout " + l.container_profile.GUID + " x" + IntToStr(l.container_profile.Num) + " util " + Bits(l.Util);
    for (const TH_Profile& p : l.profiles.profiles)
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) out += " " + Bits(p.my_matrix.M[r][c]);
    out += "\n" + LayoutDXFText(l, true, project.raw_sheets, project.raw_parts, writing);
  }
  return out;
}

}  // namespace run_description
