// Parts that cannot be cut: each is named with its cause in a message line of
// its own, taken out of what is wanted, and the rest of its material is
// nested as usual.
#include <algorithm>
#include <set>

#include "base/numtext.h"
#include "dxf/dxfcheck.h"
#include "engine/project.h"

namespace {

const char* const kDoesNotClose = "does not close";
const char* const kNoPanelOfMaterial = "has no raw panel of that material";
const char* const kFitsNoPanel = "fits no raw panel of that material";
const char* const kNoStockLeft = "has no raw panel of that material left in stock";

// The outline of a table entry prepared as ImportData prepares it, with the
// given blade width, measured at the tolerance its contours need (the run's
// tolerance, lowered where they need less); the run's own tolerance stays.
// Open chains are noted in messages, as the run's preparation notes them.
TH_Profile Prepared(const TH_Profile& raw, bool b_sheet, double blade_width, double run_tol, TMessages* messages) {
  double tol = run_tol;
  TH_Profile t(raw);
  TH_1Polys pool(raw.lines_set);
  t.lines_set.GenRealRawProfile(b_sheet, blade_width, pool, true, ENGINE_TANGENT_ANGLE, tol, messages);
  t.GetArea(tol);
  if (t.lines_set.length() > 0) t.Gen_hold_data();
  return t;
}

}  // namespace

std::string TH_Project::LeftOutText(const TH_Profile& p_part, const std::string& cause) {
  return "Part '" + p_part.Name + "' (" + Trim(p_part.Material_type) + ") " + cause + ": left out";
}

bool TH_Project::FitsAlone(const TH_Profile& p_part, const TH_Profile& p_panel) {
  if (p_part.lines_set.length() == 0 || p_panel.lines_set.length() == 0) return false;
  if (p_part.Area > p_panel.Area) return false;
  // The seeds a search for one copy of the part can use: its single seed and
  // its mirror image.
  TH_Schemes own;
  TH_Layout single;
  single.AddProfile(p_part);
  single.container_profile.Material_type = p_part.Material_type;
  own.AddNewScheme(single);
  if (single.GetbCanMirror()) {
    TH_Layout mirrored(single);
    mirrored.Mirror();
    own.AddNewScheme(mirrored);
  }
  TH_numbers one;
  one.assing_Item(p_part.GUID, 1);
  TH_Layout empty;
  empty.container_profile = p_panel;
  TH_Schemes found;
  GenerateSchemes(empty, one, own, found);
  return found.length() > 0;
}

bool TH_Project::FitsWithoutBlade(const TH_Profile& p_part) {
  const TH_Profile* raw = raw_parts.Get_with_guid(p_part.GUID);
  if (!raw) return false;
  const TH_Profile part = Prepared(*raw, false, 0, context.tolerance, &Log());
  const std::string material = Trim(p_part.Material_type);
  for (const TH_Profile& s : raw_sheets.profiles) {
    if (Trim(s.Material_type) != material) continue;
    if (FitsAlone(part, Prepared(s, true, 0, context.tolerance, &Log()))) return true;
  }
  return false;
}

std::string TH_Project::WhyLeftOut(const TH_Profile& p_part, const TH_numbers& p_rest_sheets, bool beyond_stock) {
  const std::string material = Trim(p_part.Material_type);
  if (!beyond_stock) {
    for (const TH_Profile& s : sheets.profiles) {
      if (Trim(s.Material_type) != material || p_rest_sheets.Quantity(s.GUID) >= 1) continue;
      if (FitsAlone(p_part, s)) return kNoStockLeft;
    }
  }
  // A part that may not turn as it would need to is told so.
  const TRotationRule rule = EffectiveRotationRule(p_part.rotation_rule, option.rotation);
  if (rule != TRotationRule::free) {
    TH_Profile turnable(p_part);
    turnable.rotation_rule = TRotationRule::free;
    for (const TH_Profile& s : sheets.profiles) {
      if (Trim(s.Material_type) == material && FitsAlone(turnable, s)) {
        return std::string(kFitsNoPanel) + " at rotation " + RotationRuleText(rule);
      }
    }
  }
  if ((option.blade_width > 0 || option.edge_margin > 0) && FitsWithoutBlade(p_part)) {
    // What keeps it out: the blade width, the edge margin or both.
    std::string at;
    if (option.blade_width > 0) at = " at blade width " + FloatToStr(option.blade_width, context.decimal_separator);
    if (option.edge_margin > 0) {
      at += (at.empty() ? " at" : " and") + std::string(" edge margin ") +
            FloatToStr(option.edge_margin, context.decimal_separator);
    }
    return std::string(kFitsNoPanel) + at;
  }
  return kFitsNoPanel;
}

std::vector<std::string> TH_Project::LeaveOutTheRest(TH_numbers& p_rest_parts, const TH_numbers& p_rest_sheets,
                                                     bool beyond_stock) {
  std::vector<std::string> lines;
  for (const TH_Profile& p : parts.profiles) {
    if (p_rest_parts.Quantity(p.GUID) <= 0) continue;  // also a GUID named already
    lines.push_back(LeftOutText(p, WhyLeftOut(p, p_rest_sheets, beyond_stock)));
    p_rest_parts.assing_Item(p.GUID, 0);
  }
  return lines;
}

std::vector<std::string> TH_Project::LeaveOutBeforeTheRun(const std::vector<std::string>& materials) {
  std::vector<std::string> excluded;
  std::set<std::string> named;
  for (const TH_Profile& p : parts.profiles) {
    if (p.Num <= 0 || !named.insert(p.GUID).second) continue;
    // A drawing that does not close, or that is several outlines side by
    // side (the run would cut all but one as holes), is named with the
    // reader's own words and left out.
    std::string problem;
    const TH_Profile* raw = raw_parts.Get_with_guid(p.GUID);
    if (raw != nullptr) problem = DescribeShapeProblem(raw->lines_set);
    if (problem.empty() && p.lines_set.length() == 0) problem = kDoesNotClose;
    if (!problem.empty()) {
      if (raw != nullptr && !raw->SourceFile.empty()) problem += " [" + raw->SourceFile + "]";
      Log().AppendLine(LeftOutText(p, problem));
      excluded.push_back(p.GUID);
    } else if (std::find(materials.begin(), materials.end(), p.Material_type) == materials.end()) {
      Log().AppendLine(LeftOutText(p, kNoPanelOfMaterial));
    }
  }
  return excluded;
}

void TH_Project::LeaveOutByArea(const std::string& material, TH_numbers& p_rest_parts,
                                const TH_numbers& p_rest_sheets) {
  const std::string trimmed = Trim(material);
  double largest = 0;
  for (const TH_Profile& s : sheets.profiles) {
    if (Trim(s.Material_type) == trimmed) largest = std::max(largest, s.Area);
  }
  for (const TH_Profile& p : parts.profiles) {
    if (p_rest_parts.Quantity(p.GUID) <= 0 || Trim(p.Material_type) != trimmed || p.Area <= largest) continue;
    Log().AppendLine(LeftOutText(p, WhyLeftOut(p, p_rest_sheets, true)));
    p_rest_parts.assing_Item(p.GUID, 0);
  }
}
