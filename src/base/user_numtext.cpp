#include "base/user_numtext.h"

#include <locale.h>

#include <atomic>

namespace {

std::atomic<char> g_decimal_separator{'.'};

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

char DecimalSeparator() { return g_decimal_separator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) { g_decimal_separator.store(separator, std::memory_order_relaxed); }

void InitDecimalSeparatorFromLocale() {
  char separator = '.';
  locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (loc != static_cast<locale_t>(nullptr)) {
    // Asked through localeconv under this thread's own locale, which leaves
    // the process's locale alone: in the statically linked program
    // nl_langinfo_l answers with the C locale's point whatever the locale.
    const locale_t before = uselocale(loc);
    const char* radix = localeconv()->decimal_point;
    uselocale(before);
    // Only a one-byte separator can be put into the 8-bit texts.
    if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0' && !IsBlank(radix[0]) &&
        !(radix[0] >= '0' && radix[0] <= '9'))
      separator = radix[0];
    freelocale(loc);
  }
  SetDecimalSeparator(separator);
}

std::string FloatToStr(double value) { return FloatToStr(value, DecimalSeparator()); }

bool TryStrToFloat(std::string_view text, double& value) { return TryStrToFloat(text, value, DecimalSeparator()); }

double StrToFloat(std::string_view text) { return StrToFloat(text, DecimalSeparator()); }

std::string FormatFixed(double value, int decimals, int width) {
  return FormatFixed(value, decimals, width, DecimalSeparator());
}
