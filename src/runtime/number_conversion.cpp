#include "runtime/number_conversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

namespace kestran {

namespace {

using Int16Limits = std::numeric_limits<std::int16_t>;
using Int32Limits = std::numeric_limits<std::int32_t>;
using Uint16Limits = std::numeric_limits<std::uint16_t>;

// Digits beyond these only move the decimal point.
constexpr std::size_t kSignificantDigits = 18;
// Far beyond any double's decimal exponent, yet nowhere near overflowing
// an int64 however many exponent digits a text holds.
constexpr std::int64_t kExponentCap = 1'000'000;
constexpr int kDecimalBase = 10;
constexpr int kHexBase = 16;
constexpr int kOctalBase = 8;

constexpr char kPrefixMark = '&';
constexpr char kIntegerMark = '%';
constexpr char kLongMark = '&';

// What the type-mark rules need to know of a number that has been read.
struct ScannedNumber {
  double value = 0.0;
  bool overflow = false;
  bool admitsIntegerMark = false;  // "%" may follow
  bool admitsLongMark = false;     // "&" may follow
  std::size_t end = 0;             // position of the first byte after it
};

// Before the number only these are skipped; a CR is not, so "\r&H1F" is no
// prefixed number.
bool isLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Inside a decimal number these are ignored wherever they stand.
bool isInnerSpace(char c) { return isLeadingSpace(c) || c == '\r'; }

bool isSign(char c) { return c == '+' || c == '-'; }

bool isExponentLetter(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// The value of c as a digit of base 8, 10 or 16, or -1.
int digitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + kDecimalBase;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + kDecimalBase;
  }
  return value < base ? value : -1;
}

// From the byte after the ampersand. Digits beyond 32 bits wrap: the value
// is that of the last 32 bits' worth, as a register would keep it.
ScannedNumber readPrefixed(std::string_view s, std::size_t pos) {
  int base = kOctalBase;
  if (pos < s.size() && (s[pos] == 'H' || s[pos] == 'h')) {
    base = kHexBase;
    ++pos;
  } else if (pos < s.size() && (s[pos] == 'O' || s[pos] == 'o')) {
    ++pos;
  }
  bool negative = false;
  if (pos < s.size() && isSign(s[pos])) {
    negative = s[pos] == '-';
    ++pos;
  }
  std::uint32_t digits = 0;
  bool anyDigit = false;
  for (; pos < s.size() && digitValue(s[pos], base) >= 0; ++pos) {
    digits = digits * static_cast<std::uint32_t>(base) +
             static_cast<std::uint32_t>(digitValue(s[pos], base));
    anyDigit = true;
  }

  ScannedNumber number;
  if (negative) {
    number.value = static_cast<double>(-static_cast<std::int64_t>(digits));
  } else if (digits <= Uint16Limits::max()) {
    // Values up to 65535 are 16-bit patterns: &HFFFF is -1.
    number.value = static_cast<std::int16_t>(digits);
  } else {
    number.value = static_cast<std::int32_t>(digits);
  }
  number.admitsIntegerMark = anyDigit && digits <= Uint16Limits::max();
  number.admitsLongMark = anyDigit;
  number.end = pos;
  return number;
}

// significand * 10^exponent, correctly rounded; zero when it underflows.
double scaledValue(const std::string& significand, std::int64_t exponent,
                   bool& overflow) {
  const std::string canonical =
      significand + 'e' +
      std::to_string(std::clamp(exponent, -kExponentCap, kExponentCap));
  double value = 0.0;
  const auto result = std::from_chars(
      canonical.data(), canonical.data() + canonical.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // The leading digit's place tells a too-large value from a tiny one.
    const auto magnitude =
        exponent + static_cast<std::int64_t>(significand.size());
    overflow = magnitude > 0;
    return 0.0;
  }
  return value;
}

ScannedNumber readDecimal(std::string_view s, std::size_t pos) {
  const auto skipSpace = [&] {
    while (pos < s.size() && isInnerSpace(s[pos])) {
      ++pos;
    }
  };
  skipSpace();
  bool negative = false;
  if (pos < s.size() && isSign(s[pos])) {
    negative = s[pos] == '-';
    ++pos;
  }

  std::string significand;
  // Bounded by the text's length, so no overflow.
  std::int64_t pointShift = 0;
  bool anyDigit = false;
  bool point = false;
  for (skipSpace(); pos < s.size(); ++pos, skipSpace()) {
    const char c = s[pos];
    if (c == '.' && !point) {
      point = true;
    } else if (digitValue(c, kDecimalBase) >= 0) {
      anyDigit = true;
      if (significand.empty() && c == '0') {
        // A leading zero is not significant; it only places the point.
        pointShift -= point ? 1 : 0;
      } else if (significand.size() < kSignificantDigits) {
        significand += c;
        pointShift -= point ? 1 : 0;
      } else if (!point) {
        // Past the significant digits whole digits still count for size.
        ++pointShift;
      }
    } else {
      break;
    }
  }

  bool exponentLetter = false;
  std::int64_t exponent = 0;
  if (anyDigit && pos < s.size() && isExponentLetter(s[pos])) {
    exponentLetter = true;
    ++pos;
    skipSpace();
    bool negativeExponent = false;
    if (pos < s.size() && isSign(s[pos])) {
      negativeExponent = s[pos] == '-';
      ++pos;
      skipSpace();
    }
    for (; pos < s.size() && digitValue(s[pos], kDecimalBase) >= 0;
         ++pos, skipSpace()) {
      exponent =
          std::min(exponent * kDecimalBase + digitValue(s[pos], kDecimalBase),
                   kExponentCap);
    }
    exponent = negativeExponent ? -exponent : exponent;
  }

  ScannedNumber number;
  if (!significand.empty()) {
    const double size =
        scaledValue(significand, pointShift + exponent, number.overflow);
    // An underflow gives plain 0, never -0.
    number.value = negative && size != 0.0 ? -size : size;
  }
  const bool plainWhole = anyDigit && !point && !exponentLetter;
  const bool within16 =
      number.value >= Int16Limits::min() && number.value <= Int16Limits::max();
  const bool within32 =
      number.value >= Int32Limits::min() && number.value <= Int32Limits::max();
  number.admitsIntegerMark = plainWhole && !number.overflow && within16;
  number.admitsLongMark = plainWhole && !number.overflow && within32;
  number.end = pos;
  return number;
}

}  // namespace

