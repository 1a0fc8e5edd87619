#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/list_settings.h"
#include "text/text.h"

namespace kestran {

// How a settings line is turned into its setting.
enum class SettingKind {
  kText,         // the line as it stands
  kColour,       // the colour code of the line
  kTitleColour,  // the same, black replaced by a colour that shows
  kNumber,       // the whole-number value of the line
  kMark,         // a flag that says whether the line is the row's mark
  kFlagName,     // a flag column's name and its first character
  kRule,         // the rule character, or the double rule that ends reading
  kPageCount,    // a number, used only when headings are repeated
  kInfoCount,    // "1" to "4" alone, anything else 0
  kInfoColour,   // a colour code, used only with information lines
};

using FlagTexts = std::array<Text, 4>;

// One line of the settings file: its number, the field it sets, as it is
// named, and how. A row uses only the members its kind needs.
struct SettingsRow {
  int line = 0;
  std::string_view name = {};
  SettingKind kind = SettingKind::kText;
  Text ListSettings::*text = nullptr;  // text, colours, a mark's kept line
  bool ListSettings::*flag = nullptr;  // marks
  std::int16_t ListSettings::*number = nullptr;  // numbers and counts
  // Flag names: the four names, their letters and which of them.
  FlagTexts ListSettings::*flagNames = nullptr;
  FlagTexts ListSettings::*flagLetters = nullptr;
  std::size_t flagIndex = 0;
  // Marks: the mark; whether it turns the flag off, any other line turning
  // it on and being kept in `text`.
  std::string_view mark = {};
  bool markTurnsOff = false;
  // The second field the line sets (`text` of a mark, a flag's letter).
  std::string_view secondName = {};
};

// Lines 11 to 14 name the four flag columns.
constexpr SettingsRow flagNameRow(int line, std::size_t index) {
  return {.line = line,
          .name = "flagName",
          .kind = SettingKind::kFlagName,
          .flagNames = &ListSettings::flagName,
          .flagLetters = &ListSettings::flagLetter,
          .flagIndex = index,
          .secondName = "flagLetter"};
}

// The 21 lines, in their order.
inline constexpr SettingsRow kSettingsTable[] = {
    {.line = 1,
     .name = "boardName",
     .kind = SettingKind::kText,
     .text = &ListSettings::boardName},
    {.line = 2,
     .name = "answerFileName",
     .kind = SettingKind::kText,
     .text = &ListSettings::answerFileName},
    {.line = 3,
     .name = "textOnly",
     .kind = SettingKind::kMark,
     .flag = &ListSettings::textOnly,
     .mark = "t"},
    {.line = 4,
     .name = "ruleCode",
     .kind = SettingKind::kColour,
     .text = &ListSettings::ruleCode},
    {.line = 5,
     .name = "titleCode",
     .kind = SettingKind::kTitleColour,
     .text = &ListSettings::titleCode},
    {.line = 6,
     .name = "legendCode",
     .kind = SettingKind::kColour,
     .text = &ListSettings::legendCode},
    {.line = 7,
     .name = "headingCode",
     .kind = SettingKind::kColour,
     .text = &ListSettings::headingCode},
    {.line = 8,
     .name = "entryCodeA",
     .kind = SettingKind::kColour,
     .text = &ListSettings::entryCodeA},
    {.line = 9,
     .name = "entryCodeB",
     .kind = SettingKind::kColour,
     .text = &ListSettings::entryCodeB},
    {.line = 10,
     .name = "adsEnabled",
     .kind = SettingKind::kMark,
     .text = &ListSettings::adCountText,
     .flag = &ListSettings::adsEnabled,
     .mark = "n",
     .markTurnsOff = true,
     .secondName = "adCountText"},
    flagNameRow(11, 0),
    flagNameRow(12, 1),
    flagNameRow(13, 2),
    flagNameRow(14, 3),
    {.line = 15,
     .name = "nodeCount",
     .kind = SettingKind::kNumber,
     .number = &ListSettings::nodeCount},
    {.line = 16,
     .name = "ruleCharCode",
     .kind = SettingKind::kRule,
     .number = &ListSettings::ruleCharCode},
    {.line = 17,
     .name = "repeatHeadings",
     .kind = SettingKind::kMark,
     .flag = &ListSettings::repeatHeadings,
     .mark = "H"},
    {.line = 18,
     .name = "firstPageEntries",
     .kind = SettingKind::kPageCount,
     .number = &ListSettings::firstPageEntries},
    {.line = 19,
     .name = "pageEntries",
     .kind = SettingKind::kPageCount,
     .number = &ListSettings::pageEntries},
    {.line = 20,
     .name = "infoLineCount",
     .kind = SettingKind::kInfoCount,
     .number = &ListSettings::infoLineCount},
    {.line = 21,
     .name = "infoCode",
     .kind = SettingKind::kInfoColour,
     .text = &ListSettings::infoCode},
};

constexpr bool settingsTableNumberedInOrder() {
  int line = 0;
  for (const SettingsRow& row : kSettingsTable) {
    if (row.line != ++line) return false;
  }
  return line == kSettingsLineCount;
}
static_assert(settingsTableNumberedInOrder(),
              "one row a line, lines 1 to 21 in order");

// The row of the line that sets `member`: `field` names the row's member
// that holds it. Not finding it fails to compile where it is constant.
template <typename Member>
constexpr const SettingsRow& settingsRowWith(Member SettingsRow::*field,
                                             Member member) {
  for (const SettingsRow& row : kSettingsTable) {
    if (row.*field == member) return row;
  }
  throw "no settings line sets this member";
}

constexpr const SettingsRow& settingsRowOf(Text ListSettings::*member) {
  return settingsRowWith(&SettingsRow::text, member);
}
constexpr const SettingsRow& settingsRowOf(bool ListSettings::*member) {
  return settingsRowWith(&SettingsRow::flag, member);
}
constexpr const SettingsRow& settingsRowOf(std::int16_t ListSettings::*member) {
  return settingsRowWith(&SettingsRow::number, member);
}
// The first flag name's row.
constexpr const SettingsRow& settingsRowOf(FlagTexts ListSettings::*member) {
  return settingsRowWith(&SettingsRow::flagNames, member);
}

// The row of settings line `line` (1 to 21).
constexpr const SettingsRow& settingsRow(int line) {
  return kSettingsTable[static_cast<std::size_t>(line - 1)];
}

// True when `line` is the row's mark: exactly, or, for a mark in capitals,
// in any letter case.
bool isMark(const SettingsRow& row, std::string_view line);

// False for a line that its kind ignores, given the lines before it: a page
// count without repeated headings, an information colour without lines.
bool isUsed(const SettingsRow& row, const ListSettings& settings);

}  // namespace kestran
