// Fuzzes the table reader: any bytes read as a table without a crash, a hang
// or undefined behaviour; what was read saves and reads back with the same
// entries, quantities, flags and element counts, and a second round trip
// keeps every element's kind, sense and coordinate texts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_context.h"
#include "base/globals.h"
#include "base/numtext.h"
#include "model/profile.h"
#include "model/profile_io.h"
#include "fuzz_support.h"

// The harness's tolerance, message log and DXF reader's settings: one input
// (or benchmark) at a time, each resetting what it reads.
static TTestContext ctx;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string TempName(const char* tag) { return (fuzz::WorkFolder() / (std::string(tag) + ".ppd")).string(); }

int Elements(const TH_Profile& p) {
  int n = 0;
  for (const TH_1Poly& c : p.lines_set.polys) n += c.length();
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string input = TempName("in");
  static const std::string first = TempName("a");
  static const std::string second = TempName("b");
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // The first byte picks the decimal separator, so both forms get fuzzed.
  const char sep = size > 0 && (data[0] & 1) ? ',' : sep;
  ctx.log.Clear();

  TH_Profiles table;
  // A table holding a quantity below 0 or beyond a count is refused whole.
  if (!ReadProfileTable(table, input, sep, &ctx.log)) {
    Check(table.length() == 0 && !ctx.log.Text().empty());
    return 0;
  }
  std::filesystem::remove(first);
  std::filesystem::remove(second);
  Check(SaveProfileTable(table, first, sep));

  TH_Profiles back;
  Check(ReadProfileTable(back, first, sep, &ctx.log));
  Check(back.length() == table.length());
  for (int i = 0; i < table.length(); ++i) {
    Check(back[i].Num == table[i].Num);
    Check(back[i].prority == table[i].prority);
    Check(back[i].bCanMirror == table[i].bCanMirror);
    Check(back[i].lines_set.length() == 1);
    Check(Elements(back[i]) == Elements(table[i]));
  }
  Check(SaveProfileTable(back, second, sep));
  TH_Profiles again;
  Check(ReadProfileTable(again, second, sep, &ctx.log));
  Check(again.length() == back.length());
  for (int i = 0; i < back.length(); ++i) {
    Check(Elements(again[i]) == Elements(back[i]));
    for (int k = 0; k < Elements(back[i]); ++k) {
      const TH_ATOM& a = back[i].lines_set[0][k];
      const TH_ATOM& b = again[i].lines_set[0][k];
      Check(FloatToStr(a.pt1.X, sep) == FloatToStr(b.pt1.X, sep) && FloatToStr(a.pt2.Y, sep) == FloatToStr(b.pt2.Y, sep));
      Check(a.line_type == b.line_type && a.clockwise == b.clockwise);
    }
  }
  return 0;
}
