// Edits of the Raw Panels and Profiles tables as operations of the shell:
// the fields of a row as text, a field set on several rows at once, a row
// written from the field editor, rows deleted, and what is wrong with a
// row. Each operation that changes a table is one step of the undo history
// and returns what it did; a value that does not convert is refused with
// the reason and changes nothing (the field editor's commit writes the
// fields before it, as the editor always did).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/captions.h"
#include "model/profile.h"

class TShellState;

// The fields the tables show and set, in the order of the table's columns.
enum class TTableField { Label, Material, Quantity, Priority, Mirror, Rotation, Cost, Comment, SourceFile };

// The fields of a raw panel row (b_panels) or a profile row, in column order.
const std::vector<TTableField>& TableFields(bool b_panels);
// The order in which the field editor's values are written into a row:
// label, quantity, priority, material type, cost or mirror, rotation,
// comment, source file (a number that does not convert stops there).
const std::vector<TTableField>& EditorCommitOrder(bool b_panels);
// The caption of a field's column and its editor key ("Label", "Prority", ...).
std::string TableFieldCaption(TTableField field, bool b_panels, const TH_Caption_List& captions);
// A field as the tables show it: numbers in the user's form, Mirror "Yes" or
// "No", the rotation rule "free", "90", "180", "none" or "" (the job's).
std::string TableFieldText(const TH_Profile& row, TTableField field, const TH_Caption_List& captions);
// Sets a field of `row` from its text; throws EConvertError, naming the
// field, when the text does not convert. The GUID is not touched.
void SetTableFieldText(TH_Profile& row, TTableField field, const std::string& text, const TH_Caption_List& captions);

// What a table edit did.
struct TTableEdit {
  bool changed = false;       // a row changed (one undo step was recorded)
  std::vector<int> rows;      // the rows it wrote
  std::string refusal;        // why it was refused or stopped; "" when it was not
  // What an edit that went on left out or could not read, one message each
  // in order (drawings refused while others were added, parts of a drawing
  // left out); none when all went in.
  std::vector<std::string> notes;
};

// Why a row cannot be used as it is, "" when nothing is wrong: a drawing that
// does not read or close, an empty material type, and for a profile a
// material type that no raw panel has.
std::string TableRowProblem(const TShellState& shell, bool b_panels, int index);

// The material types of both tables, each once in order, for the field
// editors' drop-downs.
std::vector<std::string> KnownMaterials(const TShellState& shell);
// The rows whose drawing cannot be used, one line each ("" when none).
std::string UnusableRows(const TH_Profiles& table);
// Whether the file's name ends in .dxf, in any letter case.
bool IsDxfName(const std::string& path);

// Whether two rows hold the same values in every field the tables show or set.
bool SameTableFields(const TH_Profile& a, const TH_Profile& b);
