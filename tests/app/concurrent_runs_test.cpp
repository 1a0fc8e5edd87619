// Runs started together in one board directory (the nightly event and an
// operator's run by hand, or two nodes): each waits for the one before, so
// the list is always the bytes of one whole run.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/board_fixture.h"
#include "app/lock_wait.h"
#include "support/fault_support.h"

namespace kestran::testing {
namespace {

constexpr int kBoards = 3000;
constexpr int kRounds = 5;

// Starts `programs` at the same moment in `directory`: each child waits on a
// pipe until all are forked. Gives each one's exit code (-1 when it did not
// exit normally).
std::vector<int> runTogether(const std::vector<std::string>& programs,
                             const std::string& directory) {
  int start[2];
  if (pipe(start) != 0) return {};
  std::vector<pid_t> children;
  for (const std::string& program : programs) {
    const pid_t child = fork();
    if (child == 0) {
      close(start[1]);
      char go;
      // Returns at the parent's close: every run starts at once.
      if (read(start[0], &go, 1) < 0) _exit(126);
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet < 0 || dup2(quiet, STDOUT_FILENO) < 0 ||
          chdir(directory.c_str()) != 0) {
        _exit(126);
      }
      setenv("TERM", "dumb", 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    children.push_back(child);
  }
  close(start[0]);
  close(start[1]);
  std::vector<int> codes;
  for (const pid_t child : children) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
      codes.push_back(-1);
      continue;
    }
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  return codes;
}

std::set<std::string> namesIn(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Every file of the directory with its bytes.
std::map<std::string, std::string> filesIn(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const std::string& name : namesIn(directory)) {
    files[name] = readFile(directory + "/" + name);
  }
  return files;
}

// A process of uid 65534 that holds the lock on `directory` until it is
// killed, or for `seconds` at most (a minute unless given). Gives its pid
// once it holds the lock, or -1.
pid_t holdLockAsNobody(const std::string& directory, unsigned seconds = 60) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t holder = fork();
  if (holder == 0) {
    close(ready[0]);
    constexpr uid_t kNobody = 65534;
    const int locked = setgroups(0, nullptr) == 0 &&
                               setresgid(kNobody, kNobody, kNobody) == 0 &&
                               setresuid(kNobody, kNobody, kNobody) == 0
                           ? open(directory.c_str(), O_RDONLY | O_DIRECTORY)
                           : -1;
    if (locked < 0 || flock(locked, LOCK_EX) != 0 ||
        write(ready[1], "L", 1) != 1) {
      _exit(126);
    }
    alarm(seconds);
    for (;;) pause();
  }
  close(ready[1]);
  pollfd wait{ready[0], POLLIN, 0};
  char got = 0;
  const bool holds = holder > 0 && poll(&wait, 1, 10000) == 1 &&
                     read(ready[0], &got, 1) == 1 && got == 'L';
  close(ready[0]);
  if (holds) return holder;
  if (holder > 0) {
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
  }
  return -1;
}

class ConcurrentRunsTest : public BoardTest {
 protected:
  void SetUp() override {
    writeSettings();
    std::vector<std::string> names;
    for (int board = 1; board <= kBoards; ++board) {
      names.push_back("Board " + std::to_string(board));
    }
    writeAnswers(std::string(kAnswers), names);
    ASSERT_EQ(run().exitCode, 0);
    oneRun_ = list();
    ASSERT_NE(oneRun_.find("Board " + std::to_string(kBoards)),
              std::string::npos);
  }

  std::string oneRun_;
};

TEST_F(ConcurrentRunsTest, ThreeRunsStartedTogetherLeaveTheListOfOne) {
  const std::set<std::string> before = namesIn(dir_.path());
  const std::vector<std::vector<std::string>> mixes = {
      {kKestran, kKestran, kKestran},
      {kKestranRtm, kKestranRtm, kKestranRtm},
      {kKestran, kKestranRtm, kKestran},
  };
  for (const std::vector<std::string>& programs : mixes) {
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round) + " of " +
                   programs[1].substr(programs[1].rfind('/') + 1));
      EXPECT_EQ(runTogether(programs, dir_.path()),
                std::vector<int>(programs.size(), 0));
      const std::string shared = list();
      EXPECT_EQ(shared.size(), oneRun_.size());
      EXPECT_TRUE(shared == oneRun_) << "not the bytes of one run";
    }
  }
  // The lock is on the directory itself: no lock file among the board's.
  EXPECT_EQ(namesIn(dir_.path()), before);
}

// A board directory that may be written but not read cannot be opened to
// lock it; the run goes on without the lock.
TEST_F(ConcurrentRunsTest, ADirectoryThatCannotBeLockedIsRunUnlocked) {
  if (geteuid() != 0) GTEST_SKIP() << "dropping to uid 65534 needs root";
  std::filesystem::remove(dir_.file("kestran.lst"));
  std::filesystem::permissions(dir_.path(),
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::owner_exec |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::group_exec |
                                   std::filesystem::perms::others_write |
                                   std::filesystem::perms::others_exec);
  RunOptions unprivileged;
  unprivileged.unprivileged = true;
  EXPECT_EQ(run(kKestran, unprivileged).exitCode, 0);
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
  EXPECT_TRUE(list() == oneRun_) << "not the list of a locked run";
}

