// The Layouts tab's edits on the result: selecting, picking up, turning,
// mirroring and dropping a part, adding and deleting parts and layouts, a
// layout's sheet count, and the preparation of Add Profile, Insert layout
// and Auto Fill. The window only calls these and shows what changed.
#include <exception>
#include <utility>

#include "app/shell/shell.h"
#include "base/numtext.h"
#include "output/export_check.h"

namespace {

// Every placed part is tested for overlap again at the next paint.
void ResetOverlap(TH_Layout& layout) {
  for (TH_Profile& p : layout.profiles.profiles) p.be_overlap = 0;
}

// Breaches found with the dropped part last in the layout, named as the
// layout had it before: at its own place `index`, the others after it one on.
std::vector<TRuleBreach> AtOwnPlace(std::vector<TRuleBreach> breaches, int last, int index) {
  auto own = [last, index](int i) { return i == last ? index : i >= index ? i + 1 : i; };
  for (TRuleBreach& b : breaches) {
    b.part = own(b.part);
    if (b.other >= 0) b.other = own(b.other);
    if (b.holder >= 0) b.holder = own(b.holder);
  }
  return breaches;
}

// Builds the report that an editing method hands back; profile stays -1 when the edit concerns a
// whole layout. A default TLayoutEdit, returned as {}, is used where a call changed nothing.
TLayoutEdit Edit(TLayoutEdit::Kind kind, int layout, int profile = -1) {
  TLayoutEdit edit;
  edit.kind = kind;
  edit.layout = layout;
  edit.profile = profile;
  return edit;
}

}  // namespace

// Maps x to 2 * x0 - x, so points on the line x = x0 stay put: with x0 = 100, x = 130 becomes 70.
// Only these two entries are set; the others keep what TH_XFORM starts with.
TH_XFORM MirrorAboutX(double x0) {
  TH_XFORM f;
  f.M[0][0] = -1;
  f.M[0][2] = 2 * x0;
  return f;
}

TH_Schemes& TShellState::ResultLayouts() { return result.layouts; }

const TH_Schemes& TShellState::ResultLayouts() const { return result.layouts; }

// Null covers both "no layout shown" (-1) and an index the result no longer reaches, so callers
// test the pointer and not the index.
TH_Layout* TShellState::ShownLayout() {
  const int i = env_var.m_cur_layout;
  return i >= 0 && i < result.layouts.length() ? result.layouts[i] : nullptr;
}

const TH_Layout* TShellState::ShownLayout() const {
  const int i = env_var.m_cur_layout;
  return i >= 0 && i < result.layouts.length() ? result.layouts[i] : nullptr;
}

// An index outside the result is stored as -1, which makes SetShownLayout(0) valid on an empty
// result: it then shows nothing.
void TShellState::SetShownLayout(int index) {
  env_var.m_cur_layout = index >= 0 && index < result.layouts.length() ? index : -1;
}

TLayoutEdit TShellState::PressOnLayout(const TH_XPOINT& pt) {
  TH_Env_var& v = env_var;
  TH_Layout* layout = ShownLayout();
  if (layout == nullptr || v.m_layout_on_moving_profile) return {};
  const int index = layout->Get_profile_index_of_current_point(pt, result.tolerance);
  if (index < 0 || index != v.m_layout_selected_profile_index) {
    v.m_layout_selected_profile_index = index;
    return Edit(TLayoutEdit::Select, v.m_cur_layout, index);
  }
  v.m_layout_on_moving_profile = true;
  v.m_layout_on_moving_pick_up_pointer = pt;
  v.m_layout_on_moving_mouse_pointer = pt;
  v.m_layout_on_moving_rotating_angle = 0;
  v.m_layout_mirror = false;
  v.m_layout_on_moving_entity = layout->profiles[index];
  return Edit(TLayoutEdit::PickUp, v.m_cur_layout, index);
}

TH_XFORM TShellState::PickUpTransform(const TH_XPOINT& pt) const {
  const TH_Env_var& v = env_var;
  const TH_XPOINT pick = v.m_layout_on_moving_pick_up_pointer;
  TH_XFORM t;
  MatrixInit(t);
  if (v.m_layout_mirror) MatrixMul(MirrorAboutX(pick.X), t, t);
  MatrixRotateAt(t, v.m_layout_on_moving_rotating_angle, pick.X, pick.Y);
  MatrixMove(t, pt.X - pick.X, pt.Y - pick.Y);
  return t;
}

