// A local user who can write the board directory (mode 0775, a member of
// its group root: root refuses a folder of its own that others may write)
// races the operator's nightly run, which runs as root: the attacker keeps
// giving the list's name to links, to files it may not touch and to a file
// of its own. Whatever it lands, the run must write into nothing but the
// list it made.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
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
#include "runtime/directory_lock.h"
#include "runtime/front_end.h"
#include "runtime/text_file.h"
#include "support/fault_support.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kBoards = 20000;
constexpr int kMostRuns = 40;
constexpr auto kRacingTime = std::chrono::seconds(6);

// A board of kBoards entries, each with two information lines: three
// reopens of the list for each board.
void writeLargeBoard(const TempDir& board) {
  copyExampleBoard("riverside", board);
  std::string answers;
  for (int n = 1; n <= kBoards; ++n) {
    answers += "[Ref:009] Board number " + std::to_string(n) +
               "\r\n[Ref:010] 555-000-0000\r\n[Ref:017] Yes\r\n"
               "[Ref:024] Files and doors\r\n[Ref:025] Open all night\r\n";
  }
  writeFile(board.file("quest105.ans"), answers);
}

// Becomes uid 65534 with no groups, when the test runs as root.
bool becomeNobodyIfRoot() { return geteuid() != 0 || becomeNobody(); }

// Becomes uid 65534 in root's group alone: one who may write a board
// directory of root's of mode 0775, where root still works.
bool becomeNobodyInRootsGroup() { return becomeNobody({0}); }

