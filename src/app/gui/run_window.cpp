// The window's start-up: the shell state, the application, the main window,
// the splash, and the message loop until the window closes.
#include <QApplication>
#include <filesystem>
#include <string>
#include <vector>

#include "app/gui/main_window.h"
#include "app/gui/splash_about.h"
#include "app/report/shell_report.h"

int RunWindow(int argc, char** argv) {
  // The start directory is the current directory at the moment the program
  // starts, taken before anything can change it.
  const std::vector<std::string> args(argv, argv + argc);
  std::error_code ec;
  const std::string start_dir = std::filesystem::current_path(ec).string();

  DeterministicReports();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tessor Plano");
  QApplication::setWindowIcon(AppIcon());

  TWidgetServices services;
  TMainForm form(services, args, start_dir);
  form.FormCreate();
  CenterOnScreen(&form);

  if (!form.shell.b_hide_window) {
    TFormStartLog splash;
    services.ExecDialog(splash);
  }
  form.show();
  return app.exec();
}
