// "Export DXF and Report" and "Update All Tables".
#include <filesystem>
#include <set>

#include "app/shell/shell.h"
#include "app/shell/shortfall.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/safefile.h"
#include "model/dxfcheck.h"
#include "output/export.h"
#include "output/export_check.h"
#include "output/reports.h"

namespace {

// The unit the drawings of the result were read in: the one Units scales
// them to, else the one unit all drawings that declare a unit declare; -1
// when they declare none, or different ones.
int DrawingUnits(const TShellState& shell) {
  if (shell.dxf_read.units > 0) return shell.dxf_read.units;
  std::set<std::string> files;
  for (const TH_Profiles* table : {&shell.result.raw_sheets, &shell.result.raw_parts})
    for (const TH_Profile& row : table->profiles)
      if (!Trim(row.SourceFile).empty()) files.insert(Trim(row.SourceFile));
  int found = -1;
  for (const std::string& file : files) {
    const int units = DxfDeclaredUnits(file);
    if (units <= 0) continue;
    if (found > 0 && units != found) return -1;
    found = units;
  }
  return found;
}

// Drawings are written with the DXF settings in use and the tolerance of the
// run that made the result.
TLayoutWriting LayoutWriting(const TShellState& shell) {
  TLayoutWriting writing;
  writing.dxf = shell.dxf_write;
  writing.tolerance = shell.result.tolerance;
  writing.insunits = DrawingUnits(shell);
  if (shell.result.options.rolling_sheet) writing.rolls = shell.result.options;
  return writing;
}

int IndexOf(const TH_Profiles& table, const TH_Profile* row) {
  return row == nullptr ? -1 : static_cast<int>(row - table.profiles.data());
}

// Lowers the sheet's quantity by the layout's and every part's by the
// layout's ledger times the layout's quantity; refreshes the selected rows.
void DeductLayout(TShellState& shell, const TH_Layout& layout) {
  const int quantity = layout.container_profile.Num;
  TH_Profile* panel = shell.raw_panels_table.Get_with_guid(layout.container_profile.GUID);
  if (panel == nullptr) return;  // the sheet is no longer in the table
  panel->Num -= quantity;
  const int panel_index = IndexOf(shell.raw_panels_table, panel);
  if (shell.ui.ListSelected(TShellList::RawPanels) == panel_index)
    shell.ui.ShowTableRow(TShellTable::RawPanels, panel_index);

  for (const TH_ID_QTY& entry : layout.numbers.guids_qty) {
    TH_Profile* part = shell.profiles_table.Get_with_guid(entry.GUID);
    if (part == nullptr) continue;
    part->Num -= entry.quanity * quantity;
    const int part_index = IndexOf(shell.profiles_table, part);
    if (shell.ui.ListSelected(TShellList::Profiles) == part_index)
      shell.ui.ShowTableRow(TShellTable::Profiles, part_index);
  }
}

}  // namespace

