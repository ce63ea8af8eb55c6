// The main window's frame: menus, tool bar, page control, timer and status
// bar; start-up, exit, help; the shell's user interface.
#include "app/gui/main_window.h"
#include "app/gui/layouts_tab.h"
#include "app/gui/setting_tab.h"
#include "app/gui/table_tab.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>
#include <filesystem>

#include "app/gui/layout_view.h"
#include "app/gui/paint_box.h"
#include "app/gui/splash_about.h"
#include "app/gui/start_panel.h"
#include <QStackedWidget>
#include <QStandardPaths>
#include <sstream>
#include "app/gui/table_grid.h"
#include "app/gui/value_editor.h"
#include "app/report/shell_report.h"
#include "base/livecount.h"
#include "base/numtext.h"

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Page order of the page control.
constexpr int kTabRawPanels = 0;
constexpr int kTabProfiles = 1;
constexpr int kTabLayouts = 2;
constexpr int kTabReports = 3;
constexpr int kTabTest = 4;
constexpr int kTabSetting = 5;

}  // namespace

TMainForm::TMainForm(TGuiServices& gui_services, std::vector<std::string> args, std::string start_dir,
                     QWidget* parent)
    : QMainWindow(parent), services(gui_services), shell(*this, std::move(start_dir)) {
  shell.args = std::move(args);
  BuildFrame();
  connect(qApp, &QApplication::focusChanged, this, &TMainForm::OnFocusChanged);

  // The client area (tool bar and pages) is 1082 x 646 pixels; the menu
  // bar and the status bar come on top of it. A smaller screen (or a large
  // scaling) gets a window that fits it, frame included; the tabs scroll.
  QSize size(1082, 646 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize room = screen->availableGeometry().size() - QSize(16, 48);  // the frame and title bar
    size = size.boundedTo(room).expandedTo(minimumSizeHint());
  }
  resize(size);
}

TMainForm::~TMainForm() {
  // Destroying the widgets moves the focus: no handler may run on a window
  // whose members are already gone.
  disconnect(qApp, nullptr, this, nullptr);
  // A window destroyed without closing still stops and waits for its run.
  if (worker_) {
    shell.stop_request = true;
    worker_->wait();
    worker_.reset();
  }
}