// The board directory as anyone may read it, and so lock it.
void letAnyoneRead(const std::string& directory) {
  std::filesystem::permissions(directory,
                               std::filesystem::perms::owner_all |
                                   std::filesystem::perms::group_read |
                                   std::filesystem::perms::group_exec |
                                   std::filesystem::perms::others_read |
                                   std::filesystem::perms::others_exec);
}

// A run of `program` in `directory` waiting `seconds` for the lock, with
// the seam's `plan` when there is one; gives how long it took.
std::chrono::steady_clock::duration runWaiting(const std::string& program,
                                               const std::string& directory,
                                               const std::string& seconds,
                                               const char* plan,
                                               RunResult& result) {
  RunOptions options;
  options.environment = {std::string(kLockWaitVariable) + "=" + seconds};
  options.captureStderr = true;
  options.timeoutSeconds = 20;  // far beyond the bound
  const auto start = std::chrono::steady_clock::now();
  if (plan == nullptr) {
    result = runProgram(program, directory, options);
  } else {
    const TempDir report;
    const FaultRun run =
        runWithFault(program, directory, plan, report.file("report"), options);
    result = run.result;
    // The plan is aimed at the first read of the lock table.
    EXPECT_EQ(run.fired.size(), 1u);
    for (const FiredFault& fired : run.fired) {
      EXPECT_EQ(fired.path, "/proc/locks");
    }
  }
  return std::chrono::steady_clock::now() - start;
}

struct LockedRun {
  const std::string& program;
  const char* seconds;
  const char* plan = nullptr;  // of the seam, for kestran-faulty
};

// Anyone who may read the board directory can lock it. The run waits for
// the lock as long as KESTRAN_LOCK_WAIT says, not less, then ends having
// changed nothing, and names the holder.
TEST_F(ConcurrentRunsTest, ALockHeldByAnotherUserEndsTheRunWithinTheBound) {
  if (geteuid() != 0)
    GTEST_SKIP() << "holding the lock as uid 65534 needs root";
  letAnyoneRead(dir_.path());
  const std::map<std::string, std::string> before = filesIn(dir_.path());
  const pid_t holder = holdLockAsNobody(dir_.path());
  ASSERT_GT(holder, 0) << "uid 65534 could not lock the directory";
  const LockedRun runs[] = {
      {kKestran, "0"},
      {kKestran, "1"},
      {kKestran, "2"},
      {kKestranRtm, "0"},
      {kKestranRtm, "1"},
      // A read of the lock table that shows no holder: the table is read
      // again, as when a busy host's locks move its lines between reads.
      {kKestranFaulty, "0", "kind=readFile,call=1,errno=EIO,mode=once"},
  };
  for (const LockedRun& locked : runs) {
    SCOPED_TRACE(locked.program + " waiting " + locked.seconds + " s" +
                 (locked.plan ? std::string(" with ") + locked.plan : ""));
    RunResult result;
    const auto took = runWaiting(locked.program, dir_.path(), locked.seconds,
                                 locked.plan, result);
    EXPECT_EQ(result.exitCode, kExitLockNotGot);
    EXPECT_EQ(result.errors,
              "kestran: the board directory stayed locked by process " +
                  std::to_string(holder) + " for " + locked.seconds +
                  " s (KESTRAN_LOCK_WAIT); nothing was changed\n");
    // The whole wait, not less; the alarm above is its only upper bound.
    EXPECT_GE(took, std::chrono::seconds(std::stoi(locked.seconds)));
    EXPECT_EQ(result.output, "") << "the screen was touched";
    EXPECT_TRUE(filesIn(dir_.path()) == before) << "a file was changed";
  }
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  // Once the holder is gone, the next run does its whole job.
  std::filesystem::remove(dir_.file("kestran.lst"));
  EXPECT_EQ(run().exitCode, 0);
  EXPECT_TRUE(list() == oneRun_);
}

// A lock let go during the wait is taken: the run then does its whole job.
TEST_F(ConcurrentRunsTest, ALockLetGoDuringTheWaitIsTaken) {
  if (geteuid() != 0)
    GTEST_SKIP() << "holding the lock as uid 65534 needs root";
  letAnyoneRead(dir_.path());
  std::filesystem::remove(dir_.file("kestran.lst"));
  const pid_t holder = holdLockAsNobody(dir_.path(), 1);
  ASSERT_GT(holder, 0) << "uid 65534 could not lock the directory";
  RunResult result;
  runWaiting(kKestran, dir_.path(), "3", nullptr, result);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_TRUE(list() == oneRun_) << "not the list of a whole run";
}

// What the variable may hold: plain digits from 0 to a day; anything else
// is the default, so that a typing error neither waits without end nor
// gives up at once.
TEST(LockWaitTest, OnlyPlainSecondsUpToADayChangeTheWait) {
  const std::vector<std::pair<const char*, unsigned>> cases = {
      {nullptr, kDefaultLockWait},
      {"", kDefaultLockWait},
      {"0", 0},
      {"1", 1},
      {"0042", 42},
      {"86400", 86400},
      {"86401", kDefaultLockWait},
      {"99999999999999", kDefaultLockWait},
      {"-1", kDefaultLockWait},
      {"+5", kDefaultLockWait},
      {" 5", kDefaultLockWait},
      {"5 ", kDefaultLockWait},
      {"5s", kDefaultLockWait},
      {"abc", kDefaultLockWait},
  };
  for (const auto& [text, seconds] : cases) {
    EXPECT_EQ(lockWaitOf(text), seconds) << (text ? text : "(unset)");
  }
}

}  // namespace
}  // namespace kestran::testing
