#include "app/run.h"

#include <new>

#include "answers/answer_scanner.h"
#include "answers/node_sequence.h"
#include "app/lock_wait.h"
#include "core/board_list.h"
#include "core/failure_policy.h"
#include "list/board_entry.h"
#include "list/list_file.h"
#include "runtime/directory_lock.h"
#include "runtime/front_end.h"
#include "runtime/os_file.h"
#include "runtime/owner_rights.h"
#include "runtime/text_console.h"
#include "runtime/text_file.h"
#include "settings/list_settings.h"

namespace kestran {
namespace {

constexpr int kWorkingRow = 10;
constexpr std::string_view kTitleBlock[] = {
    "Kestran  v" KESTRAN_VERSION,
    "The board list builder for BBS SysOps",
    "Reads the questionnaire answers of every node",
    "and writes the list of boards your callers see",
};
constexpr std::string_view kWorking =
    "Working ... Creating output file called KESTRAN.LST";
constexpr std::string_view kTextOnlyNotice = "Output is in TEXT";

// Everything the run owns, one instance each, alive from start to end.
struct Run {
  ListSettings settings;
  TextConsole console;
  ListFile list;
  ListCounters counters;
  TextFile settingsFile;
  AnswerScan scan;  // with the board entry
  TextFile adFile;
  // Keeps a second run in the board directory waiting until this one ends.
  DirectoryLock boardLock;
};

void closeEverything(Run& run) {
  // Nothing can be done about a file that will not close; the run ends.
  (void)closeAllFiles(
      {&run.list.file, &run.settingsFile, &run.scan.file, &run.adFile});
  // Last: the next run finds the list complete on disk.
  releaseDirectoryLock(run.boardLock);
}

void showProgressScreen(Run& run) {
  clearScreen(run.console);
  for (std::string_view line : kTitleBlock) writeScreenLine(run.console, line);
  moveCursor(run.console, kWorkingRow, 1);
  writeScreenLine(run.console, kWorking);
  if (run.settings.textOnly) {
    writeScreenLine(run.console, "");
    writeScreenLine(run.console, kTextOnlyNotice);
  }
}

// The scan says what the list must get next; the list gets its entry and
// information lines from here.
void scanAnswers(Run& run) {
  AnswerScan& scan = run.scan;
  startAnswerScan(scan, run.settings);
  ListEvent event{};
  while (nextListEvent(scan, run.settings, run.console, event)) {
    switch (event) {
      case ListEvent::kEntryLine:
        writeEntryLine(run.list, run.settings, run.counters, scan.entry);
        break;
      case ListEvent::kInfoLine:
        writeInfoLine(run.list, run.settings, run.counters,
                      scan.answer.infoText);
        break;
    }
  }
}

// Gives the exit code: kExitLockNotGot when the lock stayed with another
// process or its file's name is taken, and kExitListNotMade when the list
// could not be made; the run then ends, having written nothing, with one
// line on standard error.
int runSteps(Run& run) {
  // One run at a time per board directory, from the delete to the end; a
  // directory that cannot be locked is run unlocked. A lock file's name that
  // something else took ends the run at once: it is not the run's to use,
  // nor to remove.
  const unsigned waitSeconds =
      lockWaitOf(os::environmentValue(kLockWaitVariable));
  applyFailurePolicy(lockCurrentDirectory(run.boardLock, waitSeconds));
  if (run.boardLock.taken != LockFileTaken::kNo) {
    reportLockFileTaken(run.boardLock);
    return kExitLockNotGot;
  }
  if (run.boardLock.gaveUp) {
    reportLockNotGot(waitSeconds, run.boardLock.holder);
    return kExitLockNotGot;
  }
  forgetDirectoryListings();  // each run reads a directory afresh, once
  deleteOldList(run.list);
  loadSettings(run.settings, run.settingsFile);
  if (!flagNamesFit(run.settings)) {
    clearScreen(run.console);
    writeScreenLine(run.console, kFlagNamesTooLong);
    return 0;
  }
  if (openListFile(run.list) != ErrorCode::kNone) {
    reportListNotMade(listBlockAfterFailure());
    return kExitListNotMade;
  }
  showProgressScreen(run);
  writeOpeningBlock(run.list, run.settings);
  scanAnswers(run);
  // The name in use when the scan ended, which a short configured name does
  // not keep.
  writeClosingBlock(run.list, run.settings,
                    questionnaireNumberOf(run.scan.nodes.answerFileName),
                    run.adFile, run.console);
  return 0;
}

}  // namespace

int runKestran() {
  // Root in a board directory of the board account's works with that
  // account's rights, or does nothing at all; so does root in a directory
  // of its own that others may write.
  if (const ErrorCode refusal = takeOwnerRights(".");
      refusal != ErrorCode::kNone) {
    reportOwnerRightsRefused("kestran", refusal, ".");
    return kExitOwnerRightsRefused;
  }
  int exitCode = 0;
  try {
    Run run;
    run.console = openConsole();
    try {
      exitCode = runSteps(run);
    } catch (const std::bad_alloc&) {
    }
    closeEverything(run);
  } catch (const std::bad_alloc&) {
    // Not even the run's records could be made: there is nothing to close.
  }
  return exitCode;
}

}  // namespace kestran
