#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "runtime/text.h"
#include "settings/list_settings.h"

namespace kestran {

// A board's fields as its entry line shows them. The padding the list adds
// to the name, the software and the baud is taken off, with any trailing
// blanks of the answers themselves, which no caller sees either.
struct EntryFields {
  Text name;
  Text phone;
  Text software;
  Text baud;
  FlagTexts flags;

  bool operator==(const EntryFields&) const = default;
};

// The fields of `line`, an entry line without the colour code in front:
// the name in 24 columns, then two blanks, the phone (not padded), two
// blanks, the software in 18 columns, two blanks, the baud in 5, and two
// blanks before each flag of at most one character. None when the line is
// not laid out so. Where the layout allows more than one reading (a phone
// without its full 12 characters and an empty flag), four flags are taken
// first, then the longest phone.
std::optional<EntryFields> entryFieldsOf(std::string_view line);

// Whether `line` is laid out so, the fields left alone.
bool isEntryLine(std::string_view line);

// The fields of an entry line as entryFieldsOf reads them; a line that is
// not laid out so is all name.
EntryFields entryFieldsOrName(std::string_view line);

// The name as entryFieldsOrName gives it, a part of `line`.
std::string_view entryNameOf(std::string_view line);

}  // namespace kestran
