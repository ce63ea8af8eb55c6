// Batch mode: start-up, run and export without a window.
#include "app/shell/batch.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <filesystem>
#include <map>
#include <ostream>

#include "app/shell/batch_report.h"
#include "app/shell/shell.h"
#include "app/shell/shortfall.h"
#include "base/errors.h"
#include "base/user_numtext.h"

namespace fs = std::filesystem;

namespace {

// CR LF line breaks of the model's texts become plain line breaks; the
// leading break of a message log goes.
std::string PlainLines(const std::string& text) {
  // The loop drops the CR of a CR LF pair and keeps a CR that stands alone: "\r\nA\r\nB\r\n" is
  // "\nA\nB\n" after it and "A\nB" after the trimming below.
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    result += text[i];
  }
  // Breaks go at both ends. A text of nothing but breaks finds no begin and gives an empty string,
  // which ShowMessage takes as nothing to print and RunAndExport as no reason given.
  size_t begin = result.find_first_not_of("\r\n");
  size_t end = result.find_last_not_of("\r\n");
  return begin == std::string::npos ? std::string() : result.substr(begin, end - begin + 1);
}

// A whole of zero or less gives "-" instead of a division by zero. A part of 45 in a whole of 60
// gives 75, shown with one decimal.
std::string Percent(double part, double whole) {
  return whole > 0 ? FormatFixed(100.0 * part / whole, 1) + " %" : std::string("-");
}

// Sheets per material, utilisation, parts placed, time and files written.
// Wall times of the phases of a batch run, in seconds.
struct TPhaseTimes {
  double start_up = 0;  // options file, lists, tables
  double run = 0;       // start checks and the optimisation
  double exported = 0;  // drawings and reports
};

void PrintSummary(const TRunResult& result, const TExportResult& exported, const TPhaseTimes& t, std::ostream& out) {
  const int layouts = result.layouts.length();
  const int sheets = result.sheets_used;
  const long long placed = result.parts_placed;
  const long long wanted = result.parts_wanted;
  out << "Result: " << layouts << (layouts == 1 ? " layout" : " layouts") << " on " << sheets
      << (sheets == 1 ? " sheet" : " sheets") << ", " << placed << " of " << wanted << " parts placed\n";
  for (const TMaterialFigures& m : result.materials) {
    out << "  " << (Trim(m.material).empty() ? std::string("(no material type)") : m.material) << ": " << m.sheets
        << (m.sheets == 1 ? " sheet" : " sheets") << ", utilisation " << Percent(m.parts_area, m.sheet_area) << "\n";
  }
  for (const std::string& line : ShortfallLines(result.shortfall)) out << line << "\n";
  if (!exported.files.empty()) {
    fs::path folder = fs::path(exported.files.front()).parent_path();
    std::error_code ec;
    fs::path shown = fs::absolute(folder.empty() ? fs::path(".") : folder, ec).lexically_normal();
    if (ec) shown = folder;
    if (!shown.has_filename() && shown.has_parent_path() && shown != shown.root_path()) shown = shown.parent_path();
    out << "Written to " << shown.string() << ":";
    for (const std::string& f : exported.files) out << " " << fs::path(f).filename().string();
    out << "\n";
  }
  if (!exported.removed.empty()) {
    out << "Removed the drawings of an earlier export with this prefix:";
    for (const std::string& f : exported.removed) out << " " << fs::path(f).filename().string();
    out << "\n";
  }
  out << "Time: " << FormatFixed(t.start_up + t.run + t.exported, 1) << " s (start-up and import "
      << FormatFixed(t.start_up, 2) << " s, optimisation " << FormatFixed(t.run, 2) << " s, export "
      << FormatFixed(t.exported, 2) << " s)\n";
}

}  // namespace

