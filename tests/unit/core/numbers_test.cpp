/*
 * Runs under a locale whose decimal separator is a comma, to show that parse_number, format_number
 * and the JSON library all still use a point. parse_number must consume the whole text and must
 * reject anything out of range. format_number writes the shortest text that reads back to the same
 * value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/json.h"
#include "core/numbers.h"
#include "support/comma_locale.h"

using namespace orvane;

namespace {

// Gives the shared comma-locale fixture a name of its own for these tests.
class NumbersInCommaLocale : public test::CommaDecimalLocale {};

}  // namespace

TEST_F(NumbersInCommaLocale, ParseReadsTheWholeTextWithAPoint) {
  EXPECT_EQ(parse_number<double>("0.96"), 0.96);
  EXPECT_EQ(parse_number<double>("-1.25e2"), -125.0);
  EXPECT_EQ(parse_number<float>("1.25"), 1.25f);
  EXPECT_EQ(parse_number<int>("-42"), -42);
  EXPECT_EQ(parse_number<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());

  struct Case {
    const char* text;
    const char* why;
  };
  // Every case fails for int: the whole string must be digits with an optional minus sign, so a
  // plus sign, spaces, trailing text and a fraction are all rejected.
  for (auto c :
       {Case{"", "empty"}, Case{"0,5", "comma decimal"}, Case{" 1", "leading space"}, Case{"1 ", "trailing space"},
        Case{"+1", "plus sign"}, Case{"12abc", "trailing text"}, Case{"1.5", "a fraction"}}) {
    EXPECT_EQ(parse_number<int>(c.text), std::nullopt) << c.why;
  }
  EXPECT_EQ(parse_number<double>("0,5"), std::nullopt);
  // Eleven digits overflow int, and the result is nullopt rather than a wrapped value.
  EXPECT_EQ(parse_number<int>("99999999999"), std::nullopt) << "out of range";
  EXPECT_EQ(parse_number<std::uint64_t>("-1"), std::nullopt);
}

TEST_F(NumbersInCommaLocale, FormatWritesTheShortestRoundTripWithAPoint) {
  // The float is formatted at float precision, so the result is "0.96" and not the longer double
  // expansion.
  EXPECT_EQ(format_number(0.96f), "0.96");
  EXPECT_EQ(format_number(1.25), "1.25");
  // This sum needs 17 significant digits to read back exactly.
  EXPECT_EQ(format_number(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(format_number(3.0), "3");
  // Small magnitudes switch to exponent form, with at least two exponent digits.
  EXPECT_EQ(format_number(-2.5e-7), "-2.5e-07");
}

// The settings file, page replies and service replies rely on the JSON library's own number
// handling; it must not follow the C locale either.
TEST_F(NumbersInCommaLocale, JsonNumbersReadAndWriteWithAPoint) {
  Json parsed = Json::parse(R"({"opacity": 0.5, "fontScale": 1.25})");
  EXPECT_EQ(parsed["opacity"].get<double>(), 0.5);
  EXPECT_EQ(parsed["fontScale"].get<double>(), 1.25);
  EXPECT_EQ(Json(0.96).dump(), "0.96");
  EXPECT_EQ((Json{{"x", 1.5}}).dump(), R"({"x":1.5})");
}
