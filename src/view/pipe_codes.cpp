/*
 * Writes PC colours as pipe codes and tells where a list's own text could be mistaken for a host's
 * code. The "opens" functions look at a mark and what follows it; the "breaks" functions judge
 * whether bytes put right after the mark prevent that reading. Both use the same character tests,
 * so they must change together.
 */
#include "view/pipe_codes.h"

#include "tools/display_code.h"
#include "view/pc_colours.h"

namespace kestran {
namespace {

constexpr unsigned kFirstBackgroundCode = 16;
constexpr std::size_t kCodeLength = 3;  // "|" and two characters
constexpr char kCursorCodeMark = '[';
constexpr char kFormatCodeMark = '$';

// For numbers up to 99: 7 gives "07".
std::string twoDigits(unsigned number) {
  constexpr unsigned kTen = 10;
  return {static_cast<char>('0' + number / kTen),
          static_cast<char>('0' + number % kTen)};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetterOrDigit(char c) {
  return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool opensLongCode(char next) {
  return next == kCursorCodeMark || next == kFormatCodeMark;
}

}  // namespace

std::string pipeForeground(std::uint8_t attribute) {
  return kPipeMark + twoDigits(foregroundOf(attribute));
}

std::string pipeColour(std::uint8_t attribute) {
  // Foreground 14 on background 9 gives "|14|17", as 9 % 8 + 16 is 17.
  return pipeForeground(attribute) + kPipeMark +
         twoDigits(kFirstBackgroundCode +
                   backgroundOf(attribute) % kBasicColours);
}

// `at` must lie inside `shown`; a "|" at the very end opens nothing.
bool opensPipeCode(std::string_view shown, std::size_t at) {
  if (shown[at] != kPipeMark || at + 1 >= shown.size()) return false;
  // Cursor and format codes run on for a varying length: whatever follows
  // their mark may belong to them.
  if (opensLongCode(shown[at + 1])) return true;
  return at + kCodeLength <= shown.size() && isLetterOrDigit(shown[at + 1]) &&
         isLetterOrDigit(shown[at + 2]);
}

// Empty bytes break nothing, since the text's next character would still follow the mark.
bool breaksPipeCode(std::string_view between) {
  return !between.empty() && !isLetterOrDigit(between.front()) &&
         !opensLongCode(between.front());
}

bool opensWwivCode(std::string_view shown, std::size_t at) {
  return shown[at] == kWwivColourMark && at + 1 < shown.size() &&
         isDigit(shown[at + 1]);
}

bool breaksWwivCode(std::string_view between) {
  return !between.empty() && !isDigit(between.front());
}

}  // namespace kestran
