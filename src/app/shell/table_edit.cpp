// The table edits of the shell: fields as text, set on several rows, the
// field editor's row, deleted rows, and the problems of a row.
#include "app/shell/table_edit.h"

#include <algorithm>
#include <set>

#include "app/shell/shell.h"
#include "base/errors.h"
#include "base/user_numtext.h"
#include "dxf/dxfcheck.h"
#include "model/rotation_rule.h"

namespace {

TShellTable TableOf(bool b_panels) { return b_panels ? TShellTable::RawPanels : TShellTable::Profiles; }

// What a row of this table is called in the names of undo steps.
std::string RowWord(bool b_panels, size_t rows) {
  if (b_panels) return rows == 1 ? "raw panel" : IntToStr(static_cast<int>(rows)) + " raw panels";
  return rows == 1 ? "profile" : IntToStr(static_cast<int>(rows)) + " profiles";
}

// A whole number of 0 or more.
int QuantityOf(const std::string& text) {
  const int value = StrToInt(text);
  if (value < 0) throw EConvertError("Quantity " + Trim(text) + " is below 0");
  return value;
}

}  // namespace

const std::vector<TTableField>& TableFields(bool b_panels) {
  static const std::vector<TTableField> panels = {TTableField::Label,    TTableField::Material, TTableField::Quantity,
                                                  TTableField::Priority, TTableField::Cost,     TTableField::Comment,
                                                  TTableField::SourceFile};
  static const std::vector<TTableField> parts = {TTableField::Label,    TTableField::Material, TTableField::Quantity,
                                                 TTableField::Mirror,   TTableField::Rotation, TTableField::Comment,
                                                 TTableField::SourceFile};
  return b_panels ? panels : parts;
}

const std::vector<TTableField>& EditorCommitOrder(bool b_panels) {
  static const std::vector<TTableField> panels = {TTableField::Label,    TTableField::Quantity, TTableField::Priority,
                                                  TTableField::Material, TTableField::Cost,     TTableField::Comment,
                                                  TTableField::SourceFile};
  static const std::vector<TTableField> parts = {TTableField::Label,  TTableField::Quantity, TTableField::Material,
                                                 TTableField::Mirror, TTableField::Rotation, TTableField::Comment,
                                                 TTableField::SourceFile};
  return b_panels ? panels : parts;
}

std::string TableFieldCaption(TTableField field, bool b_panels, const TH_Caption_List& c) {
  switch (field) {
    case TTableField::Label: return b_panels ? c.CAP_RAW_PANEL_LABEL : c.CAP_PROFILE_LABEL;
    case TTableField::Material: return b_panels ? c.CAP_RAW_PANEL_MAT_TYPE : c.CAP_PROFILE_MAT_TYPE;
    case TTableField::Quantity: return b_panels ? c.CAP_RAW_PANEL_QUANTITY : c.CAP_PROFILE_QUANTITY;
    case TTableField::Priority: return c.CAP_RAW_PANEL_PRORITY;
    case TTableField::Mirror: return c.CAP_PROFILE_B_MIRROR;
    case TTableField::Rotation: return c.CAP_PROFILE_ROTATION;
    case TTableField::Cost: return c.CAP_RAW_PANEL_COST;
    case TTableField::Comment: return b_panels ? c.CAP_RAW_PANEL_COMMENT : c.CAP_PROFILE_COMMENT;
    case TTableField::SourceFile: return b_panels ? c.CAP_RAW_PANEL_SOURCE_FILE : c.CAP_PROFILE_SOURCE_FILE;
  }
  return {};
}

