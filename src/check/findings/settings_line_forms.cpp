/*
 * Tests how a settings line is written and adds a finding when a number is not written plainly.
 * The checks work on the line's text, while the value already read from it serves only for the
 * message.
 */
#include "check/findings/settings_line_forms.h"

#include <algorithm>
#include <string>

#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"
#include "settings/settings_table.h"

namespace kestran {

// Digits alone are not enough: "+12" passes, but "40000" gets through the loop and fails the
// 16-bit conversion. An empty line or a lone sign is refused before the loop.
bool isPlainNumber(std::string_view line) {
  std::size_t at = 0;
  if (at < line.size() && (line[at] == '-' || line[at] == '+')) ++at;
  if (at == line.size()) return false;
  for (; at < line.size(); ++at) {
    if (line[at] < '0' || line[at] > '9') return false;
  }
  std::int16_t value = 0;
  return wholeNumberOf(line, value) == ErrorCode::kNone;
}

Text looseForm(std::string_view line) {
  Text loose = trimTrailing(trimLeading(line));
  std::transform(loose.begin(), loose.end(), loose.begin(), lowerAscii);
  return loose;
}

// An exact mark also gives true, so a caller must test for that first.
bool looksLikeMark(int number, std::string_view line) {
  return looseForm(line) == looseForm(settingsRow(number).mark);
}

void checkNumber(FindingList& f, int number, std::int16_t value,
                 std::string_view what) {
  if (!f.wasRead(number)) return;
  const Text& line = f.line(number).text;
  if (isPlainNumber(line)) return;
  f.add(FindingType::kNotPlainNumber, number,
        f.quoted(line) + " is not a plain number from -32768 to 32767: " +
            std::string(what) + " is read as " + std::to_string(value));
}

}  // namespace kestran
