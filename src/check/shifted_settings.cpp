#include "check/shifted_settings.h"

#include <string>
#include <vector>

#include "check/visible_text.h"
#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

// A shift is reported when it leaves at least this many fewer lines out of
// their kind than the lines as they stand.
constexpr int kClearlyBetter = 3;
constexpr int kBoardNameLine = settingsRowOf(&ListSettings::boardName).line;
constexpr int kAnswerFileLine =
    settingsRowOf(&ListSettings::answerFileName).line;

// How a line may be moved: as it stands, one line further on (a line
// before it is missing), one line further back (a line before it is one
// too many).
enum class Move { kNone, kOn, kBack };

bool isHexDigitLine(std::string_view line) {
  return line.size() == 1 && hexDigitValue(line[0]) >= 0;
}

bool isLetterLine(std::string_view line) {
  return line.size() == 1 && ((line[0] >= 'a' && line[0] <= 'z') ||
                              (line[0] >= 'A' && line[0] <= 'Z'));
}

// True when `line` is the kind of value settings line `number` expects.
bool fitsKind(int number, std::string_view line) {
  const SettingsRow& row = settingsRow(number);
  // The file has no comments: a line written as one is probably one added.
  if (line.starts_with(';') || line.starts_with('#')) return false;
  switch (row.kind) {
    case SettingKind::kText:
      if (number != kAnswerFileLine) return !line.empty();
      return line.size() > 1 && line.find(' ') == std::string_view::npos &&
             !isPlainNumber(line);
    case SettingKind::kMark:
      // "t" and "H" lines hold one letter or nothing; the advertisement
      // line n or a number.
      if (row.second.text != nullptr) {
        return line == row.mark || isPlainNumber(line);
      }
      return line.empty() || isLetterLine(line);
    case SettingKind::kColour:
    case SettingKind::kTitleColour:
      return isHexDigitLine(line);
    case SettingKind::kFlagName:
      return !isPlainNumber(line);
    case SettingKind::kNumber: {
      std::int16_t count = 0;
      return isPlainNumber(line) &&
             wholeNumberOf(line, count) == ErrorCode::kNone && count >= 1;
    }
    case SettingKind::kRule:
      return isPlainNumber(line) ||
             (!line.empty() && row.mark.find(line[0]) != std::string::npos);
    case SettingKind::kPageCount:
      return line.empty() || isPlainNumber(line);
    case SettingKind::kInfoCount:
      return line.empty() ||
             (line.size() == 1 && line[0] >= '0' && line[0] <= '4');
    case SettingKind::kInfoColour:
      return line.empty() || isHexDigitLine(line);
  }
  return false;
}

// What settings line `number` holds, for the message.
std::string kindName(int number) {
  const SettingsRow& row = settingsRow(number);
  switch (row.kind) {
    case SettingKind::kText:
      return number == kBoardNameLine ? "the board name" : "a file name";
    case SettingKind::kMark:
      return row.second.text != nullptr
                 ? "n or a number"
                 : "a letter such as " + std::string(row.mark);
    case SettingKind::kColour:
    case SettingKind::kTitleColour:
      return "a colour digit";
    case SettingKind::kFlagName:
      return "a flag name";
    case SettingKind::kNumber:
      return "a node count";
    case SettingKind::kRule:
      return "a rule code";
    case SettingKind::kPageCount:
      return "a page count";
    case SettingKind::kInfoCount:
      return "the information line count";
    case SettingKind::kInfoColour:
      return "the information colour";
  }
  return {};
}

const SettingsLine& fileLine(const SettingsReport& report, int number) {
  return report.lines[static_cast<std::size_t>(number - 1)];
}

bool known(const SettingsReport& report, int number) {
  if (number < 1 || number > kSettingsLineCount) return false;
  const SettingsLineState state = fileLine(report, number).state;
  return state == SettingsLineState::kRead ||
         state == SettingsLineState::kNotRead;
}

// The file line that holds setting `number` when the settings from `from`
// on are moved: further on, setting `from` has no line of its own.
int sourceOf(int number, Move move, int from) {
  if (number < from || move == Move::kNone) return number;
  return move == Move::kOn ? number - 1 : number + 1;
}

// Settings lines, of those whose line is known, that do not fit their kind.
int misfits(const SettingsReport& report, Move move, int from) {
  int count = 0;
  for (int number = 1; number <= kSettingsLineCount; ++number) {
    // A missing line leaves its own setting unknown.
    if (move == Move::kOn && number == from) continue;
    const int source = sourceOf(number, move, from);
    if (!known(report, source)) continue;
    if (!fitsKind(number, fileLine(report, source).text)) ++count;
  }
  return count;
}

// The places from which moving the lines fits best: a range, since lines
// that fit both ways do not tell where the shift starts.
struct BestMove {
  Move move = Move::kNone;
  int misfits = 0;
  int first = 0;
  int last = 0;
};

BestMove bestMove(const SettingsReport& report, Move move) {
  BestMove best{move, kSettingsLineCount + 1, 0, 0};
  // Moving the last line alone moves nothing onto another line.
  for (int from = 1; from < kSettingsLineCount; ++from) {
    const int count = misfits(report, move, from);
    if (count < best.misfits) best = {move, count, from, from};
    if (count == best.misfits) best.last = from;
  }
  return best;
}

}  // namespace

std::optional<SettingsShift> findSettingsShift(const SettingsReport& report,
                                               const Cp437Table& table) {
  const int asTheyStand = misfits(report, Move::kNone, 0);
  const BestMove on = bestMove(report, Move::kOn);
  const BestMove back = bestMove(report, Move::kBack);
  const BestMove& best = back.misfits < on.misfits ? back : on;
  if (best.misfits + kClearlyBetter > asTheyStand) return std::nullopt;
  const auto quoted = [&table](std::string_view text) {
    return quotedForTerminal(text, table);
  };
  const bool missing = best.move == Move::kOn;
  // The first line that shows the shift: it holds what belongs on the line
  // after it, or on the line before it.
  const int shows = missing ? best.last : best.last + 1;
  const int belongs = missing ? shows + 1 : shows - 1;
  const std::string range =
      best.first == best.last ? "it is line " + to_string(best.first)
                              : "it is one of lines " + to_string(best.first) +
                                    " to " + to_string(best.last);
  std::string message =
      std::string("the settings read as if a line were ") +
      (missing ? "missing" : "one too many") + ": line " + to_string(shows) +
      " holds " +
      (known(report, shows) ? quoted(fileLine(report, shows).text)
                            : std::string("\"\"")) +
      ", " + kindName(belongs) + ", which belongs on line " +
      to_string(belongs) + ", and the lines after it fit one line further " +
      (missing ? "on" : "back") + " too (" + to_string(asTheyStand) +
      " lines do not fit their kind where they stand, " +
      (best.misfits == 0 ? std::string("none") : to_string(best.misfits)) +
      " when moved); Kestran takes each setting by its line number alone: " +
      (missing ? "put back the missing line (" + range + ")"
               : "remove the line too many (" + range + ")");
  SettingsShift shift;
  shift.firstLine = best.first;
  shift.finding = {std::string(kSettingsFileName), shows, Severity::kError,
                   std::move(message), FindingKind::kSettingsShift};
  return shift;
}

void dropShiftedFindings(std::vector<Finding>& findings,
                         const SettingsShift& shift) {
  std::erase_if(findings, [&shift](const Finding& finding) {
    return finding.file == kSettingsFileName &&
           finding.line >= shift.firstLine &&
           finding.message != shift.finding.message;
  });
}

}  // namespace kestran
