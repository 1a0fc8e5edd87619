#include "app/run.h"

#include <csignal>
#include <new>

#include "answers/answer_scanner.h"
#include "answers/board_entry.h"
#include "answers/node_sequence.h"
#include "app/failure_policy.h"
#include "app/run_state.h"
#include "list/list_file.h"
#include "settings/list_settings.h"
#include "text/text_console.h"
#include "text/text_file.h"

namespace kestran {
namespace {

constexpr int kWorkingRow = 10;
constexpr std::string_view kTitleBlock[] = {
    "Kestran  v2.0",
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
  BoardEntry entry;
  RunState state;
  TextConsole console;
  ListFile list;
  TextFile settingsFile;
  TextFile answerFile;
  TextFile adFile;
};

void closeEverything(Run& run) {
  // Nothing can be done about a file that will not close; the run ends.
  (void)closeAllFiles(
      {&run.list.file, &run.settingsFile, &run.answerFile, &run.adFile});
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

void runSteps(Run& run) {
  forgetDirectoryListings();  // each run reads a directory afresh, once
  deleteOldList(run.list);
  loadSettings(run.settings, run.settingsFile);
  if (!flagNamesFit(run.settings)) {
    clearScreen(run.console);
    writeScreenLine(run.console, kFlagNamesTooLong);
    return;
  }
  openListFile(run.list);
  showProgressScreen(run);
  writeOpeningBlock(run.list, run.settings);
  scanAnswers(run.settings, run.state, run.entry, run.answerFile, run.list,
              run.console);
  writeClosingBlock(run.list, run.settings,
                    questionnaireNumberOf(run.settings.answerFileName),
                    run.adFile, run.console);
}

}  // namespace

int runKestran() {
  // A reader that goes away (kestran | head) must not end the run.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    Run run;
    run.console = openConsole();
    try {
      runSteps(run);
    } catch (const MemoryExhausted&) {
    } catch (const std::bad_alloc&) {
    }
    closeEverything(run);
  } catch (const std::bad_alloc&) {
    // Not even the run's records could be made: there is nothing to close.
  }
  return 0;
}

}  // namespace kestran
