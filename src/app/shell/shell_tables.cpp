// CSV batch import and the loading of table files.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "app/shell/shell.h"
#include "base/errors.h"
#include "base/readfile.h"
#include "base/user_numtext.h"
#include "dxf/dxf_import.h"
#include "dxf/dxfcheck.h"
#include "model/outline_clean.h"
#include "model/profile_io.h"

namespace {

// A failure of one list line: its message goes between the brackets.
struct TImportFailure {
  std::string message;
  bool drawing = false;  // the line's drawing cannot be read (the line itself is sound)
};

// Splits the next field off `rest` up to the first comma; fails with
// `missing` when there is no comma left.
std::string SplitField(std::string_view& rest, const char* missing) {
  const size_t comma = rest.find(',');
  if (comma == std::string_view::npos) throw TImportFailure{missing};
  std::string field = Trim(rest.substr(0, comma));
  rest.remove_prefix(comma + 1);
  return field;
}

// A relative DXF path of a list is looked for beside the list first, so that
// a list and its drawings can be used from any folder; when it is not there
// the path counts from the current folder.
std::string ResolveListPath(const std::filesystem::path& list_folder, const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty() || list_folder.empty() || fs::path(path).is_absolute()) return path;
  const fs::path beside = (list_folder / path).lexically_normal();
  std::error_code ec;
  return fs::is_regular_file(beside, ec) ? beside.string() : path;
}

// The quantity field: a whole number of 0 or more.
int ParseQuantity(const std::string& text) {
  const int quantity = StrToDecimalInt(text);
  if (quantity < 0) throw TImportFailure{"quantity " + text + " is below 0"};
  return quantity;
}

// The identity of a file (device, inode, size, modification time), or
// nothing when it cannot be seen.
std::optional<std::array<long long, 5>> FileIdentity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::array<long long, 5>{static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                                  static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
                                  static_cast<long long>(st.st_mtim.tv_nsec)};
}

// The units a list's drawing declares, as its import read them, and the
// drawing's identity taken just before that read.
struct TListDrawingUnits {
  std::optional<int> units;
  std::optional<std::array<long long, 5>> identity;
};

// The rows of one drawing: a drawing of one part gives the row itself, one
// of several parts a row per part, labelled LABEL-1, LABEL-2, ..., each with
// the row's other fields and its own outline and GUID.
std::vector<TH_Profile> RowsOfDrawing(const TH_Profile& row, const TDxfImport& import, char decimal_separator) {
  std::vector<TH_Profile> rows;
  for (size_t k = 0; k < import.parts.size(); ++k) {
    TH_Profile part(row);
    part.lines_set = import.parts[k];
    if (import.parts.size() > 1) part.Name = row.Name + "-" + IntToStr(static_cast<long long>(k + 1));
    part.Gen_GUID(decimal_separator);
    rows.push_back(std::move(part));
  }
  return rows;
}

// A line of a raw panel list (b_panels) or a profile list into profiles,
// their outlines read from the named DXF file (one per part it holds).
std::vector<TH_Profile> ParseListLine(const std::string& line, bool b_panels, const TH_Caption_List& /*captions*/,
                                      const std::filesystem::path& list_folder, const TDxfReadSettings& dxf_read,
                                      TListDrawingUnits& drawing_units, std::string& note) {
  TH_Profile entry;
  std::string_view rest(line);
  const size_t comma = rest.find(',');
  entry.Name = Trim(rest.substr(0, comma));
  rest.remove_prefix(comma + 1);
  TDxfImport import;
  try {
    const char* fields = b_panels ? " (a line reads: label, material type, quantity, priority, cost, comment, DXF file)"
                                  : " (a line reads: label, material type, quantity, mirror 0 or 1, comment, DXF file)";
    const auto missing = [fields](const char* field) { return std::string("the line ends before its ") + field + fields; };
    entry.Material_type = SplitField(rest, missing("material type").c_str());
    entry.Num = ParseQuantity(SplitField(rest, missing("quantity").c_str()));
    if (b_panels) {
      entry.prority = StrToDecimalInt(SplitField(rest, missing("priority").c_str()));
      entry.cost = StrToFloat(SplitField(rest, missing("cost").c_str()));
    } else {
      entry.bCanMirror = StrToDecimalInt(SplitField(rest, missing("mirror field").c_str())) == 1;
    }
    entry.comment = SplitField(rest, missing("comment").c_str());
    entry.SourceFile = ResolveListPath(list_folder, Trim(rest));
    TMessages messages;
    // The identity first: a change after it makes the run read the units again.
    drawing_units.identity = FileIdentity(entry.SourceFile);
    if (const std::string problem = InputFileProblem(entry.SourceFile); !problem.empty())
      throw TImportFailure{"Cannot open file \"" + entry.SourceFile + "\": " + problem, true};
    if (!ImportDxfParts(entry.SourceFile, dxf_read, {}, import, &messages)) {
      // The reader's message names the drawing and the cause.
      const std::string reason = Trim(messages.Text());
      throw TImportFailure{reason.empty() ? "the drawing " + entry.SourceFile + " cannot be read" : reason, true};
    }
    drawing_units.units = import.declared_units;
    if (!import.no_area.empty()) throw TImportFailure{import.no_area, true};
  } catch (const EConvertError& e) {
    throw TImportFailure{e.what()};
  } catch (const EInOutError& e) {  // the drawing cannot be opened or read: the cause and the file
    throw TImportFailure{e.what(), true};
  }
  if (!import.left_out.empty()) note = entry.SourceFile + ": " + import.left_out;
  return RowsOfDrawing(entry, import, DecimalSeparator());
}

