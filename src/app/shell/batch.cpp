// Batch mode: start-up, run and export without a window.
#include "app/shell/batch.h"

#include <exception>
#include <filesystem>
#include <map>
#include <ostream>

#include "app/shell/shell.h"
#include "base/errors.h"
#include "base/numtext.h"

namespace fs = std::filesystem;

namespace {

// CR LF line breaks of the model's texts become plain line breaks; the
// leading break of error_text goes.
std::string PlainLines(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    result += text[i];
  }
  size_t begin = result.find_first_not_of("\r\n");
  size_t end = result.find_last_not_of("\r\n");
  return begin == std::string::npos ? std::string() : result.substr(begin, end - begin + 1);
}

// The area of a table outline as it would be cut: closed contours without
// kerf, holes subtracted.
double NetArea(const TH_Profile& row, bool b_sheet) {
  TH_Profile work(row);
  TH_1Polys raw(row.lines_set);
  work.lines_set.GenRealRawProfile(b_sheet, 0, raw, true);
  return work.lines_set.length() > 0 ? work.GetArea() : 0.0;
}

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

void PrintSummary(TShellState& shell, const TExportResult& exported, const TPhaseTimes& t, std::ostream& out) {
  const TH_Project& project = shell.project;
  struct Material {
    int sheets = 0;
    double sheet_area = 0;
    double part_area = 0;
  };
  std::vector<std::string> order;
  std::map<std::string, Material> materials;
  std::map<std::string, double> sheet_areas, part_areas;
  const std::string error_before = error_text::Get();

  int layouts = project.BestResult.length();
  int sheets = 0;
  long long placed = 0;
  for (int i = 0; i < layouts; ++i) {
    const TH_Layout& layout = *project.BestResult[i];
    const int qty = layout.container_profile.Num;
    const std::string& mat = layout.container_profile.Material_type;
    if (!materials.count(mat)) order.push_back(mat);
    Material& m = materials[mat];
    const std::string& guid = layout.container_profile.GUID;
    if (!sheet_areas.count(guid)) {
      const TH_Profile* raw = project.raw_sheets.Get_with_guid(guid);
      sheet_areas[guid] = raw ? NetArea(*raw, true) : 0.0;
    }
    double parts_area = 0;
    for (const TH_Profile& placed_part : layout.profiles.profiles) {
      if (!part_areas.count(placed_part.GUID)) {
        const TH_Profile* raw = project.raw_parts.Get_with_guid(placed_part.GUID);
        part_areas[placed_part.GUID] = raw ? NetArea(*raw, false) : 0.0;
      }
      parts_area += part_areas[placed_part.GUID];
    }
    m.sheets += qty;
    m.sheet_area += qty * sheet_areas[guid];
    m.part_area += qty * parts_area;
    sheets += qty;
    placed += static_cast<long long>(qty) * layout.profiles.length();
  }
  long long wanted = 0;
  for (const TH_Profile& p : project.raw_parts.profiles) wanted += p.Num;
  // The areas above are for this summary only; their messages are not the run's.
  error_text::Clear();
  error_text::AppendRaw(error_before);

  out << "Result: " << layouts << (layouts == 1 ? " layout" : " layouts") << " on " << sheets
      << (sheets == 1 ? " sheet" : " sheets") << ", " << placed << " of " << wanted << " parts placed\n";
  for (const std::string& mat : order) {
    const Material& m = materials[mat];
    out << "  " << (Trim(mat).empty() ? std::string("(no material type)") : mat) << ": " << m.sheets
        << (m.sheets == 1 ? " sheet" : " sheets") << ", utilisation " << Percent(m.part_area, m.sheet_area) << "\n";
  }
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
  out << "Time: " << FormatFixed(t.start_up + t.run + t.exported, 1) << " s (start-up and import "
      << FormatFixed(t.start_up, 2) << " s, optimisation " << FormatFixed(t.run, 2) << " s, export "
      << FormatFixed(t.exported, 2) << " s)\n";
}

}  // namespace