TLayoutEdit TShellState::TurnPickedUp(double angle) {
  if (!env_var.m_layout_on_moving_profile) return {};
  const TH_Layout* layout = ShownLayout();
  const int index = env_var.m_layout_selected_profile_index;
  TLayoutEdit edit = Edit(TLayoutEdit::Turn, env_var.m_cur_layout, index);
  if (layout != nullptr && index >= 0 && index < layout->profiles.length()) {
    // The ghost turns only to turns the part's rotation rule allows.
    const TH_Profile& part = layout->profiles[index];
    TH_XFORM now;
    MatrixMul(PickUpTransform(env_var.m_layout_on_moving_pick_up_pointer), part.my_matrix, now);
    const std::optional<double> step = AllowedTurnStep(part, TurnOfMatrix(now), angle);
    if (!step) {
      edit.kind = TLayoutEdit::DropRefused;
      edit.reason = TurnRefusal(*layout, index);
      return edit;
    }
    angle = *step;
  }
  env_var.m_layout_on_moving_rotating_angle += angle;
  edit.angle = angle;
  return edit;
}

TLayoutEdit TShellState::MirrorPickedUp() {
  if (!env_var.m_layout_on_moving_profile) return {};
  const TH_Layout* layout = ShownLayout();
  const int index = env_var.m_layout_selected_profile_index;
  if (layout != nullptr && index >= 0 && index < layout->profiles.length()) {
    // Turned over only where its mirror flag allows (back again always).
    const TH_Profile& part = layout->profiles[index];
    const bool over_after = MatrixReflects(part.my_matrix) != !env_var.m_layout_mirror;
    if (over_after && !MayMirror(part)) {
      TLayoutEdit edit = Edit(TLayoutEdit::DropRefused, env_var.m_cur_layout, index);
      edit.reason = "Part '" + Trim(part.Name) + "' was not turned over: mirror flag: " +
                    PlacedPartName(*layout, index) + " may not be turned over (its mirror flag is No).";
      return edit;
    }
  }
  env_var.m_layout_mirror = !env_var.m_layout_mirror;
  return Edit(TLayoutEdit::Mirror, env_var.m_cur_layout, env_var.m_layout_selected_profile_index);
}

std::string TShellState::DropQuestion() const {
  const TH_Layout* layout = ShownLayout();
  const int index = env_var.m_layout_selected_profile_index;
  if (layout == nullptr || !env_var.m_layout_on_moving_profile || index < 0 || index >= layout->profiles.length())
    return "";
  return MaterialQuestion(layout->profiles[index]);
}

std::string TShellState::InsertQuestion(int part) const {
  const TH_Profiles& prepared = result.prepared_parts;
  if (ShownLayout() == nullptr || part < 0 || part >= prepared.length()) return "";
  return MaterialQuestion(prepared[part]);
}

TLayoutEdit TShellState::DropPickedUp(const TH_XPOINT& pt, bool b_auto_anchor, bool material_allowed) {
  TH_Env_var& v = env_var;
  TH_Layout* layout = ShownLayout();
  if (layout == nullptr || !v.m_layout_on_moving_profile) return {};
  v.m_layout_on_moving_mouse_pointer = pt;
  TLayoutEdit edit;
  const int index = v.m_layout_selected_profile_index;
  if (index >= 0 && index < layout->profiles.length()) {
    edit.layout = v.m_cur_layout;
    edit.profile = index;
    // A part of another material goes onto the sheet only when the user has said so.
    if (!material_allowed && !MaterialQuestion(layout->profiles[index]).empty()) {
      EndPickUp();
      edit.kind = TLayoutEdit::DropRefused;
      edit.reason = "The part stays where it was.";
      return edit;
    }
    TShellSnapshot before = Snapshot(kSnapshotResult);
    // The layout as it was: a placement that fails or breaks a rule puts
    // it back whole, the part at its own place in the order (which is the
    // cutting order).
    const TH_Layout original(*layout);
    const std::vector<TRuleBreach> breaches_before = PartBreaches(original, index);
    TH_Profile set_aside(layout->profiles[index]);
    layout->numbers.plus_quantity(set_aside.GUID, -1);
    layout->profiles.DeleteAt(index);

    TH_Profile& work = v.m_layout_on_moving_entity;
    if (v.m_layout_mirror) work.Reverse();  // the mirror turns the outline's direction round
    work.ConvMatrix(PickUpTransform(pt));

    bool placed = false;
    try {
      placed = PlaceByHand(result, *layout, work, b_auto_anchor);
    } catch (const std::exception& e) {
      edit.failure = e.what();
    }
    std::vector<TRuleBreach> added;
    if (placed) {
      const int last = layout->profiles.length() - 1;
      added = NewBreaches(original, breaches_before, *layout, PartBreaches(*layout, last), true);
      if (!added.empty()) {
        edit.reason =
            "Part '" + Trim(work.Name) + "' was not placed: " + BreachesText(original, AtOwnPlace(added, last, index)) + ".";
        placed = false;
      }
    } else if (edit.failure.empty()) {
      // Why, from where it was dropped: the rules it would break there, or
      // nothing to anchor it against.
      TH_Layout there(original);
      there.profiles.DeleteAt(index);
      there.AddProfile(work);
      const std::vector<TRuleBreach> at_drop =
          NewBreaches(original, breaches_before, there, PartBreaches(there, there.profiles.length() - 1), true);
      if (!at_drop.empty())
        edit.reason = "Part '" + Trim(work.Name) + "' was not placed: where it was dropped, " +
                      BreachesText(original, AtOwnPlace(at_drop, there.profiles.length() - 1, index)) +
                      ", and no free place against a nearby edge was found.";
      else
        edit.reason = "Part '" + Trim(work.Name) +
                      "' was not placed: no edge of the sheet or of another part runs along one of its edges near "
                      "where it was dropped, so Auto Anchor has nothing to anchor it against. Turn Auto Anchor off "
                      "to place it where it is dropped.";
    }
    if (!placed) {
      *layout = original;
    } else {
      RecordUndo(v.m_layout_mirror || v.m_layout_on_moving_rotating_angle != 0 ? "Move and turn part" : "Move part",
                 std::move(before));
      RefreshFigures(result);
    }
    edit.kind = placed ? TLayoutEdit::Drop : TLayoutEdit::DropRefused;
  }
  v.m_layout_on_moving_profile = false;
  v.m_layout_selected_profile_index = -1;
  ResetOverlap(*layout);
  return edit;
}