std::string OpenFailure(const std::string& filename, int err) {
  return "Cannot open file \"" + filename + "\": " + std::generic_category().message(err);
}

// A UTF-8 byte-order mark at the start of a list belongs to no field.
void DropByteOrderMark(std::string& line) {
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
}

// A list whose first line has no comma ends there, empty. When no line of
// it has a comma, it is a list in another form (fields separated by
// semicolons or tabs): that is said instead of passing for an empty list.
void CheckListUsesCommas(std::istream& file, const std::string& first_line) {
  if (Trim(first_line).empty()) return;
  std::string text = first_line, line;
  while (std::getline(file, line)) {
    if (line.find(',') != std::string::npos) return;
    text += line;
  }
  std::string found;
  if (text.find(';') != std::string::npos) found = " (its fields are separated by ';')";
  else if (text.find('\t') != std::string::npos) found = " (its fields are separated by tabs)";
  throw TImportFailure{"the list uses no commas" + found + ": fields must be separated by commas"};
}

// The system's reason why `path` cannot be written, "" when none is seen.
std::string WriteRefusal(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(path, ec)) return ::access(path.c_str(), W_OK) == 0 ? "" : std::generic_category().message(errno);
  const fs::path folder = fs::path(path).parent_path();
  const std::string shown = folder.empty() ? std::string(".") : folder.string();
  return ::access(shown.c_str(), W_OK | X_OK) == 0 ? "" : std::generic_category().message(errno);
}


// The table of an imported list could not be saved beside it: the file and
// the system's reason, not a fault of the list.
std::string SaveFailure(const std::string& what, const std::string& table_file, const std::string& list) {
  std::string message = what;
  const std::string reason = WriteRefusal(table_file);
  if (!reason.empty() && message.find(reason) == std::string::npos) message += ": " + reason;
  return message + " (the list " + list + " was read, but its table could not be saved)";
}

}  // namespace

TTableLoad TShellState::Read_Panels_CSV_File(const std::string& filename) { return ReadCsvList(filename, true); }

TTableLoad TShellState::Read_Profiles_CSV_File(const std::string& filename) { return ReadCsvList(filename, false); }

