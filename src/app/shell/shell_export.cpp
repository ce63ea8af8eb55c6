// "Export DXF and Report" and "Update All Tables".
#include <filesystem>
#include <set>

#include "app/shell/shell.h"
#include "app/shell/shortfall.h"
#include "base/errors.h"
#include "base/numtext.h"
#include "base/safefile.h"
#include "dxf/dxfcheck.h"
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
    // What the import found, while the drawing is unchanged since.
    const int units = shell.DeclaredUnitsOf(file);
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
  writing.blade_width = shell.result.options.blade_width;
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

std::string OffcutNotice(size_t files, const std::string& folder) {
  return files == 0 ? "No offcut drawing was written (no layout has an offcut); the tables were updated."
                    : IntToStr(static_cast<int>(files)) + (files == 1 ? " offcut drawing" : " offcut drawings") +
                          " written to " + folder + "; the tables were updated with what the layouts use.";
}

std::string TShellState::ExportDialogFolder() const {
  return env_var.m_cur_dxf_export_dir.empty() ? env_var.m_cur_dir : env_var.m_cur_dxf_export_dir;
}

namespace {

// The files an export to `prefix` writes: the drawings, then the two reports.
std::vector<std::string> ExportTargets(const std::string& prefix, int layouts) {
  std::vector<std::string> targets;
  for (int n = 1; n <= layouts; ++n) targets.push_back(prefix + "_" + IntToStr(n) + ".dxf");
  targets.push_back(prefix + "_summary.csv");
  targets.push_back(prefix + "_detail_1.csv");
  return targets;
}

// Drawings of an earlier export of the prefix with more layouts, by name:
// the export removes them in the same step (it replaces the earlier export whole).
std::vector<std::string> StaleNames(const std::string& prefix, int layouts) {
  std::vector<std::string> stale;
  for (const std::string& name : StaleLayoutDrawings(prefix, layouts))
    stale.push_back(std::filesystem::path(name).filename().string());
  return stale;
}

}  // namespace

TExportQuestions TShellState::ExportQuestions(const std::string& prefix) {
  TExportQuestions questions;
  if (result.empty()) return questions;
  env_var.m_cur_dxf_export_dir = std::filesystem::path(prefix).parent_path().string();
  const std::string fault = CheckResultBeforeExport(result.layouts, result.raw_sheets, result.raw_parts);
  if (!fault.empty()) {
    questions.fault = "Export refused, the result is wrong:\r\n" + fault;
    return questions;
  }
  const std::string broken = CheckCuttingRules(result);
  if (!broken.empty())
    questions.breaches = "These layouts break the cutting rules:\r\n" + broken + "\r\n\r\nExport them anyway?";
  std::vector<std::string> there;
  for (const std::string& name : ExportTargets(prefix, result.layouts.length())) {
    std::error_code ec;
    if (std::filesystem::exists(name, ec)) there.push_back(std::filesystem::path(name).filename().string());
  }
  if (!there.empty()) {
    const std::vector<std::string> stale = StaleNames(prefix, result.layouts.length());
    std::string question = IntToStr(static_cast<int>(there.size())) +
                           (there.size() == 1 ? " file of an earlier export is" : " files of an earlier export are") +
                           " in " + env_var.m_cur_dxf_export_dir + ": " + there.front();
    if (there.size() > 1) question += " ... " + there.back();
    question += ".\r\nWrite over " + std::string(there.size() == 1 ? "it?" : "them?");
    if (!stale.empty())
      question += "\r\n" + stale.front() + (stale.size() > 1 ? " ... " + stale.back() : std::string()) +
                  " of the earlier export (more layouts) will be removed.";
    questions.overwrite = question;
  }
  return questions;
}

