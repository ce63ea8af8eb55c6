// Fuzzes the import of a CSV list of raw panels or profiles (the first byte
// picks which; the rest is the list, whose lines may name the drawings
// sheet.dxf and part.dxf beside it). Any bytes end with an import or a
// message, without a crash or undefined behaviour; an import that succeeds
// has saved a table that reads back with as many entries and the same
// quantities.
#include <cstddef>
#include <cstdint>

#include "support/test_context.h"
#include "base/user_numtext.h"
#include "fuzz_support.h"
#include "model/profile_io.h"

// The harness's tolerance, message log and DXF reader's settings: one input
// (or benchmark) at a time, each resetting what it reads.
static TTestContext ctx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::ResetWorkFolder();
  SetDecimalSeparator('.');
  ctx.log.Clear();
  const bool b_panels = (data[0] & 1) != 0;
  const std::string list = b_panels ? "panels.csv" : "profiles.csv";
  fuzz::WriteText(fuzz::WorkFolder() / list, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

  const fuzz::InWorkFolder in_folder;
  TBatchUi ui(fuzz::Nowhere(), false);
  TShellState shell(ui, fuzz::WorkFolder().string());
  const bool imported = (b_panels ? shell.Read_Panels_CSV_File(list) : shell.Read_Profiles_CSV_File(list)).ok;
  if (!imported) return 0;

  const TH_Profiles& table = b_panels ? shell.raw_panels_table : shell.profiles_table;
  const std::string& table_file = b_panels ? shell.env_var.m_cur_raw_panels_file : shell.env_var.m_cur_profiles_file;
  TH_Profiles back;
  if (!table_file.empty() && std::filesystem::exists(table_file)) fuzz::Check(ReadProfileTable(back, table_file, '.', &ctx.log));
  fuzz::Check(back.length() == table.length());
  for (int i = 0; i < table.length(); ++i) fuzz::Check(back[i].Num == table[i].Num);
  return 0;
}
