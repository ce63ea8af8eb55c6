// The cut-sheet report from the Layouts tab.
#include "app/gui/layouts_tab.h"

#include <QFileInfo>
#include <filesystem>

#include "app/gui/gui_services.h"
#include "app/report/shell_report.h"

void TLayoutsTab::ButtonCutSheetReportClick() {
  if (RunWorking() || shell.result.empty()) {
    ui.ShowNotice("There are no layouts to report yet: find a solution first.");
    return;
  }
  TFileDialogSpec request;
  request.kind = TFileDialogSpec::SaveAs;
  request.title = "Cut-sheet report";
  request.filter = "PDF document(*.pdf)|*.pdf|SVG drawing(*.svg)|*.svg";
  request.default_ext = "pdf";
  request.confirm_overwrite = true;
  const std::string& export_dir = shell.env_var.m_cur_dxf_export_dir;
  request.initial_dir = export_dir.empty() ? shell.env_var.m_cur_dir : export_dir;
  request.file_name = "cut_sheets.pdf";
  const std::optional<std::string> chosen = services.ChooseFile(window(), request);
  if (!chosen) return;
  const std::string path = *chosen;
  const std::string title = std::filesystem::path(path).stem().string();
  const std::string problem = WriteCutSheetReport(CutSheetJobOf(shell, title), path, ReportFormatOf(path));
  if (!problem.empty()) {
    ui.ShowMessage(problem);
    return;
  }
  services.OpenDocument(path);
}
