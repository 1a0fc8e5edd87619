#include "check/findings/uncounted_tags.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "answers/answer_grammar.h"
#include "answers/answer_scanner.h"
#include "check/report/visible_text.h"
#include "runtime/text_ops.h"

namespace kestran {
namespace {

using std::to_string;

constexpr char kBlank = ' ';
// Stands in every field before a line is examined, to see which it sets.
constexpr std::string_view kUnset = "\x01";

// What the run's own scanner makes of `line`: the kind, and the field it
// set, if any, with its value.
struct Examined {
  AnswerKind kind = AnswerKind::kNothing;
  const AnswerField* field = nullptr;
  Text value;  // the field's, or the information line's
};

Examined examine(std::string_view line, const ListSettings& settings) {
  BoardEntry entry;
  for (const AnswerField& name : kAnswerFields) {
    entry.*name.field = Text(kUnset);
  }
  Text answerLine(line);
  Answer answer;
  examineAnswerLine(answerLine, settings, entry, answer);
  Examined examined{answer.kind, nullptr, answer.infoText};
  for (const AnswerField& name : kAnswerFields) {
    if (entry.*name.field != kUnset) {
      examined.field = &name;
      examined.value = entry.*name.field;
    }
  }
  return examined;
}

bool isTag(std::string_view line, const ListSettings& anyInfo) {
  return examine(line, anyInfo).kind != AnswerKind::kNothing;
}

// What a line that does not count fails to do.
std::string lostEffect(const Examined& meant) {
  switch (meant.kind) {
    case AnswerKind::kBoardClosed:
      return "it closes no board, so the board gets no entry line";
    case AnswerKind::kInfoAnswer:
      return "it gives no information line";
    default:
      break;
  }
  return meant.field != nullptr
             ? "it does not set " + std::string(meant.field->name)
             : "it sets nothing";
}

// The line as it was probably meant, and why it is not that: blanks before
// the tag, "[Ref:" in another letter case, a number of more or fewer than
// three digits. Empty when it is not like a tag.
struct Meant {
  Text line;
  std::string why;
};

Meant meantTag(std::string_view line) {
  Meant meant;
  std::string_view rest = line;
  std::size_t blanks = 0;
  while (blanks < rest.size() && rest[blanks] == kBlank) ++blanks;
  rest.remove_prefix(blanks);
  if (rest.size() < kTagOpening.size() ||
      upperCase(rest.substr(0, kTagOpening.size())) != upperCase(kTagOpening)) {
    return meant;
  }
  const bool otherCase = !rest.starts_with(kTagOpening);
  rest.remove_prefix(kTagOpening.size());
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
    ++digits;
  }
  if (digits == 0 || digits >= rest.size() || rest[digits] != kTagClosing) {
    return meant;
  }
  // The number written with three digits, leading zeros added or dropped.
  std::string_view number = rest.substr(0, digits);
  while (number.size() > kTagNumberDigits && number.front() == '0') {
    number.remove_prefix(1);
  }
  if (number.size() > kTagNumberDigits) return meant;
  meant.line = Text(kTagOpening) + Text(kTagNumberDigits - number.size(), '0') +
               Text(number) + Text(rest.substr(digits));
  if (blanks > 0) meant.why = "it does not start the line";
  if (otherCase) {
    if (!meant.why.empty()) meant.why += ", and ";
    meant.why += "its letter case differs";
  }
  if (digits != kTagNumberDigits) {
    if (!meant.why.empty()) meant.why += ", and ";
    meant.why += "its number has " + to_string(digits) + " digits, not " +
                 to_string(kTagNumberDigits);
  }
  return meant;
}

struct FileCheck {
  std::string shownFile;
  const ListSettings& settings;
  ListSettings anyInfo;  // the same, with every information tag counted
  const Cp437Table& table;
  std::vector<Finding>& found;

  void add(int line, std::string message) {
    found.push_back(
        {shownFile, line, FindingType::kTagNotCounted, std::move(message)});
  }
  std::string quoted(std::string_view text) const {
    return quotedForTerminal(text, table);
  }
};

void checkLine(FileCheck& c, int number, std::string_view line) {
  if (isTag(line, c.anyInfo)) {
    if (line.size() <= kSeparatorAt || line[kSeparatorAt] == kSeparator) {
      return;
    }
    // The separator is never examined: an answer written right after the
    // tag loses its first character.
    const Examined taken = examine(line, c.settings);
    const bool keepsAnAnswer = taken.kind == AnswerKind::kInfoAnswer ||
                               taken.kind == AnswerKind::kFieldTaken;
    if (!keepsAnAnswer) return;
    const std::string what = taken.field != nullptr
                                 ? std::string(taken.field->name)
                                 : "the information line";
    c.add(number, c.quoted(line.substr(0, kTagLength)) +
                      " has no blank after it: Kestran skips character " +
                      to_string(kSeparatorAt + 1) + " " +
                      "as the separator, so " + what + " is " +
                      c.quoted(taken.value) +
                      "; put a blank between the tag and the answer");
    return;
  }
  const Meant meant = meantTag(line);
  if (meant.line.empty() || !isTag(meant.line, c.anyInfo)) return;
  const std::size_t shownLength =
      line.size() - (meant.line.size() - kTagLength);
  c.add(number, c.quoted(line.substr(0, shownLength)) + " is not the tag " +
                    c.quoted(meant.line.substr(0, kTagLength)) + ": " +
                    meant.why + "; Kestran ignores the line: " +
                    lostEffect(examine(meant.line, c.anyInfo)) +
                    "; write the tag as " +
                    c.quoted(meant.line.substr(0, kTagLength)) +
                    " at the start of the line");
}

}  // namespace

std::vector<Finding> uncountedTagFindings(const RunPlan& plan,
                                          const ListSettings& settings,
                                          const Cp437Table& table) {
  std::vector<Finding> found;
  ListSettings anyInfo = settings;
  anyInfo.infoLineCount = kMaxInfoLines;
  for (const AnswerLine& line : plan.tagLikeLines) {
    FileCheck c{shownName(plan.nodes[line.node].openedName, table), settings,
                anyInfo, table, found};
    checkLine(c, static_cast<int>(line.line), line.text);
  }
  return found;
}

bool mayBeUncountedTag(std::string_view line) {
  std::size_t blanks = 0;
  while (blanks < line.size() && line[blanks] == kBlank) ++blanks;
  if (blanks == line.size() || line[blanks] != kTagOpening.front()) {
    return false;
  }
  if (blanks > 0 || !line.starts_with(kTagOpening)) return true;
  // "[Ref:" and three digits and "]" read as written: a line that is no tag
  // the run reads is meant as written, and one that is one loses nothing
  // when the separator is a blank or there is no answer.
  for (std::size_t at = kTagOpening.size(); at < kTagLength - 1; ++at) {
    if (at >= line.size() || line[at] < '0' || line[at] > '9') return true;
  }
  if (line.size() < kTagLength || line[kTagLength - 1] != kTagClosing) {
    return true;
  }
  return line.size() > kSeparatorAt && line[kSeparatorAt] != kSeparator;
}

}  // namespace kestran
