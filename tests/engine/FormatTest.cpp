/*
 * Checks the conversion between numbers and text in both directions, mostly through tables of
 * input and expected result. Number formatting, composite texts, rounding and parsing are tested
 * apart, and two sweeps over float bit patterns compare formatting with parsing and with
 * std::to_chars. Bad formats must leave an error in the shared Log and still give usable text, so
 * those tests clear the log before each call. The last test repeats a sample of conversions under
 * other locales and expects identical results.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include "engine/Format.h"
#include "engine/Log.h"

using namespace driftholm::engine;

namespace {

// Float and double rows have separate types because the static type of the value decides how many
// significant digits a pattern sees.
struct FloatCase {
  const char* format;
  float value;
  const char* expected;
};

struct DoubleCase {
  const char* format;
  double value;
  const char* expected;
};

struct IntCase {
  const char* format;
  std::int64_t value;
  const char* expected;
};

// Halves round away from zero, after the value is cut to its 7 digits: 2.675f is held as about
// 2.67499995, reads as 2.675000 and so gives 2.68. A negative value that rounds to zero loses its
// sign, as -0.04 under F1 gives 0.0. In a pattern, 0 forces a digit and # drops a needless zero.
const FloatCase kFloatPatterns[] = {
    {"0.##", 0.0f, "0"},          {"0.##", 1.5f, "1.5"},          {"0.##", 7.25f, "7.25"},
    {"0.##", 12.0f, "12"},        {"0.##", 0.999f, "1"},          {"0.##", 0.001f, "0"},
    {"0.##", -0.001f, "0"},       {"0.##", 0.125f, "0.13"},       {"0.##", -0.125f, "-0.13"},
    {"0.##", 0.005f, "0.01"},     {"0.##", 2.675f, "2.68"},       {"0.##", -7.25f, "-7.25"},
    {"0.##", 1234567.0f, "1234567"},
    // A float carries 7 significant digits into a pattern.
    {"0", 123456789.0f, "123456800"},
    {"#0.##", 0.5f, "0.5"},       {"#0.##", -3.14159f, "-3.14"},  {"#0.##", 100.0f, "100"},
    {"#.##", 0.5f, ".5"},         {"0.00", 1.0f, "1.00"},         {"0.00", 2.345f, "2.35"},
    {"0.00", -0.004f, "0.00"},    {"0.0", 0.25f, "0.3"},          {"0.0", -0.25f, "-0.3"},
    {"0", 2.5f, "3"},             {"0", -2.5f, "-3"},             {"0", 0.5f, "1"},
    {"0", 0.4f, "0"},             {"00", 7.0f, "07"},             {"0.##'%'", 12.5f, "12.5%"},
    {"F2", 3.14159f, "3.14"},     {"F0", 2.5f, "3"},              {"F1", -0.04f, "0.0"},
    {"f2", 1.5f, "1.50"},         {"F", 1.5f, "1.50"},            {"N2", 1234.5f, "1,234.50"},
    {"N0", -9876.5f, "-9,877"},
};

// The same rules with more digits: 9.985 is held slightly below the half, but its first 15 digits
// read 9.98500000000000. Here -0.5 goes to -1, whereas RoundToEven would take it to zero.
const DoubleCase kDoublePatterns[] = {
    {"#,##0.00", 1234567.891, "1,234,567.89"},
    {"#,##0.00", 0.0, "0.00"},
    {"#,##0.00", -1234.5, "-1,234.50"},
    {"#,##0.00", 9.98, "9.98"},
    {"#,##0", 2598.0, "2,598"},
    {"#,##0", 1234567890123.0, "1,234,567,890,123"},
    {"0.00", 9.985, "9.99"},   // 15 significant digits make the half visible
    {"0.##", 2.675, "2.68"},
    {"0", 9.5, "10"},
    {"0", -0.5, "-1"},
    {"N2", -0.001, "0.00"},
    {"N0", 1234567.5, "1,234,568"},
    {"F3", 0.0005, "0.001"},
    {"F2", 1e15, "1000000000000000.00"},
};

// The number after D is a least count of digits: the sign is not counted, so -5 under D2 is -05,
// and longer numbers are never cut. The lowest 64-bit value is included because its magnitude does
// not fit the signed type.
const IntCase kIntFormats[] = {
    {"D2", 5, "05"},          {"D2", 123, "123"},     {"D2", -5, "-05"},     {"D3", 0, "000"},
    {"d2", 7, "07"},          {"D", 42, "42"},        {"D2", 1234567890123, "1234567890123"},
    {"", -17, "-17"},         {"G", 9, "9"},          {"F2", 5, "5.00"},     {"N0", 999, "999"},
    {"N1", 1000000, "1,000,000.0"},                   {"#,##0", 1234567, "1,234,567"},
    {"#,##0", 1000, "1,000"}, {"#,##0", -1000, "-1,000"},                    {"#,##0", 0, "0"},
    {"#,##0.00", 1299, "1,299.00"},                   {"0", 1234, "1234"},   {"00", 5, "05"},
    {"0.##", 5, "5"},         {"#0.##", -3, "-3"},
    {"D2", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
};

const FloatCase kFloatDefaults[] = {
    {"", 1.5f, "1.5"},           {"", 0.1f, "0.1"},
    {"", 100.0f, "100"},         {"", 0.0f, "0"},
    {"", -0.0f, "0"},            {"", -2.25f, "-2.25"},
    {"", 1.0f / 3.0f, "0.33333334"},
    {"", 16777216.0f, "16777216"},
    {"", 123456792.0f, "123456790"},
    {"", 1e9f, "1E+09"},         {"", 3.4028235e38f, "3.4028235E+38"},
    {"", 0.0001f, "0.0001"},     {"", 1e-5f, "1E-05"},
    {"", 2.5e-7f, "2.5E-07"},    {"G", 0.3f, "0.3"},
    {"", std::numeric_limits<float>::infinity(), "Infinity"},
    {"", -std::numeric_limits<float>::infinity(), "-Infinity"},
    {"0.##", std::numeric_limits<float>::quiet_NaN(), "NaN"},
};

// Doubles stay plain for longer than floats: 1e16 is written out and 1e17 gets an exponent. The
// sum 0.1 + 0.2 needs all 17 digits to be told from 0.3.
const DoubleCase kDoubleDefaults[] = {
    {"", 0.1, "0.1"},
    {"", 0.1 + 0.2, "0.30000000000000004"},
    {"", 1.0 / 3.0, "0.3333333333333333"},
    {"", 2.5, "2.5"},
    {"", 123.456, "123.456"},
    {"", 1e16, "10000000000000000"},
    {"", 1e17, "1E+17"},
    {"", 1e-7, "1E-07"},
    {"", -0.0, "0"},
    {"", 0.12, "0.12"},
};

}  // namespace

TEST(Format, FloatPatternsAndStandardFormats) {
  for (const auto& c : kFloatPatterns) {
    EXPECT_EQ(ToText(c.value, c.format), c.expected) << c.format << " of " << c.value;
  }
}

TEST(Format, DoublePatternsAndStandardFormats) {
  for (const auto& c : kDoublePatterns) {
    EXPECT_EQ(ToText(c.value, c.format), c.expected) << c.format << " of " << c.value;
  }
}

TEST(Format, IntegerFormats) {
  for (const auto& c : kIntFormats) {
    EXPECT_EQ(ToText(c.value, c.format), c.expected) << c.format << " of " << c.value;
  }
  EXPECT_EQ(ToText(5), "5");
  // This value does not fit a signed 64-bit integer, so it would come out negative if unsigned
  // input were converted to one.
  EXPECT_EQ(ToText(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(ToText(static_cast<short>(-3), "D2"), "-03");
}

TEST(Format, DefaultTexts) {
  for (const auto& c : kFloatDefaults) {
    EXPECT_EQ(ToText(c.value, c.format), c.expected) << "float " << c.value;
    // An empty format must mean the same as no format; rows with G or a pattern have no such twin.
    if (c.format[0] == '\0') {
      EXPECT_EQ(ToText(c.value), c.expected);
    }
  }
  for (const auto& c : kDoubleDefaults) {
    EXPECT_EQ(ToText(c.value), c.expected) << "double " << c.value;
  }
}

// Adding to the bits of a positive float moves it upward, with the mantissa carrying into the
// exponent, so one integer loop crosses all the magnitudes between the bounds. It makes about
// 4,850 checks, some 65 for each power of two.
TEST(Format, ShortestFloatTextReadsBackExactly) {
  // Walk the float line in uneven steps through every magnitude the game meets.
  std::uint32_t bits = 0x3a000000u;  // about 0.0005
  int checked = 0;
  while (bits < 0x5f000000u) {      // about 9e18
    float value;
    std::memcpy(&value, &bits, sizeof value);
    float back = 0;
    const std::string text = ToText(value);
    ASSERT_TRUE(ParseFloat(text, back)) << text;
    ASSERT_EQ(back, value) << text;
    // The step is odd, so the lowest mantissa bits change too and the values are not just round
    // binary fractions.
    bits += 0x1f3d7u;
    ++checked;
  }
  EXPECT_GT(checked, 1000);
}

TEST(Format, PatternDigitsOfAFloatAreItsSevenSignificantDigits) {
  // Patterns see a float through its 7 significant digits, correctly rounded from its exact value.
  std::uint32_t bits = 0x36000000u;  // about 1.9e-6
  int checked = 0;
  while (bits < 0x4c000000u) {       // about 3.4e7
    float value;
    std::memcpy(&value, &bits, sizeof value);
    char reference[32];
    // Scientific form with precision 6 has one digit before the point and six after, which makes
    // the 7 significant digits.
    auto result = std::to_chars(reference, reference + sizeof reference, value,
                                std::chars_format::scientific, 6);
    double expected = 0;
    // std::to_chars writes no terminating zero, so the length comes from the returned end pointer.
    ASSERT_TRUE(ParseDouble(std::string_view(reference, static_cast<std::size_t>(result.ptr - reference)), expected));
    double shown = 0;
    // Twelve places are just enough for the smallest value: 1.907349e-06 is 0.000001907349. The
    // two texts differ in form, so they are compared as parsed doubles.
    const std::string text = ToText(value, "0.############");
    ASSERT_TRUE(ParseDouble(text, shown)) << text;
    ASSERT_EQ(shown, expected) << text << " for " << reference;
    bits += 0x2b3f1u;
    ++checked;
  }
  EXPECT_GT(checked, 1000);
}

// A format that cannot be used costs an error line, never the number: the default text comes back.
// The three cases are a letter that does not suit the type, an unknown letter, and a known letter
// with too large a precision.
TEST(Format, UnsupportedFormatsLogAndFallBack) {
  Log::Clear();
  EXPECT_EQ(ToText(1.5f, "D2"), "1.5");
  EXPECT_TRUE(Log::Contains("D2", LogLevel::Error));
  Log::Clear();
  EXPECT_EQ(ToText(5, "Q"), "5");
  EXPECT_TRUE(Log::Contains("\"Q\"", LogLevel::Error));
  Log::Clear();
  EXPECT_EQ(ToText(5, "D100"), "5");
  EXPECT_TRUE(Log::Contains("precision", LogLevel::Error));
}

TEST(Format, RoundToEven) {
  struct Case {
    double value;
    int decimals;
    double expected;
  };
  // Ties go to the even neighbour: 0.125 is 12.5 hundredths and gives 0.12, while 0.375 is 37.5
  // and gives 0.38. 2.675 counts as a tie although it is held slightly below one, and 268 is the
  // even side. At 1e16 + 2 a double has no fraction left, so the value must come back unchanged.
  const Case cases[] = {
      {2.5, 0, 2.0},     {3.5, 0, 4.0},      {-2.5, 0, -2.0},   {2.6, 0, 3.0},
      {0.5, 0, 0.0},     {1.5, 0, 2.0},      {1234.5, 0, 1234}, {1235.5, 0, 1236},
      {-3.7, 0, -4.0},   {0.125, 2, 0.12},   {0.375, 2, 0.38},  {2.675, 2, 2.68},
      {0.15 * 100, 0, 15}, {7.0, 3, 7.0},    {1e16 + 2, 0, 1e16 + 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToEven(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
  }
  // An attribute value text: rounded to two places, halves to even, then the general text.
  EXPECT_EQ(ToText(RoundToEven(0.125f, 2)), "0.12");
  // Widening keeps the float's error: 1.005f is about 1.004999995, which is below the half and
  // falls to 1.
  EXPECT_EQ(ToText(RoundToEven(static_cast<double>(1.005f), 2)), "1");
  // NaN compares unequal even to itself, so it cannot be a row in the table.
  EXPECT_TRUE(std::isnan(RoundToEven(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Format, ParseInt) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // Blanks around the number, a plus sign and leading zeros are accepted. Group separators, a
  // decimal point, hex and trailing characters are not, and a value one past the range fails
  // instead of wrapping.
  const Case cases[] = {
      {"123", true, 123},     {" 42 ", true, 42},     {"+7", true, 7},
      {"-0", true, 0},        {"000000012", true, 12}, {"-2147483648", true, std::numeric_limits<int>::min()},
      {"2147483647", true, std::numeric_limits<int>::max()},
      {"2147483648", false, 0}, {"", false, 0},       {"  ", false, 0},
      {"12a", false, 0},      {"1,000", false, 0},    {"1.0", false, 0},
      {"-", false, 0},        {"0x10", false, 0},     {"1 2", false, 0},
  };
  for (const auto& c : cases) {
    // The marker shows that a failed parse leaves the output untouched, so callers can preset a
    // default.
    int out = -99;
    EXPECT_EQ(ParseInt(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.ok ? c.value : -99) << '"' << c.text << '"';
  }
  std::int64_t wide = 0;
  EXPECT_TRUE(ParseInt64("-9223372036854775808", wide));
  EXPECT_EQ(wide, std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(ParseInt64("1700000000123", wide));
  EXPECT_EQ(wide, 1700000000123);
  // One more than the largest 64-bit value.
  EXPECT_FALSE(ParseInt64("9223372036854775808", wide));
}

TEST(Format, ParseFloatAndDouble) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  // The two ends of the range differ: 1e39 is too large and fails, but 1e-50 is too small and
  // succeeds as zero. A point needs a digit on at least one side, and the words inf and nan are
  // refused.
  const Case cases[] = {
      {"1.5", true, 1.5f},      {"-0.25", true, -0.25f},  {".5", true, 0.5f},
      {"5.", true, 5.0f},       {"1e3", true, 1000.0f},   {"1.5E-2", true, 0.015f},
      {" 7 ", true, 7.0f},      {"+2", true, 2.0f},       {"12.34", true, 12.34f},
      {"0.1", true, 0.1f},      {"3.4028235e38", true, std::numeric_limits<float>::max()},
      {"1e-50", true, 0.0f},    {"1e39", false, 0},       {"1,5", false, 0},
      {"abc", false, 0},        {"", false, 0},           {"1e", false, 0},
      {"inf", false, 0},        {"nan", false, 0},        {"1.2.3", false, 0},
      {"--1", false, 0},        {"e5", false, 0},         {".", false, 0},
  };
  for (const auto& c : cases) {
    float out = -99;
    EXPECT_EQ(ParseFloat(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.ok ? c.value : -99.0f) << '"' << c.text << '"';
  }
  double d = 0;
  EXPECT_TRUE(ParseDouble("0.1", d));
  EXPECT_EQ(d, 0.1);
  // This has more digits than a double can hold; it succeeds with the nearest double, the same one
  // the compiler picks for the literal.
  EXPECT_TRUE(ParseDouble("123456789012345678", d));
  EXPECT_EQ(d, 123456789012345678.0);
  EXPECT_TRUE(ParseDouble("1e-400", d));
  EXPECT_EQ(d, 0.0);
  EXPECT_FALSE(ParseDouble("1e309", d));
}

TEST(Format, CompositeTexts) {
  EXPECT_EQ(Format("{0}:{1:D2}", 5, 7), "5:07");
  EXPECT_EQ(Format("{0:D2}:{1:D2}:{2:D2}", 1, 2, 5), "01:02:05");
  EXPECT_EQ(Format("{0:d2}m", 3), "03m");
  EXPECT_EQ(Format("{0}_{1}_{2}", "Unit", 1, 110101), "Unit_1_110101");
  EXPECT_EQ(Format("[{0} : {1}]", std::string("K"), 5), "[K : 5]");
  EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
  // Doubled braces give single ones and are not placeholders, so the first {0} stays as text and
  // only the second is filled.
  EXPECT_EQ(Format("{{0}} {0}", 5), "{0} 5");
  EXPECT_EQ(Format("{0}{{}}", "a"), "a{}");
  EXPECT_EQ(Format("plain {{}}"), "plain {}");
  EXPECT_EQ(Format("{0} {1} {2}", 1.5f, 0.1, std::int64_t{1234567890123}), "1.5 0.1 1234567890123");
  EXPECT_EQ(Format("{0:0.##}|{1:#,##0}", 2.675f, 1234567), "2.68|1,234,567");
  // A string argument ignores the number format without harm to the text.
  EXPECT_EQ(Format("{0:D2}", "text"), "text");
  // A null C string counts as empty text.
  const char* none = nullptr;
  EXPECT_EQ(Format("<{0}>", none), "<>");
}

TEST(Format, BrokenPlaceholdersLogAndStayInTheText) {
  struct Case {
    const char* format;
    const char* expected;
  };
  // With two arguments, index 2 is out of range: that placeholder stays as written while {0}
  // beside it is still filled.
  const Case cases[] = {
      {"{0}-{2}", "1-{2}"}, {"{0", "{0"}, {"a}b", "a}b"}, {"{x}", "{x}"}, {"{}", "{}"},
      {"{-1}", "{-1}"},
  };
  for (const auto& c : cases) {
    Log::Clear();
    EXPECT_EQ(Format(c.format, 1, 2), c.expected) << c.format;
    // The error must quote the whole format, which is what leads a reader of the log to the faulty
    // call.
    EXPECT_TRUE(Log::Contains(c.format, LogLevel::Error)) << c.format;
  }
}

namespace {

// A C++ locale that writes numbers the German way.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // Each character's numeric value is a group size, so this means groups of three digits.
  std::string do_grouping() const override { return "\3"; }
};

std::vector<std::string> Sample() {
  float parsed = 0;
  double parsedDouble = 0;
  // Parsing is sampled as well as writing: both texts use a point, which a locale with a decimal
  // comma could stop at. The sum 12.75 is exact in binary, so rounding cannot blur the last entry.
  const bool ok = ParseFloat("12.5", parsed) && ParseDouble("0.25", parsedDouble);
  return {ToText(1.5f),
          ToText(0.1),
          ToText(1234567.891, "#,##0.00"),
          ToText(7.25f, "0.##"),
          ToText(1234.5f, "N2"),
          Format("{0:D2}:{1}", 5, 2.5f),
          ok ? ToText(parsed + static_cast<float>(parsedDouble)) : std::string("parse failed")};
}

}  // namespace

TEST(Format, ResultsDoNotDependOnTheLocale) {
  const std::vector<std::string> before = Sample();
  EXPECT_EQ(before.back(), "12.75");

  // The locale object owns the facet and deletes it. A locale combined this way has no name, so
  // installing it leaves the C locale alone, and that one is set separately below.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  // A null name only asks for the current setting. The answer is copied because later setlocale
  // calls may overwrite the returned buffer.
  const std::string previousC = std::setlocale(LC_ALL, nullptr);
  bool cLocaleSet = false;
  // Takes the first locale installed on the machine; of these, only the German and French ones
  // write a decimal comma.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8", "C.utf8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      cLocaleSet = true;
      break;
    }
  }
  const std::vector<std::string> after = Sample();
  // Both locales are process-wide, so they are restored before any check can end the test.
  std::setlocale(LC_ALL, previousC.c_str());
  std::locale::global(previous);

  EXPECT_EQ(after, before);
  // The skip comes after the comparison, so a difference under the C++ locale still fails the
  // test.
  if (!cLocaleSet) GTEST_SKIP() << "no named C locale on this machine; the C++ locale was checked";
}
