// The window tests' entry: one Qt application, then the Qt Test suites named
// on the command line (all of them when none is named). Further arguments go
// to Qt Test: test_gui Tables -v2, test_gui Run stopDuringALongerRun.
#include <QApplication>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>

#include "gui_support.h"

std::map<std::string, TSuiteFactory>& GuiSuites() {
  static std::map<std::string, TSuiteFactory> suites;
  return suites;
}

int main(int argc, char** argv) {
  // Qt's offscreen screen is 800 x 800 pixels unless told otherwise: the
  // window's tests run on a 1366 x 768 screen, the smallest it must fit.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TESSOR_SOURCE_DIR "/tests/app/screens/1366x768.json");
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tessor Plano");
  // What the window keeps in the user's folders goes to a test folder.
  QStandardPaths::setTestModeEnabled(true);

  std::vector<std::string> names;
  std::vector<char*> qt_args{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (GuiSuites().count(argv[i])) names.push_back(argv[i]);
    else qt_args.push_back(argv[i]);
  }
  if (argc > 1 && std::strcmp(argv[1], "--suites") == 0) {
    for (const auto& [name, factory] : GuiSuites()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (names.empty())
    for (const auto& [name, factory] : GuiSuites()) names.push_back(name);

  int failures = 0;
  for (const std::string& name : names) {
    std::unique_ptr<QObject> suite = GuiSuites()[name]();
    failures += QTest::qExec(suite.get(), static_cast<int>(qt_args.size()), qt_args.data());
  }
  return failures == 0 ? 0 : 1;
}
