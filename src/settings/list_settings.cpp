#include "settings/list_settings.h"

#include "core/board_list.h"
#include "core/failure_policy.h"
#include "core/line_reading.h"
#include "settings/settings_table.h"
#include "text/number_conversion.h"
#include "text/text_ops.h"

namespace kestran {
namespace {

// Colour 0 is black on the board host's screen; the title would vanish.
constexpr std::string_view kBlackTitleColour = "0";
constexpr std::string_view kTitleColourInstead = "4";
// A rule line starting with one of these draws the double rule, and the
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

void setInfoLineCount(std::int16_t& count, std::string_view line) {
  count = 0;
  for (std::size_t k = 0; k < std::size(kInfoCounts); ++k) {
    if (line == kInfoCounts[k]) count = static_cast<std::int16_t>(k + 1);
  }
}

}  // namespace

bool applySettingsLine(ListSettings& settings, int lineNumber,
                       std::string_view line) {
  const SettingsRow& row = settingsRow(lineNumber);
  if (!isUsed(row, settings)) return true;
  switch (row.kind) {
    case SettingKind::kText:
      settings.*row.text = line;
      break;
    case SettingKind::kColour:
    case SettingKind::kInfoColour:
      setColourCode(settings.*row.text, line);
      break;
    case SettingKind::kTitleColour:
      setColourCode(settings.*row.text,
                    line == kBlackTitleColour ? kTitleColourInstead : line);
      break;
    case SettingKind::kMark:
      if (!row.markTurnsOff) {
        settings.*row.flag = isMark(row, line);
      } else if (!isMark(row, line)) {
        settings.*row.flag = true;
        settings.*row.text = line;
      }
      break;
    case SettingKind::kFlagName:
      (settings.*row.flagNames)[row.flagIndex] = line;
      passOver(leftPart(line, 1, (settings.*row.flagLetters)[row.flagIndex]));
      break;
    case SettingKind::kNumber:
    case SettingKind::kPageCount:
      setWholeNumber(settings.*row.number, line);
      break;
    case SettingKind::kRule:
      if (startsWithDoubleRuleMark(line)) {
        settings.*row.number = kDoubleRuleCharCode;
        return false;
      }
      setWholeNumber(settings.*row.number, line);
      break;
    case SettingKind::kInfoCount:
      setInfoLineCount(settings.*row.number, line);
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