void TMainForm::BuildFrame() {
  BuildFileMenu();
  BuildEditMenu();

  // Run: the tool bar's run and Stop buttons with their keys.
  QMenu* run_menu = menuBar()->addMenu("&Run");
  RunStartItem = run_menu->addAction("&Find a Solution");
  RunStartItem->setShortcut(QKeySequence(Qt::Key_F5));
  RunStartItem->setStatusTip("Find a solution");
  RunStopItem = run_menu->addAction("&Stop");
  RunStopItem->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
  RunStopItem->setStatusTip("stop optimizing");
  RunStopItem->setEnabled(false);
  connect(RunStartItem, &QAction::triggered, this, &TMainForm::OnClickStartOptimize);
  connect(RunStopItem, &QAction::triggered, this, [this] {
    if (RunWorking()) SpeedButtonStopClick();
  });

  QMenu* help_menu = menuBar()->addMenu("&Help");
  HelpContentsItem = help_menu->addAction("&Contents");
  HelpContentsItem->setShortcut(QKeySequence(Qt::Key_F1));
  HelpContentsItem->setStatusTip("Display the help contents screen");
  connect(HelpContentsItem, &QAction::triggered, this, &TMainForm::HelpContents);
  help_menu->addSeparator();
  HelpAboutItem = help_menu->addAction("&About...");
  HelpAboutItem->setStatusTip("Show program information");
  connect(HelpAboutItem, &QAction::triggered, this, &TMainForm::HelpAboutItemClick);

  // Tool bar, 33 pixels high: Exit, run, help, the progress bar stretching
  // with the window, and Stop at the right edge while a run works.
  QToolBar* bar = addToolBar("Tools");
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setFixedHeight(33);
  bar->setIconSize(QSize(20, 20));
  bar->setContextMenuPolicy(Qt::PreventContextMenu);
  auto tool_button = [&](TToolIcon icon, const char* hint) {
    auto* button = new QToolButton(bar);
    button->setIcon(ToolIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
  };
  // The hints name the keys of the same actions in the menus.
  SpeedButtonExit = tool_button(TToolIcon::Exit, "Exit (Ctrl+Q)");
  SpeedButtonStartOptimize = tool_button(TToolIcon::Run, "Find a solution (F5)");
  SpeedButtonHelp = tool_button(TToolIcon::Help, "Help Contents (F1)");
  SpeedButtonStop = tool_button(TToolIcon::Stop, "stop optimizing (Shift+F5)");
  ProgressBar1 = new QProgressBar(bar);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ProgressBar1->setFixedHeight(17);
  ProgressBar1->setMinimumWidth(60);
  bar->addWidget(SpeedButtonExit);
  SpeedButtonStartOptimizeAction = bar->addWidget(SpeedButtonStartOptimize);
  bar->addWidget(SpeedButtonHelp);
  bar->addWidget(ProgressBar1);
  SpeedButtonStopAction = bar->addWidget(SpeedButtonStop);
  SpeedButtonStopAction->setVisible(false);
  connect(SpeedButtonExit, &QToolButton::clicked, this, &TMainForm::FileExit);
  connect(SpeedButtonStartOptimize, &QToolButton::clicked, this, &TMainForm::OnClickStartOptimize);
  connect(SpeedButtonHelp, &QToolButton::clicked, this, &TMainForm::HelpContents);
  connect(SpeedButtonStop, &QToolButton::clicked, this, &TMainForm::SpeedButtonStopClick);

  StatusProgress = new QLabel(this);
  StatusProgress->setMinimumWidth(0);
  StatusProgress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  statusBar()->addWidget(StatusProgress, 1);
  // A message too long for the bar can be read whole in its tool tip.
  connect(statusBar(), &QStatusBar::messageChanged, this,
          [this](const QString& message) { statusBar()->setToolTip(message); });

  // The page control with its six tabs.
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  TabSheetRawPanels = new QWidget;
  TabSheetProfiles = new QWidget;
  TabSheetLayouts = MakeLayoutsTab();
  TabSheetReports = new QWidget;
  TabSheetTest = new QWidget;
  TabSheetSetting = new TSettingTab(services, shell);
  PageControl1->addTab(TabSheetRawPanels, "Raw Panels");
  PageControl1->addTab(TabSheetProfiles, "Profiles");
  PageControl1->addTab(TabSheetLayouts, "Layouts");
  PageControl1->addTab(TabSheetReports, "Reports");
  PageControl1->addTab(TabSheetTest, "TEST");
  PageControl1->addTab(TabSheetSetting, "Setting");
  setCentralWidget(PageControl1);

  raw_tab_ = new TTableTab(true, services, shell, *this, outlines_, TabSheetRawPanels);
  profile_tab_ = new TTableTab(false, services, shell, *this, outlines_, TabSheetProfiles);
  for (TTableTab* tab : {raw_tab_, profile_tab_})
    connect(tab, &TTableTab::Reloaded, this, [this, tab] {
      UpdateStartScreen();
      // Whether a profile has a panel of its material follows the raw panels.
      if (tab->b_panels) profile_tab_->RowsChanged();
    });
  BuildStartPanel();
  BuildTestTab();
  // The previews draw in the Setting tab's edge colours.
  connect(TabSheetSetting, &TSettingTab::EdgeColorChanged, this, [this](bool b_panels) {
    if (Tab(b_panels).preview != nullptr) Tab(b_panels).preview->update();
  });

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TMainForm::OntimerPlay);
  Timer1->start();
}

