// Numbers as text. Independent of the C library's locale (Qt sets it): all
// conversions are done in the "C" form and the decimal separator is put in or
// taken out explicitly: the caller passes it. The shell's forms that use the
// user's separator are in base/user_numtext.h.
#pragma once

#include <string>
#include <string_view>

// General real-number form of the table files, GUIDs and fields: up to 15
// significant digits, trailing zeros and an unneeded separator dropped, "E"
// exponent only below 0.00001 or beyond 15 integer digits (1.5E15, 1E-6).
// Rounds half away from zero. Zero (also negative zero) is "0"; NaN and the
// infinities are "NAN", "INF" and "-INF" (which do not read back as numbers).
std::string FloatToStr(double value, char separator);

// Text to real with the given separator; leading and trailing blanks allowed.
// Accepted: an optional sign, digits with at most one separator, an optional
// exponent ("1.5E15", "1e-6"). When the separator is not a point, a
// text without that separator may use a point instead (so lists and tables
// from other machines read). Rejected: thousands separators, hexadecimal,
// infinities and NaN, values beyond the range of a double (except the 15-digit
// text of the largest double, which reads as it); values below the smallest
// double read as 0.
bool TryStrToFloat(std::string_view text, double& value, char separator);
// Throws EConvertError with the platform-like message.
double StrToFloat(std::string_view text, char separator);

// Decimal integers (a leading sign allowed; "0x" / "$" prefix for hexadecimal,
// which covers all 32 bits: "0xFFFFFFFF" is -1); blanks around them allowed.
bool TryStrToInt(std::string_view text, int& value);
int StrToInt(std::string_view text);       // throws EConvertError
// Decimal integers only (a leading sign allowed, blanks around them): what
// lists and tables take ("0x10" and "$10" are refused).
bool TryStrToDecimalInt(std::string_view text, int& value);
int StrToDecimalInt(std::string_view text);  // throws EConvertError like StrToInt
std::string IntToStr(long long value);

// Fixed form with exactly `decimals` digits and the given separator, padded
// with blanks on the left to at least `width` characters ("%6.5f" of the reports).
// Rounds half away from zero; a value that rounds to zero has no minus sign.
std::string FormatFixed(double value, int decimals, int width, char separator);

// Fixed form with a point whatever the locale (DXF output); beyond 16 integer
// digits (|value| >= 1E16) the general form with a point.
std::string FormatFixedPoint(double value, int decimals);

// DXF input: a real written with a point; blanks around it allowed.
bool TryDxfStrToFloat(std::string_view text, double& value);

// Blank trimming as this program does it everywhere (spaces and control characters).
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
