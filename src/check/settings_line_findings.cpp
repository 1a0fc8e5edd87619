/*
 * Checks the settings lines for values that were probably not meant, and adds a finding with
 * advice for each. checkSettingsLines runs the checks one after another on the same FindingList;
 * they read its report and add to it, and none depends on what another added. Most compare two
 * things: the line as written, and the setting that was understood from it. looseForm and
 * isPlainNumber judge the written side, and the line numbers come from the settings table.
 */
#include "check/settings_line_findings.h"

#include <algorithm>
#include <cstdint>

#include "answers/node_sequence.h"
#include "core/board_list.h"
#include "runtime/line_scan.h"
#include "runtime/number_conversion.h"
#include "runtime/text_ops.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

// Finds the line number in the settings table at compile time, for a member of any type. The
// findings and the numbers in their messages thus follow the table when a row moves.
constexpr int lineOf(auto member) { return settingsRowOf(member).line; }

constexpr int kAnswerFileLine = lineOf(&ListSettings::answerFileName);
constexpr int kTextOnlyLine = lineOf(&ListSettings::textOnly);
constexpr int kAdsLine = lineOf(&ListSettings::adsEnabled);
constexpr int kFirstFlagLine = lineOf(&ListSettings::flagName);
constexpr int kNodeCountLine = lineOf(&ListSettings::nodeCount);
constexpr int kRuleCharLine = lineOf(&ListSettings::ruleCharCode);
constexpr int kRepeatHeadingsLine = lineOf(&ListSettings::repeatHeadings);
constexpr int kFirstPageLine = lineOf(&ListSettings::firstPageEntries);
constexpr int kPageLine = lineOf(&ListSettings::pageEntries);
constexpr int kInfoCountLine = lineOf(&ListSettings::infoLineCount);
constexpr int kLowByte = 0xff;

// The line without blanks around it, in lower case: what was probably
// meant by a line that is not exactly one of the marks.
Text looseForm(std::string_view line) {
  // For example, " T " becomes "t".
  Text loose = trimTrailing(trimLeading(line));
  std::transform(loose.begin(), loose.end(), loose.begin(), lowerAscii);
  return loose;
}

// A line that differs from the line's mark only by blanks or letter case.
bool looksLikeMark(int number, std::string_view line) {
  // Loosens both sides, so a line that is exactly the mark matches too. Callers therefore test
  // first that the setting did not take the mark's effect.
  return looseForm(line) == looseForm(settingsRow(number).mark);
}

void checkTextOnly(FindingList& f) {
  if (!f.wasRead(kTextOnlyLine)) return;
  const Text& line = f.line(kTextOnlyLine).text;
  // With text-only off, "T" or "t " is reported as a near miss, while a line such as "x" is taken
  // as a plain no.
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
  // The size is tested first, so line[0] exists. An empty line and a two-character one such as
  // "0A" both fail here, whatever their characters.
  if (line.size() == 1 && hexDigitValue(line[0]) >= 0) return;
  f.add(FindingType::kColourNotHex, number,
        "the colour " + f.quoted(line) + " gives the code " +
            f.quoted(Text(kColourCodeStart) + line + Text(kColourCodeEnd)) +
            ", which the board host does not know; write one hex digit, 0 "
            "to 9 or A to F");
}

void checkColours(FindingList& f) {
  const ListSettings& settings = f.report.settings;
  // A text-only list makes the colours irrelevant, and isUsed below leaves out colours that the
  // other settings put out of use.
  if (settings.textOnly) return;
  for (const SettingsRow& row : kSettingsTable) {
    const bool colour = row.kind == SettingKind::kColour ||
                        row.kind == SettingKind::kTitleColour ||
                        row.kind == SettingKind::kInfoColour;
    if (colour && isUsed(row, settings)) checkColour(f, row.line);
  }
}

