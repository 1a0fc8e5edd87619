// Runs started together in one board directory (the nightly event and an
// operator's run by hand, or two nodes): each waits for the one before, so
// the list is always the bytes of one whole run.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/board_fixture.h"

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

}  // namespace
}  // namespace kestran::testing
