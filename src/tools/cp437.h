#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kestran {

// Every byte of the PC character set (code page 437), once for each of its
// 256 codes.
inline constexpr std::size_t kCharacterCount = 256;

// The UTF-8 form of each byte of the PC character set as a PC screen shows
// it: control codes and DEL are glyphs there, never commands, so no byte of
// a list can drive the terminal or break a web page.
struct Cp437Table {
  std::array<std::string, kCharacterCount> utf8;
};

// Fills `table` from the C library's IBM437 conversion, with the PC glyphs
// put in where that conversion gives a control code (0-31 and 127). Gives
// false, leaving `table` incomplete, when the C library cannot convert the
// character set.
[[nodiscard]] bool loadCp437Table(Cp437Table& table);

// What a tool says when loadCp437Table fails.
inline constexpr std::string_view kNoCp437Complaint =
    "the C library cannot convert code page 437 (iconv IBM437)";

}  // namespace kestran
