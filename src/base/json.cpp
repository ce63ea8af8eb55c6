#include "base/json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>

TJson TJson::Bool(bool value) {
  TJson j;
  j.kind_ = Kind::Bool;
  j.bool_ = value;
  return j;
}

// JSON has no form for NaN or the infinities, so the result for these is of Kind::String, not
// Kind::Number; code that tests kind() must allow for both.
TJson TJson::Number(double value) {
  if (std::isnan(value)) return String("NaN");
  if (std::isinf(value)) return String(value > 0 ? "Infinity" : "-Infinity");
  TJson j;
  j.kind_ = Kind::Number;
  j.number_ = value;
  return j;
}

TJson TJson::String(std::string value) {
  TJson j;
  j.kind_ = Kind::String;
  j.string_ = std::move(value);
  // The three texts also set number_, so a non-finite number survives writing and reading: it
  // comes back as a string whose AsNumber is the original value. Other strings leave number_ at 0.
  if (j.string_ == "NaN") j.number_ = std::numeric_limits<double>::quiet_NaN();
  if (j.string_ == "Infinity") j.number_ = std::numeric_limits<double>::infinity();
  if (j.string_ == "-Infinity") j.number_ = -std::numeric_limits<double>::infinity();
  return j;
}

TJson TJson::Array() {
  TJson j;
  j.kind_ = Kind::Array;
  return j;
}

TJson TJson::Object() {
  TJson j;
  j.kind_ = Kind::Object;
  return j;
}

// The returned reference points into the vector, so a later Add to the same array may invalidate
// it.
TJson& TJson::Add(TJson value) {
  items_.push_back(std::move(value));
  return items_.back();
}

// No search for an existing key is made: a key set twice is held and written twice, while Find
// returns the first.
TJson& TJson::Set(std::string key, TJson value) {
  members_.emplace_back(std::move(key), std::move(value));
  return members_.back().second;
}

const TJson* TJson::Find(std::string_view key) const {
  // A linear search in insertion order. The pointer refers to the stored value and holds only
  // until members are added or the object goes away.
  if (kind_ != Kind::Object) return nullptr;
  for (const auto& [k, v] : members_)
    if (k == key) return &v;
  return nullptr;
}

// ---------------------------------------------------------------- writing

