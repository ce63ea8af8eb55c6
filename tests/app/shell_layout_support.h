// Test support for the Layouts tab's edits without a window: a sheet and two
// parts in the tables, prepared as Add Profile and Insert layout prepare them,
// and a text of the whole editable state to compare states by.
#pragma once

#include "app/shell/shell.h"
#include "base/user_numtext.h"
#include "dxf/dxfread.h"
#include "shell_support.h"

inline TH_Profile Outline(const std::string& dxf_path, bool b_sheet, const std::string& name, const std::string& mat,
                   int num) {
  TH_Profile p;
  EXPECT_TRUE(ReadDXFFile(p, b_sheet, dxf_path, TDxfReadSettings{}));
  p.Name = name;
  p.Material_type = mat;
  p.Num = num;
  p.SourceFile = dxf_path;
  p.Gen_GUID('.');
  return p;
}

// A sheet 1000 x 500 of steel (5 in stock), part A 100 x 50 (20 wanted) and
// part B 60 x 60 (2 wanted); the preparation run has taken both tables.
class ShellLayoutEditTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    WriteFile(dir / "sheet.dxf", RectDxf(0, 0, 1000, 500));
    WriteFile(dir / "a.dxf", RectDxf(0, 0, 100, 50));
    WriteFile(dir / "b.dxf", RectDxf(0, 0, 60, 60));
    shell.raw_panels_table.Add(Outline(dir / "sheet.dxf", true, "Sheet", "steel", 5));
    shell.profiles_table.Add(Outline(dir / "a.dxf", false, "A", "steel", 20));
    shell.profiles_table.Add(Outline(dir / "b.dxf", false, "B", "steel", 2));
    ASSERT_EQ(shell.CheckManualInsert(true), "");
    ASSERT_EQ(shell.PrepareManualInsert(), "");
    ASSERT_EQ(shell.result.prepared_parts.length(), 2);
  }

  TH_Layout& Shown() { return *shell.ShownLayout(); }
  // Placed part `index` moved 200 to the left with the arrow keys' edit,
  // clearing the corner where Add Profile puts the next part.
  void MoveAside(int index) {
    shell.env_var.m_layout_selected_profile_index = index;
    ASSERT_EQ(shell.NudgeSelected(-200, 0).kind, TLayoutEdit::Nudge);
    shell.env_var.m_layout_selected_profile_index = -1;
  }
};

// The editable state as text: the tables' rows, then every layout (sheet,
// sheets cut, ledger, and each placed part's GUID and placement).
inline std::string StateText(const TShellState& s) {
  std::string text;
  for (const TH_Profiles* table : {&s.raw_panels_table, &s.profiles_table}) {
    for (const TH_Profile& row : table->profiles)
      text += "row " + row.Name + "|" + row.Material_type + "|" + IntToStr(row.Num) + "|" + row.GUID + "\n";
    text += "--\n";
  }
  for (int i = 0; i < s.ResultLayouts().length(); ++i) {
    const TH_Layout& l = *s.ResultLayouts()[i];
    text += "layout " + l.container_profile.GUID + " x" + IntToStr(l.container_profile.Num) + "\n";
    for (const TH_ID_QTY& q : l.numbers.guids_qty) text += "  qty " + q.GUID + " " + IntToStr(q.quanity) + "\n";
    for (const TH_Profile& p : l.profiles.profiles) {
      text += "  part " + p.GUID;
      for (const auto& row : p.my_matrix.M)
        for (double m : row) text += " " + FormatFixed(m, 6, 0);
      text += "\n";
    }
  }
  return text + "shown " + IntToStr(s.env_var.m_cur_layout) + "\n";
}
