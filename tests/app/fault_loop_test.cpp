// The fault loop: for N = 1, 2, 3, ... the Nth file-system call (or
// allocation) of a whole run fails, once or from then on, until a run
// injects no fault. Every outcome must be one the failure policy allows.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <map>
#include <optional>
#include <set>

#include "app/lock_wait.h"
#include "list/list_file.h"
#include "runtime/front_end.h"
#include "support/fault_support.h"
#include "support/os_calls.h"

namespace kestran::testing {
namespace {

constexpr std::string_view kListName = "kestran.lst";
// The list of the night before, ending in a DOS end mark; every run starts
// by deleting it.
const std::string kOldLines = crlf({"An old list", "from the night before"});
const std::string kOldList = kOldLines + "\x1a";
// The holder of a lock that the seam makes busy is not in the lock table.
const std::string kLockNotGotLine =
    "kestran: the board directory stayed locked by another process for 300 s "
    "(KESTRAN_LOCK_WAIT); nothing was changed\n";
// The line of a run that could not make its list begins and ends so.
constexpr std::string_view kListNotMadeStart = "kestran: no list was made: ";
constexpr std::string_view kListNotMadeEnd = "; nothing was written\n";
// A run has a few dozen calls; a loop that goes on far longer is a defect.
constexpr long kMostCalls = 5000;
// A board of the board account's, which root's run works in with that
// account's rights.
constexpr std::string_view kNobodysBoard = "nobodys";

// A lock held throughout the wait: the run gives up, exit 75.
bool givesUpTheLock(const Fault& fault) {
  return std::string_view(fault.kind) == "lock" &&
         std::string_view(fault.error) == "EWOULDBLOCK" && fault.always;
}

// Memory exhaustion ends the run: what was written stays, nothing follows.
bool endsTheRun(const Fault& fault) {
  return std::string_view(fault.kind) == "alloc" ||
         std::string_view(fault.error) == "ENOMEM";
}

// The failures the running test has recorded so far.
int failureCount() {
  return ::testing::UnitTest::GetInstance()
      ->current_test_info()
      ->result()
      ->total_part_count();
}

std::string baseName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// What the faults of one run did, read from the seam's report.
struct Effects {
  // Input files as the run saw them: gone (-1) or cut at an offset.
  std::map<std::string, long> inputs;
  bool deletionFailed = false;  // the old list stayed
  bool listLinesLost = false;   // an opening of the list failed
  bool listBytesLost = false;   // a write to the list failed
};

// The example boards, Harbor with its first advertisement reached through
// the operator's own link, and two made from Riverside: a text-only list
// with rule lines of Ctrl-Z, and one with stretches longer than a buffer
// between reopens: a long title, two nodes and a long advertisement (the
// second one missing).
void makeBoard(std::string_view board, const TempDir& dir) {
  if (board == "riverside" || board == "harbor") {
    copyExampleBoard(board, dir);
    return;
  }
  if (board == "linkedad") {
    copyExampleBoard("harbor", dir);
    std::filesystem::rename(dir.file("ad#1.bbs"), dir.file("ad1.txt"));
    std::filesystem::create_symlink("ad1.txt", dir.file("ad#1.bbs"));
    return;
  }
  if (board == kNobodysBoard) {
    copyExampleBoard("riverside", dir);
    return;
  }
  copyExampleBoard("riverside", dir);
  std::vector<std::string> settings =
      listLines(readFile(dir.file("vazuvo.cfg")));
  if (board == "textctrlz") {
    // Rule lines of Ctrl-Z bytes, which a reopen must not take for the end.
    settings.at(2) = "t";
    settings.at(15) = "26";
    writeFile(dir.file("vazuvo.cfg"), crlf(settings));
    return;
  }
  settings.at(0) = "Riverside BBS " + std::string(600, '=');
  settings.at(9) = "2";
  settings.at(14) = "2";
  writeFile(dir.file("vazuvo.cfg"), crlf(settings));
  writeFile(dir.file("quest105.an2"),
            readFile(kSourceDir + "/examples/harbor/quest107.an2"));
  std::vector<std::string> ad;
  for (int line = 1; line <= 30; ++line) {
    ad.push_back("@0E@Advertisement line " + std::to_string(line) + " " +
                 std::string(50, '*'));
  }
  writeFile(dir.file("ad#1.bbs"), crlf(ad));
}

// A board with the old list beside it.
class FaultLoopTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (GetParam() == kNobodysBoard) {
      if (geteuid() != 0) GTEST_SKIP() << "needs root to give up root";
      ASSERT_EQ(chown(board_.path().c_str(), kNobody, kNobody), 0);
      // The seam reports as the board account.
      ASSERT_EQ(chmod(report_.path().c_str(), 0777), 0);
    }
    makeBoard(GetParam(), board_);
    for (const auto& entry :
         std::filesystem::directory_iterator(board_.path())) {
      inputs_.insert(entry.path().filename().string());
    }
    cleanList_ = listOf(board_);
  }

