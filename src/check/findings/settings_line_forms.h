#pragma once

#include <cstdint>
#include <string_view>

#include "check/findings/finding_list.h"
#include "runtime/text.h"

namespace kestran {

// How a settings line is written, beside how Kestran reads it.

// Digits, perhaps signed, with nothing else: a number written plainly,
// which also fits 16 bits.
bool isPlainNumber(std::string_view line);

// The line without blanks around it, in lower case: what was probably
// meant by a line that is not exactly one of the marks.
Text looseForm(std::string_view line);

// A line that differs from the line's mark only by blanks or letter case.
bool looksLikeMark(int number, std::string_view line);

// A read line `number` that is not a plain number: a warning that `what`
// is read as `value`.
void checkNumber(FindingList& f, int number, std::int16_t value,
                 std::string_view what);

}  // namespace kestran