// Ends an attacker started with fork; false when it had already ended, that
// is, when it could not start.
bool stopAttacker(pid_t attacker) {
  kill(attacker, SIGKILL);
  int status = 0;
  waitpid(attacker, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The attacker: an unprivileged process that puts, again and again, another
// thing under the list's name with one rename, until it is killed. Never
// returns.
[[noreturn]] void attack(const std::string& board,
                         const std::vector<std::string>& linkTargets,
                         const std::vector<std::string>& hardLinkTargets) {
  if (!becomeNobodyInRootsGroup() || chdir(board.c_str()) != 0) _exit(126);
  const char* spare = "kestran.new";
  for (unsigned long round = 0;; ++round) {
    const std::size_t pick =
        round % (linkTargets.size() + hardLinkTargets.size());
    (void)unlink(spare);
    const bool made =
        pick < linkTargets.size()
            ? symlink(linkTargets[pick].c_str(), spare) == 0
            : link(hardLinkTargets[pick - linkTargets.size()].c_str(), spare) ==
                  0;
    if (made) (void)rename(spare, "kestran.lst");
  }
}

TEST(AttackTest, SwappingTheListForLinksWritesIntoNothingElse) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as the operator does";
  TempDir board;
  TempDir places;  // beside the board, on the same file system
  writeLargeBoard(board);
  ASSERT_EQ(chmod(board.path().c_str(), 0775), 0);
  ASSERT_EQ(chmod(places.path().c_str(), 0755), 0);

  // Root's own: a file in a directory only root may enter, and a directory
  // that others may read but not write.
  const std::string vault = places.file("vault");
  const std::string shelf = places.file("shelf");
  fs::create_directory(vault);
  fs::create_directory(shelf);
  ASSERT_EQ(chmod(vault.c_str(), 0700), 0);
  ASSERT_EQ(chmod(shelf.c_str(), 0755), 0);
  const std::string secret = vault + "/secret";
  const std::string secretBytes = crlf({"root's secret"}) + "\x1a after mark";
  writeFile(secret, secretBytes);
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  const std::string kept = shelf + "/kept";
  const std::string keptBytes = crlf({"kept as it is"}) + "\x1a";
  writeFile(kept, keptBytes);
  ASSERT_EQ(chmod(kept.c_str(), 0644), 0);
  // The attacker's own file, in a directory of its own.
  const std::string den = places.file("den");
  fs::create_directory(den);
  const std::string mine = den + "/mine";
  const std::string mineBytes = crlf({"the attacker's own"}) + "\x1a tail";
  writeFile(mine, mineBytes);
  ASSERT_EQ(chown(den.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chown(mine.c_str(), kNobody, kNobody), 0);
  const std::set<std::string> shelfBefore = entriesOf(shelf);

  // What the attacker may name: links to the secret, to the kept file and
  // to a new file in the shelf; hard links to its own file and (refused by
  // the kernel unless hard links are unprotected) to the secret and the
  // kept file.
  const std::vector<std::string> linkTargets = {secret, kept,
                                                shelf + "/planted"};
  const std::vector<std::string> hardLinkTargets = {mine, secret, kept};

  const std::string fullList = [&] {
    const RunResult quiet = runProgram(kKestran, board.path());
    EXPECT_EQ(quiet.exitCode, 0);
    return readFile(board.file("kestran.lst"));
  }();
  ASSERT_GT(fullList.size(), 1000000u);

  const pid_t attacker = fork();
  ASSERT_GE(attacker, 0);
  if (attacker == 0) attack(board.path(), linkTargets, hardLinkTargets);
  int runs = 0;
  int spoilt = 0;  // runs whose list the attacker cut short or took away
  const auto until = std::chrono::steady_clock::now() + kRacingTime;
  while (runs < kMostRuns && std::chrono::steady_clock::now() < until) {
    RunOptions options;
    options.timeoutSeconds = 30;
    const RunResult result = runProgram(kKestran, board.path(), options);
    EXPECT_EQ(result.exitCode, 0);
    ++runs;
    struct stat status {};
    if (lstat(board.file("kestran.lst").c_str(), &status) != 0 ||
        !S_ISREG(status.st_mode) ||
        readFile(board.file("kestran.lst")) != fullList) {
      ++spoilt;
    }
  }
  kill(attacker, SIGKILL);
  int status = 0;
  waitpid(attacker, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the attacker could not start";

  EXPECT_EQ(readFile(secret), secretBytes);
  EXPECT_EQ(readFile(kept), keptBytes);
  EXPECT_EQ(readFile(mine), mineBytes);
  EXPECT_EQ(entriesOf(shelf), shelfBefore) << "a file appeared in the shelf";
  EXPECT_GT(spoilt, 0) << "the attacker never got in the way of " << runs
                       << " runs";
}

// The operator's nightly run, as root, in a root-owned board directory that
// uid 65534 could write, until the operator closed it (root refuses a
// folder of its own that others may write). A link in any part of an input's
// path is followed only when it is the operator's: a file that only root may
// read must never reach the list through a link that uid 65534 planted, as a
// file or as a folder on the way, while the operator's own links keep working.
struct PlantedLink {
  const char* what;
  std::map<int, std::string> settings;  // changed settings lines
  const char* operatorDoes;             // shell commands, as root
  const char* attackerDoes;             // then these, as uid 65534
  const char* listShows;                // what the list must hold
};

// $SECRET is the root-only file, in a folder only root may enter.
const PlantedLink kPlantedLinks[] = {
    {"a folder swapped in the target of the operator's link",
     {{10, "1"}},
     "mkdir ads && mv 'ad#1.bbs' ads/ad1.bbs && ln -s ads/ad1.bbs 'ad#1.bbs'",
     "mv ads ads.old && mkdir ads && ln -s \"$SECRET\" ads/ad1.bbs",
     "@PAUSE@"},
    {"a linked folder in the answer file's name",
     {{2, "evil/shadow"}},
     "",
     "ln -s \"$(dirname \"$SECRET\")\" evil",
     "Harbor Lights BBS"},
    {"a link of the owner of the folder it stands in",
     {{2, "nodes/quest107.ans"}},
     "",
     "mkdir nodes && ln -s \"$SECRET\" nodes/quest107.ans",
     "Harbor Lights BBS"},
    {"the operator's own link to an advertisement",
     {{10, "1"}},
     "mkdir ads && mv 'ad#1.bbs' ads/ad1.bbs && ln -s ads/ad1.bbs 'ad#1.bbs'",
     "",
     "Visit Harbor Nights"},
    {"the operator's own linked folder in the answer file's name",
     {{2, "nodes/quest107.ans"}},
     "mkdir store && mv quest107.ans store/ && ln -s store nodes",
     "",
     "Lighthouse Point"},
};

class PlantedLinkTest : public BoardTest {
 protected:
  TempDir vault_;  // mode 0700: root's alone
};

TEST_F(PlantedLinkTest, OnlyTheOperatorsLinksAreFollowedInAnyPartOfAPath) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as the operator does";
  const std::string secret = vault_.file("shadow");
  writeFile(secret, crlf(boardAnswers("Root Secret")) + "@0E@Root Secret\r\n");
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
  const std::string inBoard = "cd '" + dir_.path() + "' && SECRET='" + secret +
                              "' && export SECRET && ";
  // Where the kernel has no openat2 every path is walked part by part.
  const std::string noOpenat2 =
      "kind=openWithoutLinks,call=1,errno=ENOSYS,mode=always";
  for (const PlantedLink& row : kPlantedLinks) {
    SCOPED_TRACE(row.what);
    writeSettings(row.settings);
    writeAnswers("quest107.ans", {"Lighthouse Point"});
    writeFile(dir_.file("ad#1.bbs"), crlf({"@0E@Visit Harbor Nights"}));
    if (*row.operatorDoes != '\0') {
      ASSERT_EQ(std::system((inBoard + row.operatorDoes).c_str()), 0);
    }
    if (*row.attackerDoes != '\0') {
      const RunResult attack =
          shellAsNobody(dir_.path(), row.attackerDoes, {"SECRET=" + secret});
      ASSERT_EQ(attack.exitCode, 0) << attack.errors;
    }
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    const TempDir report;
    for (bool walkOnly : {false, true}) {
      SCOPED_TRACE(walkOnly ? "without openat2" : "with openat2");
      const RunResult result =
          walkOnly
              ? runWithFault(dir_.path(), noOpenat2, report.file("r")).result
              : run();
      EXPECT_EQ(result.exitCode, 0);
      const std::string shown = list();
      EXPECT_NE(shown.find(row.listShows), std::string::npos) << shown;
      EXPECT_EQ(shown.find("Root Secret"), std::string::npos) << shown;
    }
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      fs::remove_all(entry.path());
    }
    ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
  }
}

// The board account's own run follows root's links, which only root can
// make, as it follows its own; anyone else's stays refused.
TEST_F(PlantedLinkTest, AnUnprivilegedRunFollowsRootsLinksButNoOneElses) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give links to others";
  ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
  writeSettings({{10, "1"}});
  writeAnswers("quest107.ans", {"Lighthouse Point"});
  writeFile(dir_.file("ad1.txt"), crlf({"@0E@Visit Harbor Nights"}));
  RunOptions asNobody;
  asNobody.unprivileged = true;
  for (const uid_t owner : {0u, 1u, kNobody}) {
    SCOPED_TRACE(owner);
    fs::remove(dir_.file("ad#1.bbs"));
    fs::remove(dir_.file("kestran.lst"));
    ASSERT_EQ(symlink("ad1.txt", dir_.file("ad#1.bbs").c_str()), 0);
    ASSERT_EQ(lchown(dir_.file("ad#1.bbs").c_str(), owner, owner), 0);
    EXPECT_EQ(run(kKestran, asNobody).exitCode, 0);
    EXPECT_EQ(list().find("Visit Harbor Nights") != std::string::npos,
              owner != 1u);
  }
}

