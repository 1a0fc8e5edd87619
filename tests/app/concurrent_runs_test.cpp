// Runs started together in one board directory (the nightly event and an
// operator's run by hand, or two nodes): each waits for the one before, so
// the list is always the bytes of one whole run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

// Every file of the directory with its bytes.
std::map<std::string, std::string> filesIn(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const std::string& name : entriesOf(directory)) {
    files[name] = readFile(directory + "/" + name);
  }
  return files;
}

constexpr const char* kLockFile = "kestran.lck";

// A process that holds a flock on `path` (a folder or a file), as uid 65534
// when `asNobody`, else as root, until it is killed, or for `seconds` at
// most (a minute unless given). Gives its pid once it holds the lock, or -1
// when it could not open or lock `path`.
pid_t holdLock(const std::string& path, bool asNobody, unsigned seconds = 60) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t holder = fork();
  if (holder == 0) {
    close(ready[0]);
    const bool dropped = !asNobody || becomeNobody();
    const int locked = dropped ? open(path.c_str(), O_RDONLY) : -1;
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
  const std::set<std::string> before = entriesOf(dir_.path());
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
  // The first run's lock file stays, and nothing else is left behind.
  EXPECT_EQ(before.count(kLockFile), 1u);
  EXPECT_EQ(entriesOf(dir_.path()), before);
}

