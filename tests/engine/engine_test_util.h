// Helpers shared by the engine tests: prepared profiles and panels built from
// polygons, layouts around them, and the bridge to the independent polygon check.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/globals.h"
#include "support/test_context.h"
#include "base/numtext.h"
#include "engine/layout.h"
#include "engine/project.h"
#include "engine/run.h"
#include "engine_shapes.h"
#include "support/polygon_check.h"

// Every engine test has its own tolerance, message log and stop request.
class EngineTest : public ::testing::Test {
 protected:
  TTestContext ctx;
};

// Whole runs through the engine's entry point on tables the test fills: the
// job (its tables and options, order_optimize set as the shell always sets
// it) and the result of the last Run.
class EngineRunTest : public EngineTest {
 protected:
  TRunJob job;
  TH_Profiles& sheets = job.raw_sheets;
  TH_Profiles& parts = job.raw_parts;
  TH_Options& options = job.options;
  TRunContext context;  // the run's stop request and decimal separator
  TRunResult result;

  EngineRunTest() { options.order_optimize = true; }
  // A row: label (also its GUID), outline, quantity and material.
  static TH_Profile Row(const std::string& label, const std::vector<Ring>& rings, int num,
                        const std::string& material = "M") {
    TH_Profile p = RawProfile(label, rings, material);
    p.Num = num;
    return p;
  }
  // Nest on the job; the result's text.
  std::string Run() {
    result = Nest(job, context);
    return result.messages;
  }
  // The parts cut in all and the sheets cut of each panel, by GUID.
  std::map<std::string, long long> Cut() const {
    std::map<std::string, long long> cut;
    for (const auto& l : result.layouts.schemes)
      for (const TH_ID_QTY& e : l->numbers.guids_qty) cut[e.GUID] += static_cast<long long>(e.quanity) * l->container_profile.Num;
    return cut;
  }
  std::map<std::string, long long> SheetsUsed() const {
    std::map<std::string, long long> used;
    for (const auto& l : result.layouts.schemes) used[l->container_profile.GUID] += l->container_profile.Num;
    return used;
  }
};

// The refusal and the log of a run on a project, as one text.
inline std::string RunText(TH_Project& project, int n_auto_fill, bool b_initial, TH_Profiles& sheets,
                           TH_Profiles& parts, const TH_Options& options) {
  const TH_RunText text = project.Solve(n_auto_fill, b_initial, sheets, parts, options);
  return text.refusal + text.log;
}

inline bool Near(const TH_XPOINT& a, const TH_XPOINT& b, double eps = 1e-9) {
  return std::fabs(a.X - b.X) <= eps && std::fabs(a.Y - b.Y) <= eps;
}

// The element of contour `contour` running from a to b.
inline const TH_ATOM& EdgeOf(const TH_Profile& p, int contour, TH_XPOINT a, TH_XPOINT b) {
  for (const TH_ATOM& e : p.lines_set[contour].atoms) {
    if (Near(e.pt1, a) && Near(e.pt2, b)) return e;
  }
  ADD_FAILURE() << "no element (" << a.X << "," << a.Y << ")->(" << b.X << "," << b.Y << ")";
  static const TH_ATOM none;
  return none;
}

// Index of that element in its contour, -1 when there is none.
inline int EdgeIndex(const TH_Profile& p, int contour, TH_XPOINT a, TH_XPOINT b) {
  const std::vector<TH_ATOM>& atoms = p.lines_set[contour].atoms;
  for (size_t i = 0; i < atoms.size(); ++i) {
    if (Near(atoms[i].pt1, a) && Near(atoms[i].pt2, b)) return static_cast<int>(i);
  }
  return -1;
}

// The box of the profile's outline.
inline TH_XRect BoxOf(const TH_Profile& p) { return p.GetBlock(); }

inline poly_check::Shape ShapeOf(const TH_Profile& p) {
  poly_check::Shape s;
  for (const TH_1Poly& c : p.lines_set.polys) {
    poly_check::Ring r;
    for (const TH_ATOM& a : c.atoms) r.push_back(poly_check::Pt{a.pt1.X, a.pt1.Y});
    s.push_back(r);
  }
  return s;
}

// Everything the export reads of a result, bit for bit.
inline std::string DescribePlacements(const TH_Schemes& result) {
  std::string out;
  auto bits = [](double v) { return IntToStr(static_cast<long long>(std::bit_cast<std::uint64_t>(v) >> 1)); };
  for (const auto& l : result.schemes) {
    out += l->container_profile.GUID + " x" + IntToStr(l->container_profile.Num) + "\n";
    for (const TH_Profile& p : l->profiles.profiles) {
      out += "  " + p.GUID;
      for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) out += " " + bits(p.my_matrix.M[r][c]);
      }
      out += "\n";
    }
  }
  return out;
}

// The smallest gap between two placed outlines (polygons apart from each
// other: a corner of one against an edge of the other).
inline double Gap(const poly_check::Shape& a, const poly_check::Shape& b) {
  double gap = 1e300;
  for (int k = 0; k < 2; ++k) {
    const poly_check::Shape& corners = k == 0 ? a : b;
    const poly_check::Shape& edges = k == 0 ? b : a;
    for (const poly_check::Ring& r : corners) {
      for (const poly_check::Pt& p : r) gap = std::min(gap, poly_check::BoundaryDistance(p, edges));
    }
  }
  return gap;
}