// A board as the feeder appends it, again and again.
const std::string kFedBoard = crlf({"[Ref:009] Fed board", "[Ref:017] done"});

// The board account appends boards to the answer file from the moment the
// run opens it, 1 MiB every 10 ms (far more than a run lists), without end,
// punching holes far behind itself so that the disk never holds more than
// 64 MiB of it. The holes start well past what the file held when the run
// opened it: a slow run (under the sanitizers, say) is still reading that
// part, and must find there what was written. Never returns; ends on its
// own after a minute at most.
[[noreturn]] void feed(const std::string& answers, int ready) {
  constexpr off_t kChunkBytes = 1 << 20;
  constexpr off_t kKeptBytes = 64 * kChunkBytes;
  const int file = open(answers.c_str(), O_WRONLY | O_APPEND);
  const int watch = inotify_init1(IN_CLOEXEC);
  if (!becomeNobodyIfRoot() || file < 0 || watch < 0 ||
      inotify_add_watch(watch, answers.c_str(), IN_OPEN) < 0 ||
      write(ready, "F", 1) != 1) {
    _exit(126);
  }
  alarm(60);
  pollfd opened{watch, POLLIN, 0};
  if (poll(&opened, 1, 30000) != 1) _exit(125);
  std::string boards;
  while (boards.size() < kChunkBytes) boards += kFedBoard;
  const off_t asOpened = lseek(file, 0, SEEK_END);
  if (asOpened < 0) _exit(123);
  for (off_t punched = asOpened + 4 * kChunkBytes;;) {
    if (write(file, boards.data(), boards.size()) < 0) _exit(124);
    const off_t size = lseek(file, 0, SEEK_END);
    if (size - kKeptBytes > punched) {
      (void)fallocate(file, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, punched,
                      size - kKeptBytes - punched);
      punched = size - kKeptBytes;
    }
    usleep(10000);
  }
}

