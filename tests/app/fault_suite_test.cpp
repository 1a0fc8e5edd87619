// Real faults under the real program: every situation of the failure policy,
// produced by the file system, the kernel or the input itself. Each run must
// end with exit code 0 and leave exactly the list the policy describes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "list/list_file.h"
#include "runtime/directory_lock.h"
#include "runtime/front_end.h"
#include "runtime/text.h"
#include "support/fault_support.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kTimeoutSeconds = 60;
constexpr std::size_t kOpeningBlockLines = 8;
constexpr std::size_t kClosingBlockLines = 7;  // display codes, no ads
constexpr std::string_view kTitleLine = "Kestran  v" KESTRAN_VERSION;
const std::string kWorking =
    "Working ... Creating output file called KESTRAN.LST";
const std::string kPause = "@PAUSE@";

std::string nodeMessage(int node) {
  return "Multi-Node System!  Adding Node # " + std::to_string(node);
}

// The list of a run with no settings at all: display codes, every colour
// code empty, empty flag names, rule lines of code 0, and node 2's name "2",
// which holds no questionnaire number.
std::string defaultsList() {
  const std::string rule(kListWidth, '\0');
  const std::string item = " = ";
  const std::string gap = "   ";
  return crlf({
      "@CLS@" + rule,
      "  List of BBS's",
      rule,
      "",
      "Flags: B = Baud   " + item + gap + item + gap + item + gap + item,
      "",
      "BBS Name                  Phone #       Software            B      " +
          std::string(6, ' '),
      "",
      "",
      rule,
      "SysOp's... Press <Q> on the Main Menu, then fill out questionnair "
      "number ",
      std::string(kListWidth, static_cast<char>(kLowerRuleCharCode)),
      std::string(kCreditLine),
      rule,
      "",
  });
}

std::vector<std::string> goldenLines(std::string_view name) {
  return listLines(goldenList(name));
}

std::vector<std::string> without(std::vector<std::string> lines,
                                 const std::vector<std::string>& gone) {
  for (const std::string& line : gone) {
    auto at = std::find(lines.begin(), lines.end(), line);
    EXPECT_NE(at, lines.end()) << "no line " << line;
    if (at != lines.end()) lines.erase(at);
  }
  return lines;
}

// Riverside's list without its boards: the opening and the closing block.
std::string riversideWithoutBoards() {
  std::vector<std::string> lines = goldenLines("river.lst");
  lines.erase(lines.begin() + kOpeningBlockLines,
              lines.end() - kClosingBlockLines);
  return crlf(lines);
}

std::string harborWithoutNodeTwo() {
  return crlf(without(goldenLines("harbor.lst"),
                      {"@03@Anchor Point              555-300-7788  Host-A "
                       "1.0          28800  N  Y  Y  N",
                       "@0F@ Info -@07@Door games and QWK mail"}));
}

std::string harborWithoutFirstAd() {
  return crlf(without(goldenLines("harbor.lst"),
                      {"Visit Harbor Nights BBS", "555-300-1200, 24 hours"}));
}

void setSettingIn(const TempDir& dir, int number, const std::string& text) {
  std::vector<std::string> lines = listLines(readFile(dir.file("vazuvo.cfg")));
  lines.at(static_cast<std::size_t>(number - 1)) = text;
  writeFile(dir.file("vazuvo.cfg"), crlf(lines));
}

// A board directory in which the real program runs.
class FaultSuiteTest : public ::testing::Test {
 protected:
  // Puts a fresh copy of the example board in the directory.
  void useBoard(std::string_view board) {
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      fs::remove_all(entry.path());
    }
    copyExampleBoard(board, dir_);
  }

  // Both builds end with 73, nothing on the screen and one line naming
  // `cause`; the check says the same ahead.
  void expectListNotMade(const std::string& cause, bool unprivileged) {
    for (const std::string& program : {kKestran, kKestranRtm}) {
      SCOPED_TRACE(program);
      RunOptions options;
      options.unprivileged = unprivileged;
      options.captureStderr = true;
      options.timeoutSeconds = kTimeoutSeconds;
      const RunResult result = runProgram(program, dir_.path(), options);
      EXPECT_EQ(result.exitCode, kExitListNotMade);
      EXPECT_EQ(result.output, "");
      EXPECT_EQ(result.errors, "kestran: no list was made: " + cause +
                                   "; nothing was written\n");
    }
    RunOptions options;
    options.unprivileged = unprivileged;
    options.arguments = {dir_.path()};
    const RunResult check = runProgram(KESTRAN_CHECK_BIN, dir_.path(), options);
    EXPECT_NE(
        check.output.find("kestran.lst: error: Kestran can neither delete "
                          "nor make the list file here: " +
                          cause + "; the run writes nothing and exits 73"),
        std::string::npos)
        << check.output;
  }

  void setSetting(int number, const std::string& text) {
    setSettingIn(dir_, number, text);
  }

  // Lets the unprivileged user in; `writable` lets it create files too.
  void openDirectoryTo(bool writable) {
    ASSERT_EQ(chmod(dir_.path().c_str(), writable ? 0777 : 0755), 0);
  }

  RunResult run(RunOptions options = {}) {
    options.timeoutSeconds = kTimeoutSeconds;
    return runProgram(kKestran, dir_.path(), options);
  }

  RunResult runUnprivileged() {
    RunOptions options;
    options.unprivileged = true;
    return run(options);
  }

  std::string file(std::string_view name) const { return dir_.file(name); }
  std::string list() const { return readFile(file("kestran.lst")); }

  TempDir dir_;
};

