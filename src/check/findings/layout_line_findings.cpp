/*
 * Judges the settings lines for the rule character, the repeated headings and the information
 * lines. The checks set the value that was taken against the text of its line, and tell what the
 * list will look like where the two seem to disagree. checkLayoutLines runs them one after
 * another; they share only the FindingList, from which they read the report and to which they add.
 */
#include "check/findings/layout_line_findings.h"

#include <cstdint>

#include "check/findings/settings_line_forms.h"
#include "runtime/line_scan.h"
#include "runtime/number_conversion.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

// These line numbers come from the settings table at compile time, so a row that moves there moves
// in the checks and messages too.
constexpr int kTextOnlyLine = settingsRowOf(&ListSettings::textOnly).line;
constexpr int kRuleCharLine = settingsRowOf(&ListSettings::ruleCharCode).line;
constexpr int kRepeatHeadingsLine =
    settingsRowOf(&ListSettings::repeatHeadings).line;
constexpr int kFirstPageLine =
    settingsRowOf(&ListSettings::firstPageEntries).line;
constexpr int kPageLine = settingsRowOf(&ListSettings::pageEntries).line;
constexpr int kInfoCountLine = settingsRowOf(&ListSettings::infoLineCount).line;
constexpr int kLowByte = 0xff;

void checkRuleLine(FindingList& f) {
  const ListSettings& settings = f.report.settings;
  // The reading stopped at this line, so there is no code to check. That deserves a finding only
  // if later lines are there and go unused.
  if (f.report.endedByRuleLine) {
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
      // For an empty line substr(0, 1) gives an empty text and does not throw, so the length needs
      // no test.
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
    return;
  }
  checkNumber(f, kRuleCharLine, settings.ruleCharCode,
              "the rule character code");
  // If the line was not read, the code is not its doing, and the findings below would blame the
  // wrong thing.
  if (!f.wasRead(kRuleCharLine)) return;
  // Only the low byte is judged: 256 leaves 0 and gets the NUL finding, 282 leaves 26 and gets the
  // Ctrl-Z finding.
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
  // The setting is off although the line looks like an attempt to turn it on. This comes before
  // the return below, which leaves as soon as headings are off.
  if (f.wasRead(kRepeatHeadingsLine) && !settings.repeatHeadings &&
      looksLikeMark(kRepeatHeadingsLine, f.line(kRepeatHeadingsLine).text)) {
    f.add(FindingType::kHeadingsMark, kRepeatHeadingsLine,
          f.quoted(f.line(kRepeatHeadingsLine).text) +
              " leaves repeated headings off and lines " +
              to_string(kFirstPageLine) + " and " + to_string(kPageLine) +
              " unused: "
              "only H or h alone, with no blank, turns them on");
  }
  // With headings off the two page counts have no effect, so their lines are not checked.
  if (!settings.repeatHeadings) return;
  if (settings.textOnly) {
    f.add(FindingType::kHeadingsInTextOnly, kRepeatHeadingsLine,
          "headings are never repeated in a text-only list (line " +
              to_string(kTextOnlyLine) + ")");
    return;
  }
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
  // A count other than 0 was taken from the line or is a default; only a 0 from a line that was
  // read may need explaining.
  if (!f.wasRead(kInfoCountLine) || f.report.settings.infoLineCount != 0) {
    return;
  }
  const Text& line = f.line(kInfoCountLine).text;
  const Text loose = looseForm(line);
  // Nothing is left that could ask for information lines, so the 0 is what the line says.
  if (loose.empty()) return;
  if (!isPlainNumber(loose)) {
    f.add(FindingType::kInfoCountNotCount, kInfoCountLine,
          f.quoted(line) +
              " is not a count of information lines: Kestran takes none, "
              "and the boards' information answers are left out; write 1, "
              "2, 3 or 4 alone, or 0 for none");
    return;
  }
  // Starts at 0, so if the conversion leaves it untouched, the line passes as one that asks for
  // none.
  std::int16_t wanted = 0;
  (void)wholeNumberOf(loose, wanted);
  if (wanted == 0) return;
  // The line asks for a number yet the setting is 0. The part with the upper limit appears only if
  // the number is above kMaxInfoLines; otherwise only the form is to blame.
  f.add(
      FindingType::kInfoCountForm, kInfoCountLine,
      f.quoted(line) +
          " gives no information lines: write 1, 2, 3 or 4 alone (" +
          (wanted > kMaxInfoLines ? "at most " + to_string(kMaxInfoLines) + "; "
                                  : "") +
          "no blank, no leading zero)");
}

}  // namespace

void checkLayoutLines(FindingList& f) {
  checkRuleLine(f);
  checkHeadings(f);
  checkInfoLines(f);
}

}  // namespace kestran
