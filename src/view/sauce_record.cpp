/*
 * Appends a SAUCE record, the fixed-size trailer by which art viewers recognise and describe a
 * file. The fields have no separators, so a reader finds each by its offset: their order and
 * widths in appendSauce must stay as they are, and the helpers fill or limit each value to its
 * field. The caller appends the data first and counts its bytes and lines itself.
 */
#include "view/sauce_record.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "runtime/os_file.h"

namespace kestran {
namespace {

constexpr std::string_view kSauceId = "SAUCE00";
constexpr std::size_t kTitleWidth = 35;
constexpr std::size_t kAuthorWidth = 20;
constexpr std::size_t kGroupWidth = 20;
constexpr std::size_t kFontWidth = 22;
constexpr std::string_view kFontName = "IBM VGA";
constexpr char kCharacterData = 1;
constexpr char kAnsiFile = 1;
constexpr unsigned kColumns = 80;
constexpr char kIceColours = 1;
constexpr unsigned kByteBits = 8;
constexpr unsigned kByteMask = 0xFF;
constexpr int kFirstYear = 1900;
constexpr int kYearsInField = 10000;  // four digits
constexpr std::size_t kLongBytes = 4;
constexpr std::size_t kShortBytes = 2;
constexpr std::size_t kOneByte = 1;
// Room for the date with any year the C library gives.
constexpr std::size_t kDateRoom = 32;

// `text` cut or blank-filled to `width`.
void appendField(std::string_view text, std::size_t width, std::string& out) {
  std::string_view cut = text.substr(0, std::min(text.size(), width));
  out += cut;
  out.append(width - cut.size(), ' ');
}

// Lowest byte first: 80 in two bytes is 50 00 in hex, and 70000 is limited to 65535, FF FF.
// `bytes` must stay below 8, or the shift for `largest` would be as wide as the type.
void appendNumber(std::uint64_t value, std::size_t bytes, std::string& out) {
  const std::uint64_t largest = (std::uint64_t{1} << (bytes * kByteBits)) - 1;
  value = std::min(value, largest);
  for (std::size_t i = 0; i < bytes; ++i) {
    out += static_cast<char>((value >> (i * kByteBits)) & kByteMask);
  }
}

std::string dateField(std::time_t date) {
  std::tm local{};
  (void)os::localTime(date, local);
  char text[kDateRoom];
  // tm_year counts from 1900 and tm_mon from 0. The remainder keeps the year to four digits, so
  // 10001 becomes "0001" and the field stays eight characters.
  std::snprintf(text, sizeof text, "%04d%02d%02d",
                (local.tm_year + kFirstYear) % kYearsInField, local.tm_mon + 1,
                local.tm_mday);
  return text;
}

}  // namespace

void appendSauce(const SauceRecord& record, std::string& out) {
  out += kEndOfFileByte;
  out += kSauceId;
  appendField(record.title, kTitleWidth, out);
  // Author and group are left blank, but their widths still count.
  appendField("", kAuthorWidth, out);
  appendField("", kGroupWidth, out);
  out += dateField(record.date);
  appendNumber(record.dataSize, kLongBytes, out);
  out += kCharacterData;
  out += kAnsiFile;
  appendNumber(kColumns, kShortBytes, out);
  appendNumber(record.lineCount, kShortBytes, out);
  appendNumber(0, kShortBytes, out);  // two numbers an ANSI file leaves unused
  appendNumber(0, kShortBytes, out);
  appendNumber(0, kOneByte, out);  // no comment lines
  out += kIceColours;
  out += kFontName;
  // Filled with NULs, not blanks like the text fields: 15 of them after the seven letters.
  out.append(kFontWidth - kFontName.size(), '\0');
}

}  // namespace kestran
