// The user's decimal separator and the number forms that use it: for the
// shell and the window, which own the user's choice. Code below the shell
// takes the separator as a parameter (base/numtext.h) instead.
#pragma once

#include <string>
#include <string_view>

#include "base/numtext.h"

// Taken once from the environment's locale (LC_ALL / LC_NUMERIC / LANG) by
// InitDecimalSeparatorFromLocale at start-up; '.' until then.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
void InitDecimalSeparatorFromLocale();

// The forms of base/numtext.h with the user's separator.
std::string FloatToStr(double value);
bool TryStrToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text);
std::string FormatFixed(double value, int decimals, int width = 0);