// Ends the pick-up and the selection together and tells whether there was either to end. The
// layout itself is not changed.
bool TShellState::EndPickUp() {
  TH_Env_var& v = env_var;
  const bool had = v.m_layout_on_moving_profile || v.m_layout_selected_profile_index >= 0;
  v.m_layout_on_moving_profile = false;
  v.m_layout_selected_profile_index = -1;
  return had;
}

// Works on a part that is selected but not picked up; during a move it does nothing.
TLayoutEdit TShellState::DeleteSelectedProfile() {
  TH_Env_var& v = env_var;
  TH_Layout* layout = ShownLayout();
  if (layout == nullptr || v.m_layout_on_moving_profile) return {};
  const int index = v.m_layout_selected_profile_index;
  if (index < 0 || index >= layout->profiles.length()) return {};
  RecordUndo("Delete part", Snapshot(kSnapshotResult));
  layout->numbers.plus_quantity(layout->profiles[index].GUID, -1);
  layout->profiles.DeleteAt(index);
  v.m_layout_selected_profile_index = -1;
  ResetOverlap(*layout);
  RefreshFigures(result);
  return Edit(TLayoutEdit::DeleteProfile, v.m_cur_layout, index);
}

// The third column is the quantity still to place: each layout uses its count of the part times
// its number of sheets. With 10 wanted, 3 on a layout cut twice and 1 on a layout cut 5 times, the
// rest is 10 - 6 - 5 = -1; a negative value means more are placed than wanted.
std::vector<std::array<std::string, 3>> TShellState::ProfileChooserRows() const {
  std::vector<std::array<std::string, 3>> rows;
  for (const TH_Profile& row : profiles_table.profiles) {
    long long rest = row.Num;
    for (int i = 0; i < result.layouts.length(); ++i) {
      const TH_Layout& l = *result.layouts[i];
      // Widened before multiplying so that a large count times a large sheet number does not
      // overflow int.
      rest -= static_cast<long long>(l.numbers.Quantity(row.GUID)) * l.container_profile.Num;
    }
    rows.push_back({row.Name, IntToStr(row.Num), IntToStr(rest)});
  }
  return rows;
}

std::vector<std::array<std::string, 3>> TShellState::RawPanelChooserRows() const {
  std::vector<std::array<std::string, 3>> rows;
  for (const TH_Profile& row : raw_panels_table.profiles) {
    long long rest = row.Num;
    for (int i = 0; i < result.layouts.length(); ++i) {
      const TH_Layout& l = *result.layouts[i];
      // A layout takes as many panels from stock as it has sheets, and only from the row whose
      // GUID its container carries.
      if (l.container_profile.GUID == row.GUID) rest -= l.container_profile.Num;
    }
    rows.push_back({row.Name, IntToStr(row.Num), IntToStr(rest)});
  }
  return rows;
}

std::string TShellState::CheckManualInsert(bool b_panels) {
  if ((b_panels ? raw_panels_table : profiles_table).length() == 0)
    return b_panels ? captions.MSG_RAW_PANELS_IS_EMPTY : captions.MSG_PROFILE_IS_EMPTY;
  return ReadOptions();
}

