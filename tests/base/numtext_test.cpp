#include "base/user_numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include <unistd.h>

#include "base/errors.h"

namespace {

// Runs each test with a chosen separator and restores the previous one.
class NumTextTest : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override {
    saved_ = DecimalSeparator();
    SetDecimalSeparator(GetParam());
  }
  void TearDown() override { SetDecimalSeparator(saved_); }
  // The expected text written with a point, with the separator under test.
  static std::string Sep(std::string text) {
    for (char& c : text) {
      // Replaces the points in the text, so "1.2.3" becomes "1,2,3" and stays malformed under a
      // comma. Texts without a point, such as "NAN" or "1E15", pass unchanged.
      if (c == '.') c = GetParam();
    }
    return text;
  }
  char saved_ = '.';
};

// The generator supplies words because GoogleTest allows no punctuation in the names of
// parameterised tests.
INSTANTIATE_TEST_SUITE_P(Separators, NumTextTest, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

// The general form has at most 15 significant digits and drops trailing zeros. It turns to an
// exponent from 1E15 upwards and below 0.00001, judged after rounding: 999999999999999.9 rounds to
// 1E15 and takes the exponent, while 9.9999999999999999e-6 rounds to 0.00001 and does without.
TEST_P(NumTextTest, GeneralFormTable) {
  struct Case {
    double value;
    const char* text;
  } const cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-1.5, "-1.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {100, "100"},
      {1234.5, "1234.5"},
      {123456789012345.0, "123456789012345"},
      {-999999999999999.0, "-999999999999999"},
      {-7, "-7"},
      {4503599627370496.0, "4.5035996273705E15"},
      {1e15, "1E15"},
      {1.5e15, "1.5E15"},
      {999999999999999.9, "1E15"},  // rounds up to 16 integer digits
      {-2.5e20, "-2.5E20"},
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {1e-6, "1E-6"},
      {2.5e-7, "2.5E-7"},
      {-3e-9, "-3E-9"},
      {-1.25e-6, "-1.25E-6"},
      {9.9999999999999999e-6, "0.00001"},  // rounds up to the limit
      {1e300, "1E300"},
      {-1e-300, "-1E-300"},
      {12.000000000000001, "12"},
      {0.015625, "0.015625"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStr(c.value), Sep(c.text)) << c.text;
  }
}

TEST_P(NumTextTest, GeneralFormReadsBack) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 rng(12345);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 5000; ++i) {
    double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    std::string text = FloatToStr(v);
    double back = StrToFloat(text);
    // Rounding to 15 significant digits errs by at most half a unit in the last one, relatively
    // 5e-15 for a mantissa near 1. The bound of 6e-15 leaves a little room for the binary rounding
    // on reading.
    EXPECT_NEAR(back, v, std::fabs(v) * 6e-15) << text;
    EXPECT_EQ(FloatToStr(back), text);  // a written value is stable
  }
  // The smallest and largest doubles do not break the writer or the reader.
  for (double v : {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max(),
                   -std::numeric_limits<double>::min()}) {
    // The text of the largest double, 1.79769313486232E308, is rounded up and lies just beyond
    // that double. The reader has to accept it nevertheless; TextToReal pins the value it gives
    // for the negative one.
    EXPECT_NO_THROW(StrToFloat(FloatToStr(v))) << FloatToStr(v);
  }
}