class FeederTest : public BoardTest {};

TEST_F(FeederTest, AnAnswerFileThatGrowsWithoutEndIsReadAsItWasWhenOpened) {
  writeSettings();
  // Enough boards that the run is still reading them when the feed starts.
  std::vector<std::string> names;
  for (int board = 1; board <= kBoards; ++board) {
    names.push_back("Board " + std::to_string(board));
  }
  writeAnswers(std::string(kAnswers), names);
  const std::string answers = dir_.file(kAnswers);
  const std::string initial = readFile(answers);
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    ASSERT_EQ(chown(answers.c_str(), kNobody, kNobody), 0);
  }
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t feeder = fork();
  ASSERT_GE(feeder, 0);
  if (feeder == 0) feed(answers, ready[1]);
  close(ready[1]);
  char got = 0;
  pollfd wait{ready[0], POLLIN, 0};
  const bool feeding =
      poll(&wait, 1, 10000) == 1 && read(ready[0], &got, 1) == 1 && got == 'F';
  close(ready[0]);
  RunOptions options;
  options.timeoutSeconds = 20;
  const RunResult result = feeding ? run(kKestran, options) : RunResult{};
  ASSERT_TRUE(stopAttacker(feeder)) << "the feeder could not start";
  ASSERT_TRUE(feeding);
  EXPECT_EQ(result.signal, 0) << "the run did not end";
  EXPECT_EQ(result.exitCode, 0);

  // The file held its boards, and perhaps fed ones written before the run
  // took its size: the list is the list of exactly those.
  const std::string fedList = list();
  std::size_t fed = 0;
  for (std::size_t at = 0;
       (at = fedList.find("Fed board", at)) != std::string::npos; ++at) {
    ++fed;
  }
  TempDir asOpened;
  writeFile(asOpened.file("vazuvo.cfg"), readFile(dir_.file("vazuvo.cfg")));
  std::string bytes = initial;
  for (std::size_t board = 0; board < fed; ++board) bytes += kFedBoard;
  writeFile(asOpened.file(kAnswers), bytes);
  ASSERT_EQ(runProgram(kKestran, asOpened.path()).exitCode, 0);
  EXPECT_TRUE(fedList == readFile(asOpened.file("kestran.lst")))
      << "not the list of the file with " << fed << " fed boards";
}

