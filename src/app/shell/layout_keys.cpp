// Keyboard edits of the selected part (nudge, turn), the material question,
// the turns a part's rotation rule allows, and how a hand edit is held to
// the cutting rules: the edited part is checked where the edit would put it
// (TRuleChecker, on the true outlines), and an edit that makes it break a
// rule it did not break before is refused, with the rule and the parts named.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/shell/shell.h"
#include "base/user_numtext.h"
#include "output/export_check.h"

namespace {

std::string Quoted(const std::string& name) { return "'" + Trim(name) + "'"; }

// What a breach is about, so that the same breach before and after an edit
// is known: the rule and the sheet or the other part (by GUID and place, as
// the other parts do not move).
std::string BreachKey(const TH_Layout& layout, const TRuleBreach& b) {
  std::string key = IntToStr(static_cast<int>(b.rule)) + (b.in_hole ? "h" : "") + ":";
  if (b.other < 0 || b.other >= layout.profiles.length()) return key + "sheet";
  const TH_Profile& other = layout.profiles[b.other];
  return key + other.GUID + "@" + FormatFixedPoint(other.my_matrix.M[0][2], 6) + "," +
         FormatFixedPoint(other.my_matrix.M[1][2], 6);
}

bool IsDistance(TCuttingRule rule) { return rule == TCuttingRule::Gap || rule == TCuttingRule::EdgeMargin; }

double Normalised(double angle) {
  double a = std::fmod(angle, 2 * PI);
  if (a < 0) a += 2 * PI;
  return a;
}

}  // namespace

std::string TShellState::MaterialQuestion(const TH_Profile& part) const {
  const TH_Layout* layout = ShownLayout();
  if (layout == nullptr) return "";
  const std::string part_material = Trim(part.Material_type);
  const std::string sheet_material = Trim(layout->container_profile.Material_type);
  if (part_material == sheet_material) return "";
  auto named = [](const std::string& m) { return m.empty() ? std::string("no material type") : "material \"" + m + "\""; };
  return "Part " + Quoted(part.Name) + " is of " + named(part_material) + ", the sheet " +
         Quoted(layout->container_profile.Name) + " of " + named(sheet_material) +
         ". Put the part on this sheet all the same?";
}

std::vector<TRuleBreach> TShellState::PartBreaches(const TH_Layout& layout, int index) const {
  TRuleChecker checker(result);
  return checker.CheckPart(layout, index);
}

std::vector<TRuleBreach> TShellState::NewBreaches(const TH_Layout& layout_before,
                                                  const std::vector<TRuleBreach>& before, const TH_Layout& layout_after,
                                                  const std::vector<TRuleBreach>& after, bool material_allowed) const {
  const double tol = CuttingRulesOf(result).tolerance;
  std::vector<TRuleBreach> added;
  for (const TRuleBreach& b : after) {
    if (b.rule == TCuttingRule::Material && material_allowed) continue;
    const std::string key = BreachKey(layout_after, b);
    bool known = false;
    for (const TRuleBreach& old : before) {
      if (old.rule != b.rule || BreachKey(layout_before, old) != key) continue;
      // Moving a part that is already too close is allowed while it comes no closer.
      known = !IsDistance(b.rule) || b.measured >= old.measured - tol;
      break;
    }
    if (!known) added.push_back(b);
  }
  return added;
}

std::string TShellState::BreachesText(const TH_Layout& layout, const std::vector<TRuleBreach>& breaches) const {
  const TCuttingRules rules = CuttingRulesOf(result);
  // The status bar holds one line: the first two breaches, then how many more.
  constexpr size_t kNamed = 2;
  std::string text;
  for (size_t i = 0; i < breaches.size() && i < kNamed; ++i)
    text += (text.empty() ? "" : "; ") + RuleBreachText(layout, breaches[i], rules);
  if (breaches.size() > kNamed) {
    const size_t more = breaches.size() - kNamed;
    text += "; and " + IntToStr(static_cast<int>(more)) + (more == 1 ? " more breach" : " more breaches");
  }
  return text;
}

TRotationRule TShellState::RotationRuleOf(const TH_Profile& placed) const {
  const TH_Profile* row = result.raw_parts.Get_with_guid(placed.GUID);
  return EffectiveRotationRule(row != nullptr ? row->rotation_rule : placed.rotation_rule, result.options.rotation);
}

bool TShellState::MayMirror(const TH_Profile& placed) const {
  const TH_Profile* row = result.raw_parts.Get_with_guid(placed.GUID);
  return row != nullptr ? row->bCanMirror : placed.bCanMirror;
}

std::optional<double> TShellState::AllowedTurnStep(const TH_Profile& placed, double current, double angle) const {
  const TRotationRule rule = RotationRuleOf(placed);
  if (rule == TRotationRule::free) return angle;
  if (rule == TRotationRule::none || angle == 0) return std::nullopt;
  // The next allowed turn in the direction of `angle`.
  const double c = Normalised(current);
  double best = 0;
  for (double t : AllowedTurns(rule)) {
    double step = angle > 0 ? Normalised(t - c) : -Normalised(c - t);
    if (std::fabs(step) < 1e-9) continue;
    if (best == 0 || std::fabs(step) < std::fabs(best)) best = step;
  }
  if (best == 0) return std::nullopt;
  return best;
}

