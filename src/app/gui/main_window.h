// The main window: the frame (menus, tool bar, tab control, status bar,
// timer) and the background run; the Setting tab (setting_tab.h), the Raw
// Panels and Profiles tabs (table_tab.h) and the Layouts tab (layouts_tab.h)
// are classes of their own that the window creates and wires. It is the
// shell's user interface: the shell state (src/app/shell) holds the data and
// the logic that needs no widgets, and its operations return what they have
// to say; the window asks its questions before calling them and shows what
// they return.
//
// The code is split by concern: main_window.cpp (frame, menus and keys,
// start-up, exit, messages, the shell's interface), run_controller.cpp (the
// worker thread, timer, Stop and the progress text), job_window.cpp and
// edit_history.cpp (jobs, undo and the questions before losing work),
// splash_about.cpp. The outlines, sheet figures and the report itself are in
// src/app/report.
#pragma once

#include <QFont>
#include <QMainWindow>
#include <QRectF>
#include <QString>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <array>
#include <vector>

#include "app/gui/gui_services.h"
#include "app/gui/table_grid.h"
#include "app/report/outline_shape.h"
#include "app/shell/shell.h"
#include "dxf/dxf_import.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QThread;
class QTimer;
class QToolButton;
class TStartPanel;
class QStackedWidget;
class TLayoutsTab;
class TSettingTab;
class TTableTab;

class TMainForm : public QMainWindow, public TShellUi {
  Q_OBJECT
 public:
  // The shell state is made first, with the start directory and the
  // command line (args[0] the program); then the window's controls.
  TMainForm(TGuiServices& services, std::vector<std::string> args, std::string start_dir,
            QWidget* parent = nullptr);
  ~TMainForm() override;

  TGuiServices& services;
  TShellState shell;

  // ---- start-up and exit ----
  // The window's part of start-up: tabs, editor keys, title, options file,
  // command line, tables and, with -auto:yes, the run.
  void FormCreate();
  // The options file into the shell state and the Setting tab's controls.
  void ReadOptionsFile(const std::string& s_filename);
  void WriteOptionsFile(const std::string& s_filename);
  std::string ReadOptions();
  // Runs when the window closes: a run in progress is stopped and waited
  // for, then the options file is written (and the update question asked).
  void FormExit();
  void OnActivateMyInit();
  void HelpContents();
  // Opens a document the user asked to see; when the desktop has no program
  // for it, says so and where the file is.
  void OpenOrSay(const std::string& path, const std::string& what);
  void HelpAboutItemClick();
  void FileExit();
  // Where a file the window looks for lies: the start directory first, then
  // beside the executable; empty when in neither.
  std::string FindBesideStart(const std::string& name) const;

  // ---- the table tabs ----
  TTableTab& Tab(bool b_panels) { return b_panels ? *raw_tab_ : *profile_tab_; }
  const TTableTab& Tab(bool b_panels) const { return b_panels ? *raw_tab_ : *profile_tab_; }
  // Leaving a table tab's field editor commits it (the tests call it as the focus would).
  void OnEditorExit(bool b_panels);

  // ---- the run ----
  void OnClickStartOptimize();
  // The common start of a full run and of Auto Fill.
  void OnClickStartOptimize_fulloptimize();
  void SpeedButtonStopClick();
  void OntimerPlay();
  bool RunWorking() const { return worker_ != nullptr; }

  // ---- jobs, undo and questions before losing work (job_window.cpp, edit_history.cpp) ----
  // File > Open Job..., Save Job, Save Job As... and a recent job.
  void FileOpenJob();
  bool FileSaveJob();
  bool FileSaveJobAs();
  void OpenRecentJob(const std::string& path);
  // Opens a job file into the window; false (its message shown) when it cannot.
  bool OpenJobFile(const std::string& path);
  // Writes the job file; false (its message shown) when it cannot.
  bool SaveJobTo(const std::string& path);
  // The job's name for the title and the questions: the file's name, or "Untitled".
  std::string JobDisplayName() const;
  // Asks `question` with Save, Discard and Cancel: true to go on (saved or
  // discarded), false when cancelled or the save failed.
  bool AskToKeepChanges(const std::string& question);
  // "Save changes to ...?" when the job has unsaved changes; true to go on.
  bool KeepChangesBeforeLosingThem();
  // A job is not opened while a run works (and the user is told).
  bool RefuseJobDuringRun();
  bool CommitTableEditorsOrSay();
  void EditUndo();
  void EditRedo();
  void UpdateTitle();
  void UpdateRecentMenu();

  // ---- messages ----
  // Information (what was done) with an OK button; ShowMessage shows
  // warnings, and the shell's notices of work done as information.
  void ShowInformation(const std::string& text);

  // ---- TShellUi ----
  void ShowMessage(const std::string& text) override;
  void ShowNotice(const std::string& text) override { ShowInformation(text); }
  // A question with Yes and No; true for Yes.
  bool Confirm(const std::string& text);
  void ShowStatus(const std::string& text) override;
  void ListClear(TShellList list) override;
  void ListAdd(TShellList list, const std::string& line) override;
  void ListSelect(TShellList list, int index) override;
  int ListSelected(TShellList list) const override;
  void SetFileLabel(TShellTable table, const std::string& text) override;
  void ShowTableRow(TShellTable table, int index) override;
  void CommitTableEditors() override;
  void TableRowsChanged(TShellTable table) override;
  void ActivateTab(TShellTab tab) override;
  void FocusField(TShellField field) override;
  void ShowLayout(const TH_Layout* layout) override;
  void ShowRunButton(bool visible) override;
  void EnableLayoutsTab(bool enabled) override;
  void EnableLayoutEditing(bool enabled) override;
  // Opens a document or web address with the desktop's default program.
  void OpenDocument(const std::string& path);
  void PlaySound(const std::string& name) override;
  void Progress(const TH_Progress& progress) override;
  void HistoryChanged() override;