void checkAds(FindingList& f) {
  const ListSettings& settings = f.report.settings;
  if (!f.wasRead(kAdsLine) || !settings.adsEnabled) return;
  const Text& line = f.line(kAdsLine).text;
  // Comes first and returns, because in a text-only list the form of the line no longer matters:
  // nothing is copied in anyway.
  if (settings.textOnly) {
    f.add(FindingType::kAdsInTextOnly, kAdsLine,
          "advertisements are asked for, but the list is text-only (line " +
              to_string(kTextOnlyLine) +
              "): none are copied in; write n to say so, or make line " +
              to_string(kTextOnlyLine) + " other than t");
    return;
  }
  // Advertisements are on at this point, so a line that looks like the mark missed it by a blank
  // or a capital: "N" lands here, "3x" in the branch below, and "3" in neither.
  if (looksLikeMark(kAdsLine, line)) {
    f.add(FindingType::kAdsOffMark, kAdsLine,
          f.quoted(line) +
              " turns advertisements on, with no file to copy in: only a "
              "lower-case n alone, with no blank, turns them off");
  } else if (!isPlainNumber(line)) {
    // The error code is dropped on purpose: the message reports the count left by the conversion,
    // with 0 as the starting value.
    std::int16_t count = 0;
    (void)wholeNumberOf(line, count);
    f.add(FindingType::kAdCountNotNumber, kAdsLine,
          f.quoted(line) + " is not a plain number: Kestran copies in " +
              to_string(count) +
              " advertisement files; write their number, or n for none");
  }
}

// Judges the four names together, so it asks for no single line to have been read, and files the
// finding under the first of their lines.
void checkFlagNames(FindingList& f) {
  const ListSettings& settings = f.report.settings;
  if (flagNamesFit(settings)) return;
  std::size_t length = 0;
  // Kept beside the full length to choose the advice: if the names fit once their trailing blanks
  // are gone, nobody has to shorten them.
  std::size_t trimmed = 0;
  for (const Text& name : settings.flagName) {
    length += name.size();
    trimmed += trimTrailing(name).size();
  }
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
  f.add(FindingType::kFlagNamesTooLong, kFirstFlagLine, std::move(message));
}

// Takes the value from the settings and does not convert the line again, so the message shows what
// the run will use.
void checkNumber(FindingList& f, int number, std::int16_t value,
                 std::string_view what) {
  if (!f.wasRead(number)) return;
  const Text& line = f.line(number).text;
  if (isPlainNumber(line)) return;
  f.add(FindingType::kNotPlainNumber, number,
        f.quoted(line) + " is not a plain number from -32768 to 32767: " +
            std::string(what) + " is read as " + to_string(value));
}

