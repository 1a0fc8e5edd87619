#include "answers/answer_scanner.h"

#include <array>

#include "answers/node_sequence.h"
#include "app/failure_policy.h"
#include "text/text_ops.h"

namespace kestran {
namespace {

// A tag is the first nine characters of a line; character 10 is the
// separator, whatever it holds, and the answer starts at character 11.
constexpr int kTagLength = 9;
constexpr int kAnswerStart = 11;

constexpr std::string_view kNameTag = "[Ref:009]";
constexpr int kNameWidth = 24;
constexpr std::string_view kEntryTag = "[Ref:017]";
constexpr int kInfoAnswerWidth = 69;

struct FieldTag {
  std::string_view tag;
  Text BoardEntry::*field;
  int width;
};

constexpr std::array<FieldTag, 7> kFieldTags = {{
    {"[Ref:010]", &BoardEntry::phone, 12},
    {"[Ref:011]", &BoardEntry::software, 18},
    {"[Ref:012]", &BoardEntry::baud, 5},
    {"[Ref:013]", &BoardEntry::flag1, 1},
    {"[Ref:014]", &BoardEntry::flag2, 1},
    {"[Ref:015]", &BoardEntry::flag3, 1},
    {"[Ref:016]", &BoardEntry::flag4, 1},
}};

// The k-th tag counts only when infoLineCount is k or more.
constexpr std::array<std::string_view, 4> kInfoTags = {
    "[Ref:024]", "[Ref:025]", "[Ref:026]", "[Ref:027]"};

// Byte for byte over the first nine characters: a tag in other letter case,
// or one that does not start in column 1, is no tag.
bool hasTag(std::string_view line, std::string_view tag) {
  return line.substr(0, kTagLength) == tag;
}

// The answer cut to `width`, never trimmed: blanks around it are part of it.
void takeAnswer(std::string_view line, int width, Text& field) {
  Text answer;
  const ErrorCode code = midPart(line, kAnswerStart, width, answer);
  passOver(code);
  if (code == ErrorCode::kNone) field = std::move(answer);
}

}  // namespace

void examineAnswerLine(Text& answerLine, const ListSettings& settings,
                       RunState& state, BoardEntry& entry, ListFile& list) {
  if (hasTag(answerLine, kNameTag)) {
    takeAnswer(answerLine, kNameWidth, entry.name);
  }
  // Without information lines, nothing counts until a board has a name.
  if (settings.infoLineCount == 0 && entry.name.empty()) return;
  for (const FieldTag& field : kFieldTags) {
    if (hasTag(answerLine, field.tag)) {
      takeAnswer(answerLine, field.width, entry.*field.field);
    }
  }
  if (hasTag(answerLine, kEntryTag)) {
    writeEntryLine(list, settings, state, entry);
  }
  for (std::size_t k = 0; k < kInfoTags.size(); ++k) {
    if (settings.infoLineCount > static_cast<int>(k) &&
        hasTag(answerLine, kInfoTags[k])) {
      Text infoText;
      takeAnswer(answerLine, kInfoAnswerWidth, infoText);
      writeInfoLine(list, settings, state, infoText);
      answerLine.clear();
      return;
    }
  }
}

void scanAnswers(ListSettings& settings, RunState& state, BoardEntry& entry,
                 TextFile& answerFile, ListFile& list, TextConsole& console) {
  passOver(openForReading(answerFile, settings.answerFileName));
  Text answerLine;
  for (;;) {
    // A file that is not open fails the test and so counts as at its end.
    bool ended = true;
    passOver(atEnd(answerFile, ended));
    if (ended && !nextNode(settings, state, answerFile, console)) return;
    // A node file just opened is read without an end test. When that read
    // fails (the file is empty or missing), nothing is examined: the line
    // kept from the node before must not count twice.
    const ErrorCode read = readLine(answerFile, answerLine);
    passOver(read);
    if (read != ErrorCode::kNone) continue;
    examineAnswerLine(answerLine, settings, state, entry, list);
  }
}

}  // namespace kestran