  Effects effectsOf(const std::vector<FiredFault>& fired) const {
    using os::OsCall;
    Effects effects;
    for (const FiredFault& fault : fired) {
      const std::string name = baseName(fault.path);
      const std::optional<OsCall> call = osCallNamed(fault.wrapper);
      const auto was = [&](std::initializer_list<OsCall> calls) {
        return call &&
               std::find(calls.begin(), calls.end(), *call) != calls.end();
      };
      if (name == kListName) {
        if (was({OsCall::kStatLink, OsCall::kUnlinkFile})) {
          effects.deletionFailed = true;
        } else if (was({OsCall::kOpenFile, OsCall::kStatDescriptor,
                        OsCall::kReadFileAt})) {
          effects.listLinesLost = true;
        } else if (was({OsCall::kWriteFile, OsCall::kTruncateFile})) {
          effects.listBytesLost = true;
        }
      } else if (inputs_.count(name) != 0 && effects.inputs.count(name) == 0) {
        // A file that cannot be opened is as good as absent; one whose read
        // fails ends there.
        if (was({OsCall::kOpenFile, OsCall::kStatDescriptor,
                 OsCall::kOpenWithoutLinks, OsCall::kOpenAt, OsCall::kStatAt,
                 OsCall::kReadLinkAt})) {
          effects.inputs[name] = -1;
        } else if (was({OsCall::kReadFile})) {
          effects.inputs[name] = fault.offset;
        }
      }
    }
    return effects;
  }

  // The list of a clean run over the inputs as the faulty run saw them.
  const std::string& expectedList(const Effects& effects) {
    if (effects.inputs.empty()) return cleanList_;
    std::string key;
    for (const auto& [name, cut] : effects.inputs) {
      key += name + ":" + std::to_string(cut) + " ";
    }
    auto known = expected_.find(key);
    if (known != expected_.end()) return known->second;
    TempDir seen;
    makeBoard(GetParam(), seen);
    for (const auto& [name, cut] : effects.inputs) {
      if (cut < 0) {
        std::filesystem::remove(seen.file(name));
      } else {
        std::filesystem::resize_file(seen.file(name),
                                     static_cast<std::uintmax_t>(cut));
      }
    }
    return expected_[key] = listOf(seen);
  }

  static std::string listOf(const TempDir& dir) {
    const RunResult result = runProgram(kKestran, dir.path());
    EXPECT_EQ(result.exitCode, 0);
    return readFile(dir.file(kListName));
  }

