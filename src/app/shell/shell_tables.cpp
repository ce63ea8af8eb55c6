// CSV batch import and the loading of table files.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/shell/shell.h"
#include "base/errors.h"
#include "base/numtext.h"

namespace {

// A failure of one list line: its message goes between the brackets.
struct TImportFailure {
  std::string message;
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

// A line of a raw panel list (b_panels) or a profile list into a profile,
// its outline read from the named DXF file.
TH_Profile ParseListLine(const std::string& line, bool b_panels, const TH_Caption_List& captions) {
  TH_Profile entry;
  std::string_view rest(line);
  const size_t comma = rest.find(',');
  entry.Name = Trim(rest.substr(0, comma));
  rest.remove_prefix(comma + 1);
  try {
    entry.Material_type = SplitField(rest, "no found material type");
    entry.Num = StrToInt(SplitField(rest, "no found quantity"));
    if (b_panels) {
      entry.prority = StrToInt(SplitField(rest, "no found priority"));
      entry.cost = StrToFloat(SplitField(rest, "no found cost"));
    } else {
      entry.bCanMirror = StrToInt(SplitField(rest, "no found mirror")) == 1;
    }
    entry.comment = SplitField(rest, "no found comment");
    entry.SourceFile = Trim(rest);
    const std::string before = error_text::Get();
    if (!entry.ReadDXFFile(b_panels, entry.SourceFile)) {
      // The reader's message names the drawing and the cause.
      const std::string reason = Trim(error_text::Get().substr(before.size()));
      throw TImportFailure{reason.empty() ? captions.MSG_OPEN_FILE_ERROR + "[" + entry.SourceFile + "]" : reason};
    }
  } catch (const EConvertError& e) {
    throw TImportFailure{e.what()};
  } catch (const EInOutError&) {  // the drawing cannot be opened or read
    throw TImportFailure{captions.MSG_OPEN_FILE_ERROR + "[" + entry.SourceFile + "]"};
  }
  entry.Gen_GUID();
  return entry;
}

std::string OpenFailure(const std::string& filename, int err) {
  return "Cannot open file \"" + filename + "\": " + std::generic_category().message(err);
}

}  // namespace

bool TShellState::Read_Panels_CSV_File(const std::string& filename) { return ReadCsvList(filename, true); }

bool TShellState::Read_Profiles_CSV_File(const std::string& filename) { return ReadCsvList(filename, false); }

// An empty name (the switch was not given) imports nothing and succeeds: the
// table then comes from the options file or the default table, so a batch
// run can take its panels from a stored table and only its parts from a list.
bool TShellState::ReadCsvList(const std::string& filename, bool b_panels) {
  if (Trim(filename).empty()) return true;

  TH_Profiles& table = b_panels ? raw_panels_table : profiles_table;
  TH_Profiles& archive = b_panels ? raw_panels_archive : profiles_archive;
  const TShellList list = b_panels ? TShellList::RawPanels : TShellList::Profiles;

  int line_no = -1;
  try {
    std::error_code ec;
    if (std::filesystem::is_directory(filename, ec)) throw TImportFailure{OpenFailure(filename, EISDIR)};
    errno = 0;
    std::ifstream file(filename, std::ios::binary);
    if (!file) throw TImportFailure{OpenFailure(filename, errno != 0 ? errno : ENOENT)};
    line_no = 1;
    std::string line;
    while (std::getline(file, line)) {
      // A line without a comma (an empty one too) ends the list.
      if (line.find(',') == std::string::npos) break;
      const TH_Profile entry = ParseListLine(line, b_panels, captions);
      table.Add(entry);
      ui.ListAdd(list, entry.Name);
      archive.Add(entry);
      ++line_no;
    }
    if (file.bad()) throw TImportFailure{"Cannot read file \"" + filename + "\""};

    // The table, with what it held before the list, is saved next to the list.
    const std::string table_file = filename + (b_panels ? ".rpd" : ".ppd");
    table.SaveToFile(table_file);
    (b_panels ? env_var.m_cur_raw_panels_file : env_var.m_cur_profiles_file) = table_file;
    ui.SetFileLabel(b_panels ? TShellTable::RawPanels : TShellTable::Profiles, table_file);
    return true;
  } catch (const TImportFailure& failure) {
    ui.ShowMessage("[" + failure.message + "] " + filename + " line :" + IntToStr(line_no) + " " +
                   captions.MSG_IMPORT_FILE_FORMAT_WRONG);
  } catch (const EInOutError& e) {  // the table file cannot be written
    ui.ShowMessage("[" + std::string(e.what()) + "] " + filename + " line :" + IntToStr(line_no) + " " +
                   captions.MSG_IMPORT_FILE_FORMAT_WRONG);
  }
  return false;
}

void TShellState::OpenRawPanelsFile(const std::string& s_filename) { OpenTableFile(s_filename, true); }

void TShellState::OpenProfilesFile(const std::string& s_filename) { OpenTableFile(s_filename, false); }

void TShellState::OpenTableFile(const std::string& s_filename, bool b_panels) {
  if (Trim(s_filename).empty()) return;
  TH_Profiles& table = b_panels ? raw_panels_table : profiles_table;
  TH_Profiles& archive = b_panels ? raw_panels_archive : profiles_archive;
  const TShellList list = b_panels ? TShellList::RawPanels : TShellList::Profiles;
  const TShellTable tab = b_panels ? TShellTable::RawPanels : TShellTable::Profiles;

  (b_panels ? env_var.m_cur_raw_panels_file : env_var.m_cur_profiles_file) = s_filename;
  table.RemoveAll();
  if (!table.ReadFromFile(s_filename, b_panels)) {
    ui.ShowMessage(error_text::Get());
    return;
  }
  ui.ListClear(list);
  for (const TH_Profile& row : table.profiles) {
    ui.ListAdd(list, row.Name);
    archive.Add(row);
  }
  if (table.length() > 0) {
    ui.ListSelect(list, 0);
    ui.ShowTableRow(tab, 0);
  }
  ui.SetFileLabel(tab, s_filename);
}
