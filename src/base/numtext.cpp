#include "base/numtext.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "base/errors.h"

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Digits of |value| rounded half away from zero. The conversion first asks
// for kSlack more digits than needed (exact enough that no false tie can
// appear: a double never lies that close to a short decimal without being
// equal to it), then rounds that text by hand.
constexpr int kSlack = 30;

// Adds one unit to the last digit of a digit string; returns true when the
// carry ran out of the front ("999" -> "000", carry).
bool IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return false;
    }
  }
  return true;
}

// Decimal digits and exponent of |value| (value != 0, finite), rounded to
// `significant` digits: |value| ~= 0.d1d2d3... is not used; the form is
// d1.d2d3... x 10^exponent.
void SignificantDigits(double value, int significant, std::string& digits, int& exponent) {
  char buf[128];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                           significant - 1 + kSlack);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t e_pos = text.find('e');
  std::string all;
  all.reserve(static_cast<std::size_t>(significant + kSlack));
  for (std::size_t i = 0; i < e_pos; ++i) {
    if (text[i] != '.') all.push_back(text[i]);
  }
  int exp10 = 0;
  std::string_view exp_text = text.substr(e_pos + 1);
  if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp10);

  digits = all.substr(0, static_cast<std::size_t>(significant));
  if (all[static_cast<std::size_t>(significant)] >= '5') {
    if (IncrementDigits(digits)) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exp10;
    }
  }
  exponent = exp10;
}

// Fixed form of |value| with `decimals` digits after the point, rounded half
// away from zero: integer part digits and fraction digits.
void FixedDigits(double value, int decimals, std::string& int_part, std::string& frac_part) {
  // Up to 309 integer digits, the decimals (at most 100) and the slack, on
  // the stack.
  char buf[320 + 100 + kSlack];
  const std::size_t room = static_cast<std::size_t>(320 + decimals + kSlack);
  auto res = std::to_chars(buf, buf + room, std::fabs(value), std::chars_format::fixed, decimals + kSlack);
  std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
  std::size_t dot = text.find('.');
  int_part.assign(text.substr(0, dot));
  std::string_view frac = text.substr(dot + 1);
  std::string digits = int_part;
  digits.append(frac.substr(0, static_cast<std::size_t>(decimals)));
  if (frac[static_cast<std::size_t>(decimals)] >= '5') {
    if (IncrementDigits(digits)) digits.insert(digits.begin(), '1');
  }
  std::size_t int_len = digits.size() - static_cast<std::size_t>(decimals);
  int_part = digits.substr(0, int_len);
  frac_part = digits.substr(int_len);
}

bool AllZero(const std::string& s) {
  for (char c : s) {
    if (c != '0') return false;
  }
  return true;
}

// General form with the given separator.
std::string GeneralForm(double value, char separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";  // also negative zero

  std::string digits;
  int exponent = 0;
  SignificantDigits(value, 15, digits, exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out;
  if (value < 0) out.push_back('-');
  if (exponent >= 15 || exponent < -5) {
    out.push_back(digits[0]);
    if (digits.size() > 1) {
      out.push_back(separator);
      out.append(digits, 1);
    }
    out.push_back('E');
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out.push_back('0');
    out.push_back(separator);
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= int_len) {
      out += digits;
      out.append(int_len - digits.size(), '0');
    } else {
      out.append(digits, 0, int_len);
      out.push_back(separator);
      out.append(digits, int_len);
    }
  }
  return out;
}

// Fixed form; falls back to the general form for texts beyond
// `max_int_digits` integer digits (0: never).
std::string FixedForm(double value, int decimals, char separator, int max_int_digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (decimals < 0) decimals = 0;
  if (decimals > 100) decimals = 100;
  if (max_int_digits > 0 && std::fabs(value) >= 1e16) return GeneralForm(value, separator);

  std::string int_part, frac_part;
  FixedDigits(value, decimals, int_part, frac_part);
  std::string out;
  // A value that rounds to zero is written without a sign.
  if (value < 0 && !(AllZero(int_part) && AllZero(frac_part))) out.push_back('-');
  out += int_part;
  if (decimals > 0) {
    out.push_back(separator);
    out += frac_part;
  }
  return out;
}

std::string_view TrimView(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return text.substr(b, e - b);
}

