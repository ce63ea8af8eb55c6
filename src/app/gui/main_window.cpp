// The main window's frame: menus, tool bar, page control, timer and status
// bar; start-up, exit, help; the shell's user interface.
#include "app/gui/main_window.h"

#include <QAction>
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

#include "app/gui/paint_box.h"
#include "app/gui/splash_about.h"
#include "app/gui/value_editor.h"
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
  raw_tab_.b_panels = true;
  profile_tab_.b_panels = false;
  BuildFrame();
  connect(qApp, &QApplication::focusChanged, this, &TMainForm::OnFocusChanged);

  // The client area (tool bar and pages) is 1082 x 646 pixels; the menu
  // bar and the status bar come on top of it.
  resize(1082, 646 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

TMainForm::~TMainForm() {
  // Destroying the widgets moves the focus: no handler may run on a window
  // whose members are already gone.
  disconnect(qApp, nullptr, this, nullptr);
  qApp->removeEventFilter(this);
  // A window destroyed without closing still stops and waits for its run.
  if (worker_) {
    b_stop_optimize = true;
    worker_->wait();
    worker_.reset();
  }
  shell.project.on_progress = nullptr;
}

void TMainForm::BuildFrame() {
  // Menus; Undo, Cut, Copy and Paste do nothing.
  QMenu* file_menu = menuBar()->addMenu("&File");
  FileExitItem = file_menu->addAction("E&xit");
  FileExitItem->setStatusTip("Exit this application");
  connect(FileExitItem, &QAction::triggered, this, &TMainForm::FileExit);

  QMenu* edit_menu = menuBar()->addMenu("&Edit");
  EditUndoItem = edit_menu->addAction("&Undo");
  EditUndoItem->setStatusTip("Undo the last action");
  edit_menu->addSeparator();
  EditCutItem = edit_menu->addAction("Cu&t");
  EditCutItem->setStatusTip("Delete selected item");
  EditCopyItem = edit_menu->addAction("&Copy");
  EditCopyItem->setStatusTip("Copy selected item to clipboard");
  EditPasteItem = edit_menu->addAction("&Paste");
  EditPasteItem->setStatusTip("Paste contents of clipboard");

  QMenu* help_menu = menuBar()->addMenu("&Help");
  HelpContentsItem = help_menu->addAction("&Contents");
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
  SpeedButtonExit = tool_button(TToolIcon::Exit, "Exit");
  SpeedButtonStartOptimize = tool_button(TToolIcon::Run, "Find a solution");
  SpeedButtonHelp = tool_button(TToolIcon::Help, "Help Contents");
  SpeedButtonStop = tool_button(TToolIcon::Stop, "stop optimizing");
  ProgressBar1 = new QProgressBar(bar);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  ProgressBar1->setFixedHeight(17);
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
  statusBar()->addWidget(StatusProgress, 1);

  // The page control with its six tabs.
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  TabSheetRawPanels = new QWidget;
  TabSheetProfiles = new QWidget;
  TabSheetLayouts = new QWidget;
  TabSheetReports = new QWidget;
  TabSheetTest = new QWidget;
  TabSheetSetting = new QWidget;
  PageControl1->addTab(TabSheetRawPanels, "Raw Panels");
  PageControl1->addTab(TabSheetProfiles, "Profiles");
  PageControl1->addTab(TabSheetLayouts, "Layouts");
  PageControl1->addTab(TabSheetReports, "Reports");
  PageControl1->addTab(TabSheetTest, "TEST");
  PageControl1->addTab(TabSheetSetting, "Setting");
  setCentralWidget(PageControl1);

  raw_tab_.page = TabSheetRawPanels;
  profile_tab_.page = TabSheetProfiles;
  BuildTableTab(raw_tab_);
  BuildTableTab(profile_tab_);
  BuildLayoutsTab();
  BuildTestTab();
  BuildSettingTab();

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TMainForm::OntimerPlay);
  Timer1->start();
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
  InitAllCaptions();
  setWindowTitle("Tessor Plano 2012");
  ReadOptionsFile(shell.OptionsFileName());

  bool ok = false;
  try {
    ok = shell.FormCreate();
  } catch (const std::exception& e) {  // a table file that cannot be read
    ShowMessage(e.what());
  }
  if (!ok) return;
  if (shell.b_auto_run) OnClickStartOptimize();
}