namespace {

void WriteString(const std::string& text, std::string& out) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test below 0x20;
    // the unsigned copy keeps them out of the escapes.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          out += "\\u00";
          out += hex[u >> 4];
          out += hex[u & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void WriteNumber(double value, std::string& out) {
  char buffer[32];
  // Without a precision to_chars gives the shortest text that reads back as the same double, and
  // it ignores the locale. The longest such text, as in -2.2250738585072014e-308, has 24
  // characters, so the buffer suffices.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

bool IsPlain(const TJson& v) { return v.kind() != TJson::Kind::Array && v.kind() != TJson::Kind::Object; }

void Write(const TJson& v, int level, std::string& out) {
  // Elements sit one level deeper than the bracket that closes them: at level 1 they are indented
  // by 4 spaces and the closing bracket by 2.
  const std::string indent(static_cast<size_t>(2 * (level + 1)), ' ');
  const std::string close(static_cast<size_t>(2 * level), ' ');
  switch (v.kind()) {
    case TJson::Kind::Null: out += "null"; break;
    case TJson::Kind::Bool: out += v.AsBool() ? "true" : "false"; break;
    case TJson::Kind::Number: WriteNumber(v.AsNumber(), out); break;
    case TJson::Kind::String: WriteString(v.AsString(), out); break;
    case TJson::Kind::Array: {
      bool plain = true;
      // One nested array or object, even an empty one, puts the whole array in the form with one
      // element a line.
      for (const TJson& item : v.Items()) plain = plain && IsPlain(item);
      if (v.Items().empty()) {
        out += "[]";
      } else if (plain) {
        out += '[';
        for (size_t i = 0; i < v.Items().size(); ++i) {
          if (i > 0) out += ", ";
          Write(v.Items()[i], level + 1, out);
        }
        out += ']';
      } else {
        out += "[\n";
        for (size_t i = 0; i < v.Items().size(); ++i) {
          out += indent;
          Write(v.Items()[i], level + 1, out);
          // The comma goes after every element but the last, since the reader refuses a trailing
          // one.
          out += i + 1 < v.Items().size() ? ",\n" : "\n";
        }
        out += close + "]";
      }
      break;
    }
    case TJson::Kind::Object: {
      if (v.Members().empty()) {
        out += "{}";
        break;
      }
      out += "{\n";
      for (size_t i = 0; i < v.Members().size(); ++i) {
        out += indent;
        WriteString(v.Members()[i].first, out);
        out += ": ";
        Write(v.Members()[i].second, level + 1, out);
        out += i + 1 < v.Members().size() ? ",\n" : "\n";
      }
      out += close + "}";
      break;
    }
  }
}

}  // namespace

std::string WriteJson(const TJson& value) {
  std::string out;
  Write(value, 0, out);
  out += '\n';
  return out;
}

// ---------------------------------------------------------------- reading

namespace {

class TJsonReader {
 public:
  TJsonReader(std::string_view text, int max_depth, std::size_t max_values)
      : text_(text), max_depth_(max_depth), max_values_(max_values) {}

  bool Read(TJson& value, std::string& error) {
    SkipBlanks();
    // On failure pos_ still stands where parsing stopped, and Where() turns it into the message's
    // position; methods that fail must therefore leave it at a useful place.
    if (!Value(value, 0)) {
      error = Where() + problem_;
      return false;
    }
    SkipBlanks();
    if (pos_ < text_.size()) {
      error = Where() + "text after the end of the data";
      return false;
    }
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int max_depth_;
  std::size_t max_values_;
  std::size_t values_ = 0;
  std::string problem_;

  std::string Where() const {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < pos_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
  }

  bool Fail(const std::string& problem) {
    problem_ = problem;
    return false;
  }

  bool AtEnd() const { return pos_ >= text_.size(); }

  void SkipBlanks() {
    while (!AtEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }

  bool Literal(std::string_view word) {
    // Only the word's own length is compared, so "truex" passes here and the x is refused by
    // whichever caller looks at the next character.
    if (text_.substr(pos_, word.size()) != word) return Fail("unknown word");
    pos_ += word.size();
    return true;
  }

  bool Value(TJson& value, int depth) {
    if (AtEnd()) return Fail("the data ends too early");
    if (depth > max_depth_) return Fail("the data is nested too deeply");
    if (++values_ > max_values_) return Fail("the data holds more than " + std::to_string(max_values_) + " values");
    switch (text_[pos_]) {
      case '{': return ObjectValue(value, depth);
      case '[': return ArrayValue(value, depth);
      case '"': {
        std::string s;
        if (!StringValue(s)) return false;
        value = TJson::String(std::move(s));
        return true;
      }
      case 't': value = TJson::Bool(true); return Literal("true");
      case 'f': value = TJson::Bool(false); return Literal("false");
      case 'n': value = TJson(); return Literal("null");
      default: return NumberValue(value);
    }
  }

  bool ObjectValue(TJson& value, int depth) {
    value = TJson::Object();
    ++pos_;
    SkipBlanks();
    if (!AtEnd() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    std::unordered_set<std::string> keys;  // a set: objects of many keys stay fast to check
    for (;;) {
      SkipBlanks();
      if (AtEnd()) return Fail("the data ends inside an object");
      if (text_[pos_] != '"') return Fail("a key in double quotes expected");
      std::string key;
      if (!StringValue(key)) return false;
      if (!keys.insert(key).second) return Fail("the key \"" + key + "\" appears twice");
      SkipBlanks();
      if (AtEnd() || text_[pos_] != ':') return Fail("':' expected after a key");
      ++pos_;
      SkipBlanks();
      TJson member;
      if (!Value(member, depth + 1)) return false;
      value.Set(std::move(key), std::move(member));
      SkipBlanks();
      if (AtEnd()) return Fail("the data ends inside an object");
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (text_[pos_] == '}') {
        ++pos_;
        return true;
      }
      return Fail("',' or '}' expected");
    }
  }

  bool ArrayValue(TJson& value, int depth) {
    value = TJson::Array();
    ++pos_;
    SkipBlanks();
    if (!AtEnd() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      SkipBlanks();
      TJson item;
      if (!Value(item, depth + 1)) return false;
      value.Add(std::move(item));
      SkipBlanks();
      if (AtEnd()) return Fail("the data ends inside a list");
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (text_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return Fail("',' or ']' expected");
    }
  }

  static void AppendUtf8(unsigned code, std::string& out) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  bool Hex4(unsigned& code) {
    // Checked once for all four digits, so the loop can read without testing for the end.
    if (pos_ + 4 > text_.size()) return Fail("the data ends inside a \\u escape");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      code <<= 4;
      if (c >= '0' && c <= '9') code |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') code |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') code |= static_cast<unsigned>(c - 'A' + 10);
      else return Fail("a \\u escape needs four hexadecimal digits");
    }
    return true;
  }

  bool Escape(std::string& out) {
    if (AtEnd()) return Fail("the data ends inside a text");
    const char c = text_[pos_++];
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': {
        unsigned code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
          const size_t at = pos_;
          pos_ += 2;
          unsigned low = 0;
          if (!Hex4(low)) return false;
          if (low >= 0xDC00 && low < 0xE000) code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          else pos_ = at;  // a lone high surrogate stands for itself
        }
        AppendUtf8(code, out);
        return true;
      }
      // Steps back so that the message points at the unknown letter.
      default: --pos_; return Fail("unknown escape in a text");
    }
  }

  // Appends to out, so callers pass an empty string. Raw line breaks and tabs are refused; they
  // must be escaped.
  bool StringValue(std::string& out) {
    ++pos_;  // the opening quote
    for (;;) {
      if (AtEnd()) return Fail("the data ends inside a text");
      const char c = text_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character inside a text");
      ++pos_;
      if (c == '\\') {
        if (!Escape(out)) return false;
      } else {
        out += c;
      }
    }
  }

  bool NumberValue(TJson& value) {
    // The JSON number form: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    const size_t start = pos_;
    // Skips a run of digits and tells whether there was at least one.
    auto digits = [&] {
      const size_t from = pos_;
      while (!AtEnd() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ > from;
    };
    if (!AtEnd() && text_[pos_] == '-') ++pos_;
    if (AtEnd() || text_[pos_] < '0' || text_[pos_] > '9') return Fail("a value expected");
    // A leading zero stands alone: "012" ends after the 0, and the caller refuses the "12" that
    // follows.
    if (text_[pos_] == '0') ++pos_;
    else digits();
    if (!AtEnd() && text_[pos_] == '.') {
      ++pos_;
      if (!digits()) return Fail("digits expected after the decimal point");
    }
    if (!AtEnd() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (!AtEnd() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) return Fail("digits expected in the exponent");
    }
    double number = 0;
    // The form was checked by hand first because from_chars accepts more than JSON does, such as
    // "inf" or "1.".
    const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, number);
    if (ec == std::errc::result_out_of_range) {
      // Back to the first character, so that the message points at the number's start. Too large a
      // value such as 1e999 ends here.
      pos_ = start;
      return Fail("a number out of range");
    }
    if (ec != std::errc() || end != text_.data() + pos_) {
      pos_ = start;
      return Fail("a number that cannot be read");
    }
    value = TJson::Number(number);
    return true;
  }
};

}  // namespace

bool ReadJson(std::string_view text, TJson& value, std::string& error, int max_depth, std::size_t max_values) {
  TJsonReader reader(text, max_depth, max_values);
  TJson read;
  if (!reader.Read(read, error)) return false;
  value = std::move(read);
  return true;
}