// The stream is held by reference and must outlive this object.
TBatchUi::TBatchUi(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

// An open progress line is ended first, so the message starts on a line of its own. A text that is
// empty after PlainLines returns before that and leaves the progress line open.
void TBatchUi::ShowMessage(const std::string& text) {
  const std::string plain = PlainLines(text);
  if (plain.empty()) return;
  EndProgress();
  err_ << plain << "\n" << std::flush;
}

namespace {

// Without a terminal a line comes at least this often (seconds of the run).
constexpr double kLineEvery = 5.0;
// On a terminal the line is rewritten at most this often.
constexpr double kUpdateEvery = 0.2;

std::string SecondsText(double seconds) { return FormatFixed(std::max(seconds, 0.0), 1); }

}  // namespace

void TBatchUi::Write(const std::string& line, const std::string& terminal_line, double seconds) {
  last_line_at_ = seconds;
  last_update_at_ = seconds;
  if (terminal_) {
    err_ << "\r" << terminal_line << "\033[K" << std::flush;
    line_open_ = true;
  } else {
    err_ << line << "\n" << std::flush;
  }
}

void TBatchUi::Progress(const TH_Progress& p) {
  const bool due = terminal_ ? p.seconds - last_update_at_ >= kUpdateEvery : p.seconds - last_line_at_ >= kLineEvery;
  if (p.improving) {
    // The search after the method: the best plan so far and the time left.
    const bool changed = p.best_sheets != shown_sheets_ || p.best_utilisation != shown_utilisation_;
    if (!changed && !due) return;
    shown_sheets_ = p.best_sheets;
    shown_utilisation_ = p.best_utilisation;
    std::string line = "search: best so far " + IntToStr(p.best_sheets) + (p.best_sheets == 1 ? " sheet" : " sheets") +
                       ", utilisation " + FormatFixed(100 * p.best_utilisation, 1) + " %";
    if (p.search_seconds > 0)
      line += "; " + SecondsText(p.search_seconds - p.seconds) + " s left of " + SecondsText(p.search_seconds) + " s";
    Write(line, line, p.seconds);
    return;
  }
  const bool new_panel = p.material_index != last_material_ || p.panel_index != last_panel_;
  if (!new_panel && !due) return;
  last_material_ = p.material_index;
  last_panel_ = p.panel_index;
  const std::string line = "material " + IntToStr(p.material_index + 1) + "/" + IntToStr(p.material_count) + " (" +
                           p.material + "): panel " + IntToStr(p.panel_index + 1) + " of " +
                           IntToStr(p.panel_count) + ", " + IntToStr(p.candidates) +
                           (p.candidates == 1 ? " candidate" : " candidates");
  // The updating line also shows the generation, so that it moves while one panel works.
  Write(line, line + ", generation " + IntToStr(p.generation), p.seconds);
}

// Calling this again writes nothing, because the flag is cleared. On a stream that is no terminal
// the flag is never set, as each progress line there ends itself.
void TBatchUi::EndProgress() {
  if (line_open_) err_ << "\n" << std::flush;
  line_open_ = false;
}

namespace {

// A -time: switch is given (with or without a value), up to the first empty argument.
bool HasTimeSwitch(const std::vector<std::string>& args) {
  // args[0] is the program and is skipped. Presence is tested apart from the value so that
  // "-time:" with nothing after it is still checked by RefuseBeforeStart, while a command line
  // without the switch is not.
  for (size_t i = 1; i < args.size() && !args[i].empty(); ++i) {
    // substr gives the whole argument when it is shorter than six characters, so short arguments
    // simply fail to match. Only A to Z are lowered, whatever the locale: "-TIME:5" gives
    // "-time:".
    std::string head = args[i].substr(0, 6);
    for (char& c : head) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (head == "-time:") return true;
  }
  return false;
}

// Everything that would keep the run from being right is refused before
// anything is read or written: a switch the program does not know (a
// misspelt list switch would run stale tables), and an options file that
// cannot be taken as it is (default.opt is then left exactly as it was).
int RefuseBeforeStart(const std::vector<std::string>& args, TShellState& shell, TBatchUi& ui, std::ostream& err) {
  // The checks that need only the command line come first. All unknown switches are named before
  // the return, so one attempt shows every misspelling.
  const std::vector<std::string> unknown = UnknownSwitches(args);
  if (!unknown.empty()) {
    for (const std::string& arg : unknown) err << "tessor: unknown switch \"" << arg << "\"\n";
    err << "tessor: the switches are -panel:, -profile:, -auto:, -hide:, -export:, -report:, -time: (see tessor --help)\n";
    return EXIT_INVALID_OPTIONS;
  }
  const std::string time = GetParaValue(args, "-time:");
  double seconds = 0;
  if (HasTimeSwitch(args) && !TrySearchSeconds(time, seconds)) {
    err << "tessor: -time:" << time << " is not a number of seconds of 0 or more\n";
    return EXIT_INVALID_OPTIONS;
  }
  // Zero means that the switch is absent or can be served; another value is already an exit status
  // and is passed on.
  if (const int refused = RefuseReportSwitch(args, err); refused != 0) return refused;
  // The list of problems is looked at right after this read, so the file must be read before the
  // test.
  shell.ReadOptionsFile(shell.OptionsFileName());
  if (!shell.options_file_problems.empty()) {
    for (const std::string& problem : shell.options_file_problems) ui.ShowMessage(problem);
    err << "tessor: nothing was run; " << shell.OptionsFileName() << " is left as it was\n";
    return EXIT_INVALID_OPTIONS;
  }
  // The export folder is checked before the run, not after it.
  if (IsYesValue(GetParaValue(args, "-auto:"))) {
    // Without -auto:yes RunBatch never gets as far as an export, so the folder is not looked at
    // then.
    const std::string problem = ExportFolderProblem(GetParaValue(args, "-export:"));
    if (!problem.empty()) {
      ui.ShowMessage(problem);
      return EXIT_EXPORT_FAILED;
    }
  }
  // Here EXIT_EXPORTED (0) means only that nothing was refused; RunBatch compares with it to go
  // on.
  return EXIT_EXPORTED;
}

// SIGINT and SIGTERM while batch mode works. The first asks the run to stop:
// the handler only stores into lock-free atomics and writes one line with
// write(2). The second ends the process at once by the signal's default
// action, writing nothing more.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<std::atomic<bool>*>::is_always_lock_free);
std::atomic<int> g_interrupts{0};
std::atomic<int> g_interrupt_signal{0};
std::atomic<std::atomic<bool>*> g_interrupt_stop{nullptr};
std::atomic<bool> g_interrupt_on_terminal{false};

void OnInterrupt(int sig) {
  if (g_interrupts.fetch_add(1) > 0) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);  // delivered when the handler returns
    return;
  }
  g_interrupt_signal.store(sig);
  if (std::atomic<bool>* stop = g_interrupt_stop.load()) stop->store(true);
  static const char kLine[] = "\ntessor: interrupted: the run stops (interrupt again to end at once without writing)\n";
  const char* text = g_interrupt_on_terminal.load() ? kLine : kLine + 1;
  const size_t length = g_interrupt_on_terminal.load() ? sizeof kLine - 1 : sizeof kLine - 2;
  const ssize_t written = write(STDERR_FILENO, text, length);
  (void)written;
}