void expectCleanEnd(const RunResult& result) {
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exitCode, 0);
}

// ---- The list of the run before

TEST_F(FaultSuiteTest, NoListFromAnEarlierRunGivesTheWholeList) {
  useBoard("riverside");
  ASSERT_FALSE(fileExists(file("kestran.lst")));
  expectCleanEnd(run());
  EXPECT_EQ(list(), goldenList("river.lst"));
}

// The directory refuses the deletion to the unprivileged user; the old list
// itself may still let it append, when it is that user's own. A file of
// anyone else's is never appended to, whatever its mode: the run writes
// nothing and exits 73, naming the owner.
TEST_F(FaultSuiteTest, OldListThatCannotBeDeletedKeepsItsLines) {
  struct Row {
    const char* what;
    std::string oldList;
    mode_t mode;
    uid_t owner;
    std::string expected;
    std::string errors;
  };
  const std::string oldLines = crlf({"Last night's list", "of two lines"});
  const std::string othersFile =
      "kestran: no list was made: kestran.lst is a file of uid 0, which this "
      "run (uid 65534) may neither replace nor add to; nothing was written\n";
  const Row rows[] = {
      {"appendable", oldLines, 0644, kNobody,
       oldLines + goldenList("river.lst"), ""},
      {"appendable, with an end mark", oldLines + "\x1a", 0644, kNobody,
       oldLines + goldenList("river.lst"), ""},
      {"read-only", oldLines, 0644, 0, oldLines, othersFile},
      {"another user's, writable by all", oldLines + "\x1a", 0666, 0,
       oldLines + "\x1a", othersFile},
      {"the user's own, read-only", oldLines, 0444, kNobody, oldLines,
       "kestran: no list was made: kestran.lst is a file of uid 65534, which "
       "this run (uid 65534) may neither replace nor add to; nothing was "
       "written\n"},
  };
  useBoard("riverside");
  openDirectoryTo(false);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    writeFile(file("kestran.lst"), row.oldList);
    ASSERT_EQ(chmod(file("kestran.lst").c_str(), row.mode), 0);
    ASSERT_EQ(chown(file("kestran.lst").c_str(), row.owner, row.owner), 0);
    RunOptions options;
    options.unprivileged = true;
    options.captureStderr = true;
    const RunResult result = run(options);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, row.errors.empty() ? 0 : kExitListNotMade);
    EXPECT_EQ(result.errors, row.errors);
    // A list not made shows nothing.
    EXPECT_EQ(result.output.find(kWorking) != std::string::npos,
              row.errors.empty());
    EXPECT_EQ(list(), row.expected);
  }
}

