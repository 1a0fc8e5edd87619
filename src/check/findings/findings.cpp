/*
 * Gathers the separate checks into two lists: the findings on the settings file and those on the
 * planned run. Both functions fill a FindingList, which carries the report and the table along
 * with the findings, and then drop what a wider cause, wrong line ends or a shift, already
 * explains. Both take the shift as a parameter, so a caller gets it from settingsShift once and
 * passes it on.
 */
#include "check/findings/findings.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "check/findings/ad_file_findings.h"
#include "check/findings/answer_file_faults.h"
#include "check/findings/answer_file_findings.h"
#include "check/findings/byte_order_mark.h"
#include "check/findings/caller_code_findings.h"
#include "check/findings/emptied_list.h"
#include "check/findings/finding_list.h"
#include "check/findings/hard_link_findings.h"
#include "check/findings/input_line_ends.h"
#include "check/findings/layout_line_findings.h"
#include "check/findings/list_file_findings.h"
#include "check/findings/missing_settings.h"
#include "check/findings/node_files_beyond.h"
#include "check/findings/refused_link.h"
#include "check/findings/settings_file_findings.h"
#include "check/findings/settings_line_findings.h"
#include "check/findings/shifted_settings.h"
#include "check/findings/uncounted_tags.h"
#include "check/findings/wrong_line_ends.h"

namespace kestran {

std::optional<SettingsShift> settingsShift(const SettingsReport& report,
                                           const Cp437Table& table) {
  if (settingsEndsWrong(report)) return std::nullopt;
  return findSettingsShift(report, table);
}

std::vector<Finding> settingsFindings(const SettingsReport& report,
                                      const std::optional<SettingsShift>& shift,
                                      const Cp437Table& table) {
  FindingList f{report, table, {}};
  // Tested before `found`, so a refused link is not reported as a missing file. Either way the
  // result is a single finding, as no lines are there to judge.
  if (report.refusedLink) {
    f.add(FindingType::kSettingsLinkRefused, 0,
          refusedLinkMessage(*report.refusedLink,
                             "every setting takes its default", table));
    return f.list;
  }
  if (!report.found) return {missingSettingsFinding()};
  if (std::optional<Finding> mark = settingsByteOrderMark(report)) {
    f.list.push_back(std::move(*mark));
  }
  checkSettingsEnds(f);
  checkTooLongLines(f);
  checkSettingsLines(f);
  checkLayoutLines(f);
  // The drops work on what is in the list by now, so every check whose findings they may remove
  // has to run before them.
  if (settingsEndsWrong(report)) {
    // What they read as a shift or a short file follows from them too.
    dropWrongEndFindings(f.list, report);
  } else if (shift) {
    // The shift's own finding goes in after the drop, which therefore cannot remove it.
    dropShiftedFindings(f.list, *shift);
    f.list.push_back(shift->finding);
  } else {
    checkShortFile(f);
  }
  // In the order of the lines, each line's findings as they were found.
  std::stable_sort(
      f.list.begin(), f.list.end(),
      [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return f.list;
}

std::vector<Finding> planFindings(const SettingsReport& report,
                                  const RunPlan& plan,
                                  const std::optional<SettingsShift>& shift,
                                  const Cp437Table& table) {
  FindingList f{report, table, {}};
  checkHardLinks(f, plan);
  // With flag names that stop the run no list is written, so findings on the list file and the
  // inputs would be beside the point.
  if (plan.flagNamesStop) return f.list;
  checkListFile(f, plan);
  checkAnswerFiles(f, plan);
  // The elements of a braced list are const, so these findings are copied; the loops further down
  // can move theirs.
  for (const std::vector<Finding>& found :
       {nodeFilesBeyondFindings(plan, report.settings.nodeCount, table),
        answerByteOrderMarks(plan, table), answerFileFaults(plan, table)}) {
    f.list.insert(f.list.end(), found.begin(), found.end());
  }
  checkAdFiles(f, plan);
  const std::vector<Finding> tags =
      uncountedTagFindings(plan, report.settings, table);
  f.list.insert(f.list.end(), tags.begin(), tags.end());
  checkCallerCodes(f, plan);
  for (Finding& finding : inputLineEndFindings(plan, table)) {
    f.list.push_back(std::move(finding));
  }
  for (Finding& finding : emptiedListFindings(plan, table)) {
    f.list.push_back(std::move(finding));
  }
  // Last, once every check has added its findings. The shift's own finding is not added here, as
  // settingsFindings has it already.
  if (shift) dropShiftedFindings(f.list, *shift);
  dropWrongEndFindings(f.list, report);
  return f.list;
}

}  // namespace kestran