TExportResult TShellState::ButtonExportDXFClick() {
  TExportResult exported;
  if (result.empty()) return exported;

  std::string prefix;
  if (b_hide_window) {
    prefix = s_export_path;
  } else {
    const std::string initial = env_var.m_cur_dxf_export_dir.empty() ? env_var.m_cur_dir : env_var.m_cur_dxf_export_dir;
    std::optional<std::string> chosen = ui.ChooseExportPrefix(initial, captions.CAP_DXF_OPEN_FILE_TITLE);
    if (!chosen) {
      exported.status = TExportResult::Cancelled;
      return exported;
    }
    prefix = *chosen;
  }
  env_var.m_cur_dxf_export_dir = std::filesystem::path(prefix).parent_path().string();

  const std::string fault = CheckResultBeforeExport(result.layouts, result.raw_sheets, result.raw_parts);
  if (!fault.empty()) {
    exported.status = TExportResult::Failed;
    exported.error = "Export refused, the result is wrong:\r\n" + fault;
    ui.ShowMessage(exported.error);
    return exported;
  }

  // Layouts that break a cutting rule are named before anything is
  // written: batch mode refuses them, the window asks.
  const std::string broken = CheckCuttingRules(result);
  if (!broken.empty()) {
    if (b_hide_window) {
      exported.status = TExportResult::Failed;
      exported.error = "Export refused, layouts break the cutting rules:\r\n" + broken;
      ui.ShowMessage(exported.error);
      return exported;
    }
    if (!ui.AskExportAnyway("These layouts break the cutting rules:\r\n" + broken +
                            "\r\n\r\nExport them anyway?")) {
      exported.status = TExportResult::Cancelled;
      return exported;
    }
  }

  // Every file is written to its temporary twin first and all are renamed
  // together at the end, so a failure (a full disk, a missing folder) leaves
  // the files of an earlier export as they were.
  try {
    TSafeFileSet files;
    for (int n = 1; n <= result.layouts.length(); ++n) {
      const std::string name = prefix + "_" + IntToStr(n) + ".dxf";
      files.Stage(name, LayoutDXFText(*result.layouts[n - 1], true, result.raw_sheets, result.raw_parts,
                                       LayoutWriting(*this)));
    }
    std::vector<std::string> lines;
    const std::string summary = prefix + "_summary.csv";
    report_summary(result, lines, captions);
    AppendShortfallReport(result.shortfall, lines);
    files.Stage(summary, TextLines(lines));
    const std::string detail = prefix + "_detail_1.csv";
    report_detail_1(result, lines, captions);
    files.Stage(detail, TextLines(lines));
    exported.files = files.Targets();
    files.Commit();
    exported.status = TExportResult::Exported;
    if (!b_hide_window) {
      ui.OpenDocument(summary);
      ui.OpenDocument(detail);
    }
  } catch (const EInOutError& e) {
    exported.status = TExportResult::Failed;
    exported.files.clear();
    exported.error = e.what();
    ui.ShowMessage(exported.error);
  }
  return exported;
}

// The offcut drawings are written first, all together; only when every one
// is written are the quantities deducted. A failure deducts nothing and
// leaves the buttons enabled, so the user can mend the cause and try again.
std::vector<std::string> TShellState::ButtonUpdateAllClick() {
  const std::string fault = CheckResultBeforeExport(result.layouts, result.raw_sheets, result.raw_parts);
  if (!fault.empty()) {
    ui.ShowMessage("Update refused, the result is wrong:\r\n" + fault);
    return {};
  }
  const std::string broken = CheckCuttingRules(result);
  if (!broken.empty() && !ui.AskExportAnyway("These layouts break the cutting rules:\r\n" + broken +
                                             "\r\n\r\nWrite their offcuts and update the tables anyway?"))
    return {};
  const bool no_folder = Trim(env_var.m_cur_raw_panel_dxf_file_dir).empty();
  const std::string folder = no_folder ? env_var.m_cur_dir : env_var.m_cur_raw_panel_dxf_file_dir;

  std::vector<std::string> written;
  try {
    TSafeFileSet files;
    std::vector<std::string> taken;
    for (int i = 0; i < result.layouts.length(); ++i) {
      const TH_Layout& layout = *result.layouts[i];
      if (raw_panels_table.Get_with_guid(layout.container_profile.GUID) == nullptr) continue;  // sheet gone
      TH_Profiles offcuts;
      Retrieve_offcuts(layout, offcuts, result.raw_sheets, result.raw_parts, LayoutWriting(*this));
      for (const TH_Profile& offcut : offcuts.profiles) {
        TH_Layout drawing(layout);
        drawing.profiles.RemoveAll();
        drawing.profiles.Add(offcut);
        // Numbered as the layout drawings are: from 1.
        const std::string name = UniqueFileName(OffcutFileName(folder, i + 1, layout.container_profile.Name), taken);
        files.Stage(name, LayoutDXFText(drawing, false, raw_panels_table, profiles_table, LayoutWriting(*this)));
      }
    }
    written = files.Targets();
    files.Commit();
  } catch (const EInOutError& e) {
    ui.ShowMessage(e.what());
    return {};
  }
  if (no_folder && !written.empty()) env_var.m_cur_raw_panel_dxf_file_dir = env_var.m_cur_dir;

  for (const std::unique_ptr<TH_Layout>& slot : result.layouts.schemes) DeductLayout(*this, *slot);
  ui.ShowMessage(captions.MSG_OFFCUTS_EXPORT_DIR + "\r\n" + folder);
  SetLayoutEditing(false);
  return written;
}