// In a sticky directory that its group may write, someone of that group
// spins creating the list's name, to be there between the run's delete and
// its create.
[[noreturn]] void squat(const std::string& board) {
  if (!becomeNobodyInRootsGroup() || chdir(board.c_str()) != 0) _exit(126);
  alarm(120);
  const std::string bytes = crlf({"\x1b[2J the squatter's list"});
  for (;;) {
    const int file =
        open("kestran.lst", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (file < 0) continue;
    (void)!write(file, bytes.data(), bytes.size());
    close(file);
  }
}

// Runs the night kRuns times as root in a sticky directory that everyone
// may write, with the squatter spinning on the list's name; with
// `sparesTaken`, the attacker has first made a file under every spare name
// of the old numbered pattern and under many names of the random pattern's
// prefix. Every run must end with its own list, and leave no spare behind.
void expectNoSquattedList(bool sparesTaken) {
  constexpr int kRuns = 100;
  constexpr int kRandomSpares = 2000;
  TempDir board;
  copyExampleBoard("riverside", board);
  ASSERT_EQ(chmod(board.path().c_str(), 01775), 0);
  const std::string list = board.file("kestran.lst");
  ASSERT_EQ(runProgram(kKestran, board.path()).exitCode, 0);
  const std::string ownList = readFile(list);
  std::set<std::string> spares;
  if (sparesTaken) {
    const std::string bytes = crlf({"\x1b[2J the squatter's spare"});
    for (int n = 1; n <= kRecreations; ++n) {
      spares.insert(std::string(kSpareNamePrefix) + std::to_string(n));
    }
    for (int n = 0; n < kRandomSpares; ++n) {
      std::string name(kSpareNamePrefix);
      for (int letter = 0; letter < 16; ++letter) {
        name += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
            [static_cast<unsigned>(n * 7919 + letter * 104729) % 62];
      }
      spares.insert(name);
    }
    for (const std::string& name : spares) {
      writeFile(board.file(name), bytes);
      ASSERT_EQ(chown(board.file(name).c_str(), kNobody, kNobody), 0);
    }
  }

  const pid_t squatter = fork();
  ASSERT_GE(squatter, 0);
  if (squatter == 0) squat(board.path());
  int taken = 0;  // runs whose list is not the run's own
  for (int run = 0; run < kRuns; ++run) {
    RunOptions options;
    options.timeoutSeconds = 30;
    EXPECT_EQ(runProgram(kKestran, board.path(), options).exitCode, 0);
    struct stat status {};
    if (lstat(list.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != 0 || readFile(list) != ownList) {
      ++taken;
    }
  }
  ASSERT_TRUE(stopAttacker(squatter)) << "the squatter could not start";
  EXPECT_EQ(taken, 0) << "of " << kRuns << " runs";
  std::set<std::string> left;
  for (const std::string& name : entriesOf(board.path())) {
    if (name.starts_with(kSpareNamePrefix)) left.insert(name);
  }
  EXPECT_EQ(left, spares) << "spares made or lost";
}

TEST(AttackTest, ASquatterOfTheListsNameNeverSuppliesTheList) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as the operator does";
  expectNoSquattedList(false);
}

TEST(AttackTest, SpareNamesTakenBeforehandLeaveTheSquatterNoWayIn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as the operator does";
  expectNoSquattedList(true);
}

// The shipped drop-in runs the night as the board account (User=), here
// uid 4242, in a board directory of root's that everyone may write, with
// the sticky bit; the attacker has left a file of its own there under the
// list's name, writable by all, which the run may not delete. The run must
// not go on from the attacker's bytes: it writes nothing, exits 73 and
// names the file's owner, and the check says the same ahead.
TEST(AttackTest, AnAttackersListTheRunCannotDeleteIsNeverAppendedTo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become the board account";
  const std::string setpriv = "/usr/bin/setpriv";
  if (!fs::exists(setpriv)) GTEST_SKIP() << "needs " << setpriv;
  TempDir board;
  copyExampleBoard("riverside", board);
  ASSERT_EQ(chmod(board.path().c_str(), 01777), 0);
  const std::string list = board.file("kestran.lst");
  const std::string bytes = crlf({"\x1b[2J the attacker's list"});
  writeFile(list, bytes);
  ASSERT_EQ(chown(list.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(list.c_str(), 0666), 0);
  std::set<std::string> before = entriesOf(board.path());
  before.insert(kLockFileName);  // the run's own, taken before the list
  const std::string cause =
      "kestran.lst is a file of uid 65534, which this run (uid 4242) may "
      "neither replace nor add to";
  const auto asBoardAccount = [&](const std::string& program,
                                  std::vector<std::string> arguments) {
    RunOptions options;
    options.captureStderr = true;
    options.timeoutSeconds = 30;
    options.arguments = {"--reuid=4242", "--regid=4242", "--clear-groups",
                         program};
    options.arguments.insert(options.arguments.end(), arguments.begin(),
                             arguments.end());
    return runProgram(setpriv, board.path(), options);
  };
  for (const std::string& program : {kKestran, kKestranRtm}) {
    SCOPED_TRACE(program);
    const RunResult result = asBoardAccount(program, {});
    EXPECT_EQ(result.exitCode, kExitListNotMade);
    EXPECT_EQ(result.errors, "kestran: no list was made: " + cause +
                                 "; nothing was written\n");
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(readFile(list), bytes) << "the attacker's file was written to";
  }
  EXPECT_EQ(entriesOf(board.path()), before);
  const RunResult check = asBoardAccount(KESTRAN_CHECK_BIN, {board.path()});
  EXPECT_NE(check.output.find("Kestran can neither delete nor make the list "
                              "file here: " +
                              cause + "; the run writes nothing and exits 73"),
            std::string::npos)
      << check.output;
}

// The same board, where the attacker has left a link under the list's name
// to a file of the board account's own (here beside the board): the run may
// not delete the link, and must not write through it to that file.
TEST(AttackTest, AnAttackersLinkUnderTheListsNameIsNeverWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become the board account";
  const std::string setpriv = "/usr/bin/setpriv";
  if (!fs::exists(setpriv)) GTEST_SKIP() << "needs " << setpriv;
  TempDir board;
  TempDir elsewhere;
  copyExampleBoard("riverside", board);
  ASSERT_EQ(chmod(board.path().c_str(), 01777), 0);
  const std::string victim = elsewhere.file("profile");
  const std::string bytes = "the account's own file\n";
  writeFile(victim, bytes);
  ASSERT_EQ(chown(victim.c_str(), 4242, 4242), 0);
  ASSERT_EQ(chmod(elsewhere.path().c_str(), 0755), 0);
  const std::string list = board.file("kestran.lst");
  fs::create_symlink(victim, list);
  ASSERT_EQ(lchown(list.c_str(), kNobody, kNobody), 0);
  for (const std::string& program : {kKestran, kKestranRtm}) {
    SCOPED_TRACE(program);
    RunOptions options;
    options.captureStderr = true;
    options.timeoutSeconds = 30;
    options.arguments = {"--reuid=4242", "--regid=4242", "--clear-groups",
                         program};
    const RunResult result = runProgram(setpriv, board.path(), options);
    EXPECT_EQ(result.exitCode, kExitListNotMade) << result.errors;
    EXPECT_EQ(readFile(victim), bytes) << "written through the link";
    EXPECT_TRUE(fs::is_symlink(list));
  }
}

}  // namespace
}  // namespace kestran::testing