TExportResult TShellState::ExportLayouts(const std::string& prefix, bool breaches_allowed) {
  TExportResult exported;
  if (result.empty()) return exported;
  env_var.m_cur_dxf_export_dir = std::filesystem::path(prefix).parent_path().string();

  const std::string fault = CheckResultBeforeExport(result.layouts, result.raw_sheets, result.raw_parts);
  if (!fault.empty()) {
    exported.status = TExportResult::Failed;
    exported.error = "Export refused, the result is wrong:\r\n" + fault;
    return exported;
  }
  // Layouts that break a cutting rule are refused before anything is
  // written, unless the user has said to export them anyway.
  const std::string broken = CheckCuttingRules(result);
  if (!broken.empty() && !breaches_allowed) {
    exported.status = TExportResult::Failed;
    exported.error = "Export refused, layouts break the cutting rules:\r\n" + broken;
    return exported;
  }
  const std::vector<std::string> stale = StaleNames(prefix, result.layouts.length());

  // Every file is written to its temporary twin first and all are renamed
  // together at the end, so a failure (a full disk, a missing folder) leaves
  // the files of an earlier export as they were.
  try {
    TSafeFileSet files;
    for (int n = 1; n <= result.layouts.length(); ++n) {
      const std::string name = LayoutDrawingName(prefix, n);
      files.Stage(name, LayoutDXFText(*result.layouts[n - 1], true, result.raw_sheets, result.raw_parts,
                                       LayoutWriting(*this)));
    }
    // The drawings of an earlier export of this prefix beyond this one's
    // layouts go in the same step: an export replaces the earlier one whole.
    for (const std::string& stale : StaleLayoutDrawings(prefix, result.layouts.length())) files.StageRemoval(stale);
    std::vector<std::string> lines;
    const std::string summary = prefix + "_summary.csv";
    report_summary(result, lines, captions);
    AppendShortfallReport(result.shortfall, lines);
    files.Stage(summary, TextLines(lines));
    const std::string detail = prefix + "_detail_1.csv";
    report_detail_1(result, lines, captions);
    files.Stage(detail, TextLines(lines));
    exported.files = files.Targets();
    exported.removed = files.Removals();
    files.Commit();
    exported.status = TExportResult::Exported;
    exported.reports = {summary, detail};
    // What was written, for the window to say.
    const std::string folder = std::filesystem::path(prefix).parent_path().string();
    std::string notice = IntToStr(static_cast<int>(exported.files.size())) + " files written to " +
                         (folder.empty() ? env_var.m_cur_dir : folder) + ": " +
                         std::filesystem::path(exported.files.front()).filename().string();
    if (result.layouts.length() > 1)
      notice += " to " + std::filesystem::path(prefix + "_" + IntToStr(result.layouts.length()) + ".dxf").filename().string();
    notice += " (" + IntToStr(result.layouts.length()) + (result.layouts.length() == 1 ? " layout" : " layouts") +
              "), " + std::filesystem::path(summary).filename().string() + " and " +
              std::filesystem::path(detail).filename().string() + ".";
    if (!stale.empty())
      notice += "\r\n" + stale.front() + (stale.size() > 1 ? " ... " + stale.back() : std::string()) +
                " of an earlier export with more layouts " + (stale.size() == 1 ? "was" : "were") + " removed.";
    exported.notice = notice;
  } catch (const EInOutError& e) {
    exported.status = TExportResult::Failed;
    exported.files.clear();
    exported.removed.clear();
    exported.error = e.what();
  }
  return exported;
}

// The offcut drawings are written first, all together; only when every one
// is written are the quantities deducted. A failure deducts nothing and
// leaves the buttons enabled, so the user can mend the cause and try again.
std::string TShellState::UpdateAllQuestion() const {
  if (!CheckResultBeforeExport(result.layouts, result.raw_sheets, result.raw_parts).empty()) return {};
  const std::string broken = CheckCuttingRules(result);
  if (broken.empty()) return {};
  return "These layouts break the cutting rules:\r\n" + broken +
         "\r\n\r\nWrite their offcuts and update the tables anyway?";
}

TUpdateAllResult TShellState::UpdateAllTables(bool breaches_allowed) {
  TUpdateAllResult update;
  const std::string fault = CheckResultBeforeExport(result.layouts, result.raw_sheets, result.raw_parts);
  if (!fault.empty()) {
    update.error = "Update refused, the result is wrong:\r\n" + fault;
    return update;
  }
  if (!breaches_allowed && !CheckCuttingRules(result).empty()) {
    update.cancelled = true;
    return update;
  }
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
    update.error = e.what();
    return update;
  }
  if (no_folder && !written.empty()) env_var.m_cur_raw_panel_dxf_file_dir = env_var.m_cur_dir;

  for (const std::unique_ptr<TH_Layout>& slot : result.layouts.schemes) DeductLayout(*this, *slot);
  // What was written and where, and what the tables lost.
  update.notice = OffcutNotice(written.size(), folder);
  update.files = std::move(written);
  update.updated = true;
  SetLayoutEditing(false);
  return update;
}
