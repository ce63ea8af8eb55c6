// Batch mode: the whole job from the command line to the exported files,
// without a window. Messages go to standard error, nothing is asked, and the
// program always ends, with an exit status that says how.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/shell/shell_ui.h"

// Exit statuses of the program.
enum TBatchExit : int {
  EXIT_EXPORTED = 0,         // the result was exported
  EXIT_INTERNAL = 1,         // an unexpected error
  EXIT_USAGE = 2,            // the command line cannot be served (no window in this build, or no display for it)
  EXIT_IMPORT_FAILED = 3,    // a list, table or drawing cannot be read, or a raw panel does not close
  EXIT_INVALID_OPTIONS = 4,  // an unknown switch, or default.opt damaged or holding a refused value
  EXIT_NOTHING_TO_RUN = 5,   // an empty table, or -hide:yes without -auto:yes
  EXIT_NO_LAYOUT = 6,        // the run found no layout
  EXIT_EXPORT_FAILED = 7,    // the result could not be written (or the export folder cannot take it), or it breaks the cutting rules
  EXIT_PARTS_LEFT_OUT = 8,   // some wanted parts were left out (what was found was exported)
  EXIT_BEYOND_STOCK = 9,     // the plan uses raw panels beyond their stock (the result was exported)
  EXIT_INTERRUPTED = 10,     // SIGINT or SIGTERM ended the search: the best plan found was exported
  // Interrupted before the method's plan existed: 128 + the signal's number
  // (130 SIGINT, 143 SIGTERM), and nothing was written.
  EXIT_SIGNAL_BASE = 128,
};

// Messages to a stream (standard error), no questions answered, no sound,
// no documents. Progress as a line per panel and, while the search after the
// method works, a line whenever the best plan changes (the best plan so far
// and the time left), and at least every 5 s of the run in either; on a
// terminal as a single line updated in place.
class TBatchUi : public TShellUi {
 public:
  TBatchUi(std::ostream& err, bool terminal);

  void ShowMessage(const std::string& text) override;
  void ListClear(TShellList) override {}
  void ListAdd(TShellList, const std::string&) override {}
  void ListSelect(TShellList, int) override {}
  int ListSelected(TShellList) const override { return -1; }
  void SetFileLabel(TShellTable, const std::string&) override {}
  void ShowTableRow(TShellTable, int) override {}
  void CommitTableEditors() override {}
  void ActivateTab(TShellTab) override {}
  void FocusField(TShellField) override {}
  void ShowLayout(const TH_Layout*) override {}
  void ShowRunButton(bool) override {}
  void EnableLayoutsTab(bool) override {}
  void EnableLayoutEditing(bool) override {}
  void PlaySound(const std::string&) override {}
  void Progress(const TH_Progress& progress) override;
  // Ends an updating progress line.
  void EndProgress();

 private:
  std::ostream& err_;
  bool terminal_;
  bool line_open_ = false;
  int last_material_ = -1;
  int last_panel_ = -1;
  // The run's seconds (TH_Progress::seconds) at the last line written and
  // at the last update of the line on a terminal.
  double last_line_at_ = 0;
  double last_update_at_ = -1;
  // The best plan the last search line showed (sheets -1: none yet).
  int shown_sheets_ = -1;
  double shown_utilisation_ = 0;

  void Write(const std::string& line, const std::string& terminal_line, double seconds);
};

// Runs the batch job of the command line `args` (args[0] the program) with
// start_dir as the start directory: options file, lists, tables, run,
// export, options file again. The summary goes to `out`, messages and
// progress to `err`. Returns the exit status.
int RunBatch(const std::vector<std::string>& args, const std::string& start_dir, std::ostream& out,
             std::ostream& err, bool err_is_terminal);

// The text of --help.
std::string BatchHelpText();