// The settings name the list as the answer file, and the old list, the
// run's own, stays: the run reads it as far as it reached when the scan
// opened it, like any other answer file, and never its own new lines. A
// board named "[Ref:024] Echo" has entry lines that would read back as
// information answers. With the list's title and a board both named
// "[Ref:017] Loop", each line read back would write another that reads back
// as the end of a board: a run that read them would never end.
TEST_F(FaultSuiteTest, TheListNamedAsTheAnswerFileIsReadAsItStoodWhenOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "dropping to uid 65534 needs root";
  struct Row {
    const char* what;
    std::string title;
    std::string oldList;
  };
  const Row rows[] = {
      {"entry lines that read back as information answers", "Echo board",
       crlf({"[Ref:009] [Ref:024] Echo", "[Ref:017] a", "[Ref:017] b"})},
      {"entry lines that read back as boards", "[Ref:017] Loop BBS",
       crlf({"[Ref:009] [Ref:017] Loop", "[Ref:017] a"}) + "\x1a"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    useBoard("riverside");
    writeFile(
        file("vazuvo.cfg"),
        crlf(settingsLines({{1, row.title}, {2, "kestran.lst"}, {3, "t"}})));
    writeFile(file("kestran.lst"), row.oldList);
    ASSERT_EQ(chown(file("kestran.lst").c_str(), kNobody, kNobody), 0);
    openDirectoryTo(false);
    RunOptions options;
    options.unprivileged = true;
    // Were the list read back as it grows, this would stop the run.
    options.fileSizeLimit = 1 << 20;
    expectCleanEnd(run(options));
    // The old lines, up to the end mark, and the list of a run whose answer
    // file holds them.
    const std::string oldLines =
        row.oldList.substr(0, row.oldList.find('\x1a'));
    const TempDir asOpened;
    writeFile(
        asOpened.file("vazuvo.cfg"),
        crlf(settingsLines({{1, row.title}, {2, "answers.ans"}, {3, "t"}})));
    writeFile(asOpened.file("answers.ans"), oldLines);
    ASSERT_EQ(runProgram(kKestran, asOpened.path()).exitCode, 0);
    EXPECT_EQ(list(), oldLines + readFile(asOpened.file("kestran.lst")));
  }
}

// The operator's link makes an advertisement of the list itself, which grows
// while it is copied in: it is read only as far as the list reached when it
// was opened. That is every line before the last one the scan wrote, since
// the scan reopens the list before each of its lines, which puts those
// before it on disk; the last one and the closing block's first lines still
// wait in the list's buffer.
TEST_F(FaultSuiteTest, AnAdvertisementThatIsTheListGivesTheListAsOpened) {
  useBoard("harbor");
  const std::vector<std::string> ad = listLines(readFile(file("ad#1.bbs")));
  fs::remove(file("ad#1.bbs"));
  fs::create_symlink("kestran.lst", file("ad#1.bbs"));
  expectCleanEnd(run());
  const std::vector<std::string> golden = goldenLines("harbor.lst");
  const auto adAt =
      std::search(golden.begin(), golden.end(), ad.begin(), ad.end());
  const auto lastScanLine = std::find(golden.begin(), golden.end(),
                                      "@0F@ Info -@07@Door games and QWK mail");
  ASSERT_NE(adAt, golden.end());
  ASSERT_LT(lastScanLine, adAt);
  std::vector<std::string> expected(golden.begin(), adAt);
  expected.insert(expected.end(), golden.begin(), lastScanLine);
  expected.insert(expected.end(), adAt + std::ssize(ad), golden.end());
  EXPECT_EQ(list(), crlf(expected));
}

// ---- Input files that cannot be read

enum class Spoil {
  kMissing,
  kDirectory,
  kDanglingLink,
  kUnreadable,
  kFifo,  // no writer ever comes: a run that waited for one would hang
  kEmpty,
  // The file moved to a directory only root may enter, and a link to it
  // left in its place by the unprivileged user, who can write the board
  // directory but not read the file: the run, as root, must not read it.
  kForeignLink,
  // The same link made by the operator (root, the one running the list).
  kOwnLink,
};

struct SpoiltInput {
  const char* name;  // of the test
  const char* board;
  const char* file;
  Spoil spoil;
  std::function<std::string()> expected;
  const char* screenShows = nullptr;
};

class SpoiltInputTest : public FaultSuiteTest,
                        public ::testing::WithParamInterface<SpoiltInput> {
 protected:
  TempDir vault_;  // mode 0700, root's alone
};

TEST_P(SpoiltInputTest, CountsAsAnEmptyFile) {
  const SpoiltInput& row = GetParam();
  useBoard(row.board);
  const std::string path = file(row.file);
  RunOptions options;
  switch (row.spoil) {
    case Spoil::kMissing:
      fs::remove(path);
      break;
    case Spoil::kDirectory:
      fs::remove(path);
      fs::create_directory(path);
      writeFile(path + "/inside", "[Ref:009] Not a board\r\n");
      break;
    case Spoil::kDanglingLink:
      fs::remove(path);
      fs::create_symlink("gone/nowhere.ans", path);
      break;
    case Spoil::kUnreadable:
      ASSERT_EQ(chmod(path.c_str(), 0), 0);
      openDirectoryTo(true);
      options.unprivileged = true;
      break;
    case Spoil::kFifo:
      fs::remove(path);
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case Spoil::kEmpty:
      writeFile(path, "");
      break;
    case Spoil::kForeignLink:
    case Spoil::kOwnLink: {
      if (geteuid() != 0) GTEST_SKIP() << "needs root to plant as another user";
      const std::string hidden = vault_.file(row.file);
      fs::rename(path, hidden);
      ASSERT_EQ(chmod(hidden.c_str(), 0600), 0);
      if (row.spoil == Spoil::kOwnLink) {
        fs::create_symlink(hidden, path);
        break;
      }
      openDirectoryTo(true);
      const RunResult planted =
          shellAsNobody(dir_.path(), "ln -s '" + hidden + "' '" + path + "'");
      ASSERT_EQ(planted.exitCode, 0) << planted.errors;
      struct stat link {};
      ASSERT_EQ(lstat(path.c_str(), &link), 0);
      ASSERT_EQ(link.st_uid, kNobody) << "the link is the unprivileged user's";
      // Closed again: root does not work in a folder of its own that others
      // may write.
      openDirectoryTo(false);
      break;
    }
  }
  const RunResult result = run(options);
  expectCleanEnd(result);
  EXPECT_EQ(list(), row.expected());
  if (row.screenShows != nullptr) {
    EXPECT_NE(result.output.find(row.screenShows), std::string::npos);
  }
}

const char* const kNodeTwoMessage = "Multi-Node System!  Adding Node # 2";

INSTANTIATE_TEST_SUITE_P(
    FaultSuite, SpoiltInputTest,
    ::testing::Values(
        SpoiltInput{"NoSettingsFile", "riverside", "vazuvo.cfg",
                    Spoil::kMissing, defaultsList},
        SpoiltInput{"SettingsIsADirectory", "riverside", "vazuvo.cfg",
                    Spoil::kDirectory, defaultsList},
        SpoiltInput{"SettingsIsADanglingLink", "riverside", "vazuvo.cfg",
                    Spoil::kDanglingLink, defaultsList},
        SpoiltInput{"SettingsIsUnreadable", "riverside", "vazuvo.cfg",
                    Spoil::kUnreadable, defaultsList},
        SpoiltInput{"SettingsIsAFifo", "riverside", "vazuvo.cfg", Spoil::kFifo,
                    defaultsList},
        SpoiltInput{"SettingsIsAForeignLink", "riverside", "vazuvo.cfg",
                    Spoil::kForeignLink, defaultsList},
        SpoiltInput{"SettingsIsTheOperatorsLink", "riverside", "vazuvo.cfg",
                    Spoil::kOwnLink, [] { return goldenList("river.lst"); }},
        SpoiltInput{"NoAnswerFile", "riverside", "quest105.ans",
                    Spoil::kMissing, riversideWithoutBoards},
        SpoiltInput{"AnswerFileIsADirectory", "riverside", "quest105.ans",
                    Spoil::kDirectory, riversideWithoutBoards},
        SpoiltInput{"AnswerFileIsADanglingLink", "riverside", "quest105.ans",
                    Spoil::kDanglingLink, riversideWithoutBoards},
        SpoiltInput{"AnswerFileIsUnreadable", "riverside", "quest105.ans",
                    Spoil::kUnreadable, riversideWithoutBoards},
        SpoiltInput{"AnswerFileIsAFifo", "riverside", "quest105.ans",
                    Spoil::kFifo, riversideWithoutBoards},
        SpoiltInput{"AnswerFileIsAForeignLink", "riverside", "quest105.ans",
                    Spoil::kForeignLink, riversideWithoutBoards},
        SpoiltInput{"AnswerFileIsTheOperatorsLink", "riverside", "quest105.ans",
                    Spoil::kOwnLink, [] { return goldenList("river.lst"); }},
        SpoiltInput{"NodeTwoFileIsAForeignLink", "harbor", "quest107.an2",
                    Spoil::kForeignLink, harborWithoutNodeTwo, kNodeTwoMessage},
        SpoiltInput{"NodeTwoFileIsMissing", "harbor", "quest107.an2",
                    Spoil::kMissing, harborWithoutNodeTwo, kNodeTwoMessage},
        SpoiltInput{"NodeTwoFileIsADirectory", "harbor", "quest107.an2",
                    Spoil::kDirectory, harborWithoutNodeTwo, kNodeTwoMessage},
        SpoiltInput{"NodeTwoFileIsADanglingLink", "harbor", "quest107.an2",
                    Spoil::kDanglingLink, harborWithoutNodeTwo,
                    kNodeTwoMessage},
        SpoiltInput{"NodeTwoFileIsUnreadable", "harbor", "quest107.an2",
                    Spoil::kUnreadable, harborWithoutNodeTwo, kNodeTwoMessage},
        SpoiltInput{"NodeTwoFileIsEmpty", "harbor", "quest107.an2",
                    Spoil::kEmpty, harborWithoutNodeTwo, kNodeTwoMessage},
        SpoiltInput{"AdFileIsMissing", "harbor", "ad#1.bbs", Spoil::kMissing,
                    harborWithoutFirstAd},
        SpoiltInput{"AdFileIsADirectory", "harbor", "ad#1.bbs",
                    Spoil::kDirectory, harborWithoutFirstAd},
        SpoiltInput{"AdFileIsADanglingLink", "harbor", "ad#1.bbs",
                    Spoil::kDanglingLink, harborWithoutFirstAd},
        SpoiltInput{"AdFileIsUnreadable", "harbor", "ad#1.bbs",
                    Spoil::kUnreadable, harborWithoutFirstAd},
        SpoiltInput{"AdFileIsAFifo", "harbor", "ad#1.bbs", Spoil::kFifo,
                    harborWithoutFirstAd},
        SpoiltInput{"AdFileIsAForeignLink", "harbor", "ad#1.bbs",
                    Spoil::kForeignLink, harborWithoutFirstAd},
        SpoiltInput{"AdFileIsTheOperatorsLink", "harbor", "ad#1.bbs",
                    Spoil::kOwnLink, [] { return goldenList("harbor.lst"); }}),
    [](const ::testing::TestParamInfo<SpoiltInput>& row) {
      return std::string(row.param.name);
    });

// ---- Numbers outside the 16-bit range

TEST_F(FaultSuiteTest, NumericSettingOutsideTheRangeKeepsItsDefault) {
  struct Row {
    int line;
    std::string expected;
  };
  std::vector<std::string> withPause = goldenLines("river.lst");
  withPause.insert(withPause.end() - kClosingBlockLines + 1, kPause);
  const Row rows[] = {
      // Node count 0: node 2 is switched to but never read.
      {15, goldenList("river.lst")},
      // Advertisement count 0: the pause code alone.
      {10, crlf(withPause)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    useBoard("riverside");
    setSetting(row.line, "40000");
    expectCleanEnd(run());
    EXPECT_EQ(list(), row.expected);
  }
}

// ---- The list file cannot be created or reopened

// A list that cannot be made fails the run: one line on standard error
// names the cause and its owner, the exit status is 73 (EX_CANTCREAT), and
// nothing is shown or written. The check says the same ahead.
TEST_F(FaultSuiteTest, ListThatCannotBeCreatedEndsTheRunWithStatus73) {
  useBoard("riverside");
  openDirectoryTo(false);
  const std::string cause =
      "the board directory, of uid 0, does not let this run (uid 65534) "
      "create kestran.lst";
  expectListNotMade(cause, true);
  EXPECT_FALSE(fileExists(file("kestran.lst")));
}

// A local user who could write the board directory once made a directory
// under the list's name: every night fails, says whose it is, and leaves
// the directory and everything beside it as it was.
TEST_F(FaultSuiteTest, ListNameTakenByADirectoryEndsTheRunNamingItsOwner) {
  useBoard("riverside");
  fs::create_directory(file("kestran.lst"));
  ASSERT_EQ(chown(file("kestran.lst").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(file("kestran.lst").c_str(), 0777), 0);
  const std::string cause =
      "kestran.lst is a directory of uid 65534, which this run (uid " +
      std::to_string(geteuid()) + ") may neither replace nor add to";
  std::set<std::string> before = entriesOf(dir_.path());
  before.insert(kLockFileName);  // the run's own, taken before the list
  expectListNotMade(cause, false);
  std::set<std::string> after = entriesOf(dir_.path());
  EXPECT_EQ(after, before);
  EXPECT_TRUE(fs::is_empty(file("kestran.lst")));
}

// Someone renames a file onto the list's name right after the run renamed a
// new file there in place of the one it found: the run sees that the name
// holds another file and puts another new one in its place. The plan keeps
// the old list from being deleted while the run takes it for gone, so that
// the run finds a file under the name when it makes the list.
TEST_F(FaultSuiteTest,
       AFileRenamedOntoTheListRightAfterTheRunsRenameIsReplaced) {
  useBoard("riverside");
  writeFile(file("kestran.lst"), crlf({"Last night's list"}));
  writeFile(file("intruder.lst"), crlf({"\x1b[2J the intruder's list"}));
  const TempDir report;
  const FaultRun faulty = runWithFault(
      dir_.path(),
      "kind=unlinkFile,call=1,errno=ENOENT,mode=once,rename=1,from=" +
          file("intruder.lst") + ",onto=" + file("kestran.lst"),
      report.file("r"));
  expectCleanEnd(faulty.result);
  ASSERT_EQ(faulty.fired.size(), 2u);
  EXPECT_EQ(fs::path(faulty.fired[0].path).filename(), "kestran.lst");
  EXPECT_TRUE(fs::path(faulty.fired[1].path)
                  .filename()
                  .string()
                  .starts_with(kSpareNamePrefix))
      << faulty.fired[1].path;
  EXPECT_FALSE(fileExists(file("intruder.lst"))) << "it was not renamed";
  EXPECT_EQ(list(), goldenList("river.lst"));
  std::set<std::string> names = entriesOf(dir_.path());
  // No spare is left behind; the lock file stays for the next run.
  EXPECT_EQ(names, (std::set<std::string>{"kestran.lck", "kestran.lst",
                                          "quest105.ans", "vazuvo.cfg"}));
}

// ---- The disk fills up while the list is written

// Riverside's settings with enough boards for a list of several pages.
void writeLongBoard(const TempDir& dir) {
  copyExampleBoard("riverside", dir);
  std::vector<std::string> answers;
  for (int board = 1; board <= 60; ++board) {
    const std::string n = std::to_string(board);
    const std::vector<std::string> lines = {
        "[Ref:009] Board number " + n,
        "[Ref:010] 555-100-" + n,
        "[Ref:011] Host-" + n,
        "[Ref:012] 2400",
        "[Ref:013] Y",
        "[Ref:014] N",
        "[Ref:015] Y",
        "[Ref:016] N",
        "[Ref:017] Y",
        "[Ref:024] Information on board " + n,
        "[Ref:025] Open every night"};
    answers.insert(answers.end(), lines.begin(), lines.end());
  }
  writeFile(dir.file("quest105.ans"), crlf(answers));
}

TEST_F(FaultSuiteTest, FullDiskLosesWhatDoesNotFit) {
  constexpr unsigned long long kPage = 4096;
  // The whole list, from a disk with room.
  TempDir roomy;
  writeLongBoard(roomy);
  expectCleanEnd(runProgram(kKestran, roomy.path()));
  const std::string full = readFile(roomy.file("kestran.lst"));
  ASSERT_GT(full.size(), kPage);

  for (unsigned long long room : {kPage, 0ull}) {
    SCOPED_TRACE(room);
    TempDir mountPoint;
    const SmallDisk disk(mountPoint.path(), 64 << 10);
    if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
    writeLongBoard(mountPoint);
    ASSERT_EQ(fillDisk(mountPoint.file("filler"), room), room);
    RunOptions options;
    options.timeoutSeconds = kTimeoutSeconds;
    const RunResult result = runProgram(kKestran, mountPoint.path(), options);
    expectCleanEnd(result);
    EXPECT_NE(result.output.find(kWorking), std::string::npos);
    EXPECT_EQ(readFile(mountPoint.file("kestran.lst")), full.substr(0, room));
  }
}

// ---- Memory runs out

// Riverside, needing much memory at one point of the run.
void makeHungryBoard(const TempDir& dir, std::string_view where) {
  copyExampleBoard("riverside", dir);
  if (where == "settings") {
    setSettingIn(dir, 1, "Riverside BBS " + std::string(32000, '='));
  } else if (where == "answers") {
    // Between the two boards.
    std::vector<std::string> answers =
        listLines(readFile(dir.file("quest105.ans")));
    answers.insert(answers.begin() + 13, std::string(32766, 'x'));
    writeFile(dir.file("quest105.ans"), crlf(answers));
  } else {
    setSettingIn(dir, 10, "1");
    writeFile(dir.file("ad#1.bbs"),
              crlf({"Visit us", std::string(32766, 'y'), "Bye"}));
  }
}

// Address space limits from too little to start the program up to enough
// for the whole run: each run ends with exit code 0 and a list that is the
// full list up to a line end. Just below the need of the hungry point, the
// run ends there, with every line written before it in the list.
TEST_F(FaultSuiteTest, MemoryRunningOutEndsTheRunKeepingWhatWasWritten) {
  if (KESTRAN_SANITIZED) GTEST_SKIP() << "sanitizers need the address space";
  constexpr unsigned long long kStep = 4 << 10;
  constexpr unsigned long long kMostTried = 16ull << 20;
  struct Row {
    const char* where;
    const char* lastLineKept;  // nullptr: no list at all
  };
  const Row rows[] = {
      {"settings", nullptr},
      {"answers", "@0F@       @09@Open 24 hours"},
      {"advertisements", "Visit us"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    TempDir board;
    makeHungryBoard(board, row.where);
    expectCleanEnd(runProgram(kKestran, board.path()));
    const std::string full = readFile(board.file("kestran.lst"));
    std::string endedThere = "<none>";
    if (row.lastLineKept != nullptr) {
      const std::string last = std::string("\r\n") + row.lastLineKept + "\r\n";
      ASSERT_NE(full.find(last), std::string::npos);
      endedThere = full.substr(0, full.find(last) + last.size());
    }
    bool started = false;
    bool sawEndThere = false;
    std::string outcome;
    for (unsigned long long limit = 512 << 10;
         outcome != full && limit < kMostTried; limit += kStep) {
      SCOPED_TRACE(limit);
      fs::remove(board.file("kestran.lst"));
      RunOptions limited;
      limited.addressSpaceLimit = limit;
      limited.discardStderr = true;
      limited.timeoutSeconds = kTimeoutSeconds;
      const RunResult result = runProgram(kKestran, board.path(), limited);
      const bool exists = fileExists(board.file("kestran.lst"));
      outcome = exists ? readFile(board.file("kestran.lst")) : "<none>";
      // Below some limit the C library cannot even start the program.
      if (!started && result.exitCode != 0) continue;
      started = true;
      expectCleanEnd(result);
      sawEndThere |= outcome == endedThere;
      if (!exists) continue;
      EXPECT_EQ(full.compare(0, outcome.size(), outcome), 0)
          << "not a prefix of the full list";
      EXPECT_TRUE(outcome.empty() || outcome.ends_with("\r\n"));
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(outcome, full);
    EXPECT_TRUE(sawEndThere) << "no limit ended the run at the " << row.where;
  }
}

// ---- Huge inputs

// Riverside's entry line of Cedar Hollow under another name.
std::string cedarEntryNamed(const std::string& name) {
  const std::string cedar =
      "@07@Cedar Hollow              555-867-0101  Host-B 2.5          2400   "
      "N  Y  Y  N";
  return "@07@" + name + std::string(24 - name.size(), ' ') + cedar.substr(28);
}

std::string riversideWithLine(const std::string& old,
                              const std::string& replacement) {
  std::vector<std::string> lines = goldenLines("river.lst");
  auto at = std::find(lines.begin(), lines.end(), old);
  EXPECT_NE(at, lines.end()) << old;
  if (at != lines.end()) *at = replacement;
  return crlf(lines);
}

// A line of 32,766 bytes is read whole; one of 32,767 cannot be read and is
// passed over, the lines after it read as usual. The line before it is no
// tag, so whether it is looked at again changes nothing.
TEST_F(FaultSuiteTest, LongestAnswerLineIsReadAndALongerOneSkipped) {
  struct Row {
    std::size_t length;
    std::string expected;
  };
  const Row rows[] = {
      {kMaxTextLength - 1,
       riversideWithLine(
           cedarEntryNamed("Cedar Hollow"),
           cedarEntryNamed("Cedar Hollow" + std::string(12, 'x')))},
      {kMaxTextLength,
       riversideWithLine(cedarEntryNamed("Cedar Hollow"),
                         cedarEntryNamed("Lighthouse Point BBS"))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.length);
    useBoard("riverside");
    std::string answers = readFile(file("quest105.ans"));
    const std::string name = "[Ref:009] Cedar Hollow";
    const std::size_t at = answers.find(name + "\r\n");
    ASSERT_NE(at, std::string::npos);
    answers.insert(at + name.size(),
                   std::string(row.length - name.size(), 'x'));
    writeFile(file("quest105.ans"), answers);
    expectCleanEnd(run());
    EXPECT_EQ(list(), row.expected);
  }
}

// Line 1 gives the title: a line too long to read leaves the board name
// empty (and the lines after it in their places); a name too long for the
// title leaves the title empty.
TEST_F(FaultSuiteTest, OverlongBoardNameLeavesTheTitleWithoutIt) {
  struct Row {
    std::size_t length;
    std::string titleLine;
  };
  const Row rows[] = {
      {40000, "@0E@  List of BBS's"},
      {kMaxTextLength - 10, "@0E@"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.length);
    useBoard("riverside");
    setSetting(1, std::string(row.length, 'R'));
    expectCleanEnd(run());
    EXPECT_EQ(list(), riversideWithLine("@0E@Riverside BBS  List of BBS's",
                                        row.titleLine));
  }
}

TEST_F(FaultSuiteTest, LargestNodeCountWithoutNodeFilesListsNodeOne) {
  useBoard("riverside");
  setSetting(15, "32767");
  const RunResult result = run();
  expectCleanEnd(result);
  EXPECT_EQ(list(), goldenList("river.lst"));
  EXPECT_TRUE(result.output.ends_with(nodeMessage(32767) + "\n"));
}

TEST_F(FaultSuiteTest, LargestAdvertisementCountCopiesEveryFile) {
  useBoard("riverside");
  setSetting(10, "32767");
  writeFile(file("ad#1.bbs"), crlf({"First ad"}));
  writeFile(file("ad#32767.bbs"), crlf({"Last ad"}));
  std::vector<std::string> ads = {kPause, "First ad", kPause};
  ads.insert(ads.end(), 32765, kPause);
  ads.insert(ads.end(), {"Last ad", kPause});
  std::vector<std::string> expected = goldenLines("river.lst");
  expected.insert(expected.end() - kClosingBlockLines + 1, ads.begin(),
                  ads.end());
  const RunResult result = run();
  expectCleanEnd(result);
  EXPECT_EQ(list(), crlf(expected));
  EXPECT_NE(result.output.find("Adding BBS Advertisements"), std::string::npos);
  EXPECT_EQ(result.output.find("No Ads found"), std::string::npos);
}

// A sparse answer file with a GiB hole between its two boards and another
// after them lists them as the file without the holes does, and the holes
// are skipped, not read: the run's reads stay few.
TEST_F(FaultSuiteTest, HolesInAnAnswerFileAreSkippedUnread) {
  constexpr off_t kHole = off_t{1} << 30;
  // A read of every 512 bytes of one hole alone would be two million.
  constexpr long kMostReads = 1000;
  useBoard("riverside");
  const std::string answers = readFile(file("quest105.ans"));
  const std::size_t second = answers.find("Questionnaire", 1);
  ASSERT_NE(second, std::string::npos);
  ASSERT_TRUE(fs::remove(file("quest105.ans")));
  const int descriptor =
      ::open(file("quest105.ans").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(descriptor, 0);
  const std::string_view before(answers.data(), second);
  const std::string_view after = std::string_view(answers).substr(second);
  const bool written =
      ::pwrite(descriptor, before.data(), before.size(), 0) ==
          static_cast<ssize_t>(before.size()) &&
      ::pwrite(descriptor, after.data(), after.size(),
               static_cast<off_t>(before.size()) + kHole) ==
          static_cast<ssize_t>(after.size()) &&
      ::ftruncate(descriptor, static_cast<off_t>(answers.size()) + 2 * kHole) ==
          0;
  struct stat status {};
  const bool sparse = ::fstat(descriptor, &status) == 0 &&
                      status.st_blocks < (off_t{1} << 20) / 512;
  ::close(descriptor);
  ASSERT_TRUE(written);
  if (!sparse) GTEST_SKIP() << "the file system here keeps no holes";

  TempDir report;
  // A plan whose call never comes: the seam only counts the reads.
  const FaultRun counted =
      runWithFault(dir_.path(), "kind=read,call=2000000000,errno=EIO,mode=once",
                   report.file("r"), kTimeoutSeconds);
  EXPECT_EQ(counted.result.exitCode, 0);
  ASSERT_TRUE(counted.ended);
  EXPECT_TRUE(counted.fired.empty());
  EXPECT_EQ(list(), goldenList("river.lst"));
  EXPECT_GT(counted.calls, 0);
  EXPECT_LE(counted.calls, kMostReads);
}

// ---- The screen goes away

// With standard output closed, the next file opened would take its number:
// the screen lines must not land in the list.
TEST_F(FaultSuiteTest, ClosedStandardOutputLeavesTheListAsItIs) {
  struct Row {
    const char* what;
    bool settings;
    std::function<std::string()> expected;
  };
  const Row rows[] = {
      {"with settings", true, [] { return goldenList("river.lst"); }},
      {"without settings", false, defaultsList},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    useBoard("riverside");
    if (!row.settings) fs::remove(file("vazuvo.cfg"));
    RunOptions closed;
    closed.closeStdout = true;
    expectCleanEnd(run(closed));
    EXPECT_EQ(list(), row.expected());
  }
}

// 32,766 node messages, far more than a pipe holds: the reader is gone
// long before the run ends.
TEST_F(FaultSuiteTest, PipeClosedByItsReaderLeavesTheListWhole) {
  useBoard("riverside");
  setSetting(15, "32767");
  const TempDir outside;
  const std::string command = "cd '" + dir_.path() + "' && { '" + kKestran +
                              "'; echo $? > '" + outside.file("code") +
                              "'; } | head -1 > '" + outside.file("head") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readFile(outside.file("code")), "0\n");
  EXPECT_EQ(readFile(outside.file("head")), std::string(kTitleLine) + "\n");
  EXPECT_EQ(list(), goldenList("river.lst"));
}

// ---- Memory errors and leaks

// A valgrind that does not know openat2 (syscall 437) says so in five lines
// each time and answers ENOSYS, which the run takes in its stride: those
// lines are about valgrind, not about the program.
std::string withoutUnknownOpenat2(const std::string& log) {
  constexpr std::size_t kNoticeLines = 5;
  std::string kept;
  std::size_t skipping = 0;
  for (const std::string& line : splitLines(log, "\n")) {
    if (line.find("WARNING: unhandled") != std::string::npos &&
        line.ends_with("syscall: 437")) {
      skipping = kNoticeLines;
    }
    if (skipping > 0) {
      --skipping;
      continue;
    }
    kept += line + "\n";
  }
  return kept;
}

// memcheck follows the program built against the shared run-time; in the
// static one it cannot see the allocations.
TEST_F(FaultSuiteTest, MemcheckFindsNoErrorsOverTheExampleBoards) {
  constexpr int kMemcheckFound = 99;
  if (KESTRAN_SANITIZED) GTEST_SKIP() << "valgrind cannot run sanitized code";
  if (std::system("valgrind --version > /dev/null 2>&1") != 0) {
    GTEST_SKIP() << "valgrind is not installed";
  }
  for (const char* board : {"riverside", "harbor"}) {
    SCOPED_TRACE(board);
    const TempDir copy;
    copyExampleBoard(board, copy);
    const TempDir outside;
    const std::string command =
        "cd '" + copy.path() +
        "' && valgrind -q --error-exitcode=" + std::to_string(kMemcheckFound) +
        " --leak-check=full "
        "--errors-for-leak-kinds=all '" +
        kKestranRtm + "' > /dev/null 2> '" + outside.file("log") + "'";
    const int status = std::system(command.c_str());
    const std::string log = readFile(outside.file("log"));
    // A status of its own means valgrind itself gave up (it cannot read
    // every compiler's debug information): no finding about the program.
    if (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != kMemcheckFound) {
      GTEST_SKIP() << "valgrind could not run:\n" << log;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_EQ(withoutUnknownOpenat2(log), "");
    EXPECT_EQ(readFile(copy.file("kestran.lst")),
              goldenList(std::string(board) == "harbor" ? "harbor.lst"
                                                        : "river.lst"));
  }
}

}  // namespace
}  // namespace kestran::testing