// Parses a plain decimal real: optional sign, digits with at most one
// decimal point (given as `point`), an optional exponent. No blanks, no
// infinities or NaN, no hexadecimal. Values beyond the range of a double
// fail; values below its smallest magnitude become zero.
bool ParseReal(std::string_view t, char point, double& value) {
  if (t.empty()) return false;
  std::string s;
  s.reserve(t.size());
  std::size_t i = 0;
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    i = 1;
  }
  bool any_digit = false;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    s.push_back(t[i]);
    any_digit = true;
  }
  if (i < t.size() && t[i] == point) {
    s.push_back('.');
    ++i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      s.push_back(t[i]);
      any_digit = true;
    }
  }
  if (!any_digit) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    s.push_back('e');
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) s.push_back(t[i++]);
    bool exp_digit = false;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
      s.push_back(t[i]);
      exp_digit = true;
    }
    if (!exp_digit) return false;
  }
  if (i != t.size()) return false;

  double result = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), result, std::chars_format::general);
  if (res.ptr != s.data() + s.size()) return false;
  if (res.ec == std::errc::result_out_of_range) {
    // Decide between overflow and underflow by the size of the number: the
    // digits before the point plus the exponent.
    std::size_t e_pos = s.find('e');
    std::string_view mant = std::string_view(s).substr(0, e_pos);
    long long exp10 = 0;
    if (e_pos != std::string::npos) {
      std::string_view et = std::string_view(s).substr(e_pos + 1);
      if (!et.empty() && et[0] == '+') et.remove_prefix(1);
      auto er = std::from_chars(et.data(), et.data() + et.size(), exp10);
      if (er.ec == std::errc::result_out_of_range) exp10 = (et[0] == '-') ? LLONG_MIN / 2 : LLONG_MAX / 2;
      // Far beyond any double either way; kept clear of the type's ends, so
      // that adding the digits' position cannot overflow.
      exp10 = std::clamp(exp10, LLONG_MIN / 2, LLONG_MAX / 2);
    }
    // Position of the first non-zero digit relative to the point.
    std::size_t dot = mant.find('.');
    long long int_digits = static_cast<long long>(dot == std::string_view::npos ? mant.size() : dot);
    long long magnitude = exp10;
    std::size_t first = mant.find_first_of("123456789");
    if (first == std::string_view::npos) {
      result = 0;  // all zeros, whatever the exponent
    } else {
      long long pos = (dot == std::string_view::npos || static_cast<long long>(first) < int_digits)
                          ? int_digits - static_cast<long long>(first)
                          : -(static_cast<long long>(first) - int_digits - 1);
      magnitude += pos;
      if (magnitude > 0) {
        // Beyond the largest double. The largest double's own 15-digit text
        // (1.79769313486232E308) lies just above it and still reads as it.
        long double wide = 0;
        auto wr = std::from_chars(s.data(), s.data() + s.size(), wide, std::chars_format::general);
        if (wr.ec != std::errc() || wide > 1.797693134862325e308L) return false;
        result = std::numeric_limits<double>::max();
      } else {
        result = 0;  // below the smallest double
      }
    }
  } else if (res.ec != std::errc()) {
    return false;
  }
  value = negative ? -result : result;
  return true;
}

bool ParseInt(std::string_view t, int& value) {
  if (t.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    i = 1;
  }
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= t.size()) return false;
  std::uint64_t magnitude = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  if (base == 10) {
    if (negative ? magnitude > 2147483648ull : magnitude > 2147483647ull) return false;
    long long v = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    value = static_cast<int>(v);
  } else {
    // Hexadecimal covers the full 32 bits ("0xFFFFFFFF" is -1).
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative) bits = 0u - bits;
    value = static_cast<int>(bits);
  }
  return true;
}

}  // namespace

std::string FloatToStr(double value, char separator) {
  // A whole number below 1E15 has at most 15 digits: its general form is
  // those digits, which the integer's text gives at a fraction of the cost.
  if (std::fabs(value) < 1e15 && value == std::trunc(value) && value != 0)
    return IntToStr(static_cast<long long>(value));
  return GeneralForm(value, separator);
}

bool TryStrToFloat(std::string_view text, double& value, char sep) {
  std::string_view t = TrimView(text);
  if (ParseReal(t, sep, value)) return true;
  // A text written with a point is read as well when the separator is
  // something else (a file or list from another machine), as long as the
  // text holds no user's separator itself.
  if (sep != '.' && t.find(sep) == std::string_view::npos) return ParseReal(t, '.', value);
  return false;
}

double StrToFloat(std::string_view text, char separator) {
  double value = 0;
  if (!TryStrToFloat(text, value, separator))
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return value;
}

bool TryStrToInt(std::string_view text, int& value) { return ParseInt(TrimView(text), value); }

int StrToInt(std::string_view text) {
  int value = 0;
  if (!TryStrToInt(text, value)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

bool TryStrToDecimalInt(std::string_view text, int& value) {
  std::string_view t = TrimView(text);
  std::string_view digits = t;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  return ParseInt(t, value);
}

int StrToDecimalInt(std::string_view text) {
  int value = 0;
  if (!TryStrToDecimalInt(text, value))
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return value;
}

std::string IntToStr(long long value) { return std::to_string(value); }

std::string FormatFixed(double value, int decimals, int width, char separator) {
  std::string out = FixedForm(value, decimals, separator, 0);
  if (width > 0 && out.size() < static_cast<std::size_t>(width))
    out.insert(out.begin(), static_cast<std::size_t>(width) - out.size(), ' ');
  return out;
}

std::string FormatFixedPoint(double value, int decimals) { return FixedForm(value, decimals, '.', 16); }

bool TryDxfStrToFloat(std::string_view text, double& value) { return ParseReal(TrimView(text), '.', value); }

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string TrimLeft(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && IsBlank(text[e - 1])) --e;
  return std::string(text.substr(0, e));
}
