#include "answers/answer_scanner.h"

#include <algorithm>
#include <array>

#include "answers/answer_grammar.h"
#include "core/failure_policy.h"
#include "core/line_reading.h"
#include "runtime/text_ops.h"

namespace kestran {
namespace {

// Every tag the run reads has a number below 100: "0" and two digits.
constexpr std::size_t kTagHundredsAt = kTagOpening.size();
constexpr std::size_t kTagTensAt = kTagHundredsAt + 1;
constexpr std::size_t kTagOnesAt = kTagTensAt + 1;
constexpr std::size_t kTagEndAt = kTagOnesAt + 1;
static_assert(kTagEndAt + 1 == kTagLength);
static_assert(kTagOnesAt + 1 - kTagHundredsAt == kTagNumberDigits);
constexpr int kDecimalBase = 10;
// midPart counts from 1.
constexpr int kAnswerStart = static_cast<int>(kAnswerAt) + 1;
constexpr int kNoTag = -1;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number of the line's tag, or kNoTag. Byte for byte over the first
// nine characters: a tag in other letter case, or one that does not start in
// column 1, is no tag.
int tagNumber(std::string_view line) {
  if (line.size() < kTagLength || !line.starts_with(kTagOpening) ||
      line[kTagHundredsAt] != '0' || !isDigit(line[kTagTensAt]) ||
      !isDigit(line[kTagOnesAt]) || line[kTagEndAt] != kTagClosing) {
    return kNoTag;
  }
  return (line[kTagTensAt] - '0') * kDecimalBase + (line[kTagOnesAt] - '0');
}

// A caller's ESC would start a control sequence on the terminal of every
// caller who is shown the list; any other byte is the PC character the
// caller chose (a heart, a smiling face) and stays.
constexpr char kEscape = '\x1b';
constexpr char kBlank = ' ';

// The answer cut to `width`, never trimmed: blanks around it are part of it.
void takeAnswer(std::string_view line, std::size_t width, Text& field) {
  applyFailurePolicy(
      midPart(line, kAnswerStart, static_cast<int>(width), field));
  std::replace(field.begin(), field.end(), kEscape, kBlank);
}

// Takes what the line holds and gives what it meant. A line carries one
// tag, so a name line is done once the name is taken.
AnswerKind takeAnswerLine(int tag, Text& answerLine,
                          const ListSettings& settings, BoardEntry& entry,
                          Text& infoText) {
  const AnswerField* field = answerFieldOf(tag);
  if (tag == kNameTag) {
    takeAnswer(answerLine, field->width, entry.*field->field);
    return AnswerKind::kFieldTaken;
  }
  // Without information lines, nothing counts until a board has a name.
  if (settings.infoLineCount == 0 && entry.name.empty()) {
    return AnswerKind::kNothing;
  }
  if (field != nullptr) {
    takeAnswer(answerLine, field->width, entry.*field->field);
    return AnswerKind::kFieldTaken;
  }
  if (tag == kEntryTag) return AnswerKind::kBoardClosed;
  if (tag >= kFirstInfoTag && tag < kFirstInfoTag + kMaxInfoLines &&
      tag - kFirstInfoTag < settings.infoLineCount) {
    // Cut out of the line itself, which then trades its buffer for the
    // record's and is left empty.
    takeAnswer(answerLine, kInfoAnswerWidth, answerLine);
    infoText.swap(answerLine);
    answerLine.clear();
    return AnswerKind::kInfoAnswer;
  }
  return AnswerKind::kNothing;
}

}  // namespace

void examineAnswerLine(Text& answerLine, const ListSettings& settings,
                       BoardEntry& entry, Answer& answer) {
  const int tag = tagNumber(answerLine);
  answer.kind =
      takeAnswerLine(tag, answerLine, settings, entry, answer.infoText);
  answer.field =
      answer.kind == AnswerKind::kFieldTaken ? answerFieldOf(tag) : nullptr;
}

void startAnswerScan(AnswerScan& scan, const ListSettings& settings) {
  scan.nodes = firstNode(settings);
  applyFailurePolicy(openForReading(scan.file, scan.nodes.answerFileName));
}

ScanRead readAnswerLine(AnswerScan& scan, TextConsole& console) {
  // Right after the step to a node, its file is read without an end test.
  const LineRead got = scan.switched
                           ? readWithoutEndTest(scan.file, scan.answerLine)
                           : readNextLine(scan.file, scan.answerLine);
  scan.switched = false;
  switch (got) {
    case LineRead::kRead:
      return ScanRead::kLine;
    case LineRead::kUnreadable:
      // Nothing is examined: after an empty or missing node file, the line
      // kept from the node before must not count twice.
      return ScanRead::kNoLine;
    case LineRead::kEnded:
      break;
  }
  if (!nextNode(scan.nodes, scan.file, console)) return ScanRead::kDone;
  scan.switched = true;
  return ScanRead::kNextNode;
}

bool listEventOf(AnswerKind kind, ListEvent& event) {
  switch (kind) {
    case AnswerKind::kNothing:
    case AnswerKind::kFieldTaken:
      break;
    case AnswerKind::kBoardClosed:
      event = ListEvent::kEntryLine;
      return true;
    case AnswerKind::kInfoAnswer:
      event = ListEvent::kInfoLine;
      return true;
  }
  return false;
}

bool nextListEvent(AnswerScan& scan, const ListSettings& settings,
                   TextConsole& console, ListEvent& event) {
  for (ScanRead got;
       (got = readAnswerLine(scan, console)) != ScanRead::kDone;) {
    if (got != ScanRead::kLine) continue;
    examineAnswerLine(scan.answerLine, settings, scan.entry, scan.answer);
    if (listEventOf(scan.answer.kind, event)) return true;
  }
  return false;
}

}  // namespace kestran
