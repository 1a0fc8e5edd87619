/*
 * Builds one JSON document as text, in pieces the caller joins in order: jsonOpening, a jsonBoard
 * for each board, then jsonClosing. The first leaves the "boards" array open and the last closes
 * it. The object from jsonTonight is made beforehand and handed to jsonClosing as a string.
 * Nothing is remembered between the calls, so jsonBoard is told whether it is the first, and
 * jsonClosing goes by the plan's entry lines. Text from the board's files goes through jsonText
 * with the code page table, the check's own wording through jsonUtf8.
 */
#include "check/report/check_json.h"

#include "check/lists/entry_fields.h"
#include "check/report/visible_text.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

constexpr std::size_t kIndentStep = 2;
// The indents follow the depth at which each array stands in the document: items of the plan's
// arrays at six spaces, findings at four, boards of "tonight" at eight. A change of nesting in
// jsonClosing or jsonTonight has to be matched here.
constexpr std::string_view kPlanItemIndent = "      ";
constexpr std::string_view kFindingIndent = "    ";
constexpr std::string_view kTonightItemIndent = "        ";

std::string texts(const std::vector<Text>& values, const Cp437Table& table) {
  std::string out = "[";
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0) out += ", ";
    out += jsonText(values[k], table);
  }
  return out + "]";
}

// Copied into a vector so that the joining is written once, in the overload above.
template <std::size_t N>
std::string texts(const std::array<Text, N>& values, const Cp437Table& table) {
  return texts(std::vector<Text>(values.begin(), values.end()), table);
}

std::string flag(bool on) { return on ? "true" : "false"; }

// The value carries its own quotes and is joined in as it stands. kNoList leaves the switch to
// share the last return, so the function gives a valid JSON string on every path.
std::string listOutcome(ListOutcome outcome) {
  switch (outcome) {
    case ListOutcome::kNewList:
      return "\"new\"";
    case ListOutcome::kAfterOldList:
      return "\"appended to the old list\"";
    case ListOutcome::kNoList:
      break;
  }
  return "\"none\"";
}

// For names where empty means that no file was found, which a reader should not take for a file
// with an empty name.
std::string orNull(const Text& text, const Cp437Table& table) {
  return text.empty() ? "null" : jsonText(text, table);
}

// Objects one a line, indented by `indent`; the bracket that closes them
// one level out.
std::string objectLines(const std::vector<std::string>& objects,
                        std::string_view indent) {
  std::string out = "[";
  for (std::size_t k = 0; k < objects.size(); ++k) {
    out += k > 0 ? ",\n" : "\n";
    out += indent;
    out += objects[k];
  }
  // An empty array stays on the line of its key, as "[]".
  if (objects.empty()) return out + "]";
  out += '\n';
  // The indent must hold at least kIndentStep characters, or the subtraction wraps round. Six
  // spaces leave four before the bracket, which puts it under its key.
  out += indent.substr(0, indent.size() - kIndentStep);
  return out + "]";
}

// Only the nodes of the sequence itself; those in plan.nodesBeyond are not written. A node 2 that
// was opened but not read appears too, with "read" false.
std::string nodes(const RunPlan& plan, const Cp437Table& table) {
  std::vector<std::string> objects;
  for (const NodePlan& node : plan.nodes) {
    objects.push_back("{\"node\": " + to_string(node.node) +
                      ", \"name\": " + jsonText(node.name, table) +
                      ", \"openedName\": " + orNull(node.openedName, table) +
                      ", \"read\": " + flag(node.read) +
                      ", \"boards\": " + to_string(node.boards) +
                      ", \"infoLines\": " + to_string(node.infoLines) + "}");
  }
  return objectLines(objects, kPlanItemIndent);
}

// closeList alone fills plan.ads, so this gives "[]" when it copied no advertisements.
std::string ads(const RunPlan& plan, const Cp437Table& table) {
  std::vector<std::string> objects;
  for (const AdPlan& ad : plan.ads) {
    objects.push_back("{\"number\": " + to_string(ad.number) +
                      ", \"name\": " + jsonText(ad.name, table) +
                      ", \"openedName\": " + orNull(ad.openedName, table) +
                      ", \"lines\": " + to_string(ad.lines) + "}");
  }
  return objectLines(objects, kPlanItemIndent);
}

std::string numbers(const std::vector<std::int64_t>& values) {
  std::string out = "[";
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0) out += ", ";
    out += to_string(values[k]);
  }
  return out + "]";
}

