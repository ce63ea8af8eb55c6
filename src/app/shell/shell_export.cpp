// "Export DXF and Report" and "Update All Tables".
#include <filesystem>

#include "app/shell/shell.h"
#include "app/shell/shortfall.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "output/export.h"
#include "output/reports.h"

namespace {

int IndexOf(const TH_Profiles& table, const TH_Profile* row) {
  return row == nullptr ? -1 : static_cast<int>(row - table.profiles.data());
}

}  // namespace

TExportResult TShellState::ButtonExportDXFClick() {
  TExportResult result;
  if (project.BestResult.length() == 0) return result;

  std::string prefix;
  if (b_hide_window) {
    prefix = s_export_path;
  } else {
    const std::string initial = env_var.m_cur_dxf_export_dir.empty() ? env_var.m_cur_dir : env_var.m_cur_dxf_export_dir;
    std::optional<std::string> chosen = ui.ChooseExportPrefix(initial, captions.CAP_DXF_OPEN_FILE_TITLE);
    if (!chosen) {
      result.status = TExportResult::Cancelled;
      return result;
    }
    prefix = *chosen;
  }
  env_var.m_cur_dxf_export_dir = std::filesystem::path(prefix).parent_path().string();

  try {
    for (int n = 1; n <= project.BestResult.length(); ++n) {
      const std::string name = prefix + "_" + IntToStr(n) + ".dxf";
      ExportDXF(*project.BestResult[n - 1], true, name, project.raw_sheets, project.raw_parts);
      result.files.push_back(name);
    }
    std::vector<std::string> lines;
    const std::string summary = prefix + "_summary.csv";
    report_summary(project, lines, captions);
    AppendShortfallReport(FindShortfall(project.BestResult, project.raw_sheets, project.raw_parts), lines);
    WriteTextLines(lines, summary);
    result.files.push_back(summary);
    if (!b_hide_window) ui.OpenDocument(summary);

    const std::string detail = prefix + "_detail_1.csv";
    report_detail_1(project, lines, captions);
    WriteTextLines(lines, detail);
    result.files.push_back(detail);
    if (!b_hide_window) ui.OpenDocument(detail);
    result.status = TExportResult::Exported;
  } catch (const EInOutError& e) {
    result.status = TExportResult::Failed;
    result.error = e.what();
    ui.ShowMessage(result.error);
  }
  return result;
}

std::vector<std::string> TShellState::ButtonUpdateAllClick() {
  std::vector<std::string> written;
  std::string folder;
  try {
    for (int i = 0; i < project.BestResult.length(); ++i) {
      const TH_Layout& layout = *project.BestResult[i];
      const int quantity = layout.container_profile.Num;

      TH_Profile* panel = raw_panels_table.Get_with_guid(layout.container_profile.GUID);
      if (panel == nullptr) continue;  // the sheet is no longer in the table
      panel->Num -= quantity;
      const int panel_index = IndexOf(raw_panels_table, panel);
      if (ui.ListSelected(TShellList::RawPanels) == panel_index) ui.ShowTableRow(TShellTable::RawPanels, panel_index);

      for (const TH_ID_QTY& entry : layout.numbers.guids_qty) {
        TH_Profile* part = profiles_table.Get_with_guid(entry.GUID);
        if (part == nullptr) continue;
        part->Num -= entry.quanity * quantity;
        const int part_index = IndexOf(profiles_table, part);
        if (ui.ListSelected(TShellList::Profiles) == part_index) ui.ShowTableRow(TShellTable::Profiles, part_index);
      }

      TH_Profiles offcuts;
      Retrieve_offcuts(layout, offcuts, project.raw_sheets, project.raw_parts);
      for (const TH_Profile& offcut : offcuts.profiles) {
        TH_Layout drawing(layout);
        drawing.profiles.RemoveAll();
        drawing.profiles.Add(offcut);
        if (Trim(env_var.m_cur_raw_panel_dxf_file_dir).empty()) env_var.m_cur_raw_panel_dxf_file_dir = env_var.m_cur_dir;
        folder = env_var.m_cur_raw_panel_dxf_file_dir;
        const std::string name = OffcutFileName(folder, i, layout.container_profile.Name);
        ExportDXF(drawing, false, name, raw_panels_table, profiles_table);
        written.push_back(name);
      }
    }
    if (folder.empty())  // no offcut written: the folder they would go to
      folder = Trim(env_var.m_cur_raw_panel_dxf_file_dir).empty() ? env_var.m_cur_dir
                                                                   : env_var.m_cur_raw_panel_dxf_file_dir;
    ui.ShowMessage(captions.MSG_OFFCUTS_EXPORT_DIR + "\r\n" + folder);
  } catch (const EInOutError& e) {
    // The quantities deducted so far stay deducted; the buttons are disabled
    // all the same so that a second click cannot deduct them twice.
    ui.ShowMessage(e.what());
  }
  ui.EnableLayoutEditing(false);
  return written;
}
