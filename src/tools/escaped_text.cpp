/*
 * Makes arbitrary bytes fit to show on a terminal, and tells whether the locale's encoding is
 * UTF-8. The escaping walks the text once from left to right: each step copies a byte or a whole
 * UTF-8 character, or writes an escape for one byte. The encoding comes in as a flag, so the walk
 * itself never asks the locale.
 */
#include "tools/escaped_text.h"

#include <langinfo.h>
#include <locale.h>

#include <cstddef>
#include <cstdint>

#include "runtime/os_file.h"

namespace kestran {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7f;
constexpr unsigned char kFirstC1 = 0x80;
constexpr unsigned char kLastC1 = 0x9f;
constexpr std::uint32_t kFirstAfterC1 = 0xa0;
constexpr std::uint32_t kFirstSurrogate = 0xd800;
constexpr std::uint32_t kLastSurrogate = 0xdfff;
constexpr std::uint32_t kLastCodePoint = 0x10ffff;
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr int kNibble = 4;
constexpr unsigned kLowNibble = 0x0f;

void appendEscape(unsigned char byte, std::string& out) {
  appendHexEscape(out, "\\x", byte, 2);
}

// The length of the well-formed UTF-8 character at `at` whose code point
// lies past the C1 controls; 0 when there is none.
std::size_t printableUtf8Length(std::string_view text, std::size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  std::uint32_t codePoint = 0;
  std::uint32_t smallest = 0;  // below it the form is overlong
  // C0 and C1 could begin only overlong forms of ASCII, and F5 and up only values past U+10FFFF,
  // so none of them is taken as a lead.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, codePoint = lead & 0x1fu, smallest = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, codePoint = lead & 0x0fu, smallest = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, codePoint = lead & 0x07u, smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xc0) != 0x80) return 0;
    codePoint = codePoint << 6 | (next & 0x3fu);
  }
  // C2 9F decodes to 0x9f, below 0xa0, and gives 0 though well formed; escapedText then writes its
  // bytes one by one, as \xc2\x9f.
  if (codePoint < smallest || codePoint < kFirstAfterC1 ||
      codePoint > kLastCodePoint ||
      (codePoint >= kFirstSurrogate && codePoint <= kLastSurrogate)) {
    return 0;
  }
  return length;
}

}  // namespace

bool localeIsUtf8() {
  locale_t locale = os::openLocale(LC_CTYPE_MASK, "");
  if (locale == locale_t{}) return false;
  bool utf8 = std::string_view(nl_langinfo_l(CODESET, locale)) == "UTF-8";
  os::closeLocale(locale);
  return utf8;
}

void appendHexEscape(std::string& out, std::string_view lead,
                     unsigned char byte, int digits) {
  out += lead;
  // For 0x1b and 4 digits the shifts are 12, 8, 4 and 0, which give 001b.
  for (int shift = (digits - 1) * kNibble; shift >= 0; shift -= kNibble) {
    out += kHexDigits[(byte >> shift) & kLowNibble];
  }
}

std::string escapedText(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    // Doubled so that a backslash already in the text cannot be mistaken for the start of an
    // escape.
    if (byte == '\\') {
      out += "\\\\";
      ++at;
    } else if (byte < kFirstPrintable || byte == kDelete) {
      appendEscape(byte, out);
      ++at;
    } else if (byte < kFirstC1) {
      out += text[at++];
    } else if (!utf8) {
      if (byte <= kLastC1) {
        appendEscape(byte, out);
      } else {
        out += text[at];
      }
      ++at;
    } else if (std::size_t length = printableUtf8Length(text, at)) {
      out += text.substr(at, length);
      at += length;
    } else {
      // Passes one byte only, so a whole character right after a broken lead byte is still found
      // and shown.
      appendEscape(byte, out);
      ++at;
    }
  }
  return out;
}

}  // namespace kestran
