#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "app/board_fixture.h"
#include "runtime/front_end.h"

namespace kestran::testing {
namespace {

using RunTest = BoardTest;

TEST_F(RunTest, TwoRunsInARowLeaveIdenticalLists) {
  writeSettings();
  writeAnswers("quest107.ans", {"Lighthouse Point", "Cedar Hollow"});
  ASSERT_EQ(run().exitCode, 0);
  const std::string first = list();
  EXPECT_NE(first.find("Lighthouse Point"), std::string::npos);
  EXPECT_NE(first.find("Cedar Hollow"), std::string::npos);
  ASSERT_EQ(run().exitCode, 0);
  EXPECT_EQ(list(), first);
}

TEST_F(RunTest, EmptyDirectoryGivesTheTwoBlocksOnly) {
  ASSERT_EQ(run().exitCode, 0);
  const std::vector<std::string> lines = splitLines(list(), "\r\n");
  // Eight lines of opening block and seven of closing block, and nothing
  // from any answer file; node 2's name "2" has no questionnaire number.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[10],
            "SysOp's... Press <Q> on the Main Menu, then fill out "
            "questionnair number ");
}

TEST_F(RunTest, AnswerFileThatCannotBeOpenedListsLikeAnEmptyOne) {
  writeSettings();
  writeFile(dir_.file("quest107.ans"), "");
  ASSERT_EQ(run().exitCode, 0);
  const std::string fromEmpty = list();
  std::filesystem::remove(dir_.file("quest107.ans"));
  std::filesystem::create_directory(dir_.file("quest107.ans"));
  ASSERT_EQ(run().exitCode, 0);
  EXPECT_EQ(list(), fromEmpty);
}

TEST_F(RunTest, FlagNamesTooLongStopTheRunAndLeaveNoList) {
  for (bool oldList : {false, true}) {
    SCOPED_TRACE(oldList ? "with an old list" : "without an old list");
    writeSettings({{11, std::string(10, 'a')},
                   {12, std::string(10, 'b')},
                   {13, std::string(10, 'c')},
                   {14, std::string(5, 'd')}});
    writeAnswers("quest107.ans", {"Lighthouse Point"});
    if (oldList) writeFile(dir_.file("kestran.lst"), crlf({"old list"}));
    const RunResult result = run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(fileExists(dir_.file("kestran.lst")));
    EXPECT_EQ(splitLines(result.output, "\n"),
              std::vector<std::string>{std::string(kFlagStop)});
  }
}

// The list cannot be made: the run says so in one line and exits 73,
// having shown and written nothing.
TEST_F(RunTest, EveryFileOperationFailingEndsWithTheListNotMade) {
  writeSettings();
  writeAnswers("quest107.ans", {"Lighthouse Point"});
  const std::string oldList = crlf({"old list"});
  writeFile(dir_.file("kestran.lst"), oldList);
  // Neither readable nor writable for the unprivileged user.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0), 0);
  RunOptions asNobody;
  asNobody.unprivileged = true;
  asNobody.captureStderr = true;
  for (const std::string& program : {kKestran, kKestranRtm}) {
    SCOPED_TRACE(program);
    const RunResult result = run(program, asNobody);
    EXPECT_EQ(result.exitCode, kExitListNotMade);
    EXPECT_EQ(result.output.find(kWorkingLine), std::string::npos);
    EXPECT_EQ(result.errors,
              "kestran: no list was made: the board directory, of an unknown "
              "owner, does not let this run (uid 65534) create kestran.lst; "
              "nothing was written\n");
  }
  ASSERT_EQ(chmod(dir_.path().c_str(), 0700), 0);
  // The deletion failed too, so the old list is as it was.
  EXPECT_EQ(list(), oldList);
}

TEST_F(RunTest, ScreenThatCannotBeWrittenDoesNotStopTheRun) {
  writeMultiNodeBoardWithAds();
  ASSERT_EQ(run().exitCode, 0);
  const std::string normal = list();
  RunOptions closed;
  closed.closeStdout = true;
  EXPECT_EQ(run(kKestran, closed).exitCode, 0);
  EXPECT_EQ(list(), normal);
  const std::string toFullDisk =
      "cd '" + dir_.path() + "' && '" + kKestran + "' > /dev/full";
  EXPECT_EQ(std::system(toFullDisk.c_str()), 0);
  EXPECT_EQ(list(), normal);
}

// ---- The questionnaire number

// The closing block quotes the number of the answer file name in use when
// the scan ended, which a short configured name does not keep.
TEST_F(RunTest, QuestionnaireNumberComesFromTheNameInUseAtTheEnd) {
  struct Case {
    std::string configured;
    std::string nodeCount;
    std::string number;
  };
  const Case cases[] = {
      // Node 2's name "quest102" is in use once node 1 is done.
      {"quest10", "0", "2"},
      // A name shorter than 11 characters grows by each node's number:
      // "quest", "quest2", "quest23" and "quest234".
      {"quest", "4", "34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured);
    writeSettings({{2, c.configured}, {15, c.nodeCount}});
    ASSERT_EQ(run().exitCode, 0);
    const std::vector<std::string> lines = splitLines(list(), "\r\n");
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[lines.size() - 5],
              "@0E@SysOp's... Press <Q> on the Main Menu, then fill out "
              "questionnair number " +
                  c.number);
  }
}

// ---- Memory exhaustion

// Memory runs out at a long answer line when the limit is just below what
// the line needs; every board listed before it stays in the list.
TEST_F(RunTest, RunningOutOfMemoryKeepsWhatWasWritten) {
  if (KESTRAN_SANITIZED) GTEST_SKIP() << "sanitizers need the address space";
  writeSettings();
  std::vector<std::string> lines;
  for (int board = 0; board < 300; ++board) {
    const std::vector<std::string> answers =
        boardAnswers("Board " + std::to_string(board));
    lines.insert(lines.end(), answers.begin(), answers.end());
    // Ever longer untagged lines, so that reading needs more and more room.
    if (board % 10 == 5) lines.push_back(std::string(board * 100, 'x'));
  }
  writeFile(dir_.file("quest107.ans"), crlf(lines));
  ASSERT_EQ(run().exitCode, 0);
  const std::string full = list();

  constexpr unsigned long long kStep = 8 << 10;
  constexpr unsigned long long kMostTried = 64ull << 20;
  bool started = false;
  int partWay = 0;
  std::string outcome;
  for (unsigned long long limit = 256 << 10;
       outcome != full && limit < kMostTried; limit += kStep) {
    SCOPED_TRACE(::testing::Message() << "limit " << limit);
    std::filesystem::remove(dir_.file("kestran.lst"));
    RunOptions limited;
    limited.addressSpaceLimit = limit;
    // The C++ run-time's own complaints when it cannot start.
    limited.discardStderr = true;
    const RunResult result = run(kKestran, limited);
    outcome = fileExists(dir_.file("kestran.lst")) ? list() : "";
    // Below some limit the C++ run-time cannot even start the program.
    if (!started && result.exitCode != 0 && result.output.empty() &&
        outcome.empty()) {
      continue;
    }
    started = true;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(full.compare(0, outcome.size(), outcome), 0)
        << "not a prefix of the full list";
    if (outcome != full && outcome.find("Board 0 ") != std::string::npos) {
      ++partWay;
    }
  }
  EXPECT_EQ(outcome, full);
  EXPECT_GT(partWay, 0) << "no limit ran out part-way";
}

}  // namespace
}  // namespace kestran::testing