  // Runs the whole loop for one kind of fault; gives a line for the table.
  std::string runLoop(const Fault& fault) {
    std::map<std::string, int> outcomes;
    const int failuresBefore = failureCount();
    long call = 1;
    for (; call <= kMostCalls; ++call) {
      const std::string plan = planFor(fault, call);
      SCOPED_TRACE(plan);
      std::filesystem::remove(board_.file(kListName));
      writeFile(board_.file(kListName), kOldList);
      // The night before's list is the board account's too.
      if (GetParam() == kNobodysBoard) {
        EXPECT_EQ(chown(board_.file(kListName).c_str(), kNobody, kNobody), 0);
      }
      const FaultRun run = runWithFault(board_.path(), plan, report_.file("r"));
      EXPECT_EQ(run.result.signal, 0) << "crashed or hung";
      EXPECT_TRUE(run.ended) << "main did not return";
      EXPECT_EQ(run.stillOpen, std::vector<std::string>{}) << "files left open";
      const bool exists = fileExists(board_.file(kListName));
      const std::string list = exists ? readFile(board_.file(kListName)) : "";
      if (run.fired.empty()) {
        EXPECT_EQ(run.result.exitCode, 0);
        EXPECT_EQ(list, cleanList_) << "a run without a fault";
        if (GetParam() == kNobodysBoard) {
          struct stat status {};
          EXPECT_EQ(stat(board_.file(kListName).c_str(), &status), 0);
          EXPECT_EQ(status.st_uid, kNobody) << "the list is not the account's";
        }
        break;
      }
      if (!fault.always) {
        EXPECT_EQ(run.fired.size(), 1u);
      }
      // A run that cannot give up root ends at once, having touched nothing;
      // memory may run out there too.
      const bool refused =
          std::any_of(run.fired.begin(), run.fired.end(), refusesOwnerRights);
      if (refused || (endsTheRun(fault) &&
                      run.result.exitCode == kExitOwnerRightsRefused)) {
        EXPECT_EQ(run.result.exitCode, kExitOwnerRightsRefused);
        EXPECT_EQ(list, kOldList) << "touched, though root was not given up";
        ++outcomes["refused, nothing touched"];
        if (failureCount() > failuresBefore) break;
        continue;
      }
      // The run says nothing, unless it gives up the wait for the lock or
      // cannot make its list.
      if (givesUpTheLock(fault) && call == 1) {
        EXPECT_EQ(run.result.exitCode, kExitLockNotGot);
        EXPECT_EQ(run.result.errors, kLockNotGotLine);
        EXPECT_EQ(list, kOldList) << "the list was touched";
        ++outcomes["lock not got"];
      } else if (run.result.exitCode == kExitListNotMade) {
        // The list's first opening failed: nothing was written, not even
        // into the old list, and one line says why.
        EXPECT_TRUE(effectsOf(run.fired).listLinesLost)
            << "no list, though it could open";
        const std::string& errors = run.result.errors;
        EXPECT_TRUE(errors.starts_with(kListNotMadeStart) &&
                    errors.ends_with(kListNotMadeEnd) &&
                    std::count(errors.begin(), errors.end(), '\n') == 1)
            << errors;
        EXPECT_TRUE(list.empty() || list == kOldList) << "written:\n" << list;
        ++outcomes["list not made"];
      } else {
        EXPECT_EQ(run.result.exitCode, 0);
        EXPECT_EQ(run.result.errors, "");
        ++outcomes[endsTheRun(fault)
                       ? checkEndedRun(fault, run, exists, list)
                       : checkFaultyRun(fault, run, exists, list)];
      }
      if (failureCount() > failuresBefore) break;  // one report per kind
    }
    EXPECT_GT(call, 1) << "the seam never fired";
    EXPECT_LE(call, kMostCalls) << "the run never ran out of calls";
    std::string line = describe(fault) + ": N = 1.." + std::to_string(call - 1);
    for (const auto& [outcome, count] : outcomes) {
      line += "; " + outcome + " x" + std::to_string(count);
    }
    return line;
  }

  // Memory exhaustion: exit code 0, and the list holds the full list up to
  // where the run ended (whole lines, unless a write failed), or the old
  // list when the run ended before deleting it.
  std::string checkEndedRun(const Fault& fault, const FaultRun& run,
                            bool exists, const std::string& list) {
    if (!exists) return "no list";
    if (list == kOldList) return "old list kept";
    const std::string& full = expectedList(effectsOf(run.fired));
    EXPECT_EQ(full.compare(0, list.size(), list), 0)
        << "not a prefix of the full list:\n"
        << list;
    if (std::string_view(fault.kind) == "alloc") {
      // Closing writes out every line that was written.
      EXPECT_TRUE(list.empty() || list.ends_with("\r\n")) << "ends in a line";
    }
    if (list == full) return "full list";
    return list.empty() ? "empty list" : "first lines";
  }

