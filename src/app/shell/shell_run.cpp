// The optimisation run: start checks, the worker's body, the completion.
#include <exception>
#include <utility>

#include "app/shell/shell.h"
#include "app/shell/result_summary.h"
#include <chrono>
#include "app/shell/shortfall.h"
#include "base/user_numtext.h"
#include "dxf/dxfcheck.h"

void ShowNotes(TShellUi& ui, const TShellNotes& notes) {
  for (const TShellNote& note : notes) {
    switch (note.kind) {
      case TShellNote::Warning: ui.ShowMessage(note.text); break;
      case TShellNote::Sound: ui.PlaySound(note.text); break;
      case TShellNote::Status: ui.ShowStatus(note.text); break;
    }
  }
}

TRunReport TShellState::OnClickStartOptimize() {
  if (b_optimizing) return {TRunStart::AlreadyRunning, {}};  // a stopped run is still ending
  env_var.m_index_auto_fill = -1;
  // The result goes: what was done to it can no longer be undone.
  ClearHistory(false);
  result = TRunResult{};
  ui.ListClear(TShellList::Layouts);
  env_var.m_cur_layout = -1;
  ui.ShowLayout(nullptr);
  return OnClickStartOptimize_fulloptimize();
}

TRunReport TShellState::OnClickStartOptimize_fulloptimize() {
  if (b_optimizing) return {TRunStart::AlreadyRunning, {}};
  ui.CommitTableEditors();

  if (raw_panels_table.length() == 0) return {TRunStart::RawPanelsEmpty, {{TShellNote::Warning, captions.MSG_RAW_PANELS_IS_EMPTY}}};
  if (profiles_table.length() == 0) return {TRunStart::ProfilesEmpty, {{TShellNote::Warning, captions.MSG_PROFILE_IS_EMPTY}}};
  const std::string refusal = ReadOptions();
  if (!refusal.empty()) return {TRunStart::InvalidOptions, {{TShellNote::Warning, refusal}}};
  // Without a window nobody sees the drawings: a raw panel drawing that
  // leaves open chains would silently lose its sheet, so batch mode refuses
  // it. (A part that does not close is named and left out by the run.)
  if (b_hide_window) {
    const std::string open = CheckOutlinesClose();
    if (!open.empty()) return {TRunStart::OutlineOpen, {{TShellNote::Warning, open}}};
  }
  TRunReport report{TRunStart::Started, {}};

  // Drawings are read as drawn: a job whose drawings declare different
  // units is told so, naming them.
  // (With Units set, the drawings were scaled as they were added.)
  if (dxf_read.units == 0) {
    const std::string units = DescribeMixedUnits(raw_panels_table, profiles_table,
                                                 [this](const std::string& file) { return DeclaredUnitsOf(file); });
    if (!units.empty()) report.notes.push_back({TShellNote::Warning, units});
  }

  ui.ShowRunButton(false);
  stop_request = false;
  // An Auto Fill is one step of the history.
  if (env_var.m_index_auto_fill >= 0) auto_fill_before_ = Snapshot(kSnapshotResult);
  else auto_fill_before_.reset();
  env_var.m_cur_layout = -1;
  ui.EnableLayoutsTab(false);
  b_optimizing = true;
  return report;
}

TRunJob TShellState::MakeRunJob() const {
  TRunJob job;
  job.raw_sheets = raw_panels_table;
  job.raw_parts = profiles_table;
  job.options = options;
  // An Auto Fill completes one layout of the current result (a full run has
  // emptied it).
  job.fill = env_var.m_index_auto_fill;
  if (job.fill >= 0) job.layouts = result.layouts;
  return job;
}

TRunContext TShellState::MakeRunContext() const {
  TRunContext context;
  context.stop = &stop_request;
  context.decimal_separator = DecimalSeparator();
  return context;
}

