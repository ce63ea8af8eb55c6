// The cutting rules a placed part keeps, checked on the true outlines (the
// table drawings moved by the placements, without blade width): no overlap,
// the gap to other parts, the edge margin, inside the sheet's usable region,
// the rotation rule, the mirror flag and the material. Hand edits, the
// window's overlap highlight and every export ask this one check.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/run_result.h"

enum class TCuttingRule {
  Overlap,     // the part's material meets another part's
  Gap,         // closer than twice the blade width to another part (or to a hole of the sheet)
  EdgeMargin,  // closer than the edge margin to the sheet's outline or holes
  Outside,     // reaches beyond the sheet's outline or into one of its holes
  Rotation,    // turned to an angle its rotation rule does not allow
  Mirror,      // turned over though its mirror flag forbids it
  Material,    // of another material than its sheet
};

// One rule one placed part breaks.
struct TRuleBreach {
  TCuttingRule rule = TCuttingRule::Overlap;
  int part = -1;        // index in the layout's profiles
  int other = -1;       // the other part (Overlap, Gap); -1: the sheet
  bool in_hole = false; // Gap, EdgeMargin: measured to a hole of the sheet, or of the part `holder`
  int holder = -1;      // Gap: the part whose hole the other one lies in (part or other)
  double measured = 0;  // Gap, EdgeMargin: the distance found; Rotation: the turn in radians
  double required = 0;  // Gap, EdgeMargin: the least distance
  TRotationRule rotation = TRotationRule::free;  // Rotation: the rule that holds for the part
};

// What the rules are: the blade width (parts keep twice it apart, and from
// the sheet's holes), the edge margin, the job's rotation rule, and the
// tolerance within which a distance or a turn counts as kept.
struct TCuttingRules {
  double blade_width = 0;
  double edge_margin = 0;
  TRotationRule job_rotation = TRotationRule::free;
  double tolerance = 5 * DEFAULT_TOLERANCE;
};

// The rules of a result: its run's options and tolerance.
TCuttingRules CuttingRulesOf(const TRunResult& result);

// The check. It reads the true outlines from the tables a result carries
// (found by GUID; a placed copy missing there stands for itself) and keeps
// each drawing's chained contours while it lives.
class TRuleChecker {
 public:
  TRuleChecker(const TCuttingRules& rules, const TH_Profiles& raw_sheets, const TH_Profiles& raw_parts);
  explicit TRuleChecker(const TRunResult& result);
  ~TRuleChecker();
  TRuleChecker(const TRuleChecker&) = delete;
  TRuleChecker& operator=(const TRuleChecker&) = delete;

  // Every rule placed part `index` of `layout` breaks, against the sheet and
  // each other part (each other part once, by its index).
  std::vector<TRuleBreach> CheckPart(const TH_Layout& layout, int index);
  // Every rule broken in the layout: each part's own, and each pair of parts once.
  std::vector<TRuleBreach> CheckLayout(const TH_Layout& layout);

  const TCuttingRules& Rules() const { return rules_; }

  struct TShape;   // a drawing's true outline in its own frame (cutting_rules.cpp)
  struct TPlaced;  // a shape where a placed copy put it on the sheet

 private:
  const TPlaced& Placed(const TH_Profile& placed, bool b_sheet, int slot);
  // The rules a part keeps on its own: rotation, mirror, material.
  void CheckOwnRules(const TH_Layout& layout, int index, std::vector<TRuleBreach>& out) const;
  void CheckAgainstSheet(const TH_Layout& layout, int index, std::vector<TRuleBreach>& out);
  void CheckPair(const TH_Layout& layout, int index, int other, std::vector<TRuleBreach>& out);
  const TH_Profile* Row(const TH_Profile& placed, bool b_sheet) const;
  void ForgetPlaced();

  TCuttingRules rules_;
  const TH_Profiles& raw_sheets_;
  const TH_Profiles& raw_parts_;
  // Each table drawing's shape, built once while the checker lives, by GUID
  // (sheets, parts): every placed copy of it is measured in the drawing's
  // own frame.
  std::map<std::string, std::unique_ptr<TShape>> drawn_[2];
  // The placed copies of the layout checked now, by slot (the part's index,
  // -1 the sheet), and the shapes of copies that stand for themselves.
  std::map<int, std::unique_ptr<TPlaced>> placed_;
  std::vector<std::unique_ptr<TShape>> own_;
};

// The rule a breach names, in words: "overlap", "gap", "edge margin",
// "usable region", "rotation rule", "mirror flag", "material".
std::string CuttingRuleName(TCuttingRule rule);