TBatchUi::TBatchUi(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

void TBatchUi::ShowMessage(const std::string& text) {
  const std::string plain = PlainLines(text);
  if (plain.empty()) return;
  EndProgress();
  err_ << plain << "\n" << std::flush;
}

void TBatchUi::Progress(const TH_Progress& p) {
  const bool new_panel = p.material_index != last_material_ || p.panel_index != last_panel_;
  const auto now = std::chrono::steady_clock::now();
  if (!new_panel && (!terminal_ || now - last_update_ < std::chrono::milliseconds(200))) return;
  last_material_ = p.material_index;
  last_panel_ = p.panel_index;
  last_update_ = now;
  std::string line = "material " + IntToStr(p.material_index + 1) + "/" + IntToStr(p.material_count) + " (" +
                     p.material + "): panel " + IntToStr(p.panel_index + 1) + " of " + IntToStr(p.panel_count) +
                     ", " + IntToStr(p.candidates) + " candidates";
  if (terminal_) {
    // The updating line also shows the generation, so that it moves while one panel works.
    err_ << "\r" << line << ", generation " << p.generation << "\033[K" << std::flush;
    line_open_ = true;
  } else {
    err_ << line << "\n" << std::flush;
  }
}

void TBatchUi::EndProgress() {
  if (line_open_) err_ << "\n" << std::flush;
  line_open_ = false;
}

int RunBatch(const std::vector<std::string>& args, const std::string& start_dir, std::ostream& out,
             std::ostream& err, bool err_is_terminal) {
  auto mark = std::chrono::steady_clock::now();
  // Seconds since the last call.
  auto lap = [&mark]() {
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
  int status = EXIT_INTERNAL;
  try {
    shell.ReadOptionsFile(shell.OptionsFileName());
    const bool loaded = shell.FormCreate();
    times.start_up = lap();
    if (!loaded) {
      status = EXIT_IMPORT_FAILED;
    } else if (!shell.b_hide_window) {
      err << "tessor: batch mode needs -hide:yes\n";
      status = EXIT_USAGE;
    } else if (!shell.b_auto_run) {
      err << "tessor: nothing to run: -hide:yes without -auto:yes\n";
      status = EXIT_NOTHING_TO_RUN;
    } else {
      shell.project.on_progress = [&ui](const TH_Progress& p) { ui.Progress(p); };
      const TRunStart start = shell.RunToCompletion();
      times.run = lap();
      ui.EndProgress();
      switch (start) {
        case TRunStart::Started:
          if (shell.project.BestResult.length() == 0) {
            if (PlainLines(shell.s_solution_message).empty()) err << "tessor: the run found no layout\n";
            status = EXIT_NO_LAYOUT;
          } else {
            const TExportResult exported = shell.ButtonExportDXFClick();
            times.exported = lap();
            if (exported.status == TExportResult::Exported) {
              PrintSummary(shell, exported, times, out);
              status = EXIT_EXPORTED;
            } else {
              status = EXIT_EXPORT_FAILED;
            }
          }
          break;
        case TRunStart::RawPanelsEmpty:
        case TRunStart::ProfilesEmpty:
          status = EXIT_NOTHING_TO_RUN;
          break;
        case TRunStart::InvalidOptions:
          status = EXIT_INVALID_OPTIONS;
          break;
        case TRunStart::OutlineOpen:
          status = EXIT_IMPORT_FAILED;
          break;
        case TRunStart::AlreadyRunning:
          status = EXIT_INTERNAL;
          break;
      }
      shell.project.on_progress = nullptr;
    }
  } catch (const std::exception& e) {
    ui.EndProgress();
    err << "tessor: " << e.what() << "\n";
    status = EXIT_INTERNAL;
  }

  // The window writes the options file when it closes; batch mode ends the same way.
  try {
    shell.FormExit(std::chrono::system_clock::now());
  } catch (const EInOutError& e) {
    err << "tessor: the options file was not written: " << e.what() << "\n";
  }
  out << std::flush;
  err << std::flush;
  return status;
}

std::string BatchHelpText() {
  return R"(Usage: tessor -panel:LIST -profile:LIST -auto:yes -hide:yes [-export:PREFIX]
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
                   the folder must exist (no prefix: _1.dxf ... in the current folder)
  --help           this text
  --version        the program's version
The first argument that is empty ends the switches; of two equal switches the
first counts. A list switch that is missing imports nothing: the table then
comes from the options file or from default.rpd / default.ppd.

List formats: one record per line, fields separated by commas, no quoting,
blanks around fields ignored; the last field is the rest of the line (a DXF
path may hold commas). A line without a comma (an empty line) ends the list.
  raw panels: label, material type, quantity, priority, cost, comment, DXF file
  profiles:   label, material type, quantity, mirror, comment, DXF file
              (mirror 1 allows the part to be turned over, any other integer forbids it)
DXF paths are taken relative to the current folder.

Settings come from default.opt in the current folder (blade width, speed,
DXF font size, ...), which the program writes back when it ends.

Exit status:
  0  the result was exported
  1  an unexpected error
  2  the command line cannot be served (no window in this build, or no display: use -hide:yes)
  3  a list or a DXF file cannot be read, has a missing field or a bad number,
     or a drawing does not close
  4  invalid options in default.opt (blade width below 0 or not a number,
     DXF font size not a positive integer)
  5  nothing to run: an empty table, or -hide:yes without -auto:yes
  6  the run found no layout
  7  the result could not be written (for example the export folder is missing)
)";
}
