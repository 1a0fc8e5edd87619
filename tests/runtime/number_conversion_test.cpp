/*
 * Checks the conversions between text and numbers: textToNumber reads the number at the start of a
 * text into a double, toInt16 rounds a double to 16 bits, wholeNumberOf goes from text to 16 bits,
 * and numberText goes back to text. The tables pair an input with a value or an error code.
 * Outputs start at a sentinel, so a call that fails must also prove that it wrote nothing. Two
 * loops then run through the whole 16-bit range.
 */
#include "runtime/number_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/text_ops.h"

namespace kestran {
namespace {

// Neither sentinel is an expected value in the case tables, so an output that still holds it there
// was not written.
constexpr double kUntouched = 42.25;
constexpr std::int16_t kUntouchedInt = 1234;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// `value` counts only when `code` is kNone; the 0 in a failing case is a filler that is not
// compared.
struct NumberCase {
  std::string text;
  double value;
  ErrorCode code = ErrorCode::kNone;
};

void expectNumbers(const std::vector<NumberCase>& cases) {
  for (const NumberCase& c : cases) {
    // Escapes control and high bytes, so that a failing "1\r2" or "7\xFF" can be read in the
    // report.
    const std::string shown = ::testing::PrintToString(c.text);
    double out = kUntouched;
    EXPECT_EQ(textToNumber(c.text, out), c.code) << shown;
    if (c.code == ErrorCode::kNone) {
      EXPECT_EQ(out, c.value) << shown;
      // -0.0 == 0.0 holds, so the comparison above lets a negative zero through; "-0" and
      // "-1e-400" need this look at the sign bit.
      EXPECT_FALSE(out == 0.0 && std::signbit(out)) << shown << " gave -0";
    } else {
      EXPECT_EQ(out, kUntouched) << shown;
    }
  }
}

// A text without a number gives 0 and no error. Blanks between digits are skipped ("2 05" is 205),
// but one after the ampersand breaks the prefix, so "& H1F" is 0.
TEST(NumberConversion, TextToNumberTable) {
  expectNumbers({
      {"205", 205},
      {"  205", 205},
      {"+205", 205},
      {"2 05", 205},
      {"20 entries", 20},
      {"3.7", 3.7},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {".", 0},
      {"1E3", 1000},
      {"1d3", 1000},
      {"1 E 3", 1000},
      {"2e", 2},
      {"5-3", 5},
      {"20%", 20},
      {"1.5%", 0, ErrorCode::kTypeMismatch},
      {"%", 0, ErrorCode::kTypeMismatch},
      {"&HCD", 205},
      {"&hcd", 205},
      {"&HFFFF", -1},
      {"&H10000", 65536},
      {"&O17", 15},
      {"&17", 15},
      {"& H1F", 0},
      {"&H 1F", 0},
      {"1E400", 0, ErrorCode::kOverflow},
  });
}

// Tab, CR and LF are skipped like blanks, one sign is taken ("--5" is 0), and an exponent letter
// without digits after it is dropped: "1e+" is 1.
TEST(NumberConversion, DecimalForms) {
  expectNumbers({
      {"\t\n 7", 7},
      {"-5", -5},
      {"- 5", -5},
      {"-0", 0},
      {"-.", 0},
      {"--5", 0},
      {"+-5", 0},
      {".5", 0.5},
      {"5.", 5},
      {"1.2.3", 1.2},
      {"0.000125", 0.000125},
      {"1\r2", 12},
      {"\r5", 5},
      {"1\r\n2 .\t5", 12.5},
      {"1 e - 2", 0.01},
      {"1D+2", 100},
      {"1e+", 1},
      {"1e-x", 1},
      {"1e5e5", 1e5},
      {"e5", 0},
      {"-e5", 0},
      {"7\xFF", 7},
  });
}

TEST(NumberConversion, OnlyEighteenSignificantDigitsCount) {
  // 2^60 + 129 lies above the midpoint 2^60 + 128 between two doubles, its
  // first 18 digits below it: the cut-off decides which way it rounds.
  const double twoTo60 = std::ldexp(1.0, 60);
  // The 18 digits 115292150460684710 and a zero for the cut one make 2^60 + 124, below the
  // midpoint, so the result is 2^60. Cut digits still count for the size: 23 digits give
  // 1.23...e22. Leading zeros use up none of the 18.
  expectNumbers({
      {"1152921504606847105", twoTo60},
      {"1152921504606847105.9", twoTo60},
      {"0000000000000000000001152921504606847105", twoTo60},
      {"1152921504606847105999e-3", twoTo60},
      {"115292150460684710599e-2", twoTo60},
      {"12345678901234567890123", 1.23456789012345678e22},
      {"0.0000000000000000000001152921504606847105", 1.15292150460684710e-22},
      {"-1234567890123456789012.5", -1.23456789012345678e21},
  });
}

// The written exponent and the place of the digits must be joined before the range is judged: 399
// zeros after the point, a 1 and e400 make exactly 1. An exponent of 5000 nines fits no integer
// type, yet must still give overflow, or 0 when it is negative or the digits are zero.
TEST(NumberConversion, RangeOfADouble) {
  const std::string manyNines(5000, '9');
  const std::string manyZeros(399, '0');
  expectNumbers({
      {"1e308", 1e308},
      {"17976931348623157e292", std::numeric_limits<double>::max()},
      {"17976931348623159e292", 0, ErrorCode::kOverflow},
      {"1.8e308", 0, ErrorCode::kOverflow},
      {"-1.8e308", 0, ErrorCode::kOverflow},
      {"1e308#", 1e308},
      {"1e400#", 0, ErrorCode::kOverflow},
      {"1" + std::string(400, '0'), 0, ErrorCode::kOverflow},
      {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
      {"1e-400", 0},
      {"-1e-400", 0},
      {"1e" + manyNines, 0, ErrorCode::kOverflow},
      {"1e-" + manyNines, 0},
      {"0e" + manyNines, 0},
      {"0." + manyZeros + "1e400", 1},
      {"1" + manyZeros + "0e-400", 1},
  });
}

// Values up to &HFFFF wrap at 16 bits (&H8000 is 32768 - 65536 = -32768), larger ones at 32, where
// higher bits drop out: &H100000000 is 0. A minus sign applies before the wrap, so &H-FFFF is
// -65535 and not 1.
TEST(NumberConversion, PrefixedValuesWrapAt16And32Bits) {
  expectNumbers({
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&HFFFF", -1},
      {"&H10000", 65536},
      {"&H7FFFFFFF", 2147483647},
      {"&H80000000", -2147483648.0},
      {"&HFFFFFFFF", -1},
      {"&H100000000", 0},
      {"&H123456789", 0x23456789},
      {"&HfF", 255},
      {"&H-FFFF", -65535},
      {"&H-1", -1},
      {"&H+1F", 31},
      {"&H-0", 0},
      {"&-17", -15},
      {"&o777", 511},
      {"&O8", 0},
      {"&19", 1},
      {"&H", 0},
      {"&", 0},
      {"  &H1F", 31},
      {"&H1F %", 31},
      {"&H1FG", 31},
  });
}

// The marks % and & demand a whole number of 16 or 32 bits, and a point or exponent is refused
// even where the value is whole ("5.%", "1e0%"). Prefixed values are judged after wrapping, so
// &HFFFF% passes as -1. In "abc%" the letters end the number before the mark is reached.
TEST(NumberConversion, TypeMarks) {
  expectNumbers({
      {"32767%", 32767},
      {"-32768%", -32768},
      {"32768%", 0, ErrorCode::kTypeMismatch},
      {"-32769%", 0, ErrorCode::kTypeMismatch},
      {"20 %", 20},
      {"1e0%", 0, ErrorCode::kTypeMismatch},
      {"1e%", 0, ErrorCode::kTypeMismatch},
      {"5.%", 0, ErrorCode::kTypeMismatch},
      {"99999999999999999999999%", 0, ErrorCode::kTypeMismatch},
      {"&HFFFF%", -1},
      {"&H10000%", 0, ErrorCode::kTypeMismatch},
      {"&H%", 0, ErrorCode::kTypeMismatch},
      {"2147483647&", 2147483647},
      {"-2147483648&", -2147483648.0},
      {"2147483648&", 0, ErrorCode::kTypeMismatch},
      {"1.0&", 0, ErrorCode::kTypeMismatch},
      {"&HFFFFFFFF&", -1},
      {"1.5!", 1.5},
      {"1.5#", 1.5},
      {"%20", 0, ErrorCode::kTypeMismatch},
      {"abc%", 0},
      {"e5%", 0},
      // The CR is no leading blank, so the ampersand follows an empty number.
      {"\r&H1F", 0, ErrorCode::kTypeMismatch},
  });
}

TEST(NumberConversion, ToInt16TiesGoToEven) {
  struct Case {
    double x;
    std::int16_t value;
    ErrorCode code = ErrorCode::kNone;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 0.49999999999999994 catches rounding by adding 0.5, a sum that itself rounds up to 1. The
  // range is judged after rounding: -32768.5 ties to -32768 and fits, 32767.5 ties to 32768 and
  // does not.
  const Case cases[] = {
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-2.5, -2},
      {0.49999999999999994, 0},
      {2.5000000000000004, 3},
      {-32768, -32768},
      {32767.4, 32767},
      {32767.5, 0, ErrorCode::kOverflow},
      {-32768.5, -32768},
      {-32768.6, 0, ErrorCode::kOverflow},
      {40000, 0, ErrorCode::kOverflow},
      {1e300, 0, ErrorCode::kOverflow},
      {-1e300, 0, ErrorCode::kOverflow},
      {kInfinity, 0, ErrorCode::kOverflow},
      {-kInfinity, 0, ErrorCode::kOverflow},
      {nan, 0, ErrorCode::kOverflow},
  };
  for (const Case& c : cases) {
    std::int16_t out = kUntouchedInt;
    EXPECT_EQ(toInt16(c.x, out), c.code) << c.x;
    EXPECT_EQ(out, c.code == ErrorCode::kNone ? c.value : kUntouchedInt) << c.x;
  }
}

TEST(NumberConversion, ToInt16AroundEveryInteger) {
  using Limits = std::numeric_limits<std::int16_t>;
  // An int counter, because a 16-bit one could not go past the maximum to end the loop.
  for (int v = Limits::min(); v <= Limits::max(); ++v) {
    const bool even = v % 2 == 0;
    // For v = 3, 3.5 goes up to 4 and 2.5 down to 2; for v = 2, both 2.5 and 1.5 give 2.
    const int up = even ? v : v + 1;    // v + 0.5
    const int down = even ? v : v - 1;  // v - 0.5
    const std::pair<double, int> expected[] = {
        {v, v},
        {v + 0.25, v},
        {v - 0.25, v},
        {v + 0.5, up},
        {v - 0.5, down},
        {std::nextafter(v + 0.5, kInfinity), v + 1},
        {std::nextafter(v - 0.5, -kInfinity), v - 1},
    };
    for (const auto& [x, nearest] : expected) {
      std::int16_t out = kUntouchedInt;
      const ErrorCode code = toInt16(x, out);
      if (nearest < Limits::min() || nearest > Limits::max()) {
        // ASSERT stops at the first failure; the loops make over 450,000 checks.
        ASSERT_EQ(code, ErrorCode::kOverflow) << x;
        ASSERT_EQ(out, kUntouchedInt);
      } else {
        ASSERT_EQ(code, ErrorCode::kNone) << x;
        ASSERT_EQ(out, nearest) << x;
      }
    }
  }
}

// Zero and positive numbers carry a blank where the minus sign would stand; trimLeading takes it
// off.
TEST(NumberConversion, NumberTextOfEdgeValues) {
  EXPECT_EQ(numberText(0), " 0");
  EXPECT_EQ(numberText(5), " 5");
  EXPECT_EQ(numberText(7), " 7");
  EXPECT_EQ(numberText(-7), "-7");
  EXPECT_EQ(numberText(32767), " 32767");
  EXPECT_EQ(numberText(-32768), "-32768");
  EXPECT_EQ(trimLeading(numberText(7)), "7");
  EXPECT_EQ(trimLeading(numberText(-7)), "-7");
}

TEST(NumberConversion, EveryInt16SurvivesTheRoundTrip) {
  using Limits = std::numeric_limits<std::int16_t>;
  for (int v = Limits::min(); v <= Limits::max(); ++v) {
    const auto value = static_cast<std::int16_t>(v);
    const Text text = numberText(value);
    ASSERT_EQ(text, std::string(v < 0 ? "" : " ").append(std::to_string(v)));
    std::int16_t out = kUntouchedInt;
    ASSERT_EQ(wholeNumberOf(text, out), ErrorCode::kNone) << text;
    ASSERT_EQ(out, v) << text;
    double number = kUntouched;
    // The % mark must accept both ends of the 16-bit range.
    ASSERT_EQ(textToNumber(trimLeading(text) + "%", number), ErrorCode::kNone);
    ASSERT_EQ(number, v);
  }
}

TEST(NumberConversion, WholeNumberOfKeepsTheOldValueOnFailure) {
  struct Case {
    std::string text;
    std::int16_t value;
    ErrorCode code = ErrorCode::kNone;
  };
  // Failures of both steps come through: "1e400" is too large for a double, "40000" only for 16
  // bits.
  const Case cases[] = {
      {"3.7", 4},
      {"2.5", 2},
      {"abc", 0},
      {"196", 196},
      {"  15", 15},
      {"&HFFFF", -1},
      {"40000", 0, ErrorCode::kOverflow},
      {"&H10000", 0, ErrorCode::kOverflow},
      {"1e400", 0, ErrorCode::kOverflow},
      {"1.5%", 0, ErrorCode::kTypeMismatch},
  };
  for (const Case& c : cases) {
    std::int16_t out = kUntouchedInt;
    EXPECT_EQ(wholeNumberOf(c.text, out), c.code) << c.text;
    EXPECT_EQ(out, c.code == ErrorCode::kNone ? c.value : kUntouchedInt)
        << c.text;
  }
}

}  // namespace
}  // namespace kestran
