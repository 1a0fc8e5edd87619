/*
 * Fills a ListSettings from the settings file, where a line's number alone decides which field it
 * sets and how, as its row in the settings table says. loadSettings resets everything, opens the
 * file and then calls readSettingsLine until it gives false; each readable line within the count
 * goes on to applySettingsLine. SettingsReading carries the count and the end between calls, so
 * startSettingsReading has to come first. Lines must be applied in file order, since whether some
 * are used depends on fields set by earlier ones.
 */
#include "settings/list_settings.h"

#include "core/board_list.h"
#include "core/failure_policy.h"
#include "core/line_reading.h"
#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

// Colour 0 is black on the board host's screen; the title would vanish.
constexpr std::string_view kBlackTitleColour = "0";
constexpr std::string_view kTitleColourInstead = "4";
constexpr std::int16_t kDoubleRuleCharCode = 205;
constexpr std::string_view kInfoCounts[] = {"1", "2", "3", "4"};
static_assert(std::size(kInfoCounts) == kMaxInfoLines);

void setColourCode(Text& code, std::string_view line) {
  applyFailurePolicy(joinTexts({kColourCodeStart, line, kColourCodeEnd}, code));
}

void setWholeNumber(std::int16_t& field, std::string_view line) {
  applyFailurePolicy(wholeNumberOf(line, field));
}

// The emptiness test must come first, as front() needs a character. Only that character counts:
// with the mark "- ", the line "-5" matches too.
bool startsWithDoubleRuleMark(const SettingsRow& row, std::string_view line) {
  return !line.empty() && row.mark.find(line.front()) != std::string_view::npos;
}

void setInfoLineCount(std::int16_t& count, std::string_view line) {
  count = 0;
  // The index gives the count: "3" matches at k = 2 and sets 3, while "03" or "3 " matches nothing
  // and leaves 0.
  for (std::size_t k = 0; k < std::size(kInfoCounts); ++k) {
    if (line == kInfoCounts[k]) count = static_cast<std::int16_t>(k + 1);
  }
}

}  // namespace

bool applySettingsLine(ListSettings& settings, int lineNumber,
                       std::string_view line) {
  const SettingsRow& row = settingsRow(lineNumber);
  if (!isUsed(row, settings)) return true;
  using enum SettingKind;
  switch (row.kind) {
    case kText:
      textOf(settings, row.member) = line;
      break;
    case kColour:
    case kTitleColour:
    case kInfoColour: {
      const bool black = row.kind == kTitleColour && line == kBlackTitleColour;
      setColourCode(textOf(settings, row.member),
                    black ? kTitleColourInstead : line);
      break;
    }
    case kMark:
      if (row.second.text == nullptr) {
        settings.*row.member.flag = isMark(row, line);
      } else if (!isMark(row, line)) {
        settings.*row.member.flag = true;
        textOf(settings, row.second) = line;
      }
      break;
    case kFlagName:
      textOf(settings, row.member) = line;
      applyFailurePolicy(leftPart(line, 1, textOf(settings, row.second)));
      break;
    case kRule:
      if (startsWithDoubleRuleMark(row, line)) {
        settings.*row.member.number = kDoubleRuleCharCode;
        return false;
      }
      [[fallthrough]];
    case kNumber:
    case kPageCount:
      setWholeNumber(settings.*row.member.number, line);
      break;
    case kInfoCount:
      setInfoLineCount(settings.*row.member.number, line);
      break;
  }
  return true;
}

void startSettingsReading(SettingsReading& reading, ListSettings& settings,
                          TextFile& settingsFile) {
  settings = ListSettings{};
  reading = SettingsReading{};
  applyFailurePolicy(openForReading(settingsFile, kSettingsFileName));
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
  // The ending line still gives true, as it was counted; the next call stops at the test of ended.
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
