// Support of the window tests: services that answer every box and dialog
// from a script and record what was asked, a temporary start folder, small
// drawings, a registry of the Qt Test suites, and a window made in a folder.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/gui/gui_services.h"
#include "app/gui/layouts_tab.h"
#include "app/gui/main_window.h"
#include "app/gui/table_tab.h"
#include "base/globals.h"
#include "support/dxf_text.h"
#include "support/temp_dir.h"
#include "support/test_context.h"
#include "base/user_numtext.h"

// Answers from a script; records every question.
class TScriptedServices : public TGuiServices {
 public:
  std::vector<std::string> messages;
  std::vector<TMessageKind> message_kinds;  // one per message
  std::vector<std::string> confirms;
  bool confirm_answer = false;
  std::vector<std::string> save_questions;
  TSaveAnswer save_answer = TSaveAnswer::Discard;  // a window closed by a test loses nothing worth keeping
  std::vector<TFileDialogSpec> dialogs;
  std::deque<std::optional<std::string>> file_answers;  // empty: cancelled
  std::deque<std::vector<std::string>> files_answers;   // of dialogs that take several files; empty: cancelled
  std::deque<std::optional<TColor>> color_answers;
  std::vector<std::string> sounds;
  std::vector<std::string> documents;
  bool open_answer = true;  // whether the desktop has a program for a document
  std::vector<std::string> shown_dialogs;  // window titles of the modal dialogs shown

  void ShowMessage(QWidget*, const std::string& text, TMessageKind kind) override {
    messages.push_back(text);
    message_kinds.push_back(kind);
  }
  bool Confirm(QWidget*, const std::string& text) override {
    confirms.push_back(text);
    return confirm_answer;
  }
  TSaveAnswer AskSaveChanges(QWidget*, const std::string& text) override {
    save_questions.push_back(text);
    return save_answer;
  }
  std::optional<std::string> ChooseFile(QWidget*, const TFileDialogSpec& request) override {
    dialogs.push_back(request);
    if (file_answers.empty()) return std::nullopt;
    auto answer = file_answers.front();
    file_answers.pop_front();
    return answer;
  }
  std::vector<std::string> ChooseFiles(QWidget*, const TFileDialogSpec& request) override {
    dialogs.push_back(request);
    if (!files_answers.empty()) {
      auto answer = files_answers.front();
      files_answers.pop_front();
      return answer;
    }
    // A single answer stands for a choice of one file.
    if (file_answers.empty()) return {};
    auto answer = file_answers.front();
    file_answers.pop_front();
    return answer ? std::vector<std::string>{*answer} : std::vector<std::string>{};
  }
  std::optional<TColor> ChooseColor(QWidget*, TColor) override {
    if (color_answers.empty()) return std::nullopt;
    auto answer = color_answers.front();
    color_answers.pop_front();
    return answer;
  }
  void PlaySound(const std::string& path) override { sounds.push_back(path); }
  bool OpenDocument(const std::string& path) override {
    documents.push_back(path);
    return open_answer;
  }
  // Answers a modal dialog (it may change the dialog's controls first); none: cancelled.
  std::function<int(QDialog&)> dialog_answer;
  int ExecDialog(QDialog& dialog) override {
    shown_dialogs.push_back(dialog.windowTitle().toStdString());
    return dialog_answer ? dialog_answer(dialog) : QDialog::Rejected;
  }
};

// The number form back at its start value.
inline void GuiResetGlobals() { SetDecimalSeparator('.'); }

// A window started in `dir` with the command line `args` (the program's
// name first), shown and active. A folder without an options file gets one
// that searches 0 s (a fresh file searches 10 s), unless `fresh_options`.
inline std::unique_ptr<TMainForm> StartWindow(TScriptedServices& services, const std::string& dir,
                                              std::vector<std::string> args = {"tessor"}, bool fresh_options = false) {
  GuiResetGlobals();
  const std::filesystem::path options = std::filesystem::path(dir) / "default.opt";
  if (!fresh_options && !std::filesystem::exists(options)) WriteFile(options.string(), "[OPTIONS]\r\nSEARCH_SECONDS=0\r\n");
  auto form = std::make_unique<TMainForm>(services, std::move(args), dir);
  form->FormCreate();
  form->show();
  form->activateWindow();
  QApplication::setActiveWindow(form.get());
  if (!QTest::qWaitForWindowActive(form.get())) qWarning("the window did not become active");
  return form;
}

// Waits until no run works and no completion is being shown.
inline bool WaitForRunEnd(TMainForm& form, int timeout_ms = 120000) {
  QElapsedTimer timer;
  timer.start();
  while (form.RunWorking() || form.shell.b_optimizing) {
    if (timer.elapsed() > timeout_ms) return false;
    QTest::qWait(20);
  }
  QTest::qWait(20);
  return true;
}

// Where a screenshot goes: the build's screenshot folder, the name marked
// with the scaling when it is not 100 % ("01_raw_panels@2x.png").
inline QString ScreenshotPath(const std::string& name) {
  const std::filesystem::path folder(TESSOR_SCREENSHOT_DIR);
  std::filesystem::create_directories(folder);
  std::string file = name;
  const qreal ratio = qApp->devicePixelRatio();
  if (ratio != 1) {
    const size_t dot = file.rfind('.');
    file.insert(dot == std::string::npos ? file.size() : dot, "@" + QString::number(ratio).toStdString() + "x");
  }
  return QString::fromStdString((folder / file).string());
}

// The Qt Test suites of this executable, by name.
using TSuiteFactory = std::function<std::unique_ptr<QObject>()>;
std::map<std::string, TSuiteFactory>& GuiSuites();

struct TSuiteRegistrar {
  TSuiteRegistrar(const std::string& name, TSuiteFactory factory) { GuiSuites()[name] = std::move(factory); }
};

#define TESSOR_GUI_SUITE(Name, Class) \
  static const TSuiteRegistrar registrar_##Class(Name, [] { return std::make_unique<Class>(); })
