#pragma once

#include "runtime/text.h"

namespace kestran {

// One board's answers, cut to their widths and never trimmed. `name` stays
// from one entry line to the next; the list writer empties the rest.
struct BoardEntry {
  Text name;      // at most 24
  Text phone;     // at most 12
  Text software;  // at most 18
  Text baud;      // at most 5
  Text flag1;     // at most 1 each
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
