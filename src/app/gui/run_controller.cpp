// The background run: the start, the worker thread, its completion on the
// window thread, Stop, the one-second timer and the progress display.
#include <QAction>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/gui/main_window.h"
#include "app/gui/progress_text.h"
#include "base/errors.h"
#include "base/user_numtext.h"

void TMainForm::OnClickStartOptimize() {
  // A stopped run that is still ending, or a finished one whose result is
  // still being shown: the click is ignored.
  if (worker_ || completing_) return;
  // The run replaces the layouts: hand edits not in the job file are asked about.
  if (shell.ResultLayouts().length() > 0 && shell.history.ResultChangedSinceSaved() &&
      !AskToKeepChanges("The layouts were edited by hand and the run replaces them. Save changes to " +
                        JobDisplayName() + " first?"))
    return;
  TRunReport start;
  try {
    start = shell.OnClickStartOptimize();
  } catch (const EConvertError& e) {  // an uncommitted field that does not convert
    ShowMessage(e.what());
    return;
  }
  ShowRunStart(start);
}

void TMainForm::OnClickStartOptimize_fulloptimize() {
  if (worker_ || completing_) return;
  TRunReport start;
  try {
    start = shell.OnClickStartOptimize_fulloptimize();
  } catch (const EConvertError& e) {
    ShowMessage(e.what());
    return;
  }
  ShowRunStart(start);
}

void TMainForm::ShowRunStart(const TRunReport& start) {
  // The refusal, or what the run should know, then the tab of an empty table
  // or the run itself.
  ShowNotes(*this, start.notes);
  if (start.start == TRunStart::RawPanelsEmpty) ActivateTab(TShellTab::RawPanels);
  if (start.start == TRunStart::ProfilesEmpty) ActivateTab(TShellTab::Profiles);
  if (start.start == TRunStart::Started) StartWorker();
}

void TMainForm::StartWorker() {
  // The engine gets copies of the tables and options taken here, on the
  // window thread, before the worker starts: an edit made during the run
  // cannot reach it.
  auto job = std::make_shared<TRunJob>(shell.MakeRunJob());
  const TRunContext context = shell.MakeRunContext();
  {
    std::lock_guard<std::mutex> lock(progress_mutex_);
    progress_ = TH_Progress{};
    posted_material_ = -1;
    posted_panel_ = -1;
    posted_sheets_ = -1;
    progress_posted_ = false;
  }
  run_started_ = std::chrono::steady_clock::now();
  // Only a full run searches after the method (Auto Fill completes one layout).
  run_search_seconds_ = job->fill < 0 ? job->options.search_seconds : 0;
  best_so_far_.clear();
  const TRunProgress progress = [this](const TH_Progress& p) { Progress(p); };
  worker_.reset(QThread::create(
      [this, job, context, progress] { outcome_ = TShellState::ExecuteRun(*job, context, progress); }));
  worker_->setObjectName("optimizer");
  // The completion is attached before the thread can end.
  connect(worker_.get(), &QThread::finished, this, &TMainForm::OnRunFinished, Qt::QueuedConnection);
  worker_->start();
  ShowProgressText();
  HistoryChanged();
}

void TMainForm::OnRunFinished() {
  if (!worker_) return;  // the window was closed and has waited for the worker
  worker_->wait();
  worker_.release()->deleteLater();
  StatusProgress->clear();
  // The bar is at rest before the end message is shown, not while it waits.
  run_search_seconds_ = 0;
  ProgressBar1->setValue(0);
  completing_ = true;
  const TShellNotes notes = shell.ThreadDone(std::move(outcome_));
  outcome_ = TRunOutcome{};
  ShowNotes(*this, notes);
  completing_ = false;
  HistoryChanged();
}

void TMainForm::SpeedButtonStopClick() { shell.SpeedButtonStopClick(); }

void TMainForm::ShowRunButton(bool visible) {
  SpeedButtonStartOptimizeAction->setVisible(visible);
  SpeedButtonStopAction->setVisible(!visible);
  RunStopItem->setEnabled(!visible);
}

void TMainForm::OntimerPlay() {
  if (shell.b_optimizing && worker_ && run_search_seconds_ > 0) {
    // With a search time the bar shows how much of it has passed.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run_started_).count();
    ProgressBar1->setValue(std::clamp(static_cast<int>(100 * seconds / run_search_seconds_), 0, 100));
  } else if (shell.b_optimizing) {
    // An activity indicator: one step of 5 a second, back to 0 at 100.
    int position = ProgressBar1->value() + 5;
    if (position >= 100) position = 0;
    ProgressBar1->setValue(position);
  }
  if (worker_) ShowProgressText();  // the elapsed time moves on
}

void TMainForm::Progress(const TH_Progress& progress) {
  // On the worker thread: the latest report is kept, and the window is told
  // when the run moves to another panel, or the search to a better plan.
  std::lock_guard<std::mutex> lock(progress_mutex_);
  progress_ = progress;
  progress_posted_ = true;
  const int sheets = progress.improving ? progress.best_sheets : -1;
  const double utilisation = progress.improving ? progress.best_utilisation : 0;
  if (progress.material_index == posted_material_ && progress.panel_index == posted_panel_ &&
      sheets == posted_sheets_ && utilisation == posted_utilisation_)
    return;
  posted_material_ = progress.material_index;
  posted_panel_ = progress.panel_index;
  posted_sheets_ = sheets;
  posted_utilisation_ = utilisation;
  QMetaObject::invokeMethod(this, [this] { ShowProgressText(); }, Qt::QueuedConnection);
}

void TMainForm::ShowProgressText() {
  if (!worker_) return;
  TH_Progress p;
  bool reported = false;
  {
    std::lock_guard<std::mutex> lock(progress_mutex_);
    p = progress_;
    reported = progress_posted_;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run_started_).count();
  StatusProgress->setText(QString::fromStdString(RunProgressText(reported ? &p : nullptr, seconds, best_so_far_)));
}

std::string ElapsedText(double seconds) {
  const long long total = seconds > 0 ? static_cast<long long>(seconds) : 0;
  const long long h = total / 3600, m = total / 60 % 60, s = total % 60;
  auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return h > 0 ? std::to_string(h) + ":" + two(m) + ":" + two(s) : std::to_string(m) + ":" + two(s);
}

std::string RunProgressText(const TH_Progress* p, double elapsed_seconds, const std::string& best_so_far) {
  std::string text = "Optimizing";
  if (p != nullptr && p->improving) {
    // The materials are searched side by side: no material or panel to name.
    text += ": searching for a better plan, best: " + IntToStr(p->best_sheets) +
            (p->best_sheets == 1 ? " sheet, " : " sheets, ") + FormatFixed(100 * p->best_utilisation, 1) + " %";
  } else if (p != nullptr) {
    const std::string material = Trim(p->material).empty() ? std::string("no material type") : Trim(p->material);
    text += ": material " + IntToStr(p->material_index + 1) + " of " + IntToStr(p->material_count) + " (" + material +
            "), panel " + IntToStr(p->panel_index + 1) + " of " + IntToStr(p->panel_count);
  }
  text += " \u2013 " + ElapsedText(elapsed_seconds) + " elapsed";
  if (p != nullptr && p->search_seconds > 0)
    text += ", " + ElapsedText(std::max(0.0, std::ceil(p->search_seconds - elapsed_seconds))) + " left";
  if (!best_so_far.empty()) text += "; best so far: " + best_so_far;
  return text;
}
