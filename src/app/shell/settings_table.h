// The table of settings: one row for each key of the options file, in the
// file's order, with its kind, its default, where the Setting tab's value
// lives and where the value goes (the run's options or the display's
// globals). Reading and writing default.opt, starting a run and the Setting
// tab's bindings all walk this table; adding an option is one row here and
// its use.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/globals.h"

class TShellState;
struct TH_Caption_List;

// A whole number; a missing or unconvertible key reads as `def`; the
// control holds the value clamped to [lo, hi].
struct TIntSetting {
  int& (*slot)(TShellState&);
  int def;
  int lo, hi;
  void (*use)(TShellState&, int value);  // the value as read, unclamped
};

// A flag written as 0 or 1; any non-zero whole number reads as set.
struct TBoolSetting {
  bool& (*slot)(TShellState&);
  bool def;
  void (*use)(TShellState&, bool value);  // null: the slot is the only copy
};

// A text kept as found, the blade width among them: a width that converts
// is written back in the general number form, one that does not is kept as
// the user left it.
struct TTextSetting {
  std::string& (*slot)(TShellState&);
  const char* def;
  bool is_number = false;                      // written in the general number form when it converts
  void (*use)(TShellState&, double value) = nullptr;  // a number's value (0 when it does not convert)
  void (*use_text)(TShellState&, const std::string& text) = nullptr;  // a text's value
};

// A colour; a missing key keeps the current colour. `shown` is the colour
// the views and reports paint with (the shell's display settings).
struct TColorSetting {
  TColor& (*slot)(TShellState&);
  TColor& (*shown)(TShellState&);
};

// When the value goes to its use besides reading the file: at every change
// of its control, when a run starts, both or neither.
enum TSettingUse : unsigned { kUseAtFileOnly = 0, kUseOnChange = 1, kUseAtRun = 2 };

// The search time (seconds) of an options file the program writes anew.
inline constexpr int kNewFileSearchSeconds = 10;

// What makes a value in the file a fault to name: the test, the caption
// the message begins with (null: none) and why the value is refused.
struct TSettingCheck {
  bool (*accepts)(const std::string& value) = nullptr;
  std::string TH_Caption_List::*head = nullptr;
  std::string (*why)() = nullptr;
};

struct TSettingRow {
  const char* key;
  std::variant<TIntSetting, TBoolSetting, TTextSetting, TColorSetting> value;
  unsigned use_at = kUseOnChange;
  TSettingCheck check{};
};

// The rows in the file's order.
std::span<const TSettingRow> SettingRows();
// The row of a key; null when there is none.
const TSettingRow* FindSettingRow(std::string_view key);

// A value of the Setting tab, as its control holds it.
using TSettingValue = std::variant<int, bool, std::string, TColor>;