// The handlers of SIGINT and SIGTERM for the life of one batch run; the
// earlier ones come back at its end.
class TInterruptHandlers {
 public:
  TInterruptHandlers(std::atomic<bool>& stop, bool terminal) {
    g_interrupts.store(0);
    g_interrupt_signal.store(0);
    g_interrupt_on_terminal.store(terminal);
    g_interrupt_stop.store(&stop);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
  }
  ~TInterruptHandlers() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
    g_interrupt_stop.store(nullptr);
  }
  TInterruptHandlers(const TInterruptHandlers&) = delete;
  TInterruptHandlers& operator=(const TInterruptHandlers&) = delete;

  // The signal of the first interrupt, 0 while there was none.
  static int Signal() { return g_interrupt_signal.load(); }

 private:
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

int InterruptedWithoutPlan(std::ostream& err) {
  err << "tessor: interrupted before a plan was found; no result was written\n";
  return EXIT_SIGNAL_BASE + TInterruptHandlers::Signal();
}

// The run and the export; the status says how they went.
int RunAndExport(TShellState& shell, TBatchUi& ui, TPhaseTimes& times, const std::function<double()>& lap,
                 std::ostream& out, std::ostream& err) {
  if (TInterruptHandlers::Signal() != 0) return InterruptedWithoutPlan(err);
  shell.on_progress = [&ui, &shell](const TH_Progress& p) {
    // An interrupt while the run was starting stops it all the same.
    if (TInterruptHandlers::Signal() != 0) shell.stop_request.store(true);
    ui.Progress(p);
  };
  // What the start says comes before the run's progress, what the end says after it.
  const TRunReport report = shell.OnClickStartOptimize();
  const TRunStart start = report.start;
  ShowNotes(ui, report.notes);
  if (start == TRunStart::Started)
    ShowNotes(ui, shell.ThreadDone(TShellState::ExecuteRun(shell.MakeRunJob(), shell.MakeRunContext(), shell.on_progress)));
  shell.on_progress = nullptr;
  times.run = lap();
  ui.EndProgress();
  // Interrupted after the method's plan existed: the best plan found is
  // exported; before it, nothing is.
  const bool interrupted = TInterruptHandlers::Signal() != 0 && start == TRunStart::Started;
  if (interrupted && (shell.result.search.method_stopped || shell.result.empty()))
    return InterruptedWithoutPlan(err);
  switch (start) {
    case TRunStart::Started: break;
    case TRunStart::RawPanelsEmpty:
    case TRunStart::ProfilesEmpty: return EXIT_NOTHING_TO_RUN;
    case TRunStart::InvalidOptions: return EXIT_INVALID_OPTIONS;
    case TRunStart::OutlineOpen: return EXIT_IMPORT_FAILED;
    case TRunStart::AlreadyRunning: return EXIT_INTERNAL;
  }
  if (shell.result.empty()) {
    if (PlainLines(shell.s_solution_message).empty()) err << "tessor: the run found no layout\n";
    return EXIT_NO_LAYOUT;
  }
  // Batch mode writes where it is told and refuses layouts that break a cutting rule.
  TExportResult exported = shell.ExportLayouts(shell.s_export_path, false);
  if (exported.status == TExportResult::Failed) ui.ShowMessage(exported.error);
  if (exported.status != TExportResult::Exported) return EXIT_EXPORT_FAILED;
  const std::string report_problem = WriteBatchReport(shell, exported);
  times.exported = lap();
  if (!report_problem.empty()) {
    ui.ShowMessage(report_problem);
    return EXIT_EXPORT_FAILED;
  }
  PrintSummary(shell.result, exported, times, out);
  if (interrupted) {
    const TH_SearchOutcome& o = shell.result.search;
    out << std::flush;
    err << "Search interrupted: the best plan found in " << FormatFixed(o.searched ? o.best_found_at : times.run, 1)
        << " s was exported\n";
    return EXIT_INTERRUPTED;
  }
  if (!shell.result.shortfall.parts.empty()) return EXIT_PARTS_LEFT_OUT;
  if (!shell.result.shortfall.panels.empty()) return EXIT_BEYOND_STOCK;
  return EXIT_EXPORTED;
}

}  // namespace

