/*
 * Runs the single checks and gathers their findings into two lists: settingsFindings judges the
 * settings file, planFindings what a run with it would do. Where one cause, wrong line ends or
 * shifted settings, sets off further findings, those are dropped in favour of the cause.
 */
#include "check/findings.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "check/ad_file_findings.h"
#include "check/answer_file_faults.h"
#include "check/answer_file_findings.h"
#include "check/byte_order_mark.h"
#include "check/caller_code_findings.h"
#include "check/emptied_list.h"
#include "check/finding_list.h"
#include "check/hard_link_findings.h"
#include "check/input_line_ends.h"
#include "check/layout_line_findings.h"
#include "check/list_file_findings.h"
#include "check/missing_settings.h"
#include "check/node_files_beyond.h"
#include "check/refused_link.h"
#include "check/settings_file_findings.h"
#include "check/settings_line_findings.h"
#include "check/shifted_settings.h"
#include "check/uncounted_tags.h"
#include "check/wrong_line_ends.h"

namespace kestran {

std::vector<Finding> settingsFindings(const SettingsReport& report,
                                      const Cp437Table& table) {
  FindingList f{report, table, {}};
  // Asked before whether the file was found, so that a refused link is not called a missing file.
  // Its finding is then the only one.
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
  const std::optional<SettingsShift> shift = findSettingsShift(report, table);
  // Wrong line ends come first, then a shift; the check for a short file runs only when neither is
  // there to explain it.
  if (settingsEndsWrong(report)) {
    // What they read as a shift or a short file follows from them too.
    dropWrongEndFindings(f.list, report);
  } else if (shift) {
    dropShiftedFindings(f.list, *shift);
    // Added after the drop, which therefore cannot take it away.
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
                                  const Cp437Table& table) {
  FindingList f{report, table, {}};
  checkHardLinks(f, plan);
  // Such a run ends before it opens the list or reads an answer, so the checks below have nothing
  // to judge.
  if (plan.flagNamesStop) return f.list;
  checkListFile(f, plan);
  checkAnswerFiles(f, plan);
  // The braces call the three checks from left to right, which fixes the order of their findings.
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
  const bool endsWrong = settingsEndsWrong(report);
  // Looked for again only to drop what follows from it; settingsFindings already lists the shift
  // itself.
  const std::optional<SettingsShift> shift =
      endsWrong ? std::nullopt : findSettingsShift(report, table);
  for (Finding& finding : emptiedListFindings(plan, table)) {
    f.list.push_back(std::move(finding));
  }
  // The drops come last, so that they cover the findings of every check above.
  if (shift) dropShiftedFindings(f.list, *shift);
  dropWrongEndFindings(f.list, report);
  return f.list;
}

}  // namespace kestran