TLayoutsTab* TMainForm::MakeLayoutsTab() {
  TLayoutsFrame frame;
  frame.show_status = [this](const QString& text, int timeout_ms) {
    if (text.isEmpty()) statusBar()->clearMessage();
    else statusBar()->showMessage(text, timeout_ms);
  };
  frame.start_auto_fill = [this] { OnClickStartOptimize_fulloptimize(); };
  frame.run_working = [this] { return RunWorking(); };
  frame.commit_table_editor = [this](bool b_panels) { return Tab(b_panels).CommitEditorOrSay(); };
  // The first screen shows while there is nothing, result included.
  frame.result_shown = [this] { UpdateStartScreen(); };
  return new TLayoutsTab(services, shell, *this, outlines_, std::move(frame));
}

void TMainForm::BuildStartPanel() {
  // The Raw Panels tab's content and the first screen, one at a time.
  auto* box = static_cast<QVBoxLayout*>(TabSheetRawPanels->layout());
  QWidget* table = box->itemAt(0)->widget();
  box->removeWidget(table);
  StackRawPanels = new QStackedWidget(TabSheetRawPanels);
  StackRawPanels->addWidget(table);
  // It scrolls when the window is small, as the tabs do.
  auto* start_scroll = new QScrollArea(StackRawPanels);
  start_scroll->setFrameShape(QFrame::NoFrame);
  start_scroll->setWidgetResizable(true);
  StartPanel = new TStartPanel(start_scroll);
  start_scroll->setWidget(StartPanel);
  StackRawPanels->addWidget(start_scroll);
  box->addWidget(StackRawPanels);
  connect(StartPanel->add_panels, &QPushButton::clicked, raw_tab_, &TTableTab::AddFromDxfButton);
  connect(StartPanel->add_parts, &QPushButton::clicked, this, [this] {
    profile_tab_->AddFromDxfButton();
    if (shell.profiles_table.length() > 0) ActivateTab(TShellTab::Profiles);
  });
  connect(StartPanel->import_panels, &QPushButton::clicked, raw_tab_, &TTableTab::ImportCsvList);
  connect(StartPanel->import_parts, &QPushButton::clicked, profile_tab_, &TTableTab::ImportCsvList);
  connect(StartPanel->open_job, &QPushButton::clicked, this, &TMainForm::FileOpenJob);
  connect(StartPanel->open_example, &QPushButton::clicked, this, &TMainForm::OpenExampleJob);
  StartPanel->open_example->setVisible(!ExampleJobFolder().empty());
  UpdateStartScreen();
}

void TMainForm::UpdateStartScreen() {
  if (StackRawPanels == nullptr) return;
  const bool empty = shell.raw_panels_table.length() == 0 && shell.profiles_table.length() == 0 && shell.result.empty();
  StackRawPanels->setCurrentIndex(empty ? 1 : 0);
}

std::string TMainForm::ExampleJobFolder() const {
  const std::string list = FindBesideStart("examples/job/raw_panels.csv");
  return list.empty() ? std::string() : fs::path(list).parent_path().string();
}

bool TMainForm::OpenExampleJob() {
  const std::string from = ExampleJobFolder();
  if (from.empty()) {
    ShowMessage("The example job is not installed (examples/job beside the program).");
    return false;
  }
  if (RefuseJobDuringRun() || !CommitTableEditorsOrSay() || !KeepChangesBeforeLosingThem()) return false;
  // A fresh copy where the user may write: importing a list saves its table beside it.
  QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (data.isEmpty()) data = QString::fromStdString((fs::temp_directory_path() / "tessor").string());
  const fs::path to = fs::path(data.toStdString()) / "example job";
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::create_directories(to, ec);
  if (!ec) fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) {
    ShowMessage("The example job could not be copied to " + to.string() + ": " + ec.message());
    return false;
  }
  TShellSnapshot before = shell.Snapshot(kSnapshotTables);
  shell.raw_panels_table.RemoveAll();
  shell.profiles_table.RemoveAll();
  TTableLoad load = shell.Read_Panels_CSV_File((to / "raw_panels.csv").string());
  ShowNotes(*this, load.notes);
  if (load.ok) {
    load = shell.Read_Profiles_CSV_File((to / "profiles.csv").string());
    ShowNotes(*this, load.notes);
  }
  const bool ok = load.ok;
  shell.ShowEverything();
  shell.RecordTableChange("Open the example job", std::move(before));
  ActivateTab(TShellTab::Profiles);
  return ok;
}

