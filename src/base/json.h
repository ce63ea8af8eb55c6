// A small JSON value with a reader and a writer, for the program's own
// files. Objects keep their keys in the order they were added (the writer
// writes them so), numbers are doubles written in the shortest form that
// reads back bit for bit, and strings are byte strings: bytes of 0x80 and
// above pass through as they are, so texts in any 8-bit encoding survive.
// Non-finite numbers, which JSON lacks, are written as the strings "NaN",
// "Infinity" and "-Infinity"; AsNumber takes those strings back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TJson {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  TJson() = default;
  static TJson Bool(bool value);
  static TJson Number(double value);
  static TJson String(std::string value);
  static TJson Array();
  static TJson Object();

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }

  // Building. Add appends to an array; Set appends a key to an object (the
  // caller keeps keys unique).
  TJson& Add(TJson value);
  TJson& Set(std::string key, TJson value);

  // Reading. The value of a key; null when the object has no such key (or
  // this is no object).
  const TJson* Find(std::string_view key) const;
  const std::vector<TJson>& Items() const { return items_; }
  const std::vector<std::pair<std::string, TJson>>& Members() const { return members_; }
  bool AsBool() const { return bool_; }
  double AsNumber() const { return number_; }
  const std::string& AsString() const { return string_; }

 private:
  Kind kind_ = Kind::Null;
  bool bool_ = false;
  double number_ = 0;
  std::string string_;
  std::vector<TJson> items_;
  std::vector<std::pair<std::string, TJson>> members_;
};

// The text of a value: objects and arrays of objects or arrays one element
// a line, indented by two spaces a level; arrays of plain values on one
// line. Ends with a line break.
std::string WriteJson(const TJson& value);

// Reads one value filling the whole text (blanks around it allowed).
// False on malformed text, with `error` saying where ("line 3, column 7:
// ...") and what is wrong; nesting deeper than `max_depth` is refused.
// At most max_values values are read (each takes about 100 bytes, whatever
// its text's length): beyond them the text is refused ("... holds more than
// N values"), so that the memory a text takes stays bounded.
inline constexpr std::size_t JSON_MAX_VALUES = 10'000'000;
bool ReadJson(std::string_view text, TJson& value, std::string& error, int max_depth = 64,
              std::size_t max_values = JSON_MAX_VALUES);