TRunOutcome TShellState::ExecuteRun(const TRunJob& job, const TRunContext& context, const TRunProgress& progress) {
  TRunOutcome outcome;
  const auto start = std::chrono::steady_clock::now();
  try {
    outcome.result = job.fill >= 0 ? AutoFill(job, context, progress) : Nest(job, context, progress);
    outcome.completed = true;
  } catch (const std::exception& e) {
    outcome.failure = e.what();
  }
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

TShellNotes TShellState::ThreadDone(TRunOutcome outcome) {
  // After an error in the engine the message keeps its old text and the
  // result stays as it was; the error itself is said, so that a failed run
  // does not pass for an empty one.
  TShellNotes notes;
  if (outcome.completed) {
    result = std::move(outcome.result);
    s_solution_message = result.messages;
  } else {
    notes.push_back({TShellNote::Warning, outcome.failure});
  }
  last_run_seconds = outcome.seconds;
  // A full run's result is in no job file yet; an Auto Fill can be undone,
  // and one that makes its layout break a cutting rule is taken back.
  std::optional<TShellSnapshot> filled_from = std::move(auto_fill_before_);
  auto_fill_before_.reset();
  if (!filled_from) history.MarkUnsaved();
  for (TShellNote& note : generate_layouts()) notes.push_back(std::move(note));
  if (filled_from) {
    const int index = env_var.m_index_auto_fill;
    const TH_Layout* was =
        index >= 0 && index < filled_from->layouts.length() ? filled_from->layouts[index] : nullptr;
    const std::string refusal = AutoFillRefusal(was, index);
    if (refusal.empty()) {
      RecordUndo("Auto Fill", std::move(*filled_from));
    } else {
      Restore(*filled_from);
      notes.push_back({TShellNote::Status, refusal});
    }
  }
  ui.EnableLayoutsTab(true);
  b_optimizing = false;
  return notes;
}

TShellNotes TShellState::generate_layouts() {
  b_optimizing = false;
  ui.ShowRunButton(true);
  stop_request = false;

  // The engine's text in plain words, each cause once.
  std::string plain;
  for (const std::string& line : PlainRunMessages(s_solution_message, result, captions))
    plain += (plain.empty() ? "" : "\r\n") + line;
  if (result.empty()) return {{TShellNote::Sound, "error.wav"}, {TShellNote::Warning, plain}};
  TShellNotes notes{{TShellNote::Sound, "ok.wav"}};
  // The window states the result per material, what it leaves undone
  // included, then the engine's notes; batch mode says it in its summary on
  // standard output.
  std::string message;
  if (!b_hide_window) {
    for (const std::string& line : ResultSummaryLines(SummariseResult(result, last_run_seconds)))
      message += (message.empty() ? "" : "\r\n") + line;
  }
  if (!plain.empty()) message += (message.empty() ? "" : "\r\n") + plain;
  if (!message.empty()) notes.push_back({TShellNote::Warning, message});

  ui.ListClear(TShellList::Layouts);
  for (int i = 0; i < result.layouts.length(); ++i)
    ui.ListAdd(TShellList::Layouts, result.layouts[i]->container_profile.Name);
  SetShownLayout(0);
  const int selected = env_var.m_index_auto_fill >= 0 ? env_var.m_index_auto_fill : 0;
  ui.ListSelect(TShellList::Layouts, selected);
  SetLayoutEditing(true);
  // The selected layout is shown (an Auto Fill keeps its line selected).
  if (selected < result.layouts.length()) SetShownLayout(selected);
  ui.ShowLayout(ShownLayout());
  ui.ActivateTab(TShellTab::Layouts);
  b_layouts_ready = true;
  return notes;
}

void TShellState::SpeedButtonStopClick() {
  stop_request = true;
  ui.ShowRunButton(true);
}

TRunReport TShellState::RunToCompletion() {
  TRunReport report = OnClickStartOptimize();
  if (report.start != TRunStart::Started) return report;
  for (TShellNote& note : ThreadDone(ExecuteRun(MakeRunJob(), MakeRunContext(), on_progress)))
    report.notes.push_back(std::move(note));
  return report;
}

std::string TShellState::CheckOutlinesClose() const {
  std::string result;
  // Parts that do not close are named and left out by the run itself; a
  // raw panel that does not close, or is several outlines side by side,
  // refuses the run.
  for (const TH_Profile& row : raw_panels_table.profiles) {
    const std::string problem = DescribeShapeProblem(row.lines_set);
    if (problem.empty()) continue;
    if (!result.empty()) result += "\r\n";
    if (problem.rfind("is ", 0) == 0) {  // closes, but as outlines side by side
      result += "Raw panel '" + row.Name + "' [" + row.SourceFile + "] " + problem;
    } else {
      result += captions.MSG_DXF_ERROR_NO_CLOSED + "[" + row.SourceFile + "] : " + row.Name + ": " + problem;
    }
  }
  return result;
}
