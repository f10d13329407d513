/*
 * Checks conversions between numbers and text in both directions. Printing uses the shortest
 * digits that read back as the same double, or a fixed number of decimals; parsing returns an
 * empty optional for text it does not accept in full. Tables of cases pin the limits, and random
 * bit patterns tie printer and parser together. None of it may depend on the C locale, which one
 * test changes and then restores.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "text/number_text.h"

using namespace tarvano::text;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(NumberText, ShortestRoundTripWithPointZero) {
  struct Case {
    double value;
    const char* text;
  };
  // Plain digits are used from 1e-6 up to, but not including, 1e21; outside that range an exponent
  // appears. Whole numbers in plain form keep a ".0", so 28 prints as "28.0" while 1e21 prints as
  // "1e+21".
  const Case cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {28.0, "28.0"},
      {-3.0, "-3.0"},
      {100.0, "100.0"},
      {25.5, "25.5"},
      {-1.5, "-1.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3.0, "0.3333333333333333"},
      {9007199254740992.0, "9007199254740992.0"},
      {1e20, "100000000000000000000.0"},
      {123456789012345680000.0, "123456789012345680000.0"},
      {999999999999999900000.0, "999999999999999900000.0"},
      {1e21, "1e+21"},
      {-1e21, "-1e+21"},
      {1.5e300, "1.5e+300"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {0.000123, "0.000123"},
      {1e-6, "0.000001"},
      {1.5e-6, "0.0000015"},
      {1e-7, "1e-7"},
      {1.2e-7, "1.2e-7"},
      {-1e-7, "-1e-7"},
      {5e-324, "5e-324"},
      {kNaN, "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(numberToText(c.value), c.text);
}

TEST(NumberText, TextReadsBackAsTheSameDouble) {
  std::mt19937_64 random(20240917);  // fixed seed: failures repeat
  for (int i = 0; i < 5000; ++i) {
    // Random bits reach subnormals and extreme exponents, which evenly spread values would hardly
    // ever hit.
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // Many bit patterns are NaN but all print as "NaN", so their bits cannot survive the trip.
    if (std::isnan(value)) continue;
    const std::string text = numberToText(value);
    const auto back = parseDouble(text);
    ASSERT_TRUE(back.has_value()) << text;
    std::uint64_t backBits;
    std::memcpy(&backBits, &*back, sizeof backBits);
    // Comparing bits also tells -0.0 from 0.0, which == treats as equal.
    EXPECT_EQ(backBits, bits) << text;
  }
}

TEST(NumberText, IntegersPrintPlain) {
  EXPECT_EQ(intToText(0), "0");
  EXPECT_EQ(intToText(-42), "-42");
  // The minimum has no positive counterpart in 64 bits, so simply negating it before printing
  // would overflow.
  EXPECT_EQ(intToText(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(NumberText, FixedDecimalsOfTheExactValue) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  // Rounding works on the exact binary value, not on its short decimal form: 0.125 is a true tie
  // and gives 0.13, while 1.005 lies just below one and gives 1.00. A minus sign stays even when
  // all digits round to zero. From 1e21 on the digit count no longer matters.
  const Case cases[] = {
      {2.5, 0, "3"},       // exact ties go away from zero
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {1.5, 0, "2"},
      {0.125, 2, "0.13"},
      {-0.125, 2, "-0.13"},
      {1.005, 2, "1.00"},  // the double is 1.00499999999999989...
      {1.45, 1, "1.4"},    // 1.44999999999999995...
      {9.995, 2, "9.99"},
      {9.9999, 2, "10.00"},
      {99.5, 0, "100"},
      {123.456, 2, "123.46"},
      {123.456, 0, "123"},
      {28.0, 1, "28.0"},
      {0.0, 2, "0.00"},
      {-0.0, 2, "-0.00"},
      {-0.0001, 2, "-0.00"},
      {1.23e-10, 3, "0.000"},
      {1e-6, 7, "0.0000010"},
      {0.1, 20, "0.10000000000000000555"},
      {5e-324, 20, "0.00000000000000000000"},
      {1e20, 2, "100000000000000000000.00"},
      {1e21, 2, "1e+21"},
      {-1e21, 2, "-1e+21"},
      {kNaN, 2, "NaN"},
      {kInf, 2, "Infinity"},
      {-kInf, 0, "-Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toStringAsFixed(c.value, c.digits), c.text) << numberToText(c.value) << " to " << c.digits;
  }
  // The digit count may be 0 to 20; the values just outside throw.
  EXPECT_THROW(toStringAsFixed(1.0, -1), std::out_of_range);
  EXPECT_THROW(toStringAsFixed(1.0, 21), std::out_of_range);
}

TEST(NumberText, ParseDoubleAccepts) {
  struct Case {
    const char* text;
    double value;
  };
  // Overflow gives an infinity and underflow gives zero, neither is an error. Surrounding
  // whitespace is skipped, including the no-break space, the ideographic space and the byte order
  // mark.
  const Case cases[] = {
      {"1e5", 1e5},
      {".5", 0.5},
      {"5.", 5.0},
      {"-.5", -0.5},
      {"+1.5", 1.5},
      {"1E-3", 0.001},
      {"007", 7.0},
      {"  12.25  ", 12.25},
      {"\u00A012\u3000", 12.0},
      {"\uFEFF3\n", 3.0},
      {"0.1", 0.1},
      {"0.30000000000000004", 0.1 + 0.2},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"5e-324", 5e-324},
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0.0},
      {"Infinity", kInf},
      {"-Infinity", -kInf},
      {"+Infinity", kInf},
  };
  for (const Case& c : cases) {
    const auto got = parseDouble(c.text);
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(*got, c.value) << c.text;
  }
  // NaN is unequal to itself and -0 equals 0, so the table's comparison cannot check either of
  // them.
  ASSERT_TRUE(parseDouble("NaN").has_value());
  EXPECT_TRUE(std::isnan(*parseDouble("NaN")));
  EXPECT_TRUE(std::isnan(*parseDouble("-NaN")));
  EXPECT_TRUE(std::signbit(*parseDouble("-0")));
}

TEST(NumberText, ParseDoubleRejects) {
  // The words are case-sensitive, so only "Infinity" and "NaN" pass, and digits of other scripts
  // are refused.
  for (const char* text : {"", " ", "1,5", "0x10", "inf", "nan", "infinity", "INFINITY", ".", "-", "e5", "1e", "1e+",
                           "1.2.3", "1 2", "12abc", "+-1", "--1", "1_000", "\u0661\u0662", "- 1", "1e5.5", "\xFF"}) {
    EXPECT_FALSE(parseDouble(text).has_value()) << testing::PrintToString(std::string(text));
  }
}

TEST(NumberText, LocaleWithDecimalCommaDoesNotLeakIn) {
  // Copied into a string because a later setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale on this machine";
  EXPECT_EQ(parseDouble("1.5"), 1.5);
  EXPECT_FALSE(parseDouble("1,5").has_value());
  EXPECT_EQ(numberToText(1.5), "1.5");
  EXPECT_EQ(toStringAsFixed(1.25, 1), "1.3");
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NumberText, ParseIntAccepts) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  struct Case {
    const char* text;
    std::int64_t value;
  };
  // Unsigned hex may fill all 64 bits and is taken as a two's complement pattern, so sixteen F
  // digits give -1. With a minus sign the digits are a magnitude of at most 2^63.
  const Case cases[] = {
      {"42", 42},
      {" -17 ", -17},
      {"+5", 5},
      {"007", 7},
      {"0", 0},
      {"-0", 0},
      {"\u00A09\u3000", 9},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-0x10", -16},
      {"+0x10", 16},
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"0x7FFFFFFFFFFFFFFF", kMax},
      {"-0x8000000000000000", kMin},
      {"0xFFFFFFFFFFFFFFFF", -1},  // a full 64-bit hex literal
      {"0x8000000000000000", kMin},
  };
  for (const Case& c : cases) EXPECT_EQ(parseInt(c.text), c.value) << c.text;
}

TEST(NumberText, ParseIntRejects) {
  // Each range is tested one step past its end: 2^63 in decimal, a 17-digit hex number, and a
  // negative hex magnitude of 2^63 + 1.
  for (const char* text : {"", "  ", "-", "+", "9223372036854775808", "-9223372036854775809", "99999999999999999999",
                           "0x10000000000000000", "-0x8000000000000001", "-0xFFFFFFFFFFFFFFFF", "1.0", "1e3", "0x",
                           "-0x", "12a", "0x1g", "1 2", "00x10", "\u0663", "+-1", "x10"}) {
    EXPECT_FALSE(parseInt(text).has_value()) << text;
  }
}