std::string TShellState::PrepareManualInsert() {
  try {
    TRunJob job;
    job.raw_sheets = raw_panels_table;
    job.raw_parts = profiles_table;
    job.options = options;
    TRunResult prepared = Prepare(job, MakeRunContext());
    // A refusal, or a message of the preparation (an outline that does not
    // close), stops the edit. Otherwise the result's outlines and report rows
    // follow the tables just prepared, which the added parts and layouts come
    // from.
    if (!prepared.messages.empty()) return prepared.messages;
    AdoptPreparedTables(result, std::move(prepared));
    RefreshFigures(result);
    return "";
  } catch (const std::exception& e) {
    return e.what();
  }
}

TLayoutEdit TShellState::InsertProfile(int part, bool material_allowed) {
  TH_Layout* layout = ShownLayout();
  const TH_Profiles& prepared = result.prepared_parts;
  if (layout == nullptr || part < 0 || part >= prepared.length()) return {};
  if (!material_allowed && !MaterialQuestion(prepared[part]).empty()) return {};
  TShellSnapshot before = Snapshot(kSnapshotResult);
  // The part goes to the panel's lower right corner, as the view shows it.
  TH_Profile placed(prepared[part]);
  const TH_XRect pb = placed.GetBlock();
  const TH_XRect cb = layout->container_profile.GetBlock();
  TH_XFORM move;
  MatrixInit(move);
  MatrixMove(move, cb.Right - pb.Right, cb.Top - pb.Top);
  placed.ConvMatrix(move);
  const TH_Layout original(*layout);
  layout->AddProfile(placed);
  const int last = layout->profiles.length() - 1;
  // Where it would break a rule (another part lies in that corner) it is not added.
  const std::vector<TRuleBreach> added = NewBreaches(*layout, {}, *layout, PartBreaches(*layout, last), true);
  if (!added.empty()) {
    TLayoutEdit edit = Edit(TLayoutEdit::DropRefused, env_var.m_cur_layout, last);
    edit.reason = "Part '" + Trim(placed.Name) + "' was not added at the sheet's lower right corner: " +
                  BreachesText(*layout, added) + ". Make room there first.";
    *layout = original;
    return edit;
  }
  RecordUndo("Add part", std::move(before));
  ResetOverlap(*layout);
  RefreshFigures(result);
  return Edit(TLayoutEdit::InsertProfile, env_var.m_cur_layout, last);
}

TLayoutEdit TShellState::InsertLayout(int at, int sheet) {
  const TH_Profiles& prepared = result.prepared_sheets;
  if (sheet < 0 || sheet >= prepared.length()) return {};
  RecordUndo("Insert layout", Snapshot(kSnapshotResult));
  TH_Layout fresh;
  fresh.container_profile = prepared[sheet];
  fresh.container_profile.Num = 1;
  TH_Schemes& layouts = result.layouts;
  if (at < 0 || at > layouts.length()) at = 0;
  layouts.Insert_Scheme_At(at, fresh);
  RefreshFigures(result);
  env_var.m_cur_layout = at;
  return Edit(TLayoutEdit::InsertLayout, at);
}

TLayoutEdit TShellState::DeleteLayout(int index) {
  TH_Schemes& layouts = result.layouts;
  if (index < 0 || index >= layouts.length()) return {};
  // The selection is an index into a layout's parts, so it is dropped before the layouts shift.
  EndPickUp();
  RecordUndo("Delete layout", Snapshot(kSnapshotResult));
  layouts.Delete_scheme_at(index);
  RefreshFigures(result);
  // The layout that moved up into its place, else the last one, else none.
  env_var.m_cur_layout = index < layouts.length() ? index : layouts.length() - 1;
  return Edit(TLayoutEdit::DeleteLayout, index);
}

TLayoutEdit TShellState::SetLayoutQuantity(int index, int quantity) {
  if (index < 0 || index >= result.layouts.length()) return {};
  TH_Profile& sheet = result.layouts[index]->container_profile;
  // An unchanged quantity returns early, so it leaves no empty undo step.
  if (sheet.Num == quantity) return {};
  RecordUndo("Change layout quantity", Snapshot(kSnapshotResult));
  TLayoutEdit edit = Edit(TLayoutEdit::LayoutQuantity, index);
  edit.before = sheet.Num;
  edit.after = quantity;
  sheet.Num = quantity;
  RefreshFigures(result);
  return edit;
}

// An invalid index clears the choice to -1 instead of keeping the earlier one, and false tells the
// caller that no layout is set.
bool TShellState::SetAutoFillLayout(int index) {
  const bool valid = index >= 0 && index < result.layouts.length();
  env_var.m_index_auto_fill = valid ? index : -1;
  return valid;
}
