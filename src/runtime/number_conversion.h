#pragma once

#include <cstdint>
#include <string_view>

#include "kestran_rt_export.h"
#include "runtime/error_code.h"
#include "runtime/text.h"

namespace kestran {

// " 5" for 5, " 0" for 0, "-7" for -7: a blank stands where a minus would.
KESTRAN_RT_EXPORT Text numberText(std::int16_t value);

// The legacy reading of a number from a text: &H/&O prefixes with 16/32-bit
// wrap, blanks/tabs/LFs/CRs ignored inside decimal numbers, D or E exponents,
// 18 significant digits, and type marks. A text that is no number gives 0.
// Fails with kOverflow beyond the double range and with kTypeMismatch for a
// % or & mark the number does not qualify for; `out` keeps its value then.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode textToNumber(std::string_view s,
                                                       double& out);

// The nearest integer, ties to even. Fails with kOverflow outside
// -32768..32767; `out` keeps its value then.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode toInt16(double x, std::int16_t& out);

// toInt16 of textToNumber of s: the whole-number value of a settings line.
// `out` keeps its value when either step fails.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode wholeNumberOf(std::string_view s,
                                                        std::int16_t& out);

}  // namespace kestran
