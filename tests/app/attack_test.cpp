// A local user who can write the board directory (mode 0777, as boards keep
// it for the host's node processes) races the operator's nightly run, which
// runs as root: the attacker keeps giving the list's name to links, to files
// it may not touch and to a file of its own. Whatever it lands, the run must
// write into nothing but the list it made.

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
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
#include "support/fault_support.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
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

std::set<std::string> entriesOf(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The attacker: an unprivileged process that puts, again and again, another
// thing under the list's name with one rename, until it is killed. Never
// returns.
[[noreturn]] void attack(const std::string& board,
                         const std::vector<std::string>& linkTargets,
                         const std::vector<std::string>& hardLinkTargets) {
  if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
      setresuid(kNobody, kNobody, kNobody) != 0 || chdir(board.c_str()) != 0) {
    _exit(126);
  }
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
  ASSERT_EQ(chmod(board.path().c_str(), 0777), 0);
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
// uid 65534 may write. A link in any part of an input's path is followed
// only when it is the operator's: a file that only root may read must never
// reach the list through a link that uid 65534 planted, as a file or as a
// folder on the way, while the operator's own links keep working.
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
      ASSERT_EQ(std::system((inBoard +
                             "setpriv --reuid=65534 --regid=65534 "
                             "--clear-groups sh -c '" +
                             row.attackerDoes + "'")
                                .c_str()),
                0);
    }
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
  for (const uid_t owner : {0u, 1u, 65534u}) {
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

}  // namespace
}  // namespace kestran::testing
