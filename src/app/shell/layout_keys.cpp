// Keyboard edits of the selected part (nudge, turn), the material question,
// and the reasons a part cannot lie where it was put: outside the sheet, over
// another part (the prepared outlines carry the whole blade width each, so
// "over" includes coming closer than twice the blade width).
#include <algorithm>
#include <cmath>
#include <set>

#include "app/shell/shell.h"
#include "base/user_numtext.h"

namespace {

// What a placed part conflicts with: the sheet's edge, and other parts by index.
struct TConflicts {
  bool outside = false;
  std::set<int> parts;
  bool Any() const { return outside || !parts.empty(); }
};

bool BoxesMeet(const TH_XRect& a, const TH_XRect& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

// Part `part` against the sheet of `layout` and against each of its placed
// parts but `skip`.
TConflicts FindConflicts(const TH_Layout& layout, const TH_Profile& part, int skip, double tol) {
  TConflicts found;
  TH_Layout on_sheet;
  on_sheet.container_profile = layout.container_profile;
  on_sheet.AddProfile(part);
  found.outside = on_sheet.is_overlap(0, tol);
  const TH_XRect box = part.GetBlock();
  for (int i = 0; i < layout.profiles.length(); ++i) {
    if (i == skip || !BoxesMeet(box, layout.profiles[i].GetBlock())) continue;
    TH_Layout pair;
    pair.AddProfile(layout.profiles[i]);
    pair.AddProfile(part);
    if (pair.is_overlap(1, tol)) found.parts.insert(i);
  }
  return found;
}

std::string Quoted(const std::string& name) { return "'" + Trim(name) + "'"; }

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

// The conflicts in words: "lies outside the sheet", "overlaps part 'A' and
// part 'B'", with the blade width when there is one.
static std::string ConflictText(const TH_Layout& layout, const TConflicts& c, double blade_width) {
  std::string text;
  if (c.outside) text = "it would reach beyond the edge of the sheet " + Quoted(layout.container_profile.Name);
  if (!c.parts.empty()) {
    if (!text.empty()) text += " and ";
    text += "it would overlap ";
    int n = 0;
    for (int i : c.parts) {
      if (n++ > 0) text += n == static_cast<int>(c.parts.size()) ? " and " : ", ";
      text += "part " + Quoted(layout.profiles[i].Name);
    }
  }
  if (blade_width > 0) text += " (parts keep twice the blade width, " + FloatToStr(2 * blade_width) + ", apart)";
  return text;
}

std::string TShellState::DropRefusal(const TH_Layout& layout, const TH_Profile& part) const {
  const TConflicts c = FindConflicts(layout, part, -1, result.tolerance);
  if (c.Any())
    return "Part " + Quoted(part.Name) + " was not placed: where it was dropped " +
           ConflictText(layout, c, result.options.blade_width) +
           ", and no free place against a nearby edge was found.";
  return "Part " + Quoted(part.Name) +
         " was not placed: no edge of the sheet or of another part runs along one of its edges near where it was "
         "dropped, so Auto Anchor has nothing to anchor it against. Turn Auto Anchor off to place it where it is "
         "dropped.";
}

std::string TShellState::PlacementProblem(const TH_Layout& layout, int index) const {
  const TConflicts c = FindConflicts(layout, layout.profiles[index], index, result.tolerance);
  if (!c.Any()) return "";
  return "Part " + Quoted(layout.profiles[index].Name) + " was placed where it was dropped, but " +
         ConflictText(layout, c, result.options.blade_width) + ".";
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
  // A part may be moved out of a conflict it is in, not into a new one.
  const TConflicts was = FindConflicts(*layout, layout->profiles[index], index, result.tolerance);
  const TConflicts now = FindConflicts(*layout, moved, index, result.tolerance);
  TConflicts added;
  added.outside = now.outside && !was.outside;
  std::set_difference(now.parts.begin(), now.parts.end(), was.parts.begin(), was.parts.end(),
                      std::inserter(added.parts, added.parts.end()));
  if (added.Any()) {
    edit.kind = TLayoutEdit::DropRefused;
    edit.reason = "Part " + Quoted(moved.Name) + " stays where it is: " +
                  ConflictText(*layout, added, result.options.blade_width) + ".";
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
  if (layout == nullptr || index < 0 || index >= layout->profiles.length()) return {};
  const TH_XRect box = layout->profiles[index].GetBlock();
  TH_XFORM t;
  MatrixInit(t);
  MatrixRotateAt(t, angle, (box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
  TLayoutEdit edit = TransformSelected(t, TLayoutEdit::TurnSelected, "Turn part");
  edit.angle = angle;
  return edit;
}
