// The job file's window side: File > Open Job, Save Job, Save Job As, the
// recent jobs, the title with the job's name and modified mark, and the
// question before unsaved work would be lost.
#include <QAction>
#include <QMenu>
#include <algorithm>
#include <filesystem>

#include "app/gui/layouts_tab.h"
#include "app/gui/main_window.h"
#include "app/gui/setting_tab.h"
#include "app/report/shell_report.h"
#include "app/shell/job_file.h"
#include "base/errors.h"

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

const char* const kJobFilter = "Nesting job(*.tpj)|*.tpj";

}  // namespace

std::string TMainForm::JobDisplayName() const {
  return shell.job_file.empty() ? std::string("Untitled") : fs::path(shell.job_file).filename().string();
}

void TMainForm::UpdateTitle() {
  // "[*]" is where the modified mark shows.
  setWindowTitle(shell.job_file.empty() ? Q(ProgramTitle() + "[*]")
                                        : Q(JobDisplayName() + "[*] - " + ProgramTitle()));
  setWindowModified(shell.JobModified());
}

// True means the caller may go on and drop the current job. Save counts only when the job was
// really written: a cancelled file dialog or a failed write gives false, just as Cancel does, and
// the work stays open.
bool TMainForm::AskToKeepChanges(const std::string& question) {
  switch (services.AskSaveChanges(this, question)) {
    case TSaveAnswer::Save: return FileSaveJob();
    case TSaveAnswer::Discard: return true;
    case TSaveAnswer::Cancel: break;
  }
  return false;
}

bool TMainForm::KeepChangesBeforeLosingThem() {
  if (!shell.JobModified()) return true;
  return AskToKeepChanges("Save changes to " + JobDisplayName() + "?");
}

// True means refused, with the message already shown, so callers return at once.
bool TMainForm::RefuseJobDuringRun() {
  if (!RunWorking()) return false;
  ShowMessage("A job cannot be opened while the optimisation works; stop it or wait for its end.");
  return true;
}

// A field typed but not yet committed belongs to the job: it is committed
// first, or its bad value is named and nothing else happens.
bool TMainForm::CommitTableEditorsOrSay() {
  try {
    CommitTableEditors();
  } catch (const EConvertError& e) {
    ShowMessage(e.what());
    return false;
  }
  return true;
}

void TMainForm::FileOpenJob() {
  if (RefuseJobDuringRun()) return;
  // Committed before the question about changes, so that a value still being typed is in the
  // tables when JobModified() is asked.
  if (!CommitTableEditorsOrSay()) return;
  if (!KeepChangesBeforeLosingThem()) return;
  TFileDialogSpec request;
  request.kind = TFileDialogSpec::Open;
  request.title = "Open job";
  request.filter = kJobFilter;
  request.default_ext = "tpj";
  request.initial_dir = shell.job_file.empty() ? shell.env_var.m_cur_dir : fs::path(shell.job_file).parent_path().string();
  const std::optional<std::string> chosen = services.ChooseFile(this, request);
  if (chosen) OpenJobFile(*chosen);
}

void TMainForm::OpenRecentJob(const std::string& path) {
  if (RefuseJobDuringRun()) return;
  std::error_code ec;
  // Checked before the user is asked about unsaved work, so a vanished file costs no needless
  // question. With the error code the test does not throw; a path that cannot be examined counts
  // as gone.
  if (!fs::is_regular_file(path, ec)) {
    auto& recent = shell.recent_jobs;
    recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
    UpdateRecentMenu();
    ShowMessage("The job file " + path + " is no longer there; it is taken off the recent jobs.");
    return;
  }
  if (!CommitTableEditorsOrSay()) return;
  if (KeepChangesBeforeLosingThem()) OpenJobFile(path);
}

bool TMainForm::OpenJobFile(const std::string& path) {
  std::string error;
  if (!OpenJob(shell, path, error)) {
    ShowMessage(error);  // names the file and what is wrong
    return false;
  }
  TabSheetLayouts->EndLayoutPickUp();
  shell.job_file = path;
  TabSheetSetting->SettingToControls();
  shell.ShowEverything();
  shell.SetLayoutEditing(shell.ResultLayouts().length() > 0);
  // The job as opened is where the work begins again.
  shell.ClearHistory(true);
  shell.AddRecentJob(path);
  UpdateRecentMenu();
  return true;
}

bool TMainForm::FileSaveJob() {
  if (shell.job_file.empty()) return FileSaveJobAs();
  return SaveJobTo(shell.job_file);
}

bool TMainForm::FileSaveJobAs() {
  TFileDialogSpec request;
  request.kind = TFileDialogSpec::SaveAs;
  request.title = "Save job as";
  request.filter = kJobFilter;
  request.default_ext = "tpj";
  request.confirm_overwrite = true;
  request.initial_dir = shell.job_file.empty() ? shell.env_var.m_cur_dir : fs::path(shell.job_file).parent_path().string();
  request.file_name = shell.job_file.empty() ? std::string("job.tpj") : JobDisplayName();
  std::optional<std::string> chosen = services.ChooseFile(this, request);
  if (!chosen) return false;
  // A name without an extension gets one, so "plan" becomes "plan.tpj", while "plan.txt" is kept
  // as typed.
  if (fs::path(*chosen).extension().empty()) *chosen += ".tpj";
  return SaveJobTo(*chosen);
}

bool TMainForm::SaveJobTo(const std::string& path) {
  // Every save passes here, including the one chosen in the question about unsaved changes, so
  // during a run that answer also ends in false and the job is kept.
  if (RunWorking()) {
    ShowMessage("The job cannot be saved while the optimisation works; stop it or wait for its end.");
    return false;
  }
  if (!CommitTableEditorsOrSay()) return false;
  std::string error;
  if (!SaveJob(shell, path, error)) {
    ShowMessage(error);
    return false;
  }
  // Only a successful write changes the job's path and clears its modified state; after a failed
  // Save As the job keeps its former name and still counts as unsaved.
  shell.job_file = path;
  shell.MarkJobSaved();
  shell.AddRecentJob(path);
  UpdateRecentMenu();
  return true;
}

void TMainForm::UpdateRecentMenu() {
  if (FileRecentMenu == nullptr) return;
  FileRecentMenu->clear();
  int n = 0;
  for (const std::string& path : shell.recent_jobs) {
    ++n;
    QAction* item = FileRecentMenu->addAction(
        Q("&" + std::to_string(n) + " " + fs::path(path).filename().string() + "   " + path));
    item->setStatusTip(Q(path));
    // The path is captured by value, because the handler runs long after this loop and may itself
    // remove the entry from the list.
    connect(item, &QAction::triggered, this, [this, path] { OpenRecentJob(path); });
  }
  FileRecentMenu->setEnabled(n > 0);
}