TEST_P(NumTextTest, TextToReal) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } const cases[] = {
      {"2.5", true, 2.5},
      {"  -2.5\t", true, -2.5},
      {"+3", true, 3},
      {".5", true, 0.5},
      {"5.", true, 5},
      {"1.5E15", true, 1.5e15},
      {"1e-6", true, 1e-6},
      {"1E+3", true, 1000},
      {"1e-400", true, 0},  // below the smallest double: zero
      {"1e400", false, 0},  // beyond the largest double
      {"1e9223372036854775807", false, 0},  // an exponent at the end of its type
      {"1e-9223372036854775808", true, 0},
      {"-1.79769313486232E308", true, -std::numeric_limits<double>::max()},  // its own text
      {"1.7976931348623E308", true, 1.7976931348623E308},
      {"1.7976931348624E308", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"abc", false, 0},
      {"1.2.3", false, 0},
      {"1e", false, 0},
      {"-", false, 0},
      {".", false, 0},
      {"0x10", false, 0},
      {"inf", false, 0},
      {"NAN", false, 0},
      {"1 000", false, 0},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(TryStrToFloat(Sep(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST_P(NumTextTest, PointAlwaysReadCommaOnlyAsSeparator) {
  double v = 0;
  // A point is read with either separator (files from another machine).
  ASSERT_TRUE(TryStrToFloat("12.5", v));
  EXPECT_EQ(v, 12.5);
  // A comma only when it is the user's separator.
  EXPECT_EQ(TryStrToFloat("12,5", v), GetParam() == ',');
  // Both at once is never a number.
  EXPECT_FALSE(TryStrToFloat("1.234,5", v));
  EXPECT_FALSE(TryStrToFloat("1,234.5", v));
}

TEST_P(NumTextTest, FixedForms) {
  EXPECT_EQ(FormatFixed(3, 5, 6), Sep("3.00000"));
  // The arguments after the value are decimals and least width: "0.5" is three characters, so
  // three blanks go in front.
  EXPECT_EQ(FormatFixed(0.5, 1, 6), Sep("   0.5"));
  EXPECT_EQ(FormatFixed(-1.5, 2, 6), Sep(" -1.50"));
  // The width is a minimum; a longer number is written in full and not cut to six characters.
  EXPECT_EQ(FormatFixed(1234567.125, 5, 6), Sep("1234567.12500"));
  EXPECT_EQ(FormatFixed(2.0 / 3, 5), Sep("0.66667"));
  EXPECT_EQ(FormatFixed(7, 0, 3), "  7");
  EXPECT_EQ(FormatFixed(0.015625, 5), Sep("0.01563"));  // an exact tie rounds away from zero
  EXPECT_EQ(FormatFixed(-0.015625, 5), Sep("-0.01563"));
  EXPECT_EQ(FormatFixed(-0.000001, 5), Sep("0.00000"));  // no "-0"
  // Texts for non-finite values ignore the decimals but are still padded: three blanks and "NAN"
  // make six.
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 5, 6), "   NAN");

  // The DXF form keeps its point whatever the user's separator.
  EXPECT_EQ(FormatFixedPoint(2.5, 4), "2.5000");
  // The value rounds to zero at four decimals, and the minus sign goes with it.
  EXPECT_EQ(FormatFixedPoint(-0.00004, 4), "0.0000");
  EXPECT_EQ(FormatFixedPoint(-12.34375, 4), "-12.3438");  // exact tie
  // 1e15 has 16 integer digits and still takes the fixed form. The next value has 17 and falls
  // back to the exponent form, where the two decimals asked for no longer apply.
  EXPECT_EQ(FormatFixedPoint(1e15, 2), "1000000000000000.00");
  EXPECT_EQ(FormatFixedPoint(-1.5e16, 2), "-1.5E16");  // beyond 16 integer digits
  EXPECT_EQ(FormatFixedPoint(3, 0), "3");
  EXPECT_EQ(FormatFixedPoint(-std::numeric_limits<double>::infinity(), 4), "-INF");
}

TEST(NumText, DxfTextToReal) {
  double v = 0;
  ASSERT_TRUE(TryDxfStrToFloat(" 12.75 ", v));
  EXPECT_EQ(v, 12.75);
  ASSERT_TRUE(TryDxfStrToFloat("-1.5e3", v));
  EXPECT_EQ(v, -1500);
  // DXF text is read with a point; a comma is refused.
  EXPECT_FALSE(TryDxfStrToFloat("12,75", v));
  EXPECT_FALSE(TryDxfStrToFloat("", v));
}

// Decimal texts must fit a signed 32-bit int, so 2147483648 is refused. Hexadecimal ones, after
// "0x" or "$", may fill all 32 bits and are taken as a bit pattern, which makes 0xFFFFFFFF equal
// to -1; a ninth significant digit is refused. Blanks around the number are ignored, but not
// between sign and digits.
TEST(NumText, Integers) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } const cases[] = {
      {"0", true, 0},
      {"-12", true, -12},
      {"+7", true, 7},
      {" 42\r\n", true, 42},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"0x808080", true, 0x808080},
      {"0XfF", true, 255},
      {"$FFFFFF", true, 0xFFFFFF},
      {"0xFFFFFFFF", true, -1},
      {"0x100000000", false, 0},
      {"0x", false, 0},
      {"1.0", false, 0},
      {"12a", false, 0},
      {"", false, 0},
      {"- 1", false, 0},
  };
  for (const Case& c : cases) {
    int v = -99;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_EQ(IntToStr(-5), "-5");
  // This value needs more than 32 bits, so the writer covers a wider range than TryStrToInt reads.
  EXPECT_EQ(IntToStr(1234567890123LL), "1234567890123");
}

