#include "check/findings/shifted_settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "check/findings/settings_line_forms.h"
#include "check/report/visible_text.h"
#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

// A shift is reported when it leaves at least this many fewer lines out of
// their kind than the lines as they stand; or at least one fewer when the
// file has as many lines too few, or too many, as the shift says.
constexpr int kClearlyBetter = 3;
// Lines lost or added together, at most.
constexpr int kLongestShift = 3;
constexpr int kBoardNameLine = settingsRowOf(&ListSettings::boardName).line;
constexpr int kAnswerFileLine =
    settingsRowOf(&ListSettings::answerFileName).line;

// How far the lines are moved: further on (lines before them are missing)
// when above 0, further back (lines before them are too many) below, not at
// all at 0.
using Move = int;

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
      return line.empty() || (line.size() == 1 && line[0] >= '0' &&
                              line[0] <= '0' + kMaxInfoLines);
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

// How many settings are out of their kind, by where the lines move: worked
// out once, since every move from every line asks again. A setting is out
// of its kind when the file line it comes from is known and does not fit;
// when the settings from `from` on are moved further on by k, setting n
// comes from line n - k and settings `from` to from + k - 1 have no line.
struct MisfitTable {
  // Settings before `number` out of their kind on their own lines.
  int standingBefore[kSettingsLineCount + 2] = {};
  // Settings from `number` on out of their kind on the line `offset` from
  // their own (offset + kLongestShift), up to kLongestShift either way.
  int movedFrom[2 * kLongestShift + 1][kSettingsLineCount + 2] = {};
};

MisfitTable misfitTable(const SettingsReport& report) {
  MisfitTable table;
  for (int offset = -kLongestShift; offset <= kLongestShift; ++offset) {
    int* counts = table.movedFrom[offset + kLongestShift];
    for (int number = kSettingsLineCount; number >= 1; --number) {
      const int source = number + offset;
      const bool misfit = known(report, source) &&
                          !fitsKind(number, fileLine(report, source).text);
      counts[number] = counts[number + 1] + (misfit ? 1 : 0);
    }
  }
  const int* standing = table.movedFrom[kLongestShift];
  for (int number = 1; number <= kSettingsLineCount + 1; ++number) {
    table.standingBefore[number] = standing[1] - standing[number];
  }
  return table;
}

// Settings lines, of those whose line is known, that do not fit their kind
// when the lines from setting `from` (1 or more) on are moved.
int misfits(const MisfitTable& table, Move move, int from) {
  // A missing line leaves its own setting unknown.
  const int firstMoved =
      std::min(from + std::max(move, 0), kSettingsLineCount + 1);
  return table.standingBefore[from] +
         table.movedFrom[kLongestShift - move][firstMoved];
}

// The places from which moving the lines fits best: a range, since lines
// that fit both ways do not tell where the shift starts.
struct BestMove {
  Move move = 0;
  int misfits = 0;
  int first = 0;
  int last = 0;
};

BestMove bestMove(const MisfitTable& table, Move move) {
  BestMove best{move, kSettingsLineCount + 1, 0, 0};
  // At least setting `from` or the one `move` after it is moved onto a
  // line of the file's 21: moving the last lines alone moves nothing.
  const int length = move > 0 ? move : -move;
  for (int from = 1; from + length <= kSettingsLineCount; ++from) {
    const int count = misfits(table, move, from);
    if (count < best.misfits) best = {move, count, from, from};
    if (count == best.misfits) best.last = from;
  }
  return best;
}

// The lines the file has, when it has as many lines too few or too many as
// `move` says: a clue that lines were lost or added. A file whose line 16
// ends the reading says nothing by its length.
bool lengthFits(const SettingsReport& report, Move move) {
  if (report.endedByRuleLine || !report.ends.counted) return false;
  return report.ends.lineCount == kSettingsLineCount - move;
}

std::string linesText(int count) {
  return count == 1 ? "one line" : to_string(count) + " lines";
}

}  // namespace

std::optional<SettingsShift> findSettingsShift(const SettingsReport& report,
                                               const Cp437Table& table) {
  const MisfitTable misfitsOf = misfitTable(report);
  const int asTheyStand = misfits(misfitsOf, 0, 1);
  std::optional<BestMove> best;
  bool byLength = false;
  for (int length = 1; length <= kLongestShift; ++length) {
    for (const Move move : {length, -length}) {
      const BestMove found = bestMove(misfitsOf, move);
      const bool clue = lengthFits(report, move);
      const int needed = clue ? 1 : kClearlyBetter;
      if (found.misfits + needed > asTheyStand) continue;
      // The fewest misfits, and of those the shortest move.
      if (!best || found.misfits < best->misfits) {
        best = found;
        // The length is named when the shift is found by it alone.
        byLength = found.misfits + kClearlyBetter > asTheyStand;
      }
    }
  }
  if (!best) return std::nullopt;
  const auto quoted = [&table](std::string_view text) {
    return quotedForTerminal(text, table);
  };
  const bool missing = best->move > 0;
  const int length = missing ? best->move : -best->move;
  // The first line that shows the shift: it holds what belongs on the line
  // `length` lines after it, or before it.
  const int shows = missing ? best->last : best->last + length;
  const int belongs = missing ? shows + length : shows - length;
  const std::string where = best->first == best->last
                                ? "line " + to_string(best->first)
                                : "one of lines " + to_string(best->first) +
                                      " to " + to_string(best->last);
  std::string fix;
  if (length == 1) {
    fix = missing ? "put back the missing line (it is " + where + ")"
                  : "remove the line too many (it is " + where + ")";
  } else {
    fix = (missing ? "put back the " + to_string(length) +
                         " missing lines (the first is "
                   : "remove the " + to_string(length) +
                         " lines too many (the first is ") +
          where + ")";
  }
  const std::string standing =
      asTheyStand == 1 ? "1 line does not fit its kind where it stands"
                       : to_string(asTheyStand) +
                             " lines do not fit their kind where they stand";
  std::string message =
      std::string("the settings read as if ") +
      (length == 1 ? std::string("a line were ")
                   : to_string(length) + " lines were ") +
      (missing ? "missing" : (length == 1 ? "one too many" : "too many")) +
      ": line " + to_string(shows) + " holds " +
      (known(report, shows) ? quoted(fileLine(report, shows).text)
                            : std::string("\"\"")) +
      ", " + kindName(belongs) + ", which belongs on line " +
      to_string(belongs) + ", and the lines after it fit " + linesText(length) +
      " further " + (missing ? "on" : "back") + " too (" +
      (byLength
           ? "the file has " + to_string(report.ends.lineCount) + " lines; "
           : std::string()) +
      standing + ", " +
      (best->misfits == 0 ? std::string("none") : to_string(best->misfits)) +
      " when moved); Kestran takes each setting by its line number alone: " +
      fix;
  SettingsShift shift;
  shift.firstLine = best->first;
  shift.finding = {std::string(kSettingsFileName), shows,
                   FindingType::kSettingsShift, std::move(message)};
  return shift;
}

void dropShiftedFindings(std::vector<Finding>& findings,
                         const SettingsShift& shift) {
  std::erase_if(findings, [&shift](const Finding& finding) {
    return finding.file == kSettingsFileName &&
           finding.line >= shift.firstLine &&
           kindOf(finding) != FindingKind::kSettingsShift;
  });
}

}  // namespace kestran