std::string boardName(const ListBoard& board, const Cp437Table& table) {
  return jsonText(entryNameOf(board.entry), table);
}

// Unlike orNull, this keeps an empty text apart from an absent one: the first gives "", the second
// null.
std::string maybeText(const std::optional<Text>& text,
                      const Cp437Table& table) {
  return text ? jsonText(*text, table) : std::string("null");
}

std::string change(const TextChange& change, const Cp437Table& table) {
  return "{\"what\": " + jsonUtf8(change.what) +
         ", \"before\": " + maybeText(change.before, table) +
         ", \"after\": " + maybeText(change.after, table) + "}";
}

std::string changes(const std::vector<TextChange>& list,
                    const Cp437Table& table) {
  std::string out = "[";
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (k > 0) out += ", ";
    out += change(list[k], table);
  }
  return out + "]";
}

// The indexes must belong to `list`. They count from 0 and are written from 1, so index 0 is board
// 1.
std::string boardsAt(const ReadList& list,
                     const std::vector<std::size_t>& indexes,
                     const Cp437Table& table) {
  std::vector<std::string> objects;
  for (const std::size_t k : indexes) {
    objects.push_back("{\"board\": " + to_string(k + 1) + ", \"name\": " +
                      boardName(boardAt(list, k), table) + "}");
  }
  return objectLines(objects, kTonightItemIndent);
}

}  // namespace

std::string jsonTonight(const ListJudgement& judgement, const ReadList& now,
                        const ReadList& tonight, const Cp437Table& table) {
  std::string out = "{\"boards\": " + to_string(judgement.boards) +
                    ", \"compared\": " + flag(judgement.compared);
  // Without a comparison the diff says nothing, so its keys are left out altogether: five boards
  // give {"boards": 5, "compared": false}.
  if (!judgement.compared) return out + "}";
  const ListDiff& diff = judgement.diff;
  std::vector<std::string> changed;
  for (const ChangedBoard& board : diff.changed) {
    // A changed board has a place in both lists: `before` counts in the list there now, `after` in
    // tonight's. The name is the one in the list there now, so it goes with `before`.
    changed.push_back(
        "{\"board\": " + to_string(board.before + 1) +
        ", \"tonight\": " + to_string(board.after + 1) +
        ", \"name\": " + boardName(boardAt(now, board.before), table) +
        ", \"changes\": " + changes(board.changes, table) + "}");
  }
  // Lost boards stand only in `now` and new ones only in `tonight`; each set of indexes must go
  // with its own list.
  out += ",\n      \"lost\": " + boardsAt(now, diff.lost, table) +
         ",\n      \"changed\": " + objectLines(changed, kTonightItemIndent) +
         ",\n      \"new\": " + boardsAt(tonight, diff.added, table) +
         ",\n      \"otherLines\": " + changes(diff.otherLines, table) +
         ",\n      \"headingsChange\": " + flag(diff.headingsChange) + "}";
  return out;
}

std::string jsonOpening(const ListSettings& settings, const Cp437Table& table) {
  std::string out = "{\n  \"settings\": {";
  bool first = true;
  // `first` is held by reference, so the comma rule carries over from row to row, even where a row
  // writes two fields or none.
  const auto field = [&out, &first](std::string_view key,
                                    const std::string& value) {
    out += first ? "\n    \"" : ",\n    \"";
    out += std::string(key) + "\": " + value;
    first = false;
  };
  for (const SettingsRow& row : kSettingsTable) {
    using enum SettingKind;
    // The kind decides which member pointer of the row is followed, so a row's kind and its
    // members must agree in kSettingsTable.
    switch (row.kind) {
      case kText:
      case kColour:
      case kTitleColour:
      case kInfoColour:
        field(row.name, jsonText(textOf(settings, row.member), table));
        break;
      case kMark:
        field(row.name, flag(settings.*row.member.flag));
        // Some marks have a text that goes with them; a null pointer means that this one has none
        // and gets no second key.
        if (row.second.text != nullptr) {
          field(row.secondName, jsonText(textOf(settings, row.second), table));
        }
        break;
      case kFlagName:
        // The four as one array each, where the first stands.
        if (row.member.index == 0) {
          // The row's names are for a single flag, so an "s" makes the key for the array. The rows
          // with index 1 to 3 write nothing, as their values have gone out here.
          field(std::string(row.name) + "s",
                texts(settings.*row.member.texts, table));
          field(std::string(row.secondName) + "s",
                texts(settings.*row.second.texts, table));
        }
        break;
      case kNumber:
      case kRule:
      case kPageCount:
      case kInfoCount:
        field(row.name, to_string(settings.*row.member.number));
        break;
    }
  }
  return out + "\n  },\n  \"boards\": [";
}