TEST(NumText, ConversionErrorsNameTheText) {
  try {
    StrToFloat("abc");
    // Reached when nothing was thrown; without it the test would pass silently in that case.
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }
  try {
    StrToInt("x1");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
  }
  EXPECT_EQ(StrToInt(" 5 "), 5);
}

TEST(NumText, Trim) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  // Control characters are trimmed like blanks, here the byte 1 together with the blank before it.
  EXPECT_EQ(TrimRight("  a \x01"), "  a");
  EXPECT_EQ(Trim("   "), "");
  // Where char is signed these bytes are negative, so a plain "not above blank" comparison would
  // trim them too.
  EXPECT_EQ(Trim("\xE4\xF6"), "\xE4\xF6");  // 8-bit letters are kept
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // Keeps the pointer to the name, which must outlive the object, as the string literals used here
  // do. The old value is copied before setenv, since that call may invalidate what getenv
  // returned.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    // Tells a variable that was unset from one that was set but empty, so the destructor can
    // restore either state.
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// The forms that take the separator use it whatever the user's is.
TEST(NumText, GivenSeparatorOverridesTheUsers) {
  const char saved = DecimalSeparator();
  SetDecimalSeparator(',');
  double v = 0;
  EXPECT_EQ(FloatToStr(1.5, '.'), "1.5");
  EXPECT_EQ(FormatFixed(1.5, 2, 6, '.'), "  1.50");
  // The user's separator is a comma at this point, yet the given point decides and the comma is
  // refused.
  EXPECT_FALSE(TryStrToFloat("1,5", v, '.'));
  EXPECT_EQ(StrToFloat("2.5", '.'), 2.5);
  SetDecimalSeparator('.');
  EXPECT_EQ(FloatToStr(1.5, ','), "1,5");
  // -0.25 is exact in binary, so one decimal is a true tie and rounds away from zero to -0,3.
  EXPECT_EQ(FormatFixed(-0.25, 1, 0, ','), "-0,3");
  ASSERT_TRUE(TryStrToFloat("1,5", v, ','));
  EXPECT_EQ(v, 1.5);
  SetDecimalSeparator(saved);
}

TEST(NumText, SeparatorFromLocale) {
  // Without a usable locale in the environment the separator is a point.
  char saved_sep = DecimalSeparator();
  {
    ScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
    // Starts from a comma, so that finding a point afterwards proves the call has set it.
    SetDecimalSeparator(',');
    InitDecimalSeparatorFromLocale();
    EXPECT_EQ(DecimalSeparator(), '.');
  }
  {
    ScopedEnv all("LC_ALL", "C");
    SetDecimalSeparator(',');
    InitDecimalSeparatorFromLocale();
    EXPECT_EQ(DecimalSeparator(), '.');
  }
  SetDecimalSeparator(saved_sep);
}

TEST(NumText, SeparatorFromGermanLocale) {
  // A German locale compiled into a temporary folder: its comma becomes the
  // separator, and the process's own C locale is not touched.
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("tessor_locale_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  // Building the locale depends on tools and data of the machine, so a failure skips the test. The
  // folder is removed first because the skip returns from here.
  if (rc != 0 || !fs::exists(dir / "de_DE.UTF-8")) {
    fs::remove_all(dir);
    GTEST_SKIP() << "localedef cannot build de_DE here";
  }
  char saved_sep = DecimalSeparator();
  // Copied into a string, since a later setlocale call may overwrite the text it returned.
  std::string c_numeric = std::setlocale(LC_NUMERIC, nullptr);
  {
    // LOCPATH leads the C library to the freshly built locale and LC_ALL selects it. Both must
    // still be set when the separator is initialised, and both are restored at the end of the
    // block.
    ScopedEnv path("LOCPATH", dir.string());
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    InitDecimalSeparatorFromLocale();
    EXPECT_EQ(DecimalSeparator(), ',');
    EXPECT_EQ(FloatToStr(2.5), "2,5");
  }
  // A null locale argument queries without setting, so this compares the process's numeric locale
  // with the one noted before.
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), c_numeric);
  SetDecimalSeparator(saved_sep);
  fs::remove_all(dir);
}

}  // namespace
