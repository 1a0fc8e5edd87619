#include "settings/list_settings.h"

#include "core/board_list.h"
#include "core/failure_policy.h"
#include "core/line_reading.h"
#include "text/number_conversion.h"
#include "text/text_ops.h"

namespace kestran {
namespace {

// The settings file's line numbers.
enum SettingsLine : int {
  kBoardNameLine = 1,
  kAnswerFileLine = 2,
  kTextOnlyLine = 3,
  kRuleCodeLine = 4,
  kTitleCodeLine = 5,
  kLegendCodeLine = 6,
  kHeadingCodeLine = 7,
  kEntryCodeALine = 8,
  kEntryCodeBLine = 9,
  kAdsLine = 10,
  kFirstFlagLine = 11,
  kLastFlagLine = 14,
  kNodeCountLine = 15,
  kRuleCharLine = 16,
  kRepeatHeadingsLine = 17,
  kFirstPageLine = 18,
  kPageLine = 19,
  kInfoCountLine = 20,
  kInfoCodeLine = 21,
};

constexpr std::string_view kTextOnlyMark = "t";
constexpr std::string_view kNoAdsMark = "n";
constexpr std::string_view kRepeatHeadingsMark = "H";
// Colour 0 is black on the board host's screen; the title would vanish.
constexpr std::string_view kBlackTitleColour = "0";
constexpr std::string_view kTitleColourInstead = "4";
// A line 16 starting with one of these draws the double rule, and the
// reading ends with it.
constexpr char kDoubleRuleMarks[] = {'-', ' '};
constexpr std::int16_t kDoubleRuleCharCode = 205;
constexpr std::string_view kInfoCounts[] = {"1", "2", "3", "4"};

void setColourCode(Text& code, std::string_view line) {
  passOver(joinTexts({kColourCodeStart, line, kColourCodeEnd}, code));
}

void setWholeNumber(std::int16_t& field, std::string_view line) {
  passOver(wholeNumberOf(line, field));
}

bool startsWithDoubleRuleMark(std::string_view line) {
  if (line.empty()) return false;
  for (char mark : kDoubleRuleMarks) {
    if (line.front() == mark) return true;
  }
  return false;
}

void setInfoLineCount(ListSettings& settings, std::string_view line) {
  settings.infoLineCount = 0;
  for (std::size_t k = 0; k < std::size(kInfoCounts); ++k) {
    if (line == kInfoCounts[k]) {
      settings.infoLineCount = static_cast<std::int16_t>(k + 1);
    }
  }
}

}  // namespace

bool applySettingsLine(ListSettings& settings, int lineNumber,
                       std::string_view line) {
  switch (lineNumber) {
    case kBoardNameLine:
      settings.boardName = line;
      break;
    case kAnswerFileLine:
      settings.answerFileName = line;
      break;
    case kTextOnlyLine:
      settings.textOnly = line == kTextOnlyMark;
      break;
    case kRuleCodeLine:
      setColourCode(settings.ruleCode, line);
      break;
    case kTitleCodeLine:
      setColourCode(settings.titleCode,
                    line == kBlackTitleColour ? kTitleColourInstead : line);
      break;
    case kLegendCodeLine:
      setColourCode(settings.legendCode, line);
      break;
    case kHeadingCodeLine:
      setColourCode(settings.headingCode, line);
      break;
    case kEntryCodeALine:
      setColourCode(settings.entryCodeA, line);
      break;
    case kEntryCodeBLine:
      setColourCode(settings.entryCodeB, line);
      break;
    case kAdsLine:
      if (line != kNoAdsMark) {
        settings.adsEnabled = true;
        settings.adCountText = line;
      }
      break;
    case kNodeCountLine:
      setWholeNumber(settings.nodeCount, line);
      break;
    case kRuleCharLine:
      if (startsWithDoubleRuleMark(line)) {
        settings.ruleCharCode = kDoubleRuleCharCode;
        return false;
      }
      setWholeNumber(settings.ruleCharCode, line);
      break;
    case kRepeatHeadingsLine:
      settings.repeatHeadings = upperCase(line) == kRepeatHeadingsMark;
      break;
    case kFirstPageLine:
      if (settings.repeatHeadings) {
        setWholeNumber(settings.firstPageEntries, line);
      }
      break;
    case kPageLine:
      if (settings.repeatHeadings) setWholeNumber(settings.pageEntries, line);
      break;
    case kInfoCountLine:
      setInfoLineCount(settings, line);
      break;
    case kInfoCodeLine:
      if (settings.infoLineCount >= 1) setColourCode(settings.infoCode, line);
      break;
    default:
      if (lineNumber >= kFirstFlagLine && lineNumber <= kLastFlagLine) {
        const std::size_t k =
            static_cast<std::size_t>(lineNumber - kFirstFlagLine);
        settings.flagName[k] = line;
        passOver(leftPart(line, 1, settings.flagLetter[k]));
      }
      break;
  }
  return true;
}

void startSettingsReading(SettingsReading& reading, ListSettings& settings,
                          TextFile& settingsFile) {
  settings = ListSettings{};
  reading = SettingsReading{};
  passOver(openForReading(settingsFile, kSettingsFileName));
}

bool readSettingsLine(SettingsReading& reading, ListSettings& settings,
                      TextFile& settingsFile) {
  if (reading.ended) return false;
  reading.read = readNextLine(settingsFile, reading.line);
  if (reading.read == LineRead::kEnded) {
    reading.ended = true;
    return false;
  }
  ++reading.lineCount;
  if (reading.lineCount > kSettingsLineCount) {
    reading.ended = true;
    return false;
  }
  // A line that could not be read still holds its place in the count.
  if (reading.read == LineRead::kUnreadable) return true;
  if (!applySettingsLine(settings, reading.lineCount, reading.line)) {
    reading.ended = true;
    reading.endedByRuleLine = true;
  }
  return true;
}

void loadSettings(ListSettings& settings, TextFile& settingsFile) {
  SettingsReading reading;
  startSettingsReading(reading, settings, settingsFile);
  while (readSettingsLine(reading, settings, settingsFile)) {
  }
}

bool flagNamesFit(const ListSettings& settings) {
  // Summed rather than joined: four long names would overflow a join.
  std::size_t joinedLength = 0;
  for (const Text& name : settings.flagName) joinedLength += name.size();
  return joinedLength <= kMaxFlagNamesLength;
}

}  // namespace kestran
