// Table edits as shell operations, without widgets: a field set on several
// rows in one undo step, refusals that change nothing, the field editor's
// write that stops at a bad number, deleting rows, and the problems of rows.
#include <gtest/gtest.h>

#include "app/shell/shell.h"
#include "dxf/dxfcheck.h"
#include "dxf/dxfread.h"
#include "shell_support.h"

namespace {

class TableEditTest : public ShellTest {
 protected:
  // A profile (or raw panel) read from a w x h rectangle, with a material.
  TH_Profile Row(bool b_panels, const std::string& name, const std::string& material, double w = 100, double h = 50) {
    const std::string path = dir / (name + ".dxf");
    WriteFile(path, RectDxf(0, 0, w, h));
    TH_Profile row;
    EXPECT_TRUE(ReadDXFFile(row, b_panels, path));
    row.Name = name;
    row.Material_type = material;
    row.SourceFile = path;
    row.Num = 1;
    row.Gen_GUID('.');
    return row;
  }
};

TEST_F(TableEditTest, OneFieldSetOnSeveralRowsIsOneUndoStep) {
  for (const char* name : {"a", "b", "c"}) shell.profiles_table.Add(Row(false, name, "steel"));
  const std::string guid_c = shell.profiles_table[2].GUID;
  const TTableEdit edit = shell.SetTableField(false, {0, 1}, TTableField::Material, " oak ");
  EXPECT_TRUE(edit.changed);
  EXPECT_EQ(edit.rows, (std::vector<int>{0, 1}));
  EXPECT_EQ(shell.profiles_table[0].Material_type, "oak");
  EXPECT_EQ(shell.profiles_table[1].Material_type, "oak");
  EXPECT_EQ(shell.profiles_table[2].Material_type, "steel");
  // The material is part of the identity; the row left alone keeps its own.
  EXPECT_NE(shell.profiles_table[0].GUID.find("_oak_"), std::string::npos);
  EXPECT_EQ(shell.profiles_table[2].GUID, guid_c);
  EXPECT_EQ(shell.history.Steps(), 1u);
  EXPECT_EQ(shell.history.UndoName(), "Set Material type of 2 profiles");

  ASSERT_TRUE(shell.Undo());
  EXPECT_EQ(shell.profiles_table[0].Material_type, "steel");
  EXPECT_EQ(shell.profiles_table[1].Material_type, "steel");
  ASSERT_TRUE(shell.Redo());
  EXPECT_EQ(shell.profiles_table[1].Material_type, "oak");

  // The same value again changes nothing and records nothing.
  EXPECT_FALSE(shell.SetTableField(false, {0, 1}, TTableField::Material, "oak").changed);
  EXPECT_EQ(shell.history.Steps(), 1u);
}

TEST_F(TableEditTest, ValuesThatDoNotConvertAreRefusedAndChangeNothing) {
  shell.raw_panels_table.Add(Row(true, "s", "steel"));
  shell.profiles_table.Add(Row(false, "p", "steel"));
  struct Case {
    bool b_panels;
    TTableField field;
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {true, TTableField::Quantity, "two", "two"},
      {true, TTableField::Quantity, "-1", "below 0"},
      {true, TTableField::Cost, "1,5x", "1,5x"},
      {true, TTableField::Priority, "", ""},
      {false, TTableField::Rotation, "45", "none of free, 90, 180 and none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TH_Profile before = (c.b_panels ? shell.raw_panels_table : shell.profiles_table)[0];
    const TTableEdit edit = shell.SetTableField(c.b_panels, {0}, c.field, c.text);
    EXPECT_FALSE(edit.changed);
    EXPECT_NE(edit.refusal.find(c.says), std::string::npos) << edit.refusal;
    EXPECT_TRUE(SameTableFields(before, (c.b_panels ? shell.raw_panels_table : shell.profiles_table)[0]));
  }
  EXPECT_EQ(shell.history.Steps(), 0u);

  // The text forms that do convert.
  EXPECT_TRUE(shell.SetTableField(false, {0}, TTableField::Rotation, "90").changed);
  EXPECT_EQ(shell.profiles_table[0].rotation_rule, TRotationRule::quarter);
  EXPECT_TRUE(shell.SetTableField(false, {0}, TTableField::Mirror, "No").changed);
  EXPECT_FALSE(shell.SetTableField(false, {0}, TTableField::Mirror, "yes").changed);  // only "Yes" counts
  EXPECT_FALSE(shell.profiles_table[0].bCanMirror);
  EXPECT_TRUE(shell.SetTableField(false, {0}, TTableField::Mirror, "Yes").changed);
  EXPECT_TRUE(shell.profiles_table[0].bCanMirror);
  EXPECT_EQ(TableFieldText(shell.profiles_table[0], TTableField::Rotation, shell.captions), "90");
}

TEST_F(TableEditTest, EditorWriteStopsAtABadNumberWithTheFieldsBeforeWritten) {
  shell.raw_panels_table.Add(Row(true, "s", ""));
  const std::string guid = shell.raw_panels_table[0].GUID;
  const TTableEdit edit = shell.WriteTableRow(
      true, 0, {{TTableField::Label, " Sheet "}, {TTableField::Quantity, "abc"}, {TTableField::Material, "steel"}});
  EXPECT_NE(edit.refusal.find("abc"), std::string::npos);
  EXPECT_TRUE(edit.changed);
  EXPECT_EQ(shell.raw_panels_table[0].Name, "Sheet");
  EXPECT_EQ(shell.raw_panels_table[0].Material_type, "");
  EXPECT_EQ(shell.raw_panels_table[0].GUID, guid);
  EXPECT_EQ(shell.history.UndoName(), "Edit raw panel");
  ASSERT_TRUE(shell.Undo());
  EXPECT_EQ(shell.raw_panels_table[0].Name, "s");
}

TEST_F(TableEditTest, DeletingRowsSelectsTheFirstAndUndoes) {
  for (const char* name : {"a", "b", "c", "d"}) shell.profiles_table.Add(Row(false, name, "steel"));
  EXPECT_TRUE(shell.DeleteTableRows(false, {3, 1, 1}).changed);
  ASSERT_EQ(shell.profiles_table.length(), 2);
  EXPECT_EQ(shell.profiles_table[1].Name, "c");
  EXPECT_EQ(ui.selected["Profiles"], 0);
  EXPECT_EQ(shell.history.UndoName(), "Delete 2 profiles");
  EXPECT_TRUE(shell.DeleteAllTableRows(false).changed);
  EXPECT_EQ(shell.profiles_table.length(), 0);
  ASSERT_TRUE(shell.Undo());
  ASSERT_TRUE(shell.Undo());
  EXPECT_EQ(shell.profiles_table.length(), 4);
  // Nothing to delete: no step.
  EXPECT_FALSE(shell.DeleteTableRows(false, {7}).changed);
}

TEST_F(TableEditTest, ProblemsOfRows) {
  shell.raw_panels_table.Add(Row(true, "sheet", "steel", 1000, 500));
  shell.raw_panels_table.Add(Row(true, "blank", " "));
  shell.profiles_table.Add(Row(false, "fits", "steel"));
  shell.profiles_table.Add(Row(false, "oak part", "oak"));
  shell.profiles_table.Add(Row(false, "no material", " "));
  TH_Profile open;
  WriteFile(dir / "open.dxf", OpenDxf());
  ASSERT_TRUE(ReadDXFFile(open, false, dir / "open.dxf"));
  open.Name = "open";
  open.Material_type = "steel";
  open.SourceFile = dir / "open.dxf";
  shell.profiles_table.Add(open);

  EXPECT_EQ(TableRowProblem(shell, true, 0), "");
  EXPECT_NE(TableRowProblem(shell, true, 1).find("No material type"), std::string::npos);
  EXPECT_EQ(TableRowProblem(shell, false, 0), "");
  EXPECT_EQ(TableRowProblem(shell, false, 1), "No raw panel has the material type \"oak\"");
  EXPECT_NE(TableRowProblem(shell, false, 2).find("No material type"), std::string::npos);
  EXPECT_EQ(TableRowProblem(shell, false, 3).rfind("The drawing " + (dir / "open.dxf") + " cannot be used: ", 0), 0u);
  // A panel of the material mends the part.
  shell.SetTableField(true, {1}, TTableField::Material, "oak");
  EXPECT_EQ(TableRowProblem(shell, false, 1), "");
}

// Drawings added as the Add button and a drop add them: a row per part, the
// drawings that cannot be used named in order while the others go in, one
// undo step; nothing is shown by the operation itself.
TEST_F(TableEditTest, DrawingsAreAddedAsOneStepAndTheRefusedOnesNamed) {
  // Two rectangles side by side, the second on layer B.
  std::string right = DxfChain({{200, 0}, {300, 0}, {300, 50}, {200, 50}});
  for (size_t at = right.find("8\n0\n"); at != std::string::npos; at = right.find("8\n0\n", at)) right.replace(at, 4, "8\nB\n");
  const std::string two = dir / "two.dxf";
  WriteFile(two, DxfDrawing(DxfChain({{0, 0}, {100, 0}, {100, 50}, {0, 50}}) + right));
  WriteFile(dir / "open.dxf", OpenDxf());
  WriteFile(dir / "notes.txt", "not a drawing");

  const TTableEdit added = shell.AddDrawings(false, {dir / "open.dxf", two, dir / "notes.txt"}, {}, true);
  EXPECT_TRUE(added.changed);
  EXPECT_EQ(added.rows, (std::vector<int>{0, 1}));
  ASSERT_EQ(shell.profiles_table.length(), 2);
  EXPECT_EQ(shell.profiles_table[0].Name, "two.dxf-1");
  EXPECT_EQ(shell.profiles_table[1].Name, "two.dxf-2");
  EXPECT_EQ(shell.profiles_archive.length(), 2);
  ASSERT_EQ(added.notes.size(), 2u);
  EXPECT_NE(added.notes[0].find(dir / "open.dxf"), std::string::npos) << added.notes[0];
  EXPECT_EQ(added.notes[1], "Only DXF drawings can be added here: " + (dir / "notes.txt"));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.Called("ListSelect:Profiles:1"));
  EXPECT_EQ(shell.env_var.m_cur_profile_dxf_file_dir, dir.str());
  EXPECT_EQ(shell.history.Steps(), 1u);
  EXPECT_EQ(shell.history.UndoName(), "Add profiles");
  ASSERT_TRUE(shell.Undo());
  EXPECT_EQ(shell.profiles_table.length(), 0);

  // Nothing that can be used: no step.
  const TTableEdit none = shell.AddDrawings(true, {dir / "open.dxf"}, {});
  EXPECT_FALSE(none.changed);
  EXPECT_EQ(none.notes.size(), 1u);
  EXPECT_EQ(shell.raw_panels_table.length(), 0);
  EXPECT_EQ(shell.history.Steps(), 0u);
}

// A row's drawing read again with layers left out replaces the row (a
// drawing that now holds one part gives one row), as one undo step; a
// choice that leaves nothing to read is refused and changes nothing.
TEST_F(TableEditTest, ARowReadAgainWithoutALayer) {
  std::string right = DxfChain({{200, 0}, {300, 0}, {300, 50}, {200, 50}});
  for (size_t at = right.find("8\n0\n"); at != std::string::npos; at = right.find("8\n0\n", at)) right.replace(at, 4, "8\nB\n");
  const std::string two = dir / "two.dxf";
  WriteFile(two, DxfDrawing(DxfChain({{0, 0}, {100, 0}, {100, 50}, {0, 50}}) + right));
  ASSERT_TRUE(shell.AddDrawings(true, {two}, {}).changed);
  ASSERT_EQ(shell.raw_panels_table.length(), 2);
  const std::string before = shell.raw_panels_table[0].GUID;

  const TTableEdit refused = shell.ReadRowLayers(true, 0, {"0", "B"});
  EXPECT_FALSE(refused.changed);
  EXPECT_NE(refused.refusal, "");
  EXPECT_EQ(shell.raw_panels_table.length(), 2);
  EXPECT_EQ(shell.history.Steps(), 1u);

  const TTableEdit read = shell.ReadRowLayers(true, 0, {"B"});
  ASSERT_TRUE(read.changed) << read.refusal;
  ASSERT_EQ(shell.raw_panels_table.length(), 2);
  EXPECT_EQ(shell.raw_panels_table[0].Name, "two.dxf-1");
  EXPECT_EQ(shell.raw_panels_table[0].dxf_skip_layers, std::vector<std::string>{"B"});
  EXPECT_EQ(shell.raw_panels_table[1].Name, "two.dxf-2");
  EXPECT_EQ(shell.history.UndoName(), "Layers of a raw panel");
  ASSERT_TRUE(shell.Undo());
  EXPECT_TRUE(shell.raw_panels_table[0].dxf_skip_layers.empty());
  EXPECT_EQ(shell.raw_panels_table[0].GUID, before);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