// A board directory that may be written but not read: the run makes its
// lock file there all the same, its own and for it alone, and runs locked.
TEST_F(ConcurrentRunsTest, ADirectoryThatMayNotBeReadIsLockedAllTheSame) {
  if (geteuid() != 0) GTEST_SKIP() << "dropping to uid 65534 needs root";
  std::filesystem::remove(dir_.file("kestran.lst"));
  std::filesystem::remove(dir_.file(kLockFile));  // root's, from the first run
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
  struct stat status {};
  ASSERT_EQ(lstat(dir_.file(kLockFile).c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_uid, kNobody);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// A umask that leaves the owner no read right: the lock file is made 0600
// all the same, so that the user's next run can open and lock it.
TEST_F(ConcurrentRunsTest, TheLockFileIsForTheUsersNextRunWhateverTheUmask) {
  if (geteuid() != 0) GTEST_SKIP() << "dropping to uid 65534 needs root";
  std::filesystem::remove(dir_.file("kestran.lst"));
  std::filesystem::remove(dir_.file(kLockFile));  // root's, from the first run
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
  RunOptions strictUmask;
  strictUmask.unprivileged = true;
  strictUmask.arguments = {"-c", "umask 0477 && exec \"$0\"", kKestran};
  EXPECT_EQ(runProgram("/bin/sh", dir_.path(), strictUmask).exitCode, 0);
  struct stat status {};
  ASSERT_EQ(lstat(dir_.file(kLockFile).c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kNobody);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  const pid_t holder = holdLock(dir_.file(kLockFile), true, 1);
  EXPECT_GT(holder, 0) << "the user's next run could not lock it";
  if (holder > 0) waitpid(holder, nullptr, 0);
}

// The board directory as anyone may read it.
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

// Another process of the board's user holds the lock file's lock (a run
// stuck on a dead disk, say). The run waits for the lock as long as
// KESTRAN_LOCK_WAIT says, not less, then ends having changed nothing, and
// names the holder.
TEST_F(ConcurrentRunsTest, ALockHeldByAnotherProcessEndsTheRunWithinTheBound) {
  const std::map<std::string, std::string> before = filesIn(dir_.path());
  const pid_t holder = holdLock(dir_.file(kLockFile), false);
  ASSERT_GT(holder, 0) << "the lock file could not be locked";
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
  std::filesystem::remove(dir_.file("kestran.lst"));
  const pid_t holder = holdLock(dir_.file(kLockFile), false, 1);
  ASSERT_GT(holder, 0) << "the lock file could not be locked";
  RunResult result;
  runWaiting(kKestran, dir_.path(), "3", nullptr, result);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_TRUE(list() == oneRun_) << "not the list of a whole run";
}

// Anyone who may read the board directory may flock the directory itself,
// and holds it as long as they like: the run does not wait for that. Nor
// can they open the run's lock file, which is the run's user's alone.
TEST_F(ConcurrentRunsTest, AReaderOfTheBoardDirectoryCannotHoldUpTheRun) {
  if (geteuid() != 0)
    GTEST_SKIP() << "holding the lock as uid 65534 needs root";
  letAnyoneRead(dir_.path());
  std::filesystem::remove(dir_.file("kestran.lst"));
  const pid_t holder = holdLock(dir_.path(), true);
  ASSERT_GT(holder, 0) << "uid 65534 could not lock the directory";
  EXPECT_EQ(holdLock(dir_.file(kLockFile), true), -1)
      << "uid 65534 could lock the lock file";
  RunResult result;
  runWaiting(kKestran, dir_.path(), "2", nullptr, result);
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errors, "");
  EXPECT_TRUE(list() == oneRun_) << "not the list of a whole run";
  struct stat status {};
  ASSERT_EQ(lstat(dir_.file(kLockFile).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// Something put under the lock file's name in a board directory that
// others may write: by uid 65534, which takes the name first, or a file of
// the board account's that others may reach.
struct TakenLockName {
  const char* what;
  const char* operatorDoes;  // shell commands, as root
  const char* attackerDoes;  // then these, as uid 65534
  const char* says;          // the run's line; "" for a run that goes on
};

// The board account's uid, which has no user entry.
constexpr uid_t kBoardAccount = 4242;

const TakenLockName kTakenLockNames[] = {
    {"nothing: the account makes its own", "", "", ""},
    {"the attacker's file, which the account may not open", "",
     "touch kestran.lck && chmod 600 kestran.lck",
     "is a file of uid 65534, not the running user's (uid 4242): remove it"},
    {"the attacker's file, which anyone may open", "",
     "touch kestran.lck && chmod 644 kestran.lck",
     "is a file of uid 65534, not the running user's (uid 4242): remove it"},
    {"the attacker's link to a file of the account's",
     "echo decoy > decoy && chown 4242 decoy && chmod 600 decoy",
     "ln -s decoy kestran.lck",
     "is a symbolic link of uid 65534, not the running user's (uid 4242): "
     "remove it"},
    {"the attacker's link to a missing file", "",
     "ln -s made-by-the-run kestran.lck",
     "is a symbolic link of uid 65534, not the running user's (uid 4242): "
     "remove it"},
    {"the attacker's folder", "", "mkdir kestran.lck",
     "is a folder of uid 65534, not the running user's (uid 4242): remove it"},
    {"the attacker's FIFO, which no one writes", "",
     "mkfifo -m 666 kestran.lck",
     "is a special file of uid 65534, not the running user's (uid 4242): "
     "remove it"},
    {"the account's own file, which others may open",
     "touch kestran.lck && chown 4242 kestran.lck && chmod 644 kestran.lck", "",
     "may be opened by others (mode 0644): chmod 600 kestran.lck"},
    {"the account's own file, which it may not open",
     "touch kestran.lck && chown 4242 kestran.lck && chmod 000 kestran.lck", "",
     "may not be opened by the running user (mode 0000): chmod 600 "
     "kestran.lck"},
    {"the account's own file with a second name",
     "touch kestran.lck && chown 4242 kestran.lck && chmod 600 kestran.lck && "
     "ln kestran.lck other.lck",
     "", "has 2 hard links, so others may reach it: remove it"},
};

// Each entry of `directory` with its kind, and the bytes of a file: what a
// run that changes nothing leaves as it was. A FIFO is not opened.
std::map<std::string, std::string> entriesIn(const std::string& directory) {
  std::map<std::string, std::string> entries;
  for (const std::string& name : entriesOf(directory)) {
    const std::string path = directory + "/" + name;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) continue;
    std::string& entry = entries[name];
    entry = std::to_string(status.st_mode) + " " +
            std::to_string(status.st_uid) + " ";
    if (S_ISREG(status.st_mode)) entry += readFile(path);
    if (S_ISLNK(status.st_mode)) entry += std::filesystem::read_symlink(path);
  }
  return entries;
}

// Root's run in a board directory of the board account's, which uid 65534
// may write, never opens through a link, never waits for a FIFO and never
// uses a lock file that is not the account's alone: it ends at once,
// having changed nothing, with one line that names what is in the way.
TEST_F(ConcurrentRunsTest, ALockFileNameTakenByAnotherIsNeverUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as the operator does";
  const std::string inBoard = "cd '" + dir_.path() + "' && ";
  for (const TakenLockName& row : kTakenLockNames) {
    SCOPED_TRACE(row.what);
    for (const std::string& name : entriesOf(dir_.path())) {
      if (name != "vazuvo.cfg" && name != kAnswers) {
        std::filesystem::remove_all(dir_.file(name));
      }
    }
    ASSERT_EQ(chown(dir_.path().c_str(), kBoardAccount, kBoardAccount), 0);
    ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
    writeFile(dir_.file("kestran.lst"), "Last night's list\r\n");
    if (*row.operatorDoes != '\0') {
      ASSERT_EQ(std::system((inBoard + row.operatorDoes).c_str()), 0);
    }
    if (*row.attackerDoes != '\0') {
      const RunResult attack = shellAsNobody(dir_.path(), row.attackerDoes);
      ASSERT_EQ(attack.exitCode, 0) << attack.errors;
    }
    const std::map<std::string, std::string> before = entriesIn(dir_.path());
    RunOptions options;
    options.captureStderr = true;
    options.timeoutSeconds = 20;  // the default wait is 300 s
    const RunResult result = run(kKestran, options);
    EXPECT_EQ(result.signal, 0) << "the run hung";
    if (*row.says == '\0') {
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(result.errors, "");
      EXPECT_TRUE(list() == oneRun_) << "not the list of a whole run";
      struct stat status {};
      ASSERT_EQ(lstat(dir_.file(kLockFile).c_str(), &status), 0);
      EXPECT_TRUE(S_ISREG(status.st_mode));
      EXPECT_EQ(status.st_uid, kBoardAccount);
      EXPECT_EQ(status.st_mode & 07777, 0600u);
      continue;
    }
    EXPECT_EQ(result.exitCode, kExitLockNotGot);
    EXPECT_EQ(result.errors,
              std::string("kestran: the lock file kestran.lck ") + row.says +
                  "; nothing was changed\n");
    EXPECT_EQ(result.output, "") << "the screen was touched";
    EXPECT_TRUE(entriesIn(dir_.path()) == before) << "something was changed";
  }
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
