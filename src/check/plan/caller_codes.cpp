#include "check/plan/caller_codes.h"

#include <algorithm>

namespace kestran {
namespace {

// The codes of `text` as the list line holds it after `before`, the
// settings' code in front of it: a code may begin in that code's last "@"
// when it is no code itself. What stands after a field is a blank.
void search(CallerCodeSearch& s, std::string_view before, std::string_view text,
            std::string_view what, std::int16_t node, const Text& file,
            std::int64_t line) {
  // Most answers hold no "@" at all, and so no code.
  if (text.find('@') == std::string_view::npos) return;
  const Text joined = Text(before) + Text(text);
  std::size_t position = 0;
  ListPiece piece;
  for (std::size_t start = 0; nextPiece(joined, position, piece);
       start = position) {
    if (piece.kind == PieceKind::kText || position <= before.size()) {
      continue;
    }
    s.found.push_back({node, file, line, what,
                       joined.substr(start, position - start), piece});
  }
}

}  // namespace

void searchAnswerLine(CallerCodeSearch& s, const Answer& answer,
                      const BoardEntry& entry, const ListSettings& settings,
                      std::int64_t entryLines, const AnswerPlace& place) {
  if (answer.kind == AnswerKind::kFieldTaken) {
    for (std::size_t k = 0; k < s.sources.size(); ++k) {
      FieldSource& source = s.sources[k];
      if (source.field != answer.field) continue;
      const Text& now = entry.*source.field->field;
      if (now == source.text) break;
      source.text = now;
      source.node = place.node;
      source.file = place.file;
      source.line = place.line;
      if (k == 0) s.nameShown = false;
      break;
    }
  } else if (answer.kind == AnswerKind::kBoardClosed) {
    const Text& entryCode = settings.textOnly     ? Text()
                            : entryLines % 2 == 1 ? settings.entryCodeA
                                                  : settings.entryCodeB;
    for (std::size_t k = s.nameShown ? 1 : 0; k < s.sources.size(); ++k) {
      const FieldSource& source = s.sources[k];
      search(s, k == 0 ? std::string_view(entryCode) : "", source.text,
             source.field->name, source.node, source.file, source.line);
    }
    s.nameShown = true;
  } else if (answer.kind == AnswerKind::kInfoAnswer) {
    search(s, settings.textOnly ? "" : settings.infoCode, answer.infoText,
           "the information text", place.node, place.file, place.line);
  }
}

void boardListed(CallerCodeSearch& s) {
  for (std::size_t k = 1; k < s.sources.size(); ++k) s.sources[k].text.clear();
}

std::vector<CallerCode> foundCallerCodes(CallerCodeSearch& s) {
  // A board's codes are found when it closes: named in the files' order.
  std::stable_sort(s.found.begin(), s.found.end(),
                   [](const CallerCode& a, const CallerCode& b) {
                     return a.node != b.node ? a.node < b.node
                                             : a.line < b.line;
                   });
  return std::move(s.found);
}

}  // namespace kestran