// An empty name (the switch was not given) imports nothing and succeeds: the
// table then comes from the options file or the default table, so a batch
// run can take its panels from a stored table and only its parts from a list.
TTableLoad TShellState::ReadCsvList(const std::string& filename, bool b_panels) {
  TTableLoad load;
  if (Trim(filename).empty()) return load;
  auto say = [&load](const std::string& text) { load.notes.push_back({TShellNote::Warning, text}); };

  TH_Profiles& table = b_panels ? raw_panels_table : profiles_table;
  TH_Profiles& archive = b_panels ? raw_panels_archive : profiles_archive;
  const TShellList list = b_panels ? TShellList::RawPanels : TShellList::Profiles;

  int line_no = -1;
  std::vector<std::string> left_out;  // rows whose drawing cannot be read
  // Batch mode (-hide:yes, read after the lists) stops at such a row.
  const bool batch = b_hide_window || IsYesValue(GetParaValue("-hide:"));
  try {
    std::error_code ec;
    if (std::filesystem::is_directory(filename, ec)) throw TImportFailure{OpenFailure(filename, EISDIR)};
    // Only a regular file within the size limit: a named pipe would block the
    // opening, a device never end.
    if (const std::string problem = InputFileProblem(filename); !problem.empty())
      throw TImportFailure{"Cannot open file \"" + filename + "\": " + problem};
    errno = 0;
    std::ifstream file(filename, std::ios::binary);
    if (!file) throw TImportFailure{OpenFailure(filename, errno != 0 ? errno : ENOENT)};
    line_no = 1;
    const std::filesystem::path folder = std::filesystem::path(filename).parent_path();
    std::string line;
    int imported = 0;
    std::string notes;  // what the drawings left out, one line each
    while (std::getline(file, line)) {
      if (line_no == 1) DropByteOrderMark(line);
      // A line without a comma (an empty one too) ends the list.
      if (line.find(',') == std::string::npos) {
        if (imported == 0) CheckListUsesCommas(file, line);
        break;
      }
      TListDrawingUnits drawing_units;
      std::string note;
      std::vector<TH_Profile> entries;
      try {
        entries = ParseListLine(line, b_panels, captions, folder, dxf_read, drawing_units, note);
      } catch (const TImportFailure& failure) {
        // In the window a row whose drawing cannot be read is left out and
        // named; the rest of the list is imported. Batch mode stops.
        if (!failure.drawing || batch) throw;
        left_out.push_back("  line " + IntToStr(line_no) + ": " + failure.message);
        ++line_no;
        continue;
      }
      if (!note.empty()) notes += (notes.empty() ? "" : "\r\n") + note;
      for (const TH_Profile& entry : entries) {
        if (drawing_units.units && drawing_units.identity) {
          imported_units_[entry.SourceFile] = TImportedUnits{*drawing_units.identity, *drawing_units.units};
        } else {
          imported_units_.erase(entry.SourceFile);
        }
        table.Add(entry);
        ui.ListAdd(list, entry.Name);
        archive.Add(entry);
      }
      ++imported;
      ++line_no;
    }
    if (file.bad()) throw TImportFailure{"Cannot read file \"" + filename + "\""};
    if (!notes.empty()) say(notes);
  } catch (const TImportFailure& failure) {
    // The list, the line and the cause, once; a list that cannot be opened
    // has no line to name.
    say(line_no < 1 ? failure.message
                    : filename + ", line " + IntToStr(line_no) + ": " + failure.message +
                          "\r\nNothing after that line was imported.");
    load.ok = false;
    return load;
  }
  if (!left_out.empty()) {
    std::string text = IntToStr(static_cast<int>(left_out.size())) +
                       (left_out.size() == 1 ? " row of " : " rows of ") + filename +
                       (left_out.size() == 1 ? " was" : " were") + " left out, the drawing cannot be read:";
    for (const std::string& row : left_out) text += "\r\n" + row;
    say(text);
  }

  // The table, with what it held before the list, is saved next to the list.
  const std::string table_file = filename + (b_panels ? ".rpd" : ".ppd");
  std::optional<std::string> written;
  std::optional<TSavedTableText>& saved = saved_table_text_[b_panels ? 0 : 1];
  saved.reset();
  try {
    SaveProfileTable(table, table_file, DecimalSeparator(), nullptr, &written);
  } catch (const EInOutError& e) {
    say(SaveFailure(e.what(), table_file, filename));
    load.ok = false;
    return load;
  }
  if (written) {
    if (const auto identity = FileIdentity(table_file)) saved = TSavedTableText{table_file, std::move(*written), *identity};
  }
  (b_panels ? env_var.m_cur_raw_panels_file : env_var.m_cur_profiles_file) = table_file;
  ui.SetFileLabel(b_panels ? TShellTable::RawPanels : TShellTable::Profiles, table_file);
  return load;
}

int TShellState::DeclaredUnitsOf(const std::string& file) const {
  const auto known = imported_units_.find(file);
  if (known != imported_units_.end() && FileIdentity(file) == known->second.identity) return known->second.units;
  return DxfDeclaredUnits(file);
}

TTableLoad TShellState::OpenRawPanelsFile(const std::string& s_filename) { return OpenTableFile(s_filename, true); }

TTableLoad TShellState::OpenProfilesFile(const std::string& s_filename) { return OpenTableFile(s_filename, false); }

TTableLoad TShellState::OpenTableFile(const std::string& s_filename, bool b_panels) {
  TTableLoad load;
  if (Trim(s_filename).empty()) return load;
  TH_Profiles& table = b_panels ? raw_panels_table : profiles_table;
  TH_Profiles& archive = b_panels ? raw_panels_archive : profiles_archive;
  const TShellList list = b_panels ? TShellList::RawPanels : TShellList::Profiles;
  const TShellTable tab = b_panels ? TShellTable::RawPanels : TShellTable::Profiles;

  (b_panels ? env_var.m_cur_raw_panels_file : env_var.m_cur_profiles_file) = s_filename;
  table.RemoveAll();
  ui.ListClear(list);
  TMessages messages;
  // The file this process has just saved, unchanged since: its text is at hand.
  std::optional<TSavedTableText> saved;
  saved.swap(saved_table_text_[b_panels ? 0 : 1]);
  const bool from_text = saved && saved->file == s_filename && FileIdentity(s_filename) == saved->identity;
  const bool read = from_text ? ReadProfileTableText(table, s_filename, saved->text, DecimalSeparator(), &messages)
                              : ReadProfileTable(table, s_filename, DecimalSeparator(), &messages);
  if (!read) {
    // The table stays empty; the file is named so that it can be mended.
    load.notes.push_back({TShellNote::Warning, TrimLeft(messages.Text())});
    load.ok = false;
    ui.ShowTableRow(tab, -1);
    ui.SetFileLabel(tab, s_filename);
    b_table_load_failed = true;
    return load;
  }
  for (const TH_Profile& row : table.profiles) {
    ui.ListAdd(list, row.Name);
    archive.Add(row);
  }
  if (table.length() > 0) {
    ui.ListSelect(list, 0);
    ui.ShowTableRow(tab, 0);
  }
  ui.SetFileLabel(tab, s_filename);
  return load;
}
