/*
 * Spells PC text attributes as pipe codes and tells whether bytes of a text could be mistaken for
 * one. pipeColour extends pipeForeground's code with the background, and both go through
 * twoDigits, which can write only 0 to 99.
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
constexpr char kWwivColourMark = '\x03';

std::string twoDigits(unsigned number) {
  constexpr unsigned kTen = 10;
  return {static_cast<char>('0' + number / kTen),
          static_cast<char>('0' + number % kTen)};
}

bool isLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

}  // namespace

std::string pipeForeground(std::uint8_t attribute) {
  return kPipeMark + twoDigits(foregroundOf(attribute));
}

std::string pipeColour(std::uint8_t attribute) {
  // Foreground 14 on background 9 gives |14|17: 9 % 8 is 1, and 16 + 1 is 17.
  return pipeForeground(attribute) + kPipeMark +
         twoDigits(kFirstBackgroundCode +
                   backgroundOf(attribute) % kBasicColours);
}

bool opensPipeCode(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return false;
  const char next = text[at + 1];
  if (text[at] == kWwivColourMark) return next >= '0' && next <= '9';
  if (text[at] != kPipeMark) return false;
  // Cursor and format codes run on for a varying length: whatever follows
  // their mark may belong to them.
  if (next == kCursorCodeMark || next == kFormatCodeMark) return true;
  // The length test comes first and keeps the read of text[at + 2] inside the text; a code that
  // ends exactly at the text's end still counts.
  return at + kCodeLength <= text.size() && isLetterOrDigit(next) &&
         isLetterOrDigit(text[at + 2]);
}

}  // namespace kestran