  std::string checkFaultyRun(const Fault& fault, const FaultRun& run,
                             bool exists, const std::string& list) {
    const Effects effects = effectsOf(run.fired);
    const std::string& full = expectedList(effects);
    std::string outcome = effects.inputs.empty() ? "" : "inputs cut, ";
    std::string rest = list;
    if (effects.deletionFailed) {
      EXPECT_TRUE(rest.starts_with(kOldLines)) << "old lines lost:\n" << rest;
      rest.erase(0, kOldLines.size());
      // The old end mark stays only when the first opening failed.
      if (rest.starts_with('\x1a') &&
          (effects.listLinesLost || effects.listBytesLost)) {
        rest.erase(0, 1);
      }
      outcome += "old lines kept, ";
    } else {
      // A list that could not be made ends the run with 73 instead.
      EXPECT_TRUE(exists) << "no list, yet the run ended with 0";
    }
    if (effects.listBytesLost) {
      EXPECT_TRUE(isSubsequence(rest, full)) << "bytes added or changed:\n"
                                             << rest;
      if (!fault.always) {
        EXPECT_TRUE(lacksOneRun(rest, full)) << "more than one block lost:\n"
                                             << rest;
      }
      return outcome + (rest == full ? "full list" : "bytes lost");
    }
    if (effects.listLinesLost) {
      EXPECT_TRUE(rest.empty() || rest.ends_with("\r\n")) << rest;
      EXPECT_TRUE(isSubsequence(listLines(rest), listLines(full)))
          << "lines added or changed:\n"
          << rest;
      if (!fault.always) {
        EXPECT_TRUE(lacksOneRun(listLines(rest), listLines(full)))
            << "lines lost in more than one place:\n"
            << rest;
      }
      return outcome + (rest == full ? "full list" : "lines lost");
    }
    EXPECT_EQ(rest, full);
    return outcome + "full list";
  }

  TempDir board_;
  TempDir report_;  // the seam's report, outside the board
  std::set<std::string> inputs_;
  std::string cleanList_;
  std::map<std::string, std::string> expected_;
};

TEST_P(FaultLoopTest, EveryFaultOfAWholeRunEndsAsThePolicyAllows) {
  ASSERT_NE(cleanList_, "<missing>");
  std::string table;
  for (const Fault& fault : kFaults) {
    if (fault.loops == Loops::kTools) continue;
    if (std::string_view(fault.kind) == "owner" &&
        GetParam() != kNobodysBoard) {
      continue;  // root is not given up
    }
    SCOPED_TRACE(describe(fault));
    table += "  " + runLoop(fault) + "\n";
  }
  // The table of faults tried, on request.
  if (std::getenv("KESTRAN_FAULT_TABLE") != nullptr) {
    std::cout << GetParam() << ":\n" << table;
  }
}

// A settings file copied from DOS under its upper-case name is found by
// listing the directory; memory running out meanwhile must not leave the
// listing open.
TEST(FaultLoopNameLookupTest,
     AllocationsFailingWhileANameIsLookedUpLeaveNothingOpen) {
  TempDir board;
  TempDir report;
  copyExampleBoard("riverside", board);
  std::filesystem::rename(board.file("vazuvo.cfg"), board.file("VAZUVO.CFG"));
  long allocation = 1;
  for (; allocation <= kMostCalls; ++allocation) {
    const std::string plan = "alloc=" + std::to_string(allocation);
    SCOPED_TRACE(plan);
    const FaultRun run = runWithFault(board.path(), plan, report.file("r"));
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_TRUE(run.ended) << "main did not return";
    EXPECT_EQ(run.stillOpen, std::vector<std::string>{}) << "files left open";
    if (run.fired.empty()) break;
  }
  EXPECT_GT(allocation, 1) << "the seam never fired";
}

INSTANTIATE_TEST_SUITE_P(
    FaultLoopBoards, FaultLoopTest,
    ::testing::Values("riverside", "harbor", "linkedad", "textctrlz",
                      "longblocks", kNobodysBoard.data()),
    [](const ::testing::TestParamInfo<const char*>& board) {
      return std::string(board.param);
    });

}  // namespace
}  // namespace kestran::testing
