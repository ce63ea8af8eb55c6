#include "base/json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

TJson ReadBack(const std::string& text) {
  TJson value;
  std::string error;
  EXPECT_TRUE(ReadJson(text, value, error)) << error << "\n" << text;
  return value;
}

}  // namespace

// Every double comes back bit for bit: signed zero, the smallest
// subnormal, the largest finite value, values that need 17 digits, and the
// non-finite ones (written as texts).
TEST(Json, NumbersReadBackBitForBit) {
  const double cases[] = {0.0,
                          -0.0,
                          0.1,
                          1.0 / 3,
                          -123456789.123456789,
                          3.141592653589793,
                          1e-300,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::min(),
                          std::numeric_limits<double>::max(),
                          999999999.0,
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
  TJson list = TJson::Array();
  for (double v : cases) list.Add(TJson::Number(v));
  list.Add(TJson::Number(std::numeric_limits<double>::quiet_NaN()));
  const TJson back = ReadBack(WriteJson(list));
  ASSERT_EQ(back.Items().size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back.Items()[i].AsNumber()), std::bit_cast<std::uint64_t>(cases[i]))
        << i;
  EXPECT_TRUE(std::isnan(back.Items().back().AsNumber()));
}

// Texts keep every byte: quotes, backslashes, control characters, and
// 8-bit bytes that are no UTF-8; \u escapes (a surrogate pair among them)
// become UTF-8.
TEST(Json, TextsKeepTheirBytes) {
  const std::string awkward = std::string("a\"b\\c\r\n\t\x01\x7f ") + "\xE4\xF6 caf\xC3\xA9";
  TJson o = TJson::Object();
  o.Set("text", TJson::String(awkward));
  o.Set("key \"quoted\"", TJson::Bool(true));
  const TJson back = ReadBack(WriteJson(o));
  ASSERT_NE(back.Find("text"), nullptr);
  EXPECT_EQ(back.Find("text")->AsString(), awkward);
  EXPECT_TRUE(back.Find("key \"quoted\"")->AsBool());

  EXPECT_EQ(ReadBack(R"("\u00e9\ud83d\ude00\/")").AsString(), "\xC3\xA9\xF0\x9F\x98\x80/");
}

// The writer's form is fixed: keys in the order they were set, plain lists
// on one line, nested values one a line.
TEST(Json, WritesAFixedForm) {
  TJson o = TJson::Object();
  o.Set("z", TJson::Number(1));
  o.Set("a", TJson::Number(0.5));
  TJson list = TJson::Array();
  list.Add(TJson::Number(-2));
  list.Add(TJson());
  o.Set("list", std::move(list));
  TJson nested = TJson::Array();
  nested.Add(TJson::Object());
  o.Set("nested", std::move(nested));
  EXPECT_EQ(WriteJson(o), "{\n  \"z\": 1,\n  \"a\": 0.5,\n  \"list\": [-2, null],\n  \"nested\": [\n    {}\n  ]\n}\n");
}

// Malformed text is refused with the place and the cause.
TEST(Json, MalformedTextIsRefusedWithItsPlace) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "line 1, column 1: the data ends too early"},
      {"{\"a\": 1,\n \"b\": }", "line 2, column 7: a value expected"},
      {"[1, 2", "line 1, column 6: the data ends inside a list"},
      {"[1,]", "line 1, column 4: a value expected"},
      {"{\"a\" 1}", "':' expected after a key"},
      {"{\"a\": 1, \"a\": 2}", "the key \"a\" appears twice"},
      {"tru", "unknown word"},
      {"01", "text after the end of the data"},
      {"1.", "digits expected after the decimal point"},
      {"1e999", "a number out of range"},
      {"\"abc", "the data ends inside a text"},
      {"\"a\nb\"", "a control character inside a text"},
      {"\"\\x\"", "unknown escape in a text"},
      {"\"\\u12g4\"", "a \\u escape needs four hexadecimal digits"},
      {"{} {}", "text after the end of the data"},
      {std::string(100, '['), "the data is nested too deeply"},
  };
  for (const Case& c : cases) {
    TJson value = TJson::String("unchanged");
    std::string error;
    EXPECT_FALSE(ReadJson(c.text, value, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(value.AsString(), "unchanged");
  }
}

// The reader's memory is bounded by the number of values it takes.
TEST(Json, AtMostMaxValuesAreRead) {
  TJson value;
  std::string error;
  EXPECT_TRUE(ReadJson("[1, [2], 3]", value, error, 64, 5)) << error;
  EXPECT_FALSE(ReadJson("[1, [2], 3, 4]", value, error, 64, 5));
  EXPECT_NE(error.find("the data holds more than 5 values"), std::string::npos) << error;
}