void TMainForm::ReadOptionsFile(const std::string& s_filename) {
  shell.ReadOptionsFile(s_filename);
  SettingToControls();
}

void TMainForm::WriteOptionsFile(const std::string& s_filename) { shell.WriteOptionsFile(s_filename); }

std::string TMainForm::ReadOptions() { return shell.ReadOptions(); }

void TMainForm::FormExit() {
  if (exited_) return;
  exited_ = true;
  // The run is asked to stop and waited for, so that nothing it works on
  // goes away under it; its result is not shown any more.
  if (worker_) {
    b_stop_optimize = true;
    worker_->wait();
    worker_.reset();
    shell.b_optimizing = false;
    b_stop_optimize = false;
  }
  Timer1->stop();
  try {
    shell.FormExit(std::chrono::system_clock::now());
  } catch (const std::exception& e) {  // the options file cannot be written
    ShowMessage(e.what());
  }
}

void TMainForm::closeEvent(QCloseEvent* event) {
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
  // the program; when neither exists the start directory's name is opened
  // all the same and the desktop says what it says.
  std::string path = FindBesideStart("zarvohelp.pdf");
  if (path.empty()) path = (fs::path(shell.env_var.m_cur_dir) / "zarvohelp.pdf").string();
  OpenDocument(path);
}

// ---------------------------------------------------------------- TShellUi

void TMainForm::ShowMessage(const std::string& text) { services.ShowMessage(this, text); }

bool TMainForm::Confirm(const std::string& text) { return services.Confirm(this, text); }

QListWidget* TMainForm::ListOf(TShellList list) const {
  switch (list) {
    case TShellList::RawPanels: return raw_tab_.list;
    case TShellList::Profiles: return profile_tab_.list;
    case TShellList::Layouts: return ListBoxLayouts;
  }
  return nullptr;
}

void TMainForm::ListClear(TShellList list) {
  ++list_update_;
  ListOf(list)->clear();
  --list_update_;
}

void TMainForm::ListAdd(TShellList list, const std::string& line) {
  ++list_update_;
  ListOf(list)->addItem(Q(line));
  --list_update_;
}

void TMainForm::ListSelect(TShellList list, int index) {
  ++list_update_;
  QListWidget* box = ListOf(list);
  if (index >= 0 && index < box->count()) {
    box->setCurrentRow(index);
  } else {
    box->setCurrentRow(-1);
    box->clearSelection();
  }
  --list_update_;
}

int TMainForm::ListSelected(TShellList list) const {
  const QListWidget* box = ListOf(list);
  const int row = box->currentRow();
  return row >= 0 && row < box->count() ? row : -1;
}

void TMainForm::SetFileLabel(TShellTable table, const std::string& text) {
  Tab(table == TShellTable::RawPanels).file_label->setText(Q(text));
}

void TMainForm::ShowTableRow(TShellTable table, int index) {
  const bool b_panels = table == TShellTable::RawPanels;
  UpdateFields_to_listbox(b_panels, index);
  RepaintPreview(b_panels);
}

void TMainForm::CommitTableEditors() {
  for (bool b_panels : {true, false}) {
    TTableTab& tab = Tab(b_panels);
    tab.editor->CommitOpenEditor();
    UpdateFields_to_database(b_panels, tab.list->currentRow());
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
  QWidget* w = field == TShellField::BladeWidth ? static_cast<QWidget*>(ButtonedEditBladeWidth)
                                                : static_cast<QWidget*>(LabeledEditDxfFontSize);
  w->setFocus(Qt::OtherFocusReason);
}

void TMainForm::OpenDocument(const std::string& path) { services.OpenDocument(path); }

void TMainForm::PlaySound(const std::string& name) {
  // A missing sound plays nothing; nothing else depends on it.
  const std::string path = FindBesideStart(name);
  if (!path.empty()) services.PlaySound(path);
}

std::optional<std::string> TMainForm::ChooseExportPrefix(const std::string& initial_dir, const std::string& title) {
  TFileDialogSpec request;
  request.kind = TFileDialogSpec::SaveAs;
  request.title = title;
  request.initial_dir = initial_dir;
  return services.ChooseFile(this, request);
}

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
    if (inside(old_focus, tab.editor) && !inside(new_focus, tab.editor)) OnEditorExit(b_panels);
  }
}
