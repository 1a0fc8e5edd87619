/*
 * Turns the counted line ends of the settings into at most one finding, and removes other findings
 * that only follow from them. One test decides for both whether the ends are wrong, so findings
 * are dropped only in the case where the finding names the wrong kinds. The earliest wrong line
 * links the two: it is named in the message and is where the dropping starts.
 */
#include "check/findings/wrong_line_ends.h"

#include <algorithm>
#include <string>
#include <vector>

#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

void addKind(std::string& text, const WrongEnds& wrong, std::string_view kind,
             std::string_view effect) {
  if (wrong.count == 0) return;
  if (!text.empty()) text += "; ";
  text += wrongLinesText(wrong);
  text += wrong.count == 1 ? " ends in " : " end in ";
  text += kind;
  text += ", ";
  text += effect;
}

// The first line, as the lines are meant, whose end is wrong.
std::int64_t firstWrongEnd(const LineEnds& ends) {
  // Here 0 means that no wrong end has been met yet, and it is also the result when every list is
  // empty. Only the front of each list is looked at, so the lists must be in ascending order:
  // fronts 7 and 4 give 4.
  std::int64_t first = 0;
  for (const WrongEnds* wrong :
       {&ends.crCrLf, &ends.lfAloneEnds, &ends.lfCrLf}) {
    if (wrong->lines.empty()) continue;
    first = first == 0 ? wrong->lines.front()
                       : std::min(first, wrong->lines.front());
  }
  return first;
}

}  // namespace

bool settingsEndsWrong(const SettingsReport& report) {
  const LineEnds& ends = report.ends;
  if (!report.found || !ends.counted) return false;
  // A file of LF ends alone reads as one line: an error of its own.
  return ends.crCrLf.count > 0 || ends.lfCrLf.count > 0 ||
         (ends.lfAloneEnds.count > 0 && !readsAsOneLine(report));
}

std::optional<Finding> settingsLineEndFinding(const SettingsReport& report) {
  const LineEnds& ends = report.ends;
  if (!settingsEndsWrong(report)) {
    // A file with LF ends alone gets here because the test above leaves it out.
    if (!readsAsOneLine(report)) return std::nullopt;
    return Finding{
        std::string(kSettingsFileName), 1, FindingType::kSettingsOneLine,
        "the lines end in LF alone, so Kestran reads the whole file as line "
        "1, the board name, and every other setting keeps its default; give "
        "the file CR LF line ends: " +
            crLfFix(kSettingsFileName, ends)};
  }
  const std::int64_t first = firstWrongEnd(ends);
  struct Kind {
    const WrongEnds* wrong;
    std::string_view name;
    std::string_view effect;
  };
  std::vector<Kind> found = {
      {&ends.crCrLf, "CR CR LF",
       "where each CR more than one ends an empty line of its own"},
      {&ends.lfAloneEnds, "LF alone",
       "which does not end a line: the next line becomes part of it"},
      {&ends.lfCrLf, "LF CR LF",
       "where the LF and what follows it stay inside the line"}};
  // Kinds without lines must go before the sort, which reads the front of each list.
  std::erase_if(found, [](const Kind& kind) { return kind.wrong->count == 0; });
  // The kind met first, first.
  std::stable_sort(found.begin(), found.end(),
                   [](const Kind& a, const Kind& b) {
                     return a.wrong->lines.front() < b.wrong->lines.front();
                   });
  std::string kinds;
  for (const Kind& kind : found) {
    addKind(kinds, *kind.wrong, kind.name, kind.effect);
  }
  const int line =
      static_cast<int>(std::min<std::int64_t>(first, kSettingsLineCount));
  return Finding{std::string(kSettingsFileName), line,
                 FindingType::kSettingsLineEnds,
                 "the line ends are wrong: " + kinds +
                     "; Kestran takes each setting by its line number alone, "
                     "so the settings after line " +
                     to_string(first) +
                     " are read from other lines than they were written on; "
                     "end every line with one CR LF: " +
                     crLfFix(kSettingsFileName, ends)};
}

void dropWrongEndFindings(std::vector<Finding>& findings,
                          const SettingsReport& report) {
  // A file that reads as one line also returns here, so its other findings stay.
  if (!settingsEndsWrong(report)) return;
  const std::int64_t first = firstWrongEnd(report.ends);
  // Findings of the line-end kind stay whatever their line, or the error that explains the dropped
  // ones could go with them.
  std::erase_if(findings, [first](const Finding& finding) {
    return finding.file == kSettingsFileName &&
           kindOf(finding) != FindingKind::kLineEnds && finding.line >= first;
  });
}

}  // namespace kestran
