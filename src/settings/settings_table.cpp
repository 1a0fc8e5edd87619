/*
 * Answers what the reader asks of a table row: which text field it names, whether a line is its
 * mark, and whether the settings read so far let the line count at all.
 */
#include "settings/settings_table.h"

#include "runtime/text_ops.h"

namespace kestran {

using enum SettingKind;

Text& textOf(ListSettings& settings, const SettingMember& member) {
  return member.texts != nullptr ? (settings.*member.texts)[member.index]
                                 : settings.*member.text;
}

const Text& textOf(const ListSettings& settings, const SettingMember& member) {
  return member.texts != nullptr ? (settings.*member.texts)[member.index]
                                 : settings.*member.text;
}

bool isMark(const SettingsRow& row, std::string_view line) {
  // Only the line is put in capitals, so "h" meets the mark "H", but "T" does not meet "t".
  return line == row.mark || upperCase(line) == row.mark;
}

bool isUsed(const SettingsRow& row, const ListSettings& settings) {
  switch (row.kind) {
    case kPageCount:
      return settings.repeatHeadings;
    case kInfoColour:
      return settings.infoLineCount >= 1;
    default:
      return true;
  }
}

}  // namespace kestran