// Starts with the line break, after a comma unless `first`, and ends without one, so that the
// closing piece can follow any board. The four flags keep their places in the array, empty ones
// included.
std::string jsonBoard(std::int16_t node, const BoardEntry& entry,
                      const std::vector<Text>& info, const Cp437Table& table,
                      bool first) {
  return std::string(first ? "\n" : ",\n") +
         "    {\"node\": " + to_string(node) +
         ", \"name\": " + jsonText(entry.name, table) +
         ", \"phone\": " + jsonText(entry.phone, table) +
         ", \"software\": " + jsonText(entry.software, table) +
         ", \"baud\": " + jsonText(entry.baud, table) + ", \"flags\": [" +
         jsonText(entry.flag1, table) + ", " + jsonText(entry.flag2, table) +
         ", " + jsonText(entry.flag3, table) + ", " +
         jsonText(entry.flag4, table) + "], \"info\": " + texts(info, table) +
         "}";
}

// `tonight` is put in unescaped, so it must already be a whole JSON value. The counts stand after
// the findings because the loop that writes the findings adds them up.
std::string jsonClosing(const RunPlan& plan, const std::string& tonight,
                        const std::vector<Text>& infoBeforeFirstBoard,
                        const std::vector<Finding>& findings,
                        const Cp437Table& table) {
  std::size_t errors = 0;
  std::size_t notes = 0;
  // With no entry lines the bracket closes at once and the array reads "[]"; otherwise it gets a
  // line of its own. This relies on one jsonBoard piece for each entry line.
  std::string out = plan.entryLines > 0 ? "\n  ],\n" : "],\n";
  // A stop over the flag names overrides the list's outcome: planBeforeScan fills plan.list before
  // it looks at the names, so the value there may still say a new list.
  out += "  \"infoBeforeFirstBoard\": " + texts(infoBeforeFirstBoard, table) +
         ",\n  \"plan\": {\n"
         "    \"stop\": " +
         (plan.flagNamesStop ? jsonUtf8(kFlagNamesTooLong) : "null") +
         ",\n    \"list\": " +
         (plan.flagNamesStop ? "\"none\"" : listOutcome(plan.list)) +
         ",\n    \"entryLines\": " + to_string(plan.entryLines) +
         ",\n    \"infoLines\": " + to_string(plan.infoLines) +
         ",\n    \"currentListEntryLines\": " +
         (plan.currentListBoards ? to_string(*plan.currentListBoards)
                                 : std::string("null")) +
         ",\n    \"headingsBefore\": " + numbers(plan.headingsBefore) +
         ",\n    \"questionnaireNumber\": " +
         jsonText(plan.questionnaireNumber, table) +
         ",\n    \"nodes\": " + nodes(plan, table) +
         ",\n    \"ads\": " + ads(plan, table) +
         ",\n    \"tonight\": " + tonight + "\n  },\n  \"findings\": ";
  std::vector<std::string> objects;
  for (const Finding& finding : findings) {
    const bool error = severityOf(finding) == Severity::kError;
    const bool note = severityOf(finding) == Severity::kNote;
    errors += error ? 1 : 0;
    notes += note ? 1 : 0;
    objects.push_back("{\"file\": " + jsonUtf8(finding.file) + ", \"line\": " +
                      to_string(finding.line) + ", \"severity\": " +
                      (error  ? "\"error\""
                       : note ? "\"note\""
                              : "\"warning\"") +
                      ", \"kind\": \"" + std::string(idOf(finding)) + "\"" +
                      ", \"message\": " + jsonUtf8(finding.message) + "}");
  }
  out += objectLines(objects, kFindingIndent) + ",\n";
  // Whatever is neither error nor note is a warning: of 5 findings with 1 error and 2 notes, 2 are
  // warnings.
  out += "  \"errors\": " + to_string(errors) +
         ",\n  \"warnings\": " + to_string(findings.size() - errors - notes) +
         ",\n  \"notes\": " + to_string(notes) + "\n}\n";
  return out;
}

}  // namespace kestran
