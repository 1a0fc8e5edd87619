/*
 * Checks the settings file as a whole: its line ends, bytes after a Ctrl-Z, lines too long to read
 * and a file that stops early. Each check works from the report alone and adds to the FindingList.
 * The short-file check is separate from the others because settingsFindings runs it only when
 * neither wrong line ends nor a shift explains the missing lines.
 */
#include "check/findings/settings_file_findings.h"

#include <optional>

#include "check/findings/wrong_line_ends.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

constexpr int kRuleCharLine = settingsRowOf(&ListSettings::ruleCharCode).line;

}  // namespace

void checkSettingsEnds(FindingList& f) {
  const LineEnds& ends = f.report.ends;
  // Without a count the figures below say nothing about the file.
  if (!ends.counted) return;
  if (std::optional<Finding> wrong = settingsLineEndFinding(f.report)) {
    f.list.push_back(std::move(*wrong));
  }
  // The offset counts from 0 and is negative if there is no Ctrl-Z; the message counts from 1, so
  // offset 99 is byte 100. A Ctrl-Z as the last byte hides nothing and gets no finding.
  if (ends.ctrlZAt >= 0 && ends.bytesAfterCtrlZ > 0) {
    f.add(FindingType::kSettingsCtrlZ, 0,
          "a Ctrl-Z at byte " + to_string(ends.ctrlZAt + 1) +
              " ends the file for Kestran: the " +
              to_string(ends.bytesAfterCtrlZ) +
              " bytes after it are never read");
  }
}

void checkTooLongLines(FindingList& f) {
  for (int number = 1; number <= kSettingsLineCount; ++number) {
    const SettingsLineState state = f.line(number).state;
    if (state == SettingsLineState::kTooLong) {
      f.add(FindingType::kSettingsLineTooLong, number,
            "the line is 32,767 bytes or longer: Kestran cannot read it, "
            "skips it and counts it as line " +
                to_string(number) + "; its setting keeps its default");
    }
  }
}

void checkShortFile(FindingList& f) {
  if (f.report.endedByRuleLine || f.line(1).text.find('\n') != Text::npos) {
    return;
  }
  int last = 0;
  for (int number = 1; number <= kSettingsLineCount; ++number) {
    // A line too long to read is there all the same and counts.
    if (f.line(number).state != SettingsLineState::kMissing) last = number;
  }
  // No finding for a file without lines or one with all of them.
  if (last == 0 || last == kSettingsLineCount) return;
  const std::string after =
      last + 1 == kSettingsLineCount
          ? "line " + to_string(last + 1) + " keeps its default"
          : "lines " + to_string(last + 1) + " to " +
                to_string(kSettingsLineCount) + " keep their defaults";
  f.add(FindingType::kSettingsShortFile, 0,
        "the file has " + to_string(last) + " lines, and line " +
            to_string(kRuleCharLine) + " does not end the reading before: " +
            after + "; write all " + to_string(kSettingsLineCount) +
            " lines, or check that none was lost");
}

}  // namespace kestran