std::string TableFieldText(const TH_Profile& row, TTableField field, const TH_Caption_List& c) {
  switch (field) {
    case TTableField::Label: return row.Name;
    case TTableField::Material: return row.Material_type;
    case TTableField::Quantity: return IntToStr(row.Num);
    case TTableField::Priority: return IntToStr(row.prority);
    case TTableField::Mirror: return row.bCanMirror ? c.CAP_YES : c.CAP_NO;
    case TTableField::Rotation: return RotationRuleText(row.rotation_rule);
    case TTableField::Cost: return FloatToStr(row.cost);
    case TTableField::Comment: return row.comment;
    case TTableField::SourceFile: return row.SourceFile;
  }
  return {};
}

void SetTableFieldText(TH_Profile& row, TTableField field, const std::string& text, const TH_Caption_List& c) {
  switch (field) {
    case TTableField::Label: row.Name = Trim(text); return;
    case TTableField::Material: row.Material_type = Trim(text); return;
    case TTableField::Quantity: row.Num = QuantityOf(text); return;
    case TTableField::Priority: row.prority = StrToInt(text); return;
    // Only the exact "Yes" allows mirroring, as the field editor's pick list writes it.
    case TTableField::Mirror: row.bCanMirror = text == c.CAP_YES; return;
    case TTableField::Rotation: {
      // The field editor's pick list names the job's rule in words; the grid leaves it empty.
      const std::optional<TRotationRule> rule =
          Trim(text) == c.CAP_ROTATION_JOB_DEFAULT ? TRotationRule::job_default : ParseRotationRule(text);
      if (!rule)
        throw EConvertError("Rotation \"" + Trim(text) +
                            "\" is none of free, 90, 180 and none (empty: the job's rule)");
      row.rotation_rule = *rule;
      return;
    }
    case TTableField::Cost: row.cost = StrToFloat(text); return;
    case TTableField::Comment: row.comment = Trim(text); return;
    case TTableField::SourceFile: row.SourceFile = Trim(text); return;
  }
}

bool SameTableFields(const TH_Profile& a, const TH_Profile& b) {
  return a.Name == b.Name && a.Num == b.Num && a.prority == b.prority && a.Material_type == b.Material_type &&
         a.cost == b.cost && a.bCanMirror == b.bCanMirror && a.rotation_rule == b.rotation_rule &&
         a.comment == b.comment && a.SourceFile == b.SourceFile && a.GUID == b.GUID;
}

std::string TableRowProblem(const TShellState& shell, bool b_panels, int index) {
  const TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  if (index < 0 || index >= table.length()) return {};
  const TH_Profile& row = table[index];
  const std::string shape = DescribeShapeProblem(row.lines_set);
  if (!shape.empty()) return "The drawing " + row.SourceFile + " cannot be used: " + shape;
  const std::string material = Trim(row.Material_type);
  if (material.empty())
    return b_panels ? "No material type: only profiles without one can be cut from this panel"
                    : "No material type: this profile can be cut only from raw panels without one";
  if (b_panels) return {};
  for (const TH_Profile& panel : shell.raw_panels_table.profiles)
    if (Trim(panel.Material_type) == material) return {};
  return "No raw panel has the material type \"" + material + "\"";
}

// ---------------------------------------------------------------- shell operations

TTableEdit TShellState::SetTableField(bool b_panels, const std::vector<int>& rows, TTableField field,
                                      const std::string& text) {
  TH_Profiles& table = b_panels ? raw_panels_table : profiles_table;
  TTableEdit edit;
  for (int index : std::set<int>(rows.begin(), rows.end()))
    if (index >= 0 && index < table.length()) edit.rows.push_back(index);
  if (edit.rows.empty()) return edit;
  // The value is converted once, on a copy: a refusal changes no row.
  TH_Profile probe = table[edit.rows.front()];
  try {
    SetTableFieldText(probe, field, text, captions);
  } catch (const EConvertError& e) {
    edit.refusal = e.what();
    return edit;
  }
  TShellSnapshot before = Snapshot(kSnapshotTables);
  for (int index : edit.rows) {
    TH_Profile& row = table[index];
    SetTableFieldText(row, field, text, captions);
    // The material type and the source file are part of the identity.
    row.Gen_GUID(DecimalSeparator());
    if (!SameTableFields(row, (b_panels ? before.raw_panels_table : before.profiles_table)[index])) edit.changed = true;
  }
  if (!edit.changed) return edit;
  RecordUndo("Set " + TableFieldCaption(field, b_panels, captions) + " of " + RowWord(b_panels, edit.rows.size()),
             std::move(before));
  ui.TableRowsChanged(TableOf(b_panels));
  return edit;
}

