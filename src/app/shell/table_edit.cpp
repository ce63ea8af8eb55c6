// The table edits of the shell: fields as text, set on several rows, the
// field editor's row, deleted rows, and the problems of a row.
#include "app/shell/table_edit.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>

#include "app/shell/shell.h"
#include "base/errors.h"
#include "base/user_numtext.h"
#include "dxf/dxf_import.h"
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

// Reads the drawing as its parts into import. "" when it reads and closes;
// else why not, naming the file.
std::string ReadCheckedDrawing(TDxfImport& import, const std::string& path, const TDxfReadSettings& dxf_read,
                               const std::vector<std::string>& skip_layers) {
  TMessages messages;
  std::string refusal;
  try {
    if (!ImportDxfParts(path, dxf_read, skip_layers, import, &messages)) refusal = Trim(messages.Text());
    else refusal = import.problem;
  } catch (const std::exception& e) {  // the file cannot be opened or read
    refusal = e.what();
  }
  return refusal;
}

// The rows of a drawing's parts made from `row`: its outline per part, named
// LABEL-1, LABEL-2, ... when there are several, each with its GUID.
std::vector<TH_Profile> PartRows(const TH_Profile& row, const TDxfImport& import) {
  std::vector<TH_Profile> rows;
  for (size_t k = 0; k < import.parts.size(); ++k) {
    TH_Profile part(row);
    part.lines_set = import.parts[k];
    if (import.parts.size() > 1) part.Name = row.Name + "-" + IntToStr(static_cast<long long>(k + 1));
    part.Gen_GUID(DecimalSeparator());
    rows.push_back(std::move(part));
  }
  return rows;
}

}  // namespace

bool IsDxfName(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".dxf";
}

std::vector<std::string> KnownMaterials(const TShellState& shell) {
  std::set<std::string> materials;
  for (const TH_Profiles* table : {&shell.raw_panels_table, &shell.profiles_table})
    for (const TH_Profile& row : table->profiles)
      if (!Trim(row.Material_type).empty()) materials.insert(Trim(row.Material_type));
  return {materials.begin(), materials.end()};
}

std::string UnusableRows(const TH_Profiles& table) {
  std::string text;
  for (const TH_Profile& row : table.profiles) {
    const std::string problem = DescribeShapeProblem(row.lines_set);
    if (problem.empty()) continue;
    if (!text.empty()) text += "\r\n";
    text += "  " + row.Name + " (" + row.SourceFile + "): " + problem;
  }
  return text;
}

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

TTableEdit TShellState::AddDrawings(bool b_panels, const std::vector<std::string>& paths,
                                    const std::vector<std::string>& skip_layers, bool dxf_names_only) {
  TH_Profiles& table = b_panels ? raw_panels_table : profiles_table;
  std::string& folder = b_panels ? env_var.m_cur_raw_panel_dxf_file_dir : env_var.m_cur_profile_dxf_file_dir;
  const TShellList list = b_panels ? TShellList::RawPanels : TShellList::Profiles;
  TShellSnapshot before = Snapshot(kSnapshotTables);
  TTableEdit edit;
  for (const std::string& path : paths) {
    if (dxf_names_only && !IsDxfName(path)) {
      edit.notes.push_back("Only DXF drawings can be added here: " + path);
      continue;
    }
    folder = std::filesystem::path(path).parent_path().string();  // remembered whatever the outcome
    // A drawing that cannot be read, reads empty or does not close is
    // refused at once, with the reason.
    TDxfImport import;
    const std::string refusal = ReadCheckedDrawing(import, path, dxf_read, skip_layers);
    if (!refusal.empty()) {
      edit.notes.push_back(refusal);
      continue;
    }
    if (!import.left_out.empty()) edit.notes.push_back("DXF file \"" + path + "\": " + import.left_out);
    TH_Profile row;
    row.SourceFile = path;
    row.Name = std::filesystem::path(path).filename().string();
    row.Num = 1;
    row.Material_type = " ";
    row.comment = " ";
    row.dxf_skip_layers = skip_layers;
    if (b_panels) {
      row.prority = 1;
      row.cost = 0;
      row.Area = 0;
    } else {
      row.bCanMirror = false;
    }
    for (const TH_Profile& part : PartRows(row, import)) {
      edit.rows.push_back(table.length());
      table.Add(part);
      (b_panels ? raw_panels_archive : profiles_archive).Add(part);
      ui.ListAdd(list, part.Name);
    }
    ui.ListSelect(list, table.length() - 1);
    ui.ShowTableRow(TableOf(b_panels), table.length() - 1);
  }
  edit.changed = !edit.rows.empty();
  RecordTableChange(b_panels ? "Add raw panels" : "Add profiles", std::move(before));
  return edit;
}

TTableEdit TShellState::ReadRowLayers(bool b_panels, int index, const std::vector<std::string>& skip_layers) {
  TH_Profiles& table = b_panels ? raw_panels_table : profiles_table;
  TTableEdit edit;
  if (index < 0 || index >= table.length()) return edit;
  TH_Profile row = table[index];
  TDxfImport import;
  edit.refusal = ReadCheckedDrawing(import, row.SourceFile, dxf_read, skip_layers);
  if (!edit.refusal.empty()) return edit;  // the row stays as it was
  if (!import.left_out.empty()) edit.notes.push_back("DXF file \"" + row.SourceFile + "\": " + import.left_out);
  TShellSnapshot before = Snapshot(kSnapshotTables);
  row.dxf_skip_layers = skip_layers;
  const std::vector<TH_Profile> rows = PartRows(row, import);
  table.profiles.erase(table.profiles.begin() + index);
  table.profiles.insert(table.profiles.begin() + index, rows.begin(), rows.end());
  for (size_t k = 0; k < rows.size(); ++k) {
    (b_panels ? raw_panels_archive : profiles_archive).Add(rows[k]);
    edit.rows.push_back(index + static_cast<int>(k));
  }
  edit.changed = true;
  const TShellList list = b_panels ? TShellList::RawPanels : TShellList::Profiles;
  ui.ListClear(list);
  for (const TH_Profile& r : table.profiles) ui.ListAdd(list, r.Name);
  ui.ListSelect(list, index);
  // A step even when the fields the tables show are the same: the outline
  // and the layers left out are not.
  RecordUndo(b_panels ? "Layers of a raw panel" : "Layers of a profile", std::move(before));
  ui.ShowTableRow(TableOf(b_panels), index);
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