int RunBatch(const std::vector<std::string>& args, const std::string& start_dir, std::ostream& out,
             std::ostream& err, bool err_is_terminal) {
  auto mark = std::chrono::steady_clock::now();
  // Seconds since the last call.
  std::function<double()> lap = [&mark]() {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - mark).count();
    mark = now;
    return seconds;
  };
  TPhaseTimes times;
  if (!IsYesValue(GetParaValue(args, "-hide:"))) {
    err << "tessor: this build has no window; batch mode needs -hide:yes (see tessor --help)\n";
    return EXIT_USAGE;
  }
  TBatchUi ui(err, err_is_terminal);
  TShellState shell(ui, start_dir);
  shell.args = args;
  const TInterruptHandlers interrupts(shell.stop_request, err_is_terminal);
  int status = EXIT_INTERNAL;
  try {
    const int refused = RefuseBeforeStart(args, shell, ui, err);
    if (refused != EXIT_EXPORTED) {
      err << std::flush;
      return refused;
    }
    TShellNotes notes;
    bool loaded = false;
    try {
      loaded = shell.FormCreate(notes);
    } catch (...) {
      ShowNotes(ui, notes);
      throw;
    }
    ShowNotes(ui, notes);
    times.start_up = lap();
    if (!loaded || shell.b_table_load_failed) {
      status = EXIT_IMPORT_FAILED;
    } else if (!shell.b_hide_window) {
      err << "tessor: batch mode needs -hide:yes\n";
      status = EXIT_USAGE;
    } else if (!shell.b_auto_run) {
      err << "tessor: nothing to run: -hide:yes without -auto:yes\n";
      status = EXIT_NOTHING_TO_RUN;
    } else {
      status = RunAndExport(shell, ui, times, lap, out, err);
    }
  } catch (const std::exception& e) {
    shell.on_progress = nullptr;
    ui.EndProgress();
    err << "tessor: " << e.what() << "\n";
    status = EXIT_INTERNAL;
  }

  // An interrupt before the method's plan existed ends without writing.
  if (status > EXIT_SIGNAL_BASE) {
    out << std::flush;
    err << std::flush;
    return status;
  }
  // The window writes the options file when it closes; batch mode ends the same way.
  try {
    // Batch mode answers no question: an options file not read whole stays as it was.
    shell.FormExit(shell.OptionsOverwriteQuestion().empty());
  } catch (const EInOutError& e) {
    err << "tessor: the options file was not written: " << e.what() << "\n";
  }
  out << std::flush;
  err << std::flush;
  return status;
}

