// Fuzzes the INI parser and the number texts read from it: any bytes parse;
// the written text parses back to the same sections, keys and values; every
// value that reads as a number reads back from its own written form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/inifile.h"
#include "base/numtext.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckNumbers(const std::string& value, char sep) {
  double d = 0;
  if (TryStrToFloat(value, d, sep)) {
    std::string text = FloatToStr(d, sep);
    double back = 0;
    Check(TryStrToFloat(text, back, sep));
    Check(FloatToStr(back, sep) == text);
    (void)FormatFixed(d, 5, 6, sep);
    (void)FormatFixedPoint(d, 4);
  }
  int i = 0;
  if (TryStrToInt(value, i)) Check(StrToInt(IntToStr(i)) == i);
  (void)TryDxfStrToFloat(value, d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first byte picks the decimal separator, so both forms get fuzzed.
  const char sep = size > 0 && (data[0] & 1) ? ',' : '.';

  TIniFile ini("");
  ini.LoadFromString(input);
  std::string text = ini.ToString();

  TIniFile again("");
  again.LoadFromString(text);
  Check(again.ToString() == text);

  std::vector<std::string> sections = ini.ReadSections();
  Check(again.ReadSections() == sections);
  for (const std::string& section : sections) {
    Check(ini.SectionExists(section));
    std::vector<std::string> keys = ini.ReadSection(section);
    Check(again.ReadSection(section) == keys);
    for (const std::string& key : keys) {
      std::string value = ini.ReadString(section, key, "");
      Check(again.ReadString(section, key, "\x01") == value);
      (void)ini.ReadInteger(section, key, 0);
      (void)ini.ReadBool(section, key, false);
      (void)ini.ReadFloat(section, key, 0, sep);
      CheckNumbers(value, sep);
    }
  }

  // Writing and erasing keep the model consistent.
  if (!sections.empty()) {
    const std::string& first = sections.front();
    ini.WriteString(first, "fuzz_key", "v");
    Check(ini.ReadString(first, "FUZZ_KEY", "") == "v");
    ini.WriteFloat(first, "fuzz_real", 0.5, sep);
    Check(ini.ReadFloat(first, "fuzz_real", 0, sep) == 0.5);
    EraseAllSections(ini);
    Check(ini.ReadSections().empty());
    Check(!ini.SectionExists(first));
  }
  return 0;
}
