#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/front_end.h"
#include "support/test_support.h"
#include "tools/cp437.h"

namespace kestran::testing {

inline const std::string kCheck = KESTRAN_CHECK_BIN;
inline const std::string kBoardgen = KESTRAN_BOARDGEN_BIN;
inline const std::string kBrokenBoardsDir = kSourceDir + "/tests/check/boards";

// kestran-check with `arguments`, run in `directory`; standard error
// captured.
RunResult runCheck(const std::string& directory,
                   std::vector<std::string> arguments,
                   bool unprivileged = false);

// kNobody as the check names the owner of a link: "uid 65534 (nobody)".
std::string nobodyOwner();

// An edit of a board's vazuvo.cfg.
struct SettingsEdit {
  enum { kErase, kInsert, kReplace } what;
  int line;
  const char* text;
};

// A whole line of riverside's quest105.ans and what it becomes.
struct AnswerEdit {
  const char* from;
  const char* to;
};

// Boards a row may start from besides the folders of examples/ and
// tests/check/boards/.
inline constexpr std::string_view kGenerated = "40 boards of boardgen";
inline constexpr std::string_view kSettingsAlone = "settingsLines()";

// What a printed fix leaves.
enum class PrintedFix {
  kNone,               // the row prints none
  kFixes,              // a board that checks clean
  kFixesToTheExample,  // that, and the example's own settings
};

// A board, the changes made to it, and what kestran-check prints on it,
// exactly. The steps go in the order of the fields.
struct CheckCase {
  const char* name;
  // A folder of examples/ or tests/check/boards/ by its name; kGenerated,
  // on two nodes; or kSettingsAlone, a folder with settingsLines() alone.
  std::string_view board = "riverside";
  bool yesterdaysList = false;  // the real kestran writes the list first
  std::vector<SettingsEdit> settings = {};
  std::vector<AnswerEdit> answers = {};
  std::function<void(const TempDir&)> change = nullptr;  // anything else
  std::string expected = "";  // the lines printed, each with its LF
  ExitStatus exitCode = kExitDone;
  std::vector<std::string> arguments = {"-q"};
  const char* file = nullptr;  // only the lines on this file are compared
  bool errorsOnly = false;     // only the error lines are compared
  bool runJob = false;         // the README's nightly job runs on it too
  bool needsRoot = false;      // to give a file to another user
  PrintedFix fix = PrintedFix::kNone;
};

// `rows`, each on a board that holds the list the real kestran wrote of it.
std::vector<CheckCase> withYesterdaysList(std::vector<CheckCase> rows);

// The row's board in `dir`, changed; gives the list there now as it was
// before the changes ("<missing>" for none).
std::string makeBoard(const CheckCase& row, const TempDir& dir);

// Each row prints exactly its lines, nothing on standard error, exits as
// it says, and leaves the board's files as they were; rows that need root
// are left out without it.
void expectCheckCases(std::span<const CheckCase> rows);

// On each row marked runJob, the README's nightly job exits as the row's
// check does; it keeps yesterday's list byte for byte when it fails, and
// writes the list kestran alone writes when it passes.
void expectNightlyJob(std::span<const CheckCase> rows);

// The lines of `name` in `dir` (cut at CR LF), changed by `change`, back in
// place with CR LF.
void editLines(const TempDir& dir, const std::string& name,
               const std::function<void(std::vector<std::string>&)>& change);

// The error on kestran.lst when tonight's list would hold none of the 2
// boards there now, naming `cause`.
std::string emptiedListError(const std::string& cause);

// A change that writes `lines` to `name`, each with CR LF.
std::function<void(const TempDir&)> fileOf(std::string name,
                                           std::vector<std::string> lines);

// Every file and folder below `directory`, with each file's bytes, in name
// order.
std::vector<std::pair<std::string, std::string>> directoryContents(
    const std::string& directory);

// The string literals of a line of JSON, decoded to UTF-8, in order.
std::vector<std::string> jsonStrings(std::string_view line);

// The value of the first "key": NUMBER in a JSON text, or -1.
long long jsonNumber(std::string_view json, std::string_view key);

// Compares the boards of `json` (kestran-check --json) with the entry and
// information lines of `list` (the list kestran wrote): the same boards in
// the same order, with the same bytes, and each information line under the
// board it belongs to. Gives an empty text when they agree, else what
// differs.
std::string compareWithList(const std::string& json, const std::string& list);

}  // namespace kestran::testing
