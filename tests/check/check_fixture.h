#pragma once

#include <filesystem>
#include <functional>
#include <map>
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

// An edit of riverside's vazuvo.cfg.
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

// The example board riverside, changed.
struct ChangedBoard {
  const char* change;
  std::vector<SettingsEdit> settings;
  std::vector<AnswerEdit> answers;
  const char* quiet;  // all that kestran-check -q prints
  ExitStatus exitCode;
};

// Each changed board gets exactly its findings and exit status.
void expectChangedBoardFindings(std::span<const ChangedBoard> boards);

// A board of settingsLines() with its own answers.
struct SettingsBoard {
  const char* board;
  std::map<int, std::string> settings;  // changed lines
  std::vector<std::string> answers;     // quest107.ans, when any
  std::vector<std::string> findings;    // all of kestran-check -q, exactly
  ExitStatus exitCode;
  std::function<void(const TempDir&)> setUp = nullptr;  // more files
  bool needsRoot = false;  // to give a file to another user
};

// Each board gets exactly its findings and exit status; those that need
// root are left out without it.
void expectSettingsBoardFindings(std::span<const SettingsBoard> boards);

// Every file of `directory` with its bytes, in name order.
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
