#include "check/plan/caller_codes.h"

#include <algorithm>
#include <array>

#include "answers/answer_grammar.h"
#include "answers/answer_scanner.h"
#include "check/plan/run_plan.h"
#include "core/failure_policy.h"
#include "core/line_reading.h"

namespace kestran {
namespace {

// Where the text of one field of the board being built came from.
struct FieldSource {
  Text BoardEntry::*field;
  std::string_view what;
  std::size_t node = 0;  // index into the plan's nodes
  std::int64_t line = 0;
};

// The flags are one character each, too short to hold a code; the other
// fields come first, the name before them all.
constexpr std::size_t kCodeFieldCount = [] {
  std::size_t count = 0;
  for (const AnswerField& field : kAnswerFields) {
    if (field.width > kFlagWidth) ++count;
  }
  return count;
}();

std::array<FieldSource, kCodeFieldCount> boardFields() {
  std::array<FieldSource, kCodeFieldCount> fields;
  std::size_t k = 0;
  for (const AnswerField& field : kAnswerFields) {
    if (field.width > kFlagWidth) fields[k++] = {field.field, field.name};
  }
  return fields;
}

struct CodeSearch {
  const RunPlan& plan;
  std::vector<CallerCode> found;

  // The codes of `text` as the list line holds it after `before`, the
  // settings' code in front of it: a code may begin in that code's last
  // "@" when it is no code itself. What stands after a field is a blank.
  void search(std::string_view before, std::string_view text,
              std::string_view what, std::size_t node, std::int64_t line) {
    const Text joined = Text(before) + Text(text);
    std::size_t position = 0;
    ListPiece piece;
    for (std::size_t start = 0; nextPiece(joined, position, piece);
         start = position) {
      if (piece.kind == PieceKind::kText || position <= before.size()) {
        continue;
      }
      found.push_back({plan.nodes[node].node, plan.nodes[node].openedName, line,
                       what, joined.substr(start, position - start), piece});
    }
  }
};

}  // namespace

std::vector<CallerCode> callerCodes(const RunPlan& plan,
                                    const ListSettings& settings) {
  CodeSearch search{plan, {}};
  std::array<FieldSource, kCodeFieldCount> sources = boardFields();
  std::array<Text, kCodeFieldCount> before;
  BoardEntry entry;
  Answer answer;
  Text line;
  bool nameShown = false;  // the name's codes are named once, not per entry
  std::int64_t entryLines = 0;
  TextFile file;
  for (std::size_t node = 0; node < plan.nodes.size(); ++node) {
    const NodePlan& answers = plan.nodes[node];
    if (!answers.read || answers.openedName.empty() || answers.isTheList) {
      continue;
    }
    applyFailurePolicy(openForReading(file, answers.openedName));
    std::int64_t number = 0;
    for (LineRead read;
         (read = readNextLine(file, line)) != LineRead::kEnded;) {
      ++number;
      if (read != LineRead::kRead) continue;
      for (std::size_t k = 0; k < sources.size(); ++k) {
        before[k] = entry.*sources[k].field;
      }
      examineAnswerLine(line, settings, entry, answer);
      if (answer.kind == AnswerKind::kFieldTaken) {
        for (std::size_t k = 0; k < sources.size(); ++k) {
          if (entry.*sources[k].field == before[k]) continue;
          sources[k].node = node;
          sources[k].line = number;
          if (k == 0) nameShown = false;
        }
      } else if (answer.kind == AnswerKind::kBoardClosed) {
        ++entryLines;
        const Text& entryCode = settings.textOnly     ? Text()
                                : entryLines % 2 == 1 ? settings.entryCodeA
                                                      : settings.entryCodeB;
        for (std::size_t k = nameShown ? 1 : 0; k < sources.size(); ++k) {
          search.search(k == 0 ? std::string_view(entryCode) : "",
                        entry.*sources[k].field, sources[k].what,
                        sources[k].node, sources[k].line);
        }
        nameShown = true;
        emptyFieldsButName(entry);
      } else if (answer.kind == AnswerKind::kInfoAnswer) {
        search.search(settings.textOnly ? "" : settings.infoCode,
                      answer.infoText, "the information text", node, number);
      }
    }
    applyFailurePolicy(closeFile(file));
  }
  // A board's codes are found when it closes: named in the files' order.
  std::stable_sort(search.found.begin(), search.found.end(),
                   [](const CallerCode& a, const CallerCode& b) {
                     return a.node != b.node ? a.node < b.node
                                             : a.line < b.line;
                   });
  return search.found;
}

}  // namespace kestran
