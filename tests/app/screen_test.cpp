/*
 * Runs kestran with its output on a terminal, a pipe and a file, and checks the text that arrives.
 * The terminal tests go through screen(), which gives only the rows left at the end, so a message
 * that was written over is gone. The pipe and file tests read the output itself, where every node
 * message is still present. Each test puts its board files in the fixture's directory before it
 * starts the program, since the settings, answers and advertisements decide what is shown.
 */
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/board_fixture.h"
#include "support/tmux_pane.h"

namespace kestran::testing {
namespace {

using Rows = std::vector<std::string>;

// The screen a run leaves in a real 80x25 terminal, row 1 at index 0.
class ScreenTest : public BoardTest {
 protected:
  // A smart terminal type, so that only the output's kind decides the form.
  static RunOptions smartTerm() {
    RunOptions options;
    options.environment = {"TERM=xterm"};
    return options;
  }

  Rows screen() { return runInTerminal(kKestran, dir_.path()); }

  // The title's wording is left open: rows 1 to 4 need only hold some text. Rows are read up to
  // index 9, so the caller must pass at least ten.
  static void expectTitleAndWorking(const Rows& rows) {
    for (int row = 0; row < 4; ++row) EXPECT_NE(rows[row], "") << row + 1;
    for (int row = 4; row < 9; ++row) EXPECT_EQ(rows[row], "") << row + 1;
    EXPECT_EQ(rows[9], kWorkingLine);
  }

  // Rows `from` to 25 (counted from 1) are blank.
  static void expectBlankFrom(const Rows& rows, int from) {
    // `from` counts from 1 and must not be 0, which would wrap in the unsigned index. A value past
    // the last row checks nothing.
    for (std::size_t row = from - 1; row < rows.size(); ++row) {
      EXPECT_EQ(rows[row], "") << "row " << row + 1;
    }
  }
};

// Rows 1 to 10 are the same in every run that is not stopped; what follows
// depends on the mode, the nodes and the advertisements.
TEST_F(ScreenTest, RowsBelowTheWorkingLineShowModeNodesAndAdvertisements) {
  struct Case {
    const char* what;
    std::map<int, std::string> settings;
    std::map<std::string, std::vector<std::string>> answers;  // file, boards
    std::map<std::string, std::vector<std::string>> ads;      // file, lines
    Rows fromRowEleven;  // the rows after these are blank
  };
  const Case cases[] = {
      {"text-only mode names its output on row 12",
       {{3, "t"}},
       {},
       {},
       {"", std::string(kTextNotice)}},
      {"display-code mode writes nothing below row 10",
       {},
       {{"quest107.ans", {"Lighthouse Point"}}},
       {},
       {}},
      {"each node message is written over the one before",
       {{15, "3"}},
       {{"quest107.ans", {"Lighthouse Point"}},
        {"quest107.an2", {"Night Owl"}},
        {"quest107.an3", {"Ridge Runner"}}},
       {},
       {"", "", nodeMessage(3)}},
      {"advertisement lines start on row 11 with one node",
       {{10, "1"}},
       {},
       {{"ad#1.bbs", {"Visit Harbor Nights"}}},
       {"", std::string(kAdsLine)}},
      {"advertisement lines follow the node message",
       {{10, "2"}, {15, "3"}},
       {{"quest107.ans", {"Lighthouse Point", "Cedar Hollow"}},
        {"quest107.an2", {"Night Owl"}},
        {"quest107.an3", {"Ridge Runner", "Bay Area Hub"}}},
       {{"ad#1.bbs", {"@0E@Visit Harbor Nights", "24h"}},
        {"ad#2.bbs", {"Call 555-300-1200"}}},
       {"", "", nodeMessage(3), "", std::string(kAdsLine)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one directory. Without this, quest107.an2 and quest107.an3 of the three-node
    // case would still lie there for the next case, which writes no answers.
    for (const auto& item : std::filesystem::directory_iterator(dir_.path())) {
      std::filesystem::remove_all(item.path());
    }
    writeSettings(c.settings);
    for (const auto& [file, boards] : c.answers) writeAnswers(file, boards);
    for (const auto& [file, lines] : c.ads)
      writeFile(dir_.file(file), crlf(lines));
    const Rows rows = screen();
    expectTitleAndWorking(rows);
    // Index 10 is row 11. The text-only case lists two rows, so row 11 must be empty, row 12 must
    // hold the notice, and the blank check starts at row 13.
    for (std::size_t k = 0; k < c.fromRowEleven.size(); ++k) {
      EXPECT_EQ(rows[10 + k], c.fromRowEleven[k]) << "row " << 11 + k;
    }
    expectBlankFrom(rows, 11 + static_cast<int>(c.fromRowEleven.size()));
  }
}

TEST_F(ScreenTest, FlagNameStopShowsOnlyItsMessageOnACleanScreen) {
  // One name of 35 characters, the same total that the stop test in run_test.cpp spreads over
  // settings 11 to 14.
  writeSettings({{11, std::string(35, 'f')}});
  const Rows rows = screen();
  EXPECT_EQ(rows[0], kFlagStop);
  expectBlankFrom(rows, 2);
}

// ---- The plain form, for logs and pipes

TEST_F(ScreenTest, PipeGetsPlainLinesWithEveryNodeMessage) {
  writeMultiNodeBoardWithAds();
  const RunResult result = run(kKestran, smartTerm());
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
  const Rows lines = splitLines(result.output, "\n");
  // The last four lines are compared. Node 2's message is still there, though a terminal would
  // show only node 3's.
  const Rows tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail,
            (Rows{nodeMessage(2), nodeMessage(3), "", std::string(kAdsLine)}));
  EXPECT_EQ(lines[9], kWorkingLine);
}

TEST_F(ScreenTest, FileGetsTheSamePlainLinesAsAPipe) {
  writeMultiNodeBoardWithAds();
  const RunResult piped = run(kKestran, smartTerm());
  // TERM is the same as in the piped run, so the two runs differ only in where the output goes.
  const std::string command =
      "cd '" + dir_.path() + "' && TERM=xterm '" + kKestran + "' > screen.out";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readFile(dir_.file("screen.out")), piped.output);
}

}  // namespace
}  // namespace kestran::testing
