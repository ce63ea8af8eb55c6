// The project's lists and the preparation of the tables.
#include "engine/project.h"

#include <algorithm>

#include "base/numtext.h"
#include "geometry/simplify.h"

void TH_Project::removeall() {
  seeds.Removeall();
  parts.RemoveAll();
  sheets.RemoveAll();
  schemes.Removeall();
  BestResult.Removeall();
  raw_parts.RemoveAll();
  raw_sheets.RemoveAll();
}

void TH_Project::copy(const TH_Project& p_project) {
  if (this == &p_project) return;
  removeall();
  option = p_project.option;
  seeds = p_project.seeds;
  parts = p_project.parts;
  sheets = p_project.sheets;
  raw_parts = p_project.raw_parts;
  raw_sheets = p_project.raw_sheets;
  schemes = p_project.schemes;
  BestResult = p_project.BestResult;
}

TH_Project TH_Project::UnitCopy(const std::atomic<bool>* stop, const std::atomic<bool>* also_stop) const {
  TH_Project w;
  w.option = option;
  w.option.threads = 1;  // the units themselves run side by side
  w.seeds = seeds;
  w.parts = parts;
  w.sheets = sheets;
  w.b_leave_out_parts = false;
  w.context.tolerance = context.tolerance;
  w.context.stop = context.stop;
  w.unit_stop[0] = stop;
  w.unit_stop[1] = also_stop;
  return w;
}

void TH_Project::GetNumbers(const TH_Profiles& p_profiles, TH_numbers& p_numbers, const std::string& m_mat_type) {
  p_numbers.RemoveAll();
  const std::string mat = Trim(m_mat_type);
  for (const TH_Profile& p : p_profiles.profiles) {
    // A quantity below 0 wants (or holds) nothing, as 0 does. Rows that
    // share a GUID (the same drawing listed twice in one material) add up.
    p_numbers.plus_quantity(p.GUID, Trim(p.Material_type) == mat && p.Num > 0 ? p.Num : 0);
  }
}

TContourOffsets PreparedOffsets(bool b_sheet, const TH_Options& options) {
  const double w = options.blade_width;
  const double m = options.edge_margin;
  if (b_sheet) return TContourOffsets{w - m, std::max(w, m - w)};
  return TContourOffsets{w, options.be_nest_in_closed ? -w : w};
}

namespace {

// A panel contour of more elements than this is thinned (hides traced with
// thousands of points): every slide along or against it walks its elements.
constexpr int kLongContour = 500;
// How far the thinning may move a long contour into the usable region, as a
// part of the outline's larger side.
constexpr double kThinningShift = 0.003;

void ThinLongPanelContours(TH_1Polys& panel) {
  if (panel.length() == 0) return;
  const TH_XRect b = panel.GetBlock();
  const double size = std::max(b.Right - b.Left, b.Bottom - b.Top);
  SimplifyPanelInward(panel, kThinningShift * size, kLongContour);
}

}  // namespace

std::string TH_Project::ImportData(bool b_sheets, const TH_Profiles& p_list) {
  TH_Profiles& target = b_sheets ? sheets : parts;
  target.RemoveAll();
  for (const TH_Profile& s : p_list.profiles) {
    TH_Profile t(s);
    // The conversion records the element lengths in the raw set it reads;
    // it reads a scratch copy, so the caller's table stays as it is.
    TH_1Polys raw(s.lines_set);
    // The run's tolerance is lowered to what the offset contours need before
    // anything measures them.
    const std::string m = t.lines_set.GenRealRawProfile(b_sheets, PreparedOffsets(b_sheets, option), raw, true,
                                                        ENGINE_TANGENT_ANGLE, context.tolerance, &Log());
    if (!m.empty()) {
      target.RemoveAll();
      return m + " : " + s.Name;
    }
    if (b_sheets) ThinLongPanelContours(t.lines_set);
    t.GetArea(context.tolerance);
    // An outline that does not close leaves no contour: such a profile keeps
    // the unset hold circle, which never comes near anything.
    if (t.lines_set.length() > 0) t.Gen_hold_data();
    target.Add(t);
  }
  return "";
}