TTableEdit TShellState::WriteTableRow(bool b_panels, int index,
                                      const std::vector<std::pair<TTableField, std::string>>& values) {
  TH_Profiles& table = b_panels ? raw_panels_table : profiles_table;
  TTableEdit edit;
  if (index < 0 || index >= table.length()) return edit;
  edit.rows.push_back(index);
  TH_Profile& row = table[index];
  const TH_Profile before(row);
  // A value that does not convert stops the write at that field: the fields
  // before it are written, the GUID is not computed again.
  try {
    for (const auto& [field, text] : values) SetTableFieldText(row, field, text, captions);
    // A new identity: layouts made before keep the old GUID.
    row.Gen_GUID(DecimalSeparator());
  } catch (const EConvertError& e) {
    edit.refusal = e.what();
  }
  if (SameTableFields(before, row)) return edit;
  edit.changed = true;
  TShellSnapshot snapshot = Snapshot(kSnapshotTables);
  (b_panels ? snapshot.raw_panels_table : snapshot.profiles_table)[index] = before;
  RecordUndo(b_panels ? "Edit raw panel" : "Edit profile", std::move(snapshot));
  ui.TableRowsChanged(TableOf(b_panels));
  return edit;
}

TTableEdit TShellState::DeleteTableRows(bool b_panels, const std::vector<int>& rows) {
  TH_Profiles& table = b_panels ? raw_panels_table : profiles_table;
  TTableEdit edit;
  for (int index : std::set<int>(rows.begin(), rows.end()))
    if (index >= 0 && index < table.length()) edit.rows.push_back(index);
  if (edit.rows.empty()) return edit;
  RecordUndo(edit.rows.size() == 1 ? (b_panels ? "Delete raw panel" : "Delete profile")
                                   : "Delete " + RowWord(b_panels, edit.rows.size()),
             Snapshot(kSnapshotTables));
  // From the last, so the indexes before stay valid; the archive keeps its copies.
  for (auto it = edit.rows.rbegin(); it != edit.rows.rend(); ++it) table.DeleteAt(*it);
  edit.changed = true;
  // The selection moves to the first row (none when the table is empty).
  ShowTable(b_panels, table.length() > 0 ? 0 : -1);
  return edit;
}

TTableEdit TShellState::DeleteAllTableRows(bool b_panels) {
  TH_Profiles& table = b_panels ? raw_panels_table : profiles_table;
  TTableEdit edit;
  if (table.length() > 0) {
    RecordUndo(b_panels ? "Delete all raw panels" : "Delete all profiles", Snapshot(kSnapshotTables));
    edit.changed = true;
  }
  // The table file is not touched until Save.
  table.RemoveAll();
  ShowTable(b_panels, -1);
  return edit;
}

void TShellState::RecordTableChange(const std::string& name, TShellSnapshot before) {
  const auto differs = [](const TH_Profiles& a, const TH_Profiles& b) {
    if (a.length() != b.length()) return true;
    for (int i = 0; i < a.length(); ++i)
      if (!SameTableFields(a[i], b[i])) return true;
    return false;
  };
  if (differs(before.raw_panels_table, raw_panels_table) || differs(before.profiles_table, profiles_table) ||
      before.raw_panels_file != env_var.m_cur_raw_panels_file || before.profiles_file != env_var.m_cur_profiles_file)
    RecordUndo(name, std::move(before));
}
