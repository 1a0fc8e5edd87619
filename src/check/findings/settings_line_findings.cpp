/*
 * Checks the settings lines for text-only, colours, advertisements, flag names and node count.
 * Most findings concern a line that took effect in another way than its text suggests, so the
 * checks compare the setting with the line as written. checkSettingsLines runs them all;
 * settingsFindings sorts by line afterwards, so their order matters only among findings on the
 * same line.
 */
#include "check/findings/settings_line_findings.h"

#include <cstdint>

#include "answers/node_sequence.h"
#include "check/findings/settings_line_forms.h"
#include "core/board_list.h"
#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

constexpr int kAnswerFileLine =
    settingsRowOf(&ListSettings::answerFileName).line;
constexpr int kTextOnlyLine = settingsRowOf(&ListSettings::textOnly).line;
constexpr int kAdsLine = settingsRowOf(&ListSettings::adsEnabled).line;
constexpr int kFirstFlagLine = settingsRowOf(&ListSettings::flagName).line;
constexpr int kNodeCountLine = settingsRowOf(&ListSettings::nodeCount).line;

void checkTextOnly(FindingList& f) {
  if (!f.wasRead(kTextOnlyLine)) return;
  const Text& line = f.line(kTextOnlyLine).text;
  // Only a setting that stayed off is questioned; a line that did turn text-only on needs no
  // remark.
  if (!f.report.settings.textOnly && looksLikeMark(kTextOnlyLine, line)) {
    f.add(FindingType::kTextOnlyMark, kTextOnlyLine,
          f.quoted(line) +
              " leaves the display codes on: only a lower-case t alone, "
              "with no blank, makes a text-only list");
  }
}

void checkColour(FindingList& f, int number) {
  if (!f.wasRead(number)) return;
  const Text& line = f.line(number).text;
  // The size is tested first, so an empty line never reaches line[0]. Two digits such as 1F fail
  // as well, for the code takes one.
  if (line.size() == 1 && hexDigitValue(line[0]) >= 0) return;
  f.add(FindingType::kColourNotHex, number,
        "the colour " + f.quoted(line) + " gives the code " +
            f.quoted(Text(kColourCodeStart) + line + Text(kColourCodeEnd)) +
            ", which the board host does not know; write one hex digit, 0 "
            "to 9 or A to F");
}

void checkColours(FindingList& f) {
  const ListSettings& settings = f.report.settings;
  // A text-only list has no display codes, so a wrong colour does no harm.
  if (settings.textOnly) return;
  for (const SettingsRow& row : kSettingsTable) {
    const bool colour = row.kind == SettingKind::kColour ||
                        row.kind == SettingKind::kTitleColour ||
                        row.kind == SettingKind::kInfoColour;
    // A colour that these settings leave unused gets no finding, whatever its line holds.
    if (colour && isUsed(row, settings)) checkColour(f, row.line);
  }
}

void checkAds(FindingList& f) {
  const ListSettings& settings = f.report.settings;
  if (!f.wasRead(kAdsLine) || !settings.adsEnabled) return;
  const Text& line = f.line(kAdsLine).text;
  // This comes first and returns, because in a text-only list no advertisement is copied in and
  // the form of the line makes no difference.
  if (settings.textOnly) {
    f.add(FindingType::kAdsInTextOnly, kAdsLine,
          "advertisements are asked for, but the list is text-only (line " +
              to_string(kTextOnlyLine) +
              "): none are copied in; write n to say so, or make line " +
              to_string(kTextOnlyLine) + " other than t");
    return;
  }
  // A line that looks like the off mark gets the closer advice; only other text that is not a
  // number falls through to the general finding.
  if (looksLikeMark(kAdsLine, line)) {
    f.add(FindingType::kAdsOffMark, kAdsLine,
          f.quoted(line) +
              " turns advertisements on, with no file to copy in: only a "
              "lower-case n alone, with no blank, turns them off");
  } else if (!isPlainNumber(line)) {
    // The number converted from the line goes into the message, so that it tells how many files
    // the run would copy in.
    std::int16_t count = 0;
    (void)wholeNumberOf(line, count);
    f.add(FindingType::kAdCountNotNumber, kAdsLine,
          f.quoted(line) + " is not a plain number: Kestran copies in " +
              to_string(count) +
              " advertisement files; write their number, or n for none");
  }
}

void checkFlagNames(FindingList& f) {
  const ListSettings& settings = f.report.settings;
  // flagNamesFit alone decides whether there is a finding; the lengths added up below serve the
  // message.
  if (flagNamesFit(settings)) return;
  // The second sum picks the advice. If the limit were 60, names of 64 characters with 6 trailing
  // blanks would come to 58, and removing the blanks would do; with 2 blanks they would come to 62
  // and need shortening.
  std::size_t length = 0;
  std::size_t trimmed = 0;
  for (const Text& name : settings.flagName) {
    length += name.size();
    trimmed += trimTrailing(name).size();
  }
  // The range of lines relies on the flag names standing one after another in the settings. The
  // word "four" is written out, so it has to change along with kFlagCount.
  std::string message =
      "the four flag names (lines " + to_string(kFirstFlagLine) + " to " +
      to_string(kFirstFlagLine + static_cast<int>(kFlagCount) - 1) + ") are " +
      to_string(length) +
      " characters together, trailing blanks included, and may be at most " +
      to_string(kMaxFlagNamesLength) + ": Kestran shows \"" +
      std::string(kFlagNamesTooLong) + "\" and writes no list; ";
  message += trimmed <= kMaxFlagNamesLength
                 ? "removing the trailing blanks is enough"
                 : "shorten them";
  // The length is that of all the names together, so the finding is put on the first of their
  // lines.
  f.add(FindingType::kFlagNamesTooLong, kFirstFlagLine, std::move(message));
}

void checkNodeCount(FindingList& f) {
  const ListSettings& settings = f.report.settings;
  checkNumber(f, kNodeCountLine, settings.nodeCount, "the node count");
  // Up to a count of 2 only one name is derived, straight from node 1's, so no earlier node's
  // number can stay in it. The finding goes on the line of the file name, since that is what has
  // to change, not the count.
  if (settings.nodeCount > 2 && settings.answerFileName.size() <
                                    static_cast<std::size_t>(kNodeNameStem)) {
    f.add(FindingType::kAnswerNameShort, kAnswerFileLine,
          "the name is shorter than " + to_string(kNodeNameStem) +
              " characters, so each further node's file name keeps the "
              "numbers of the nodes before it (see the plan); give a name "
              "of " +
              to_string(kNodeNameStem) +
              " characters or more, such as quest105.ans");
  }
}

}  // namespace

void checkSettingsLines(FindingList& f) {
  checkTextOnly(f);
  checkColours(f);
  checkAds(f);
  checkFlagNames(f);
  checkNodeCount(f);
}

}  // namespace kestran