void TMainForm::RestoreWindowGeometry() {
  // A place that no screen shows any more is not taken.
  std::istringstream text(shell.window_geometry);
  int x = 0, y = 0, w = 0, h = 0;
  char c1 = 0, c2 = 0, c3 = 0;
  if (text >> x >> c1 >> y >> c2 >> w >> c3 >> h && c1 == ',' && c2 == ',' && c3 == ',' && w > 0 && h > 0) {
    const QRect wanted(x, y, w, h);
    for (const QScreen* screen : QGuiApplication::screens()) {
      const QRect room = screen->availableGeometry();
      if (room.intersects(wanted)) {
        setGeometry(QRect(wanted.topLeft(), wanted.size().boundedTo(room.size()).expandedTo(minimumSizeHint())));
        break;
      }
    }
  }
  if (shell.window_maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm::RememberWindowGeometry() {
  const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  if (normal.isValid())
    shell.window_geometry = std::to_string(normal.x()) + "," + std::to_string(normal.y()) + "," +
                            std::to_string(normal.width()) + "," + std::to_string(normal.height());
  shell.window_maximized = isMaximized();
}

void TMainForm::BuildFileMenu() {
  // File: jobs, the CSV lists, the table of the tab shown, Exit.
  QMenu* file_menu = menuBar()->addMenu("&File");
  FileOpenJobItem = file_menu->addAction("&Open Job...");
  FileOpenJobItem->setShortcut(QKeySequence::Open);
  FileOpenJobItem->setStatusTip("Open a nesting job: both tables, the settings and the layouts");
  FileRecentMenu = file_menu->addMenu("Open Rece&nt Job");
  FileSaveJobItem = file_menu->addAction("&Save Job");
  FileSaveJobItem->setShortcut(QKeySequence::Save);
  FileSaveJobItem->setStatusTip("Save the nesting job: both tables, the settings and the layouts");
  FileSaveJobAsItem = file_menu->addAction("Save Job &As...");
  FileSaveJobAsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  FileSaveJobAsItem->setStatusTip("Save the nesting job under another name");
  connect(FileOpenJobItem, &QAction::triggered, this, &TMainForm::FileOpenJob);
  connect(FileSaveJobItem, &QAction::triggered, this, &TMainForm::FileSaveJob);
  connect(FileSaveJobAsItem, &QAction::triggered, this, &TMainForm::FileSaveJobAs);
  file_menu->addSeparator();
  FileImportPanelsItem = file_menu->addAction("Import &Raw Panel List (CSV)...");
  FileImportPanelsItem->setStatusTip("Add the raw panels of a CSV list to the raw panel table");
  FileImportProfilesItem = file_menu->addAction("Import &Profile List (CSV)...");
  FileImportProfilesItem->setStatusTip("Add the profiles of a CSV list to the profile table");
  file_menu->addSeparator();
  FileOpenTableItem = file_menu->addAction("Open &Table...");
  FileOpenTableItem->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
  FileOpenTableItem->setStatusTip("Open a table into the Raw Panels or Profiles tab");
  FileSaveTableItem = file_menu->addAction("Save Ta&ble");
  FileSaveTableItem->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
  FileSaveTableItem->setStatusTip("Save the table of the Raw Panels or Profiles tab");
  FileSaveTableAsItem = file_menu->addAction("Save Tab&le As...");
  FileSaveTableAsItem->setStatusTip("Save the table of the Raw Panels or Profiles tab under another name");
  file_menu->addSeparator();
  FileExitItem = file_menu->addAction("E&xit");
  FileExitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  FileExitItem->setStatusTip("Exit this application");
  connect(FileExitItem, &QAction::triggered, this, &TMainForm::FileExit);
  connect(FileImportPanelsItem, &QAction::triggered, this, [this] { raw_tab_->ImportCsvList(); });
  connect(FileImportProfilesItem, &QAction::triggered, this, [this] { profile_tab_->ImportCsvList(); });
  // The table actions work on the table tab shown.
  auto on_table = [this](void (TTableTab::*work)()) {
    return [this, work] {
      QWidget* page = PageControl1->currentWidget();
      if (page == TabSheetRawPanels || page == TabSheetProfiles) (Tab(page == TabSheetRawPanels).*work)();
    };
  };
  connect(FileOpenTableItem, &QAction::triggered, this, on_table(&TTableTab::OpenTableButton));
  connect(FileSaveTableItem, &QAction::triggered, this, on_table(&TTableTab::SaveTableButton));
  connect(FileSaveTableAsItem, &QAction::triggered, this, on_table(&TTableTab::SaveTableAsButton));
  UpdateRecentMenu();
}

void TMainForm::BuildEditMenu() {
  // Edit: Undo and Redo of the tables' and the layouts' edits; Cut, Copy
  // and Paste act on the text field that has the focus (a table's field, the
  // blade width, ...) and are greyed when no text field has it.
  QMenu* edit_menu = menuBar()->addMenu("&Edit");
  EditUndoItem = edit_menu->addAction("&Undo");
  EditUndoItem->setShortcut(QKeySequence::Undo);
  EditUndoItem->setStatusTip("Undo the last action");
  EditRedoItem = edit_menu->addAction("&Redo");
  EditRedoItem->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  EditRedoItem->setStatusTip("Redo the last action undone");
  connect(EditUndoItem, &QAction::triggered, this, &TMainForm::EditUndo);
  connect(EditRedoItem, &QAction::triggered, this, &TMainForm::EditRedo);
  edit_menu->addSeparator();
  EditCutItem = edit_menu->addAction("Cu&t");
  EditCutItem->setStatusTip("Delete selected item");
  EditCopyItem = edit_menu->addAction("&Copy");
  EditCopyItem->setStatusTip("Copy selected item to clipboard");
  EditPasteItem = edit_menu->addAction("&Paste");
  EditPasteItem->setStatusTip("Paste contents of clipboard");
  // In a text field they act on its text; on the Layouts view on the
  // selected part.
  const auto on_field = [](auto act) {
    return [act] {
      QWidget* w = QApplication::focusWidget();
      if (auto* line = qobject_cast<QLineEdit*>(w)) act(line);
      else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) act(text);
    };
  };
  const auto cut = on_field([](auto* e) { e->cut(); });
  const auto copy = on_field([](auto* e) { e->copy(); });
  const auto paste = on_field([](auto* e) { e->paste(); });
  connect(EditCutItem, &QAction::triggered, this, [this, cut] {
    TabSheetLayouts->LayoutHasFocus() ? (void)TabSheetLayouts->CopyLayoutPart(true) : cut();
  });
  connect(EditCopyItem, &QAction::triggered, this, [this, copy] {
    TabSheetLayouts->LayoutHasFocus() ? (void)TabSheetLayouts->CopyLayoutPart(false) : copy();
  });
  connect(EditPasteItem, &QAction::triggered, this, [this, paste] {
    TabSheetLayouts->LayoutHasFocus() ? (void)TabSheetLayouts->PasteLayoutPart() : paste();
  });
  const auto follow_focus = [this](QWidget*, QWidget* now) {
    bool layout = false;
    const QWidget* view = TabSheetLayouts != nullptr ? TabSheetLayouts->PaintBoxLayout : nullptr;
    for (QWidget* w = now; w != nullptr && view != nullptr; w = w->parentWidget())
      if (w == view) layout = true;
    const bool text = qobject_cast<QLineEdit*>(now) != nullptr || qobject_cast<QPlainTextEdit*>(now) != nullptr;
    EditCutItem->setEnabled(text || layout);
    EditCopyItem->setEnabled(text || layout);
    EditPasteItem->setEnabled(text || layout);
  };
  connect(qApp, &QApplication::focusChanged, this, follow_focus);
  follow_focus(nullptr, QApplication::focusWidget());
  HistoryChanged();
}

void TMainForm::BuildTestTab() {
  auto* layout = new QVBoxLayout(TabSheetTest);
  auto* buttons = new QHBoxLayout;
  ButtonTestLeak = new QPushButton("Test Leak", TabSheetTest);
  buttons->addWidget(ButtonTestLeak);
  buttons->addStretch(1);
  MemoTest = new QPlainTextEdit(TabSheetTest);
  layout->addLayout(buttons);
  layout->addWidget(MemoTest, 1);
  connect(ButtonTestLeak, &QPushButton::clicked, this, &TMainForm::TestLeakClick);
}

void TMainForm::TestLeakClick() {
  const std::pair<const char*, LiveClass> counts[] = {
      {"th_atom number :", LiveClass::Atom},         {"th_1poly number :", LiveClass::Poly},
      {"th_profile number :", LiveClass::Profile},   {"th_profiles number :", LiveClass::Profiles},
      {"th_layout number :", LiveClass::Layout},     {"th_schemes number :", LiveClass::Schemes},
      {"th_project number :", LiveClass::Project},   {"th_numbers number :", LiveClass::Numbers},
      {"th_pieces number :", LiveClass::Pieces},     {"th_piecescutter number :", LiveClass::PiecesCutter},
  };
  for (const auto& [label, live] : counts) MemoTest->appendPlainText(Q(label + IntToStr(LiveCount(live))));
}

// ---------------------------------------------------------------- start-up

void TMainForm::FormCreate() {
  PageControl1->setTabVisible(kTabTest, false);
  PageControl1->setTabVisible(kTabReports, false);
  raw_tab_->InitCaptions();
  profile_tab_->InitCaptions();
  TabSheetLayouts->InitLayoutCaptions();
  ReadOptionsFile(shell.OptionsFileName());
  RestoreWindowGeometry();
  UpdateRecentMenu();

  bool ok = false;
  TShellNotes notes;
  try {
    ok = shell.FormCreate(notes);
    ShowNotes(*this, notes);
  } catch (const std::exception& e) {  // a table file that cannot be read
    ShowNotes(*this, notes);
    ShowMessage(e.what());
  }
  // What start-up loaded is where the work begins: nothing to undo, nothing unsaved.
  shell.ClearHistory(true);
  if (!ok) return;
  if (shell.b_auto_run) OnClickStartOptimize();
}

void TMainForm::ReadOptionsFile(const std::string& s_filename) {
  shell.ReadOptionsFile(s_filename);
  TabSheetSetting->SettingToControls();
}

void TMainForm::WriteOptionsFile(const std::string& s_filename) { shell.WriteOptionsFile(s_filename); }

std::string TMainForm::ReadOptions() { return shell.ReadOptions(); }

void TMainForm::FormExit() {
  if (exited_) return;
  exited_ = true;
  // The run is asked to stop and waited for, so that nothing it works on
  // goes away under it; its result is not shown any more.
  if (worker_) {
    shell.stop_request = true;
    worker_->wait();
    worker_.reset();
    shell.b_optimizing = false;
    shell.stop_request = false;
  }
  Timer1->stop();
  RememberWindowGeometry();
  try {
    const std::string overwrite = shell.OptionsOverwriteQuestion();
    shell.FormExit(overwrite.empty() || Confirm(overwrite));
    const std::string update = shell.UpdateQuestion(std::chrono::system_clock::now());
    if (!update.empty() && Confirm(update)) OpenDocument(shell.update_url);
  } catch (const std::exception& e) {  // the options file cannot be written
    ShowMessage(e.what());
  }
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Unsaved work is saved, dropped or kept with the window open.
  if (!exited_ && !KeepChangesBeforeLosingThem()) {
    event->ignore();
    return;
  }
  FormExit();
  event->accept();
}

bool TMainForm::event(QEvent* e) {
  // The start page is chosen when the window is first activated; later
  // activations (after a message box, or coming back from another program)
  // leave the page the user is on.
  if (e->type() == QEvent::WindowActivate && !activated_once_) {
    activated_once_ = true;
    OnActivateMyInit();
  }
  return QMainWindow::event(e);
}

void TMainForm::OnActivateMyInit() { shell.OnActivateMyInit(); }

void TMainForm::FileExit() { close(); }

void TMainForm::HelpAboutItemClick() {
  TFormAbout about(this);
  services.ExecDialog(about);
}

std::string TMainForm::FindBesideStart(const std::string& name) const {
  std::error_code ec;
  const fs::path in_start = fs::path(shell.env_var.m_cur_dir) / name;
  if (fs::is_regular_file(in_start, ec)) return in_start.string();
  const fs::path beside = fs::path(QCoreApplication::applicationDirPath().toStdString()) / name;
  if (fs::is_regular_file(beside, ec)) return beside.string();
  return {};
}

void TMainForm::HelpContents() {
  // The help document of the start directory, else the one shipped beside
  // the program.
  const std::string path = FindBesideStart("zarvohelp.pdf");
  if (path.empty()) {
    ShowMessage("The help document zarvohelp.pdf was not found in " + shell.env_var.m_cur_dir + " nor beside the program (" +
                QCoreApplication::applicationDirPath().toStdString() + ").");
    return;
  }
  OpenOrSay(path, "The help");
}

void TMainForm::OpenOrSay(const std::string& path, const std::string& what) {
  if (services.OpenDocument(path)) return;
  ShowInformation("No program to show " + std::string(path.size() >= 4 && path.substr(path.size() - 4) == ".svg"
                                                          ? "SVG drawings"
                                                          : "PDF documents") +
                  " is installed.\r\n" + what + " is the file " + path);
}

// ---------------------------------------------------------------- TShellUi

void TMainForm::ShowMessage(const std::string& text) {
  // The end of a run that found layouts says what the result holds (and
  // leaves out): information, as the notices of work done are.
  const bool done = completing_ && !shell.result.empty();
  Say(text, done ? TMessageKind::Information : TMessageKind::Warning);
}

void TMainForm::ShowInformation(const std::string& text) { Say(text, TMessageKind::Information); }

void TMainForm::Say(const std::string& text, TMessageKind kind) { services.ShowMessage(this, text, kind); }

bool TMainForm::Confirm(const std::string& text) { return services.Confirm(this, text); }

// Only the layouts are a list box; the tables are grids over the shell's tables.

void TMainForm::ListClear(TShellList list) {
  if (list == TShellList::Layouts) TabSheetLayouts->ListClear();
  else Tab(list == TShellList::RawPanels).Reload();
}

void TMainForm::ListAdd(TShellList list, const std::string& line) {
  if (list == TShellList::Layouts) TabSheetLayouts->ListAdd(line);
  else Tab(list == TShellList::RawPanels).Reload();  // the grid reads the row from the table
}

void TMainForm::ListSelect(TShellList list, int index) {
  if (list == TShellList::Layouts) TabSheetLayouts->ListSelect(index);
  else Tab(list == TShellList::RawPanels).Select(index);
}

int TMainForm::ListSelected(TShellList list) const {
  if (list == TShellList::Layouts) return TabSheetLayouts->ListSelected();
  return Tab(list == TShellList::RawPanels).Selected();
}

void TMainForm::SetFileLabel(TShellTable table, const std::string& text) {
  Tab(table == TShellTable::RawPanels).SetFileLabel(text);
}

void TMainForm::ShowTableRow(TShellTable table, int index) {
  Tab(table == TShellTable::RawPanels).ShowRow(index);
}

void TMainForm::CommitTableEditors() {
  // Each change is one step of the undo history.
  for (bool b_panels : {true, false}) {
    TTableTab& tab = Tab(b_panels);
    tab.editor->CommitOpenEditor();
    tab.UpdateFields_to_database(tab.list->currentRow());
  }
}

QWidget* TMainForm::TabPage(TShellTab tab) const {
  switch (tab) {
    case TShellTab::RawPanels: return TabSheetRawPanels;
    case TShellTab::Profiles: return TabSheetProfiles;
    case TShellTab::Layouts: return TabSheetLayouts;
    case TShellTab::Reports: return TabSheetReports;
    case TShellTab::Test: return TabSheetTest;
    case TShellTab::Setting: return TabSheetSetting;
  }
  return TabSheetRawPanels;
}

void TMainForm::ActivateTab(TShellTab tab) { PageControl1->setCurrentWidget(TabPage(tab)); }

void TMainForm::FocusField(TShellField field) {
  const TSettingTab& t = *TabSheetSetting;
  QWidget* w = field == TShellField::BladeWidth   ? static_cast<QWidget*>(t.ButtonedEditBladeWidth)
               : field == TShellField::EdgeMargin ? static_cast<QWidget*>(t.EditEdgeMargin)
               : field == TShellField::Rotation   ? static_cast<QWidget*>(t.ComboBoxRotation)
                                                  : static_cast<QWidget*>(t.LabeledEditDxfFontSize);
  w->setFocus(Qt::OtherFocusReason);
}

void TMainForm::OpenDocument(const std::string& path) {
  // The reports of an export: when the desktop cannot show them, they are
  // where the export wrote them all the same.
  services.OpenDocument(path);
}

void TMainForm::PlaySound(const std::string& name) {
  // A missing sound plays nothing; nothing else depends on it.
  const std::string path = FindBesideStart(name);
  if (!path.empty()) services.PlaySound(path);
}

void TMainForm::ShowLayout(const TH_Layout* layout) { TabSheetLayouts->ShowLayout(layout); }

void TMainForm::EnableLayoutsTab(bool enabled) {
  TabSheetLayouts->EnableLayoutsTab(enabled);
  ProgressBar1->setValue(0);
}

void TMainForm::EnableLayoutEditing(bool enabled) { TabSheetLayouts->EnableLayoutEditing(enabled); }

void TMainForm::OnFocusChanged(QWidget* old_focus, QWidget* new_focus) {
  // Leaving a field editor commits it into its row. Cell editors and their
  // drop-downs count as part of the editor, wherever their window is.
  auto inside = [](QWidget* w, QWidget* container) {
    for (QWidget* p = w; p != nullptr; p = p->parentWidget())
      if (p == container) return true;
    return false;
  };
  for (bool b_panels : {true, false}) {
    TTableTab& tab = Tab(b_panels);
    if (inside(old_focus, tab.editor) && !inside(new_focus, tab.editor)) tab.OnEditorExit();
  }
}

void TMainForm::OnEditorExit(bool b_panels) { Tab(b_panels).OnEditorExit(); }

void TMainForm::TableRowsChanged(TShellTable table) {
  // A raw panel's material decides whether a profile has a panel.
  raw_tab_->RowsChanged();
  profile_tab_->RowsChanged();
  TTableTab& tab = Tab(table == TShellTable::RawPanels);
  tab.ShowRow(tab.list->currentRow());
}
