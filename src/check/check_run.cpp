#include "check/check_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "check/check_options.h"
#include "check/findings/findings.h"
#include "check/judgement/list_judgement.h"
#include "check/lists/current_list.h"
#include "check/lists/list_reader.h"
#include "check/plan/run_plan.h"
#include "check/plan/settings_report.h"
#include "check/report/check_json.h"
#include "check/report/check_output.h"
#include "check/report/check_report.h"
#include "check/report/diff_report.h"
#include "check/report/visible_text.h"
#include "runtime/front_end.h"
#include "runtime/os_file.h"
#include "runtime/owner_rights.h"
#include "tools/command_line.h"
#include "tools/cp437.h"

namespace kestran {
namespace {

constexpr std::string_view kProgramName = programName(Program::kCheck);

std::string problemText(const CheckOptions& options) {
  const std::string offending = quotedArgument(options.offending);
  switch (options.problem) {
    case CommandLineProblem::kTooManyOperands:
      return "one board directory at most: " + offending + " is one too many";
    case CommandLineProblem::kNotApplicable:
      return "--diff goes alone: " + offending + " does not go with it";
    default:
      break;
  }
  return commonProblemText(options.problem, options.offending);
}

// Everything one check owns, one instance each.
struct Check {
  CheckOptions options;
  Cp437Table table;
  TextFile settingsFile;
  SettingsReport report;
  std::optional<SettingsShift> shift;
  std::vector<Finding> settingsFound;
  RunPlan plan;
  PlanScan scan;
  std::vector<Text> infoBeforeFirstBoard;
  std::vector<Finding> planFound;
  // The list there now and tonight's, read into boards in step.
  CurrentList current;
  ListReader tonight;
  // Tonight's boards against those there now, as the scan gives them,
  // while the list there now is one Kestran made.
  bool comparing = false;
  BoardMatcher matcher;
  ToolOutput output{.program = kProgramName};
};

// Tonight's list as the scan makes it: its lines go into the reading of
// tonight's list, and the list there now is read as far, a board ahead.
void takeTonightsLines(Check& check) {
  std::vector<ListLine>& held = check.scan.list.held;
  for (const ListLine& line : held) readHeldLine(check.tonight, line);
  held.clear();
  if (!check.comparing) return;
  ReadList& now = check.current.reader.list;
  ReadList& tonight = check.tonight.list;
  readCurrentListPast(check.current, tonight.boardCount);
  if (now.verdict == ListVerdict::kKestran) {
    check.matcher.matchWhole(now, tonight);
    return;
  }
  // Nothing is compared: tonight's boards are only counted.
  check.comparing = false;
  check.tonight.keeping = BoardKeeping::kCount;
  std::vector<ListBoard>().swap(tonight.boards);
}

// Scans the answers; in JSON each board goes out with the information
// lines under it as soon as the next board or the end shows they are all.
void scanAnswers(Check& check) {
  const ListSettings& settings = check.report.settings;
  startPlanScan(check.scan, settings);
  takeTonightsLines(check);
  bool boardWaiting = false;
  std::int16_t node = 0;
  BoardEntry board;
  std::vector<Text> info;
  std::int64_t written = 0;
  for (;;) {
    const PlanEvent event = nextPlanEvent(check.scan, check.plan, settings);
    takeTonightsLines(check);
    if (!check.options.json) {
      if (event == PlanEvent::kDone) break;
      continue;
    }
    if (event != PlanEvent::kInfoLine && boardWaiting) {
      put(check.output,
          jsonBoard(node, board, info, check.table, written == 0));
      ++written;
      info.clear();
      boardWaiting = false;
    }
    if (event == PlanEvent::kDone) break;
    if (event == PlanEvent::kEntryLine) {
      board = check.scan.listed;
      node = check.scan.node;
      boardWaiting = true;
    } else if (boardWaiting) {
      info.push_back(check.scan.scan.answer.infoText);
    } else {
      check.infoBeforeFirstBoard.push_back(check.scan.scan.answer.infoText);
    }
  }
}

std::size_t errorCount(const std::vector<Finding>& findings, bool strict) {
  std::size_t count = 0;
  for (const Finding& finding : findings) {
    const Severity severity = severityOf(finding);
    if (severity == Severity::kError ||
        (strict && severity == Severity::kWarning)) {
      ++count;
    }
  }
  return count;
}

// The report cannot be written: a word, unless no one reads it any more.
int reportFailed(Check& check) {
  return outputFailed(check.output, "cannot write the report");
}

// --diff: tonight's list, made as the run makes it, against the list there
// now, board by board; it reports and judges nothing.
int runDiff(Check& check) {
  startCurrentList(check.current, BoardKeeping::kKeep);
  finishCurrentList(check.current);
  const bool stops = !flagNamesFit(check.report.settings);
  if (!stops) {
    startListReading(check.tonight, BoardKeeping::kKeep);
    scanAnswers(check);
  }
  put(check.output,
      diffSection(check.current.reader.list,
                  stops ? nullptr : &check.tonight.list, check.table));
  return flushOutput(check.output) ? kExitDone : reportFailed(check);
}

int runCheck(Check& check) {
  readSettingsReport(check.report, check.settingsFile);
  if (check.options.diff) return runDiff(check);
  check.shift = settingsShift(check.report, check.table);
  check.settingsFound =
      settingsFindings(check.report, check.shift, check.table);
  startCurrentList(check.current, BoardKeeping::kKeep);
  const ReadList& now = check.current.reader.list;
  check.comparing = now.verdict == ListVerdict::kKestran;
  planBeforeScan(check.plan, check.report.settings);
  if (check.options.json) {
    put(check.output, jsonOpening(check.report.settings, check.table));
  }
  if (!check.plan.flagNamesStop) {
    startListReading(check.tonight, check.comparing ? BoardKeeping::kKeep
                                                    : BoardKeeping::kCount);
    scanAnswers(check);
  }
  finishCurrentList(check.current);
  planCurrentList(check.plan, now);
  check.planFound =
      planFindings(check.report, check.plan, check.shift, check.table);
  // The findings are not needed apart again: moved, not copied.
  std::vector<Finding> all = std::move(check.settingsFound);
  all.insert(all.end(), std::make_move_iterator(check.planFound.begin()),
             std::make_move_iterator(check.planFound.end()));
  const ListJudgement judgement = judgeTonightsList(
      now, check.tonight.list,
      now.verdict == ListVerdict::kKestran
          ? check.matcher.finish(check.current.reader.list, check.tonight.list)
          : ListDiff{},
      check.report, check.plan, all, check.table);
  all.insert(all.end(), judgement.findings.begin(), judgement.findings.end());
  if (check.options.json) {
    put(check.output,
        jsonClosing(
            check.plan,
            jsonTonight(judgement, now, check.tonight.list, check.table),
            check.infoBeforeFirstBoard, all, check.table));
  } else {
    put(check.output,
        settingsSection(check.report, all, check.table, check.options.quiet));
    const std::string summary = judgementSummary(judgement, now, check.plan);
    put(check.output, planSection(check.report, check.plan, summary, all,
                                  check.table, check.options.quiet));
    // One line a night for the journal, whatever the findings: the board by
    // its name, and what tonight's list does to the one there now.
    if (check.options.summary && !summary.empty()) {
      put(check.output,
          quotedForTerminal(check.report.settings.boardName, check.table) +
              ": " + summary + "\n");
    }
  }
  if (!flushOutput(check.output)) return reportFailed(check);
  return errorCount(all, check.options.strict) > 0 ? kExitFailed : kExitDone;
}

}  // namespace

int checkMain(int argc, char** argv) {
  const std::span<char* const> given = startProgram(argc, argv);
  try {
    Check check;
    check.options = parseCheckArguments(argumentTexts(given));
    if (check.options.problem != CommandLineProblem::kNone) {
      return reportWrongCommandLine(check.output, problemText(check.options));
    }
    if (check.options.mode == CheckMode::kHelp) {
      return showText(check.output, checkUsage());
    }
    if (check.options.mode == CheckMode::kVersion) {
      return showText(check.output, versionLine(Program::kCheck));
    }
    if (!loadCp437Table(check.table)) {
      complain(check.output, kNoCp437Complaint);
      return kExitFailed;
    }
    // Every name the run uses is relative to the board directory.
    if (os::changeDirectory(check.options.directory.c_str()) != 0) {
      complain(check.output, "cannot change into \"" + check.options.directory +
                                 "\": " + std::strerror(errno));
      return kExitFailed;
    }
    if (const ErrorCode refusal = takeOwnerRights(".");
        refusal != ErrorCode::kNone) {
      reportOwnerRightsRefused(kProgramName, refusal, ".");
      return kExitOwnerRightsRefused;
    }
    return runCheck(check);
  } catch (const std::bad_alloc&) {
  }
  complain(ToolOutput{.program = kProgramName}, "out of memory");
  return kExitFailed;
}

}  // namespace kestran