std::string BatchHelpText() {
  // The raw string keeps its line breaks as typed. A closing parenthesis directly before a double
  // quote would end it early. The statuses listed must stay in step with TBatchExit.
  return R"(Usage: tessor -panel:LIST -profile:LIST -auto:yes -hide:yes [-export:PREFIX] [-report:pdf] [-time:SECONDS]
       tessor --help | --version

Nests the parts of a profile list on the sheets of a raw panel list and
writes one DXF drawing per layout and two CSV reports. With -hide:yes the
program works without a window and ends by itself.

Switches (the names match in any letter case; the values keep their case):
  -panel:LIST      raw panel list (CSV) to import; the table is saved as LIST.rpd
  -profile:LIST    profile list (CSV) to import; the table is saved as LIST.ppd
  -auto:yes        start an optimisation at once
  -hide:yes        batch mode: no window, messages on standard error, progress
                   on standard error, a summary on standard output
  -export:PREFIX   path prefix of the exported files: PREFIX_1.dxf, PREFIX_2.dxf,
                   ... (one per layout), PREFIX_summary.csv, PREFIX_detail_1.csv;
                   the folder must exist and be writable, which is checked
                   before the run (no prefix: _1.dxf ... in the current folder);
                   drawings PREFIX_N.dxf of an earlier export beyond this
                   one's layouts are removed in the same step
  -report:pdf      also write the cut-sheet report PREFIX_report.pdf: one page
                   per layout with the drawing, the part numbers, the parts
                   list and the sheet's figures (-report:svg: PREFIX_report.svg)
  -time:SECONDS    search for better plans until the run has taken SECONDS
                   (a number of 0 or more, decimals allowed; overrides
                   SEARCH_SECONDS of default.opt for this run; 0: the method
                   alone). The best plan found is kept, never one with more
                   sheets than the method alone; standard error says
                   whether the time cut the search short or it finished,
                   and when the plan kept was found. Progress: a line at
                   least every 5 s (on a terminal one line updated in place)
                   with the best plan so far and the time left
  --help           this text
  --version        the program's version
The first argument that is empty ends the switches; of two equal switches the
first counts; any other argument is refused. A list switch that is missing
imports nothing: the table then comes from the options file or from
default.rpd / default.ppd.

List formats: one record per line, fields separated by commas, no quoting,
blanks around fields ignored; the last field is the rest of the line (a DXF
path may hold commas). A line without a comma (an empty line) ends the list;
a list with no comma on any line is refused. Quantities are whole numbers of
0 or more.
  raw panels: label, material type, quantity, priority, cost, comment, DXF file
  profiles:   label, material type, quantity, mirror, comment, DXF file
              (mirror 1 allows the part to be turned over, any other integer forbids it)
A relative DXF path is looked for beside its list first, then in the current
folder.

Settings come from default.opt in the current folder (blade width, speed,
DXF font size, SEARCH_SECONDS, THREADS, ...), which the program writes back
when it ends. THREADS=1 keeps the search on one thread (0, the default,
follows the machine; the result is the same either way). The ranges:
SPEED 0 to 10, SEARCH_SECONDS 0 to 86400, THREADS 0 to 64; a value outside
its range is refused like one that does not convert. A damaged
default.opt, or a value in it that does not convert, is refused (status 4)
and the file is left as it was. STOCK_IS_LIMIT=1 (the window's "Stock is a
limit") never uses a raw panel beyond its stock; parts that then fit nowhere
are left out. ROTATION (free, the default, 90, 180 or none) is the turns every
part without a rule of its own may be cut at: any, steps of 90 degrees, 0 and
180 degrees, or only as drawn; the parts of CSV lists all take it.
COMPACT_LAST_SHEET=1 (the default; the window's "Keep the offcut in one
piece") packs the parts of each material's least-filled rectangular sheet
against one side, so that the rest of it is one free strip.

A part whose drawing does not close, or that fits no raw panel of its
material, is named on standard error and left out; the rest is nested. The
summary lists every part not placed (label, material, wanted, placed) and
every raw panel used beyond its stock (label, stock, times used, shortfall).

Exit status:
  0  the result was exported
  1  an unexpected error
  2  the command line cannot be served (no window in this build, or no display: use -hide:yes)
  3  a list, a table file or a DXF file cannot be read (it is no regular file,
     or a drawing or list is larger than 1 GiB), has a missing field or a bad
     number (a quantity below 0, a number that is not decimal), a table is
     damaged, a drawing encloses no area, or a raw panel's drawing does not
     close; also when a table to save was made read-only
  4  an unknown switch, or default.opt cannot be read, is damaged, or holds an
     invalid value (blade width not a number of 0 or more, DXF font size not a
     positive integer, a setting that is not a whole number), or a -time:
     value that is not a number of 0 or more
  5  nothing to run: an empty table, or -hide:yes without -auto:yes
  6  the run found no layout
  7  the result could not be written (for example the export folder is
     missing or read-only, checked before the run, or a file of the export
     was made read-only, which is never replaced), or it failed the check
     before export (a part outside its sheet, an impossible utilisation, a
     layout that breaks a cutting rule: an overlap, the gap of twice the
     blade width, the edge margin, a forbidden turn or mirror, the material)
  8  some wanted parts were left out (what was found was exported)
  9  the plan uses raw panels beyond their stock (the result was exported)
     When both apply, 8.
 10  interrupted (Ctrl+C, SIGINT or SIGTERM) after the method's plan existed:
     the search ended at once and the best plan found was exported (standard
     error says "Search interrupted: the best plan found in N s was
     exported"); this status comes before 8 and 9
130  interrupted by SIGINT (143: SIGTERM) before the method's plan existed: no
     result and no default.opt were written. A second interrupt ends the
     program at once, writing nothing more.
)";
}