std::string TShellState::TurnRefusal(const TH_Layout& layout, int index) const {
  const TH_Profile& placed = layout.profiles[index];
  const TRotationRule rule = RotationRuleOf(placed);
  return "Part " + Quoted(placed.Name) + " was not turned: rotation rule: " + PlacedPartName(layout, index) +
         (rule == TRotationRule::none ? std::string(" is cut as drawn (rotation rule none)")
                                      : " turns only to its allowed turns (rotation rule " + RotationRuleText(rule) + ")") +
         ".";
}

TLayoutEdit TShellState::TransformSelected(const TH_XFORM& t, TLayoutEdit::Kind kind, const std::string& name) {
  TH_Layout* layout = ShownLayout();
  TH_Env_var& v = env_var;
  if (layout == nullptr || v.m_layout_on_moving_profile) return {};
  const int index = v.m_layout_selected_profile_index;
  if (index < 0 || index >= layout->profiles.length()) return {};
  TLayoutEdit edit;
  edit.layout = v.m_cur_layout;
  edit.profile = index;
  TH_Profile moved(layout->profiles[index]);
  moved.ConvMatrix(t);
  // A part may be moved out of a broken rule it is in, not into a new one:
  // the part is checked where it is and where it would go.
  const std::vector<TRuleBreach> before = PartBreaches(*layout, index);
  std::swap(layout->profiles[index], moved);
  const std::vector<TRuleBreach> after = PartBreaches(*layout, index);
  const std::vector<TRuleBreach> added = NewBreaches(*layout, before, *layout, after, true);
  std::swap(layout->profiles[index], moved);
  if (!added.empty()) {
    edit.kind = TLayoutEdit::DropRefused;
    edit.reason = "Part " + Quoted(moved.Name) + " stays where it is: " + BreachesText(*layout, added) + ".";
    return edit;
  }
  RecordUndo(name, Snapshot(kSnapshotResult));
  layout->profiles[index] = std::move(moved);
  for (TH_Profile& p : layout->profiles.profiles) p.be_overlap = 0;
  edit.kind = kind;
  return edit;
}

TLayoutEdit TShellState::NudgeSelected(double dx, double dy) {
  TH_XFORM t;
  MatrixInit(t);
  MatrixMove(t, dx, dy);
  TLayoutEdit edit = TransformSelected(t, TLayoutEdit::Nudge, "Move part");
  return edit;
}

TLayoutEdit TShellState::TurnSelected(double angle) {
  const TH_Layout* layout = ShownLayout();
  const int index = env_var.m_layout_selected_profile_index;
  if (layout == nullptr || env_var.m_layout_on_moving_profile || index < 0 || index >= layout->profiles.length())
    return {};
  const TH_Profile& part = layout->profiles[index];
  // Only to a turn the part's rotation rule allows; under none not at all.
  const std::optional<double> step = AllowedTurnStep(part, TurnOfMatrix(part.my_matrix), angle);
  if (!step) {
    TLayoutEdit edit;
    edit.kind = TLayoutEdit::DropRefused;
    edit.layout = env_var.m_cur_layout;
    edit.profile = index;
    edit.reason = TurnRefusal(*layout, index);
    return edit;
  }
  const TH_XRect box = part.GetBlock();
  TH_XFORM t;
  MatrixInit(t);
  MatrixRotateAt(t, *step, (box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
  TLayoutEdit edit = TransformSelected(t, TLayoutEdit::TurnSelected, "Turn part");
  edit.angle = *step;
  return edit;
}

void TShellState::MarkRuleBreaches(TH_Layout& layout) const {
  TRuleChecker checker(result);
  const std::vector<TRuleBreach> breaches = checker.CheckLayout(layout);
  for (TH_Profile& p : layout.profiles.profiles) p.be_overlap = 1;
  for (const TRuleBreach& b : breaches)
    for (int i : {b.part, b.other})
      if (i >= 0 && i < layout.profiles.length()) layout.profiles[i].be_overlap = 2;
}

std::string TShellState::AutoFillRefusal(const TH_Layout* before, int index) const {
  if (index < 0 || index >= result.layouts.length()) return "";
  const TH_Layout& filled = *result.layouts[index];
  TRuleChecker checker(result);
  // Breaches counted by rule and the GUIDs they concern: the parts of the
  // layout may come back in another order.
  auto keys = [](const TH_Layout& layout, const std::vector<TRuleBreach>& breaches) {
    std::map<std::string, int> counts;
    for (const TRuleBreach& b : breaches) {
      const std::string other = b.other >= 0 ? layout.profiles[b.other].GUID : std::string("sheet");
      ++counts[IntToStr(static_cast<int>(b.rule)) + ":" + layout.profiles[b.part].GUID + ":" + other];
    }
    return counts;
  };
  const std::vector<TRuleBreach> after = checker.CheckLayout(filled);
  if (after.empty()) return "";
  std::map<std::string, int> known;
  if (before != nullptr) known = keys(*before, checker.CheckLayout(*before));
  std::map<std::string, int> seen;
  std::vector<TRuleBreach> added;
  for (const TRuleBreach& b : after) {
    const std::string other = b.other >= 0 ? filled.profiles[b.other].GUID : std::string("sheet");
    const std::string key = IntToStr(static_cast<int>(b.rule)) + ":" + filled.profiles[b.part].GUID + ":" + other;
    if (++seen[key] > known[key]) added.push_back(b);
  }
  if (added.empty()) return "";
  return "Auto Fill was taken back: the filled layout breaks the cutting rules: " + BreachesText(filled, added) + ".";
}