void checkNodeCount(FindingList& f) {
  const ListSettings& settings = f.report.settings;
  checkNumber(f, kNodeCountLine, settings.nodeCount, "the node count");
  // Each further name is made from the start of the name before it and the node's number. With the
  // name "q", node 2 asks for "q2" and node 3 for "q23", so the numbers pile up from node 3 on;
  // two nodes do not show it. The finding goes to the line of the name, where the remedy is.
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

void checkRuleLine(FindingList& f) {
  const ListSettings& settings = f.report.settings;
  if (f.report.endedByRuleLine) {
    // Only lines that are there can be lost, so a file that stops at the rule line gets no
    // finding.
    bool linesAfter = false;
    for (int number = kRuleCharLine + 1; number <= kSettingsLineCount;
         ++number) {
      linesAfter =
          linesAfter || f.line(number).state != SettingsLineState::kMissing;
    }
    if (linesAfter) {
      const std::string linesAfterRule = "lines " +
                                         to_string(kRuleCharLine + 1) + " to " +
                                         to_string(kSettingsLineCount);
      const Text& line = f.line(kRuleCharLine).text;
      f.add(FindingType::kRuleEndsReading, kRuleCharLine,
            "the line starts with " + f.quoted(line.substr(0, 1)) +
                ": Kestran draws double rules (205) and reads no further, "
                "so " +
                linesAfterRule +
                " have no effect; write 205 to keep the "
                "double rules and have " +
                linesAfterRule + " read");
    }
    // Returns in either case: the line was not taken as a number, so the checks of the code below
    // do not apply.
    return;
  }
  checkNumber(f, kRuleCharLine, settings.ruleCharCode,
              "the rule character code");
  if (!f.wasRead(kRuleCharLine)) return;
  // Only the low byte of the code is looked at, so 256 counts as NUL and 282 (256 + 26) as Ctrl-Z.
  const int low = settings.ruleCharCode & kLowByte;
  if (low == 0) {
    f.add(FindingType::kRuleNul, kRuleCharLine,
          "the rule lines are 77 NUL characters, which callers see as "
          "nothing; write 205 (double line) or 196 (single line)");
  } else if (low == line_scan::kCtrlZ) {
    f.add(FindingType::kRuleCtrlZ, kRuleCharLine,
          "the rule character is Ctrl-Z (26), which ends the list for many "
          "readers; write 205 (double line) or 196 (single line)");
  }
}

void checkHeadings(FindingList& f) {
  const ListSettings& settings = f.report.settings;
  if (f.wasRead(kRepeatHeadingsLine) && !settings.repeatHeadings &&
      looksLikeMark(kRepeatHeadingsLine, f.line(kRepeatHeadingsLine).text)) {
    f.add(FindingType::kHeadingsMark, kRepeatHeadingsLine,
          f.quoted(f.line(kRepeatHeadingsLine).text) +
              " leaves repeated headings off and lines " +
              to_string(kFirstPageLine) + " and " + to_string(kPageLine) +
              " unused: "
              "only H or h alone, with no blank, turns them on");
  }
  // With repeated headings off the two page counts have no effect, so they are not checked.
  if (!settings.repeatHeadings) return;
  if (settings.textOnly) {
    f.add(FindingType::kHeadingsInTextOnly, kRepeatHeadingsLine,
          "headings are never repeated in a text-only list (line " +
              to_string(kTextOnlyLine) + ")");
    return;
  }
  // The form is checked before the value, so one line can bring two findings: one for not being a
  // plain number and one below if it is read as 0.
  checkNumber(f, kFirstPageLine, settings.firstPageEntries,
              "the first page's entry count");
  checkNumber(f, kPageLine, settings.pageEntries,
              "each later page's entry count");
  if (settings.firstPageEntries <= 0) {
    f.add(FindingType::kFirstPageEmpty, kFirstPageLine,
          "a first page of 0 entries or fewer means the heading is never "
          "repeated; write the entry line to repeat it before");
  } else if (settings.pageEntries == 1) {
    f.add(FindingType::kPageOfOne, kPageLine,
          "a page of 1 entry gives two heading blocks in a row before entry "
          "line " +
              to_string(settings.firstPageEntries) +
              " and none after; write 2 or more");
  }
}

void checkInfoLines(FindingList& f) {
  // A count other than 0 was understood, so there is nothing to report; everything below explains
  // why a line gave none.
  if (!f.wasRead(kInfoCountLine) || f.report.settings.infoLineCount != 0) {
    return;
  }
  const Text& line = f.line(kInfoCountLine).text;
  // The blanks are taken off before the number test, so that " 3" is told about its form and not
  // called something other than a count.
  const Text loose = looseForm(line);
  if (loose.empty()) return;
  if (!isPlainNumber(loose)) {
    f.add(FindingType::kInfoCountNotCount, kInfoCountLine,
          f.quoted(line) +
              " is not a count of information lines: Kestran takes none, "
              "and the boards' information answers are left out; write 1, "
              "2, 3 or 4 alone, or 0 for none");
    return;
  }
  std::int16_t wanted = 0;
  (void)wholeNumberOf(loose, wanted);
  // A zero in any form, such as "00", asks for no lines and gets none.
  if (wanted == 0) return;
  f.add(
      FindingType::kInfoCountForm, kInfoCountLine,
      f.quoted(line) +
          " gives no information lines: write 1, 2, 3 or 4 alone (" +
          (wanted > kMaxInfoLines ? "at most " + to_string(kMaxInfoLines) + "; "
                                  : "") +
          "no blank, no leading zero)");
}

}  // namespace

// Accepts one optional sign and then digits alone, with no blanks: "+5" passes, "5 " does not. The
// digits are checked here and the range is left to wholeNumberOf, so 40000, which 16 bits cannot
// hold, is not plain either.
bool isPlainNumber(std::string_view line) {
  std::size_t at = 0;
  if (at < line.size() && (line[at] == '-' || line[at] == '+')) ++at;
  // Turns down an empty line and a sign with nothing after it, which the loop below would let
  // through.
  if (at == line.size()) return false;
  for (; at < line.size(); ++at) {
    if (line[at] < '0' || line[at] > '9') return false;
  }
  std::int16_t value = 0;
  return wholeNumberOf(line, value) == ErrorCode::kNone;
}

void checkSettingsLines(FindingList& f) {
  checkTextOnly(f);
  checkColours(f);
  checkAds(f);
  checkFlagNames(f);
  checkNodeCount(f);
  checkRuleLine(f);
  checkHeadings(f);
  checkInfoLines(f);
}

}  // namespace kestran