Text numberText(std::int16_t value) {
  // Room for "-32768".
  std::array<char, Int16Limits::digits10 + 2> digits{};
  const auto result =
      std::to_chars(digits.data(), digits.data() + digits.size(), value);
  Text text(value < 0 ? "" : " ");
  text.append(digits.data(), result.ptr);
  return text;
}

ErrorCode textToNumber(std::string_view s, double& out) {
  std::size_t pos = 0;
  while (pos < s.size() && isLeadingSpace(s[pos])) {
    ++pos;
  }
  const ScannedNumber number = pos < s.size() && s[pos] == kPrefixMark
                                   ? readPrefixed(s, pos + 1)
                                   : readDecimal(s, pos);
  if (number.end < s.size()) {
    const char mark = s[number.end];
    if ((mark == kIntegerMark && !number.admitsIntegerMark) ||
        (mark == kLongMark && !number.admitsLongMark)) {
      return ErrorCode::kTypeMismatch;
    }
  }
  if (number.overflow) {
    return ErrorCode::kOverflow;
  }
  out = number.value;
  return ErrorCode::kNone;
}

ErrorCode toInt16(double x, std::int16_t& out) {
  constexpr double kBelowRange = Int16Limits::min() - 1.0;
  constexpr double kAboveRange = Int16Limits::max() + 1.0;
  // Written so that NaN fails as well.
  if (!(x > kBelowRange && x < kAboveRange)) {
    return ErrorCode::kOverflow;
  }
  double whole = std::floor(x);
  // Exact at this size, so halfway is recognised exactly.
  const double fraction = x - whole;
  constexpr double kHalf = 0.5;
  const bool odd = std::fmod(whole, 2.0) != 0.0;
  if (fraction > kHalf || (fraction == kHalf && odd)) {
    whole += 1.0;
  }
  if (whole < Int16Limits::min() || whole > Int16Limits::max()) {
    return ErrorCode::kOverflow;
  }
  out = static_cast<std::int16_t>(whole);
  return ErrorCode::kNone;
}

ErrorCode wholeNumberOf(std::string_view s, std::int16_t& out) {
  double number = 0.0;
  if (const ErrorCode code = textToNumber(s, number);
      code != ErrorCode::kNone) {
    return code;
  }
  return toInt16(number, out);
}

}  // namespace kestran
