#pragma once

#include <cstddef>

#include "runtime/text.h"

namespace kestran {

// The widths the answers are cut to, and the list's columns are padded to.
inline constexpr std::size_t kNameWidth = 24;
inline constexpr std::size_t kPhoneWidth = 12;
inline constexpr std::size_t kSoftwareWidth = 18;
inline constexpr std::size_t kBaudWidth = 5;
inline constexpr std::size_t kFlagWidth = 1;

// One board's answers, cut to their widths and never trimmed. `name` stays
// from one entry line to the next; the list writer empties the rest.
struct BoardEntry {
  Text name;      // at most kNameWidth
  Text phone;     // at most kPhoneWidth
  Text software;  // at most kSoftwareWidth
  Text baud;      // at most kBaudWidth
  Text flag1;     // at most kFlagWidth each
  Text flag2;
  Text flag3;
  Text flag4;
};

// What follows every entry line: the next board starts with no answers but
// keeps the name, so that a board without a name answer gets the one before.
inline void emptyFieldsButName(BoardEntry& entry) {
  entry.phone.clear();
  entry.software.clear();
  entry.baud.clear();
  entry.flag1.clear();
  entry.flag2.clear();
  entry.flag3.clear();
  entry.flag4.clear();
}

}  // namespace kestran
