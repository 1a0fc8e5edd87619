#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "answers/answer_grammar.h"
#include "answers/answer_scanner.h"
#include "runtime/text.h"
#include "settings/list_settings.h"
#include "tools/display_code.h"

namespace kestran {

// A display code that a caller's answer puts into the list: the host acts
// on it, and every form of the viewer shows it as the code it is.
struct CallerCode {
  std::int16_t node = 1;
  Text file;  // the node's answer file, under the name it was found
  std::int64_t line = 0;
  std::string_view field;  // "the board name", "the information text", ...
  Text code;               // as it stands in the list
  ListPiece piece;         // what it does
};

// The flags are one character each, too short to hold a code; the other
// fields come first, the name before them all.
inline constexpr std::size_t kCodeFieldCount = [] {
  std::size_t count = 0;
  for (const AnswerField& field : kAnswerFields) {
    if (field.width > kFlagWidth) ++count;
  }
  return count;
}();

// Where the text of one field of the board being built came from, and the
// text it holds.
struct FieldSource {
  const AnswerField* field = nullptr;
  std::int16_t node = 1;
  Text file;
  std::int64_t line = 0;
  Text text;
};

// The codes found so far in the answers the scan has examined, and where
// each field of the board being built came from.
struct CallerCodeSearch {
  std::array<FieldSource, kCodeFieldCount> sources = [] {
    std::array<FieldSource, kCodeFieldCount> fields;
    std::size_t k = 0;
    for (const AnswerField& field : kAnswerFields) {
      if (field.width > kFlagWidth) fields[k++].field = &field;
    }
    return fields;
  }();
  bool nameShown = false;  // the name's codes are named once, not per entry
  std::vector<CallerCode> found;
};

// Where an examined answer line stands.
struct AnswerPlace {
  std::int16_t node = 1;
  const Text& file;  // under the name it was found
  std::int64_t line = 0;
};

// Takes what the scanner made of one answer line, `answer` with `entry`
// as the line left it: a field's source, or the codes of a board closed
// (the `entryLines`-th entry line, whose colour alternates) or of an
// information line.
void searchAnswerLine(CallerCodeSearch& search, const Answer& answer,
                      const BoardEntry& entry, const ListSettings& settings,
                      std::int64_t entryLines, const AnswerPlace& place);

// A board's list line is written: the fields but the name start empty.
void boardListed(CallerCodeSearch& search);

// Each code that an entry or information line of the list gets from an
// answer, with the answer's file and line, in the files' order.
std::vector<CallerCode> foundCallerCodes(CallerCodeSearch& search);

}  // namespace kestran