  // ---- widgets (names kept stable: the tests find the controls by them) ----
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheetRawPanels = nullptr;
  QWidget* TabSheetProfiles = nullptr;
  TLayoutsTab* TabSheetLayouts = nullptr;  // the Layouts tab's controls
  QWidget* TabSheetReports = nullptr;
  QWidget* TabSheetTest = nullptr;
  TSettingTab* TabSheetSetting = nullptr;  // the Setting tab's controls

  QAction* FileOpenJobItem = nullptr;    // Ctrl+O
  QAction* FileSaveJobItem = nullptr;    // Ctrl+S
  QAction* FileSaveJobAsItem = nullptr;  // Ctrl+Shift+S
  QMenu* FileRecentMenu = nullptr;       // the recent job files
  QAction* FileImportPanelsItem = nullptr;
  QAction* FileImportProfilesItem = nullptr;
  QAction* FileOpenTableItem = nullptr;    // Ctrl+Alt+O: the table of the tab shown
  QAction* FileSaveTableItem = nullptr;    // Ctrl+Alt+S
  QAction* FileSaveTableAsItem = nullptr;
  QAction* FileExitItem = nullptr;
  QAction* RunStartItem = nullptr;  // F5, as the run button
  QAction* RunStopItem = nullptr;   // Shift+F5, as the Stop button
  QAction* EditUndoItem = nullptr;  // Ctrl+Z
  QAction* EditRedoItem = nullptr;  // Ctrl+Shift+Z, Ctrl+Y
  QAction* EditCutItem = nullptr;
  QAction* EditCopyItem = nullptr;
  QAction* EditPasteItem = nullptr;
  QAction* HelpContentsItem = nullptr;
  QAction* HelpAboutItem = nullptr;

  QToolButton* SpeedButtonExit = nullptr;
  QToolButton* SpeedButtonStartOptimize = nullptr;
  QToolButton* SpeedButtonHelp = nullptr;
  QToolButton* SpeedButtonStop = nullptr;
  // The tool bar's places of the run and Stop buttons: their visibility is
  // the buttons' (the tool bar shows and hides the buttons when it lays out).
  QAction* SpeedButtonStartOptimizeAction = nullptr;
  QAction* SpeedButtonStopAction = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QTimer* Timer1 = nullptr;
  QLabel* StatusProgress = nullptr;  // the engine's progress in the status bar

  // TEST tab.
  QPushButton* ButtonTestLeak = nullptr;
  QPlainTextEdit* MemoTest = nullptr;

  // The first screen, in place of the Raw Panels tab while both tables and
  // the result are empty.
  QStackedWidget* StackRawPanels = nullptr;
  TStartPanel* StartPanel = nullptr;
  void UpdateStartScreen();
  // Copies the example job into the user's data folder and imports its two
  // lists; false (said why) when it is not installed or cannot be copied.
  bool OpenExampleJob();
  // The example job's folder: examples/job in the start directory or beside
  // the program; empty when there is none.
  std::string ExampleJobFolder() const;
  // The window's place, size and maximised state from and to the options.
  void RestoreWindowGeometry();
  void RememberWindowGeometry();

  void TestLeakClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void BuildFrame();
  void BuildStartPanel();
  // The Layouts tab and what it asks of the frame.
  TLayoutsTab* MakeLayoutsTab();
  void BuildTestTab();
  QWidget* TabPage(TShellTab tab) const;
  void BuildFileMenu();
  void BuildEditMenu();
  // What the start of a run says, then the worker when it started.
  void ShowRunStart(const TRunReport& start);
  void StartWorker();
  void OnRunFinished();
  void OnFocusChanged(QWidget* old_focus, QWidget* new_focus);
  void ShowProgressText();

  TTableTab* raw_tab_ = nullptr;      // the Raw Panels tab's controls, in TabSheetRawPanels
  TTableTab* profile_tab_ = nullptr;  // the Profiles tab's, in TabSheetProfiles
  // The outlines the views draw, by GUID.
  TOutlineLibrary outlines_;
  bool activated_once_ = false;
  bool exited_ = false;
  bool completing_ = false;  // the completion of a run is showing its result
  void Say(const std::string& text, TMessageKind kind);

  // The run's worker and what it hands back.
  std::unique_ptr<QThread> worker_;
  TRunOutcome outcome_;
  std::mutex progress_mutex_;
  TH_Progress progress_;
  bool progress_posted_ = false;  // the engine has reported since the run started
  std::chrono::steady_clock::time_point run_started_{};
  // The running search's time (0: none): the progress bar then shows how
  // much of it has passed.
  double run_search_seconds_ = 0;
  // The best plan found so far, once the engine reports one (sheets, utilisation).
  std::string best_so_far_;
  int posted_material_ = -1;
  int posted_panel_ = -1;
  int posted_sheets_ = -1;  // the best plan the status bar was last asked to show
  double posted_utilisation_ = 0;
};

// Runs the window: the application, start-up, splash and message loop.
int RunWindow(int argc, char** argv);
