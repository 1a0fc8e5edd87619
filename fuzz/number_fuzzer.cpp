// Number conversions over arbitrary text: the input is the text itself and,
// read as raw bytes, a double for toInt16.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"

namespace kestran::fuzz {
namespace {

using Int16Limits = std::numeric_limits<std::int16_t>;

// Values no conversion of these inputs could give by chance.
constexpr double kUntouchedNumber = -1234.0625;
constexpr std::int16_t kUntouchedWhole = -12345;

// Compares bit patterns, not values: 0.0 and -0.0 count as different, so a text without digits has
// to give positive zero.
bool sameDouble(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// " 5", "-7": blank or minus, then the digits, no leading zero.
void checkNumberText(std::int16_t v) {
  const Text text = numberText(v);
  // Checked first because the lines below read text[0] and digits[0].
  require(text.size() >= 2, "number text has a sign place and a digit");
  require(text[0] == (v < 0 ? '-' : ' '), "number text starts blank or minus");
  const std::string_view digits = std::string_view(text).substr(1);
  // A long, since the magnitude of -32768 is 32768, one more than an int16 holds.
  long magnitude = 0;
  for (char c : digits) {
    require(isDigit(c), "number text holds digits only");
    magnitude = magnitude * 10 + (c - '0');
  }
  require(digits[0] != '0' || digits.size() == 1, "no leading zero");
  require(magnitude == std::labs(static_cast<long>(v)),
          "number text gives the value's digits");

  std::int16_t back = kUntouchedWhole;
  require(wholeNumberOf(text, back) == ErrorCode::kNone && back == v,
          "number text converts back to its value");
  // Set back again: it already holds v from the conversion above, so a second conversion that
  // wrote nothing would pass unnoticed.
  back = kUntouchedWhole;
  require(
      wholeNumberOf(trimLeading(text), back) == ErrorCode::kNone && back == v,
      "trimmed number text converts back to its value");
}

bool checkAllNumberTexts() {
  // The counter is an int because an int16 could never exceed 32767, and the loop would not end.
  for (int v = Int16Limits::min(); v <= Int16Limits::max(); ++v) {
    checkNumberText(static_cast<std::int16_t>(v));
  }
  return true;
}

void checkToInt16(double x) {
  std::int16_t whole = kUntouchedWhole;
  const ErrorCode code = toInt16(x, whole);
  // The default rounding mode is to nearest, ties to even.
  const double nearest = std::nearbyint(x);
  // The range is tested after rounding, which decides the edges: 32767.4 becomes 32767 and fits,
  // 32767.5 ties to 32768 and must overflow, while -32768.5 ties to -32768 and fits. Infinities
  // take the overflow branch.
  if (nearest >= Int16Limits::min() && nearest <= Int16Limits::max()) {
    require(code == ErrorCode::kNone, "toInt16 succeeds within range");
    require(whole == static_cast<std::int16_t>(nearest),
            "toInt16 rounds to nearest, ties to even");
  } else {
    require(code == ErrorCode::kOverflow, "toInt16 fails with 6 outside");
    require(whole == kUntouchedWhole, "failed toInt16 leaves its output");
  }
}

void checkText(std::string_view s) {
  double number = kUntouchedNumber;
  const ErrorCode code = textToNumber(s, number);
  if (code != ErrorCode::kNone) {
    require(code == ErrorCode::kOverflow || code == ErrorCode::kTypeMismatch,
            "textToNumber fails with 6 or 13 only");
    require(sameDouble(number, kUntouchedNumber),
            "failed textToNumber leaves its output");
    // Holds one way only: a mismatch implies a mark in the text, but a text with a mark may still
    // convert.
    require(code != ErrorCode::kTypeMismatch ||
                s.find_first_of("%&") != std::string_view::npos,
            "13 needs a type mark");
  } else {
    require(std::isfinite(number), "a converted number is finite");
    if (s.find('&') == std::string_view::npos &&
        s.find_first_of("0123456789") == std::string_view::npos) {
      require(sameDouble(number, 0.0), "a text without digits gives 0");
    }
  }

  // Blanks, tabs and LFs before a number are skipped.
  for (std::string_view lead : {" ", "\t", "\n", " \n\t "}) {
    // Starts from the same value as number, so one bitwise comparison covers both outcomes: equal
    // results on success, both untouched on failure.
    double led = kUntouchedNumber;
    const ErrorCode ledCode = textToNumber(Text(lead) + Text(s), led);
    require(ledCode == code && sameDouble(led, number),
            "leading blanks, tabs and LFs change nothing");
  }

  std::int16_t whole = kUntouchedWhole;
  const ErrorCode wholeCode = wholeNumberOf(s, whole);
  if (code != ErrorCode::kNone) {
    require(wholeCode == code && whole == kUntouchedWhole,
            "wholeNumberOf fails as textToNumber does");
    // Nothing was converted, so number still holds -1234.0625 and must not reach the rounding
    // checks below.
    return;
  }
  // A number such as 40000 converts as a double but overflows here; both outputs then keep their
  // starting value and still compare equal.
  std::int16_t rounded = kUntouchedWhole;
  const ErrorCode roundCode = toInt16(number, rounded);
  require(wholeCode == roundCode && whole == rounded,
          "wholeNumberOf is toInt16 of textToNumber");
  checkToInt16(number);
  if (wholeCode == ErrorCode::kNone) checkNumberText(whole);
}

}  // namespace
}  // namespace kestran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace kestran::fuzz;
  // A static initializer, so the sweep over all 65536 values runs once per process, on the first
  // input.
  static const bool allNumberTexts = checkAllNumberTexts();
  (void)allNumberTexts;

  checkText(std::string_view(reinterpret_cast<const char*>(data), size));
  double raw = 0.0;
  // Shorter inputs cannot fill a double and are checked as text only. The bytes are copied because
  // data need not be aligned for a double.
  if (size >= sizeof raw) {
    std::memcpy(&raw, data, sizeof raw);
    // NaN never comes out of textToNumber, so there is nothing to hold it to.
    if (!std::isnan(raw)) checkToInt16(raw);
  }
  return 0;
}
