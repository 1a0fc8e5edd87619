#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/text.h"
#include "settings/list_settings.h"

namespace kestran {

// How a settings line is turned into its setting.
enum class SettingKind {
  kText,         // the line as it stands
  kColour,       // the colour code of the line
  kTitleColour,  // the same, black replaced by a colour that shows
  kNumber,       // the whole-number value of the line
  kMark,         // a flag set by whether the line is the row's mark
  kFlagName,     // a flag column's name and its first character
  kRule,         // the rule character; the double rule, which ends the
                 // reading, when the line starts with a character of the mark
  kPageCount,    // a number, used only when headings are repeated
  kInfoCount,    // "1" to "4" alone, anything else 0
  kInfoColour,   // a colour code, used only with information lines
};

// The field of ListSettings that a line sets: one of the pointers, or one
// of four texts. Made from the pointer itself, so that rows stay short.
struct SettingMember {
  constexpr SettingMember() = default;
  constexpr SettingMember(Text ListSettings::*member) : text(member) {}
  constexpr SettingMember(bool ListSettings::*member) : flag(member) {}
  constexpr SettingMember(std::int16_t ListSettings::*member)
      : number(member) {}
  constexpr SettingMember(FlagTexts ListSettings::*member, std::size_t index)
      : texts(member), index(index) {}

  Text ListSettings::*text = nullptr;
  bool ListSettings::*flag = nullptr;
  std::int16_t ListSettings::*number = nullptr;
  FlagTexts ListSettings::*texts = nullptr;
  std::size_t index = 0;  // which of the four texts
};

// One line of the settings file: its number, the name of the field it
// sets, how, and the field. A mark or rule row also gives its mark. A mark
// row with a second field turns its flag off at the mark, and on at any
// other line, which it keeps in the second field; a flag name's second
// field is its letter.
struct SettingsRow {
  int line = 0;
  std::string_view name = {};
  SettingKind kind = SettingKind::kText;
  SettingMember member = {};
  std::string_view mark = {};
  std::string_view secondName = {};
  SettingMember second = {};
};

namespace settings_lines {

using S = ListSettings;
using enum SettingKind;

constexpr SettingsRow flagNameRow(int line, std::size_t index) {
  return {line,
          "flagName",
          kFlagName,
          {&S::flagName, index},
          {},
          "flagLetter",
          {&S::flagLetter, index}};
}

inline constexpr SettingsRow kRows[] = {
    {1, "boardName", kText, &S::boardName},
    {2, "answerFileName", kText, &S::answerFileName},
    {3, "textOnly", kMark, &S::textOnly, "t"},
    {4, "ruleCode", kColour, &S::ruleCode},
    {5, "titleCode", kTitleColour, &S::titleCode},
    {6, "legendCode", kColour, &S::legendCode},
    {7, "headingCode", kColour, &S::headingCode},
    {8, "entryCodeA", kColour, &S::entryCodeA},
    {9, "entryCodeB", kColour, &S::entryCodeB},
    {10, "adsEnabled", kMark, &S::adsEnabled, "n", "adCountText",
     &S::adCountText},
    flagNameRow(11, 0),
    flagNameRow(12, 1),
    flagNameRow(13, 2),
    flagNameRow(14, 3),
    {15, "nodeCount", kNumber, &S::nodeCount},
    {16, "ruleCharCode", kRule, &S::ruleCharCode, "- "},
    {17, "repeatHeadings", kMark, &S::repeatHeadings, "H"},
    {18, "firstPageEntries", kPageCount, &S::firstPageEntries},
    {19, "pageEntries", kPageCount, &S::pageEntries},
    {20, "infoLineCount", kInfoCount, &S::infoLineCount},
    {21, "infoCode", kInfoColour, &S::infoCode},
};

}  // namespace settings_lines

// The 21 lines, in their order.
inline constexpr const auto& kSettingsTable = settings_lines::kRows;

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
constexpr const SettingsRow& settingsRowWith(Member SettingMember::*field,
                                             Member member) {
  for (const SettingsRow& row : kSettingsTable) {
    if (row.member.*field == member) return row;
  }
  throw "no settings line sets this member";
}

constexpr const SettingsRow& settingsRowOf(Text ListSettings::*member) {
  return settingsRowWith(&SettingMember::text, member);
}
constexpr const SettingsRow& settingsRowOf(bool ListSettings::*member) {
  return settingsRowWith(&SettingMember::flag, member);
}
constexpr const SettingsRow& settingsRowOf(std::int16_t ListSettings::*member) {
  return settingsRowWith(&SettingMember::number, member);
}
// The first flag name's row.
constexpr const SettingsRow& settingsRowOf(FlagTexts ListSettings::*member) {
  return settingsRowWith(&SettingMember::texts, member);
}

// The row of settings line `line` (1 to 21).
constexpr const SettingsRow& settingsRow(int line) {
  return kSettingsTable[static_cast<std::size_t>(line - 1)];
}

// The text a member names.
Text& textOf(ListSettings& settings, const SettingMember& member);
const Text& textOf(const ListSettings& settings, const SettingMember& member);

// True when `line` is the row's mark: exactly, or, for a mark in capitals,
// in any letter case.
bool isMark(const SettingsRow& row, std::string_view line);

// False for a line that its kind ignores, given the lines before it: a page
// count without repeated headings, an information colour without lines.
bool isUsed(const SettingsRow& row, const ListSettings& settings);

}  // namespace kestran
