#include <cstdlib>

#include "app/board_fixture.h"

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

  static void expectTitleAndWorking(const Rows& rows) {
    for (int row = 0; row < 4; ++row) EXPECT_NE(rows[row], "") << row + 1;
    for (int row = 4; row < 9; ++row) EXPECT_EQ(rows[row], "") << row + 1;
    EXPECT_EQ(rows[9], kWorkingLine);
  }

  // Rows `from` to 25 (counted from 1) are blank.
  static void expectBlankFrom(const Rows& rows, int from) {
    for (std::size_t row = from - 1; row < rows.size(); ++row) {
      EXPECT_EQ(rows[row], "") << "row " << row + 1;
    }
  }
};

TEST_F(ScreenTest, TextOnlyModeNamesItsOutputOnRowTwelve) {
  writeSettings({{3, "t"}});
  const Rows rows = screen();
  expectTitleAndWorking(rows);
  EXPECT_EQ(rows[10], "");
  EXPECT_EQ(rows[11], kTextNotice);
  expectBlankFrom(rows, 13);
}

TEST_F(ScreenTest, DisplayCodeModeWritesNothingBelowRowTen) {
  writeSettings();
  writeAnswers("quest107.ans", {"Lighthouse Point"});
  const Rows rows = screen();
  expectTitleAndWorking(rows);
  expectBlankFrom(rows, 11);
}

TEST_F(ScreenTest, EachNodeMessageIsWrittenOverTheOneBefore) {
  writeSettings({{15, "3"}});
  writeAnswers("quest107.ans", {"Lighthouse Point"});
  writeAnswers("quest107.an2", {"Night Owl"});
  writeAnswers("quest107.an3", {"Ridge Runner"});
  const Rows rows = screen();
  expectTitleAndWorking(rows);
  EXPECT_EQ(rows[10], "");
  EXPECT_EQ(rows[11], "");
  EXPECT_EQ(rows[12], nodeMessage(3));
  expectBlankFrom(rows, 14);
}

TEST_F(ScreenTest, AdvertisementLinesStartOnRowElevenWithOneNode) {
  writeSettings({{10, "1"}});
  writeFile(dir_.file("ad#1.bbs"), crlf({"Visit Harbor Nights"}));
  const Rows rows = screen();
  expectTitleAndWorking(rows);
  EXPECT_EQ(rows[10], "");
  EXPECT_EQ(rows[11], kAdsLine);
  expectBlankFrom(rows, 13);
}

TEST_F(ScreenTest, AdvertisementLinesFollowTheNodeMessage) {
  writeMultiNodeBoardWithAds();
  const Rows rows = screen();
  expectTitleAndWorking(rows);
  EXPECT_EQ(rows[10], "");
  EXPECT_EQ(rows[11], "");
  EXPECT_EQ(rows[12], nodeMessage(3));
  EXPECT_EQ(rows[13], "");
  EXPECT_EQ(rows[14], kAdsLine);
  expectBlankFrom(rows, 16);
}

TEST_F(ScreenTest, FlagNameStopShowsOnlyItsMessageOnACleanScreen) {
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
  const Rows lines = splitAt(result.output, "\n");
  const Rows tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail,
            (Rows{nodeMessage(2), nodeMessage(3), "", std::string(kAdsLine)}));
  EXPECT_EQ(lines[9], kWorkingLine);
}

TEST_F(ScreenTest, FileGetsTheSamePlainLinesAsAPipe) {
  writeMultiNodeBoardWithAds();
  const RunResult piped = run(kKestran, smartTerm());
  const std::string command =
      "cd '" + dir_.path() + "' && TERM=xterm '" + kKestran + "' > screen.out";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readFile(dir_.file("screen.out")), piped.output);
}

}  // namespace
}  // namespace kestran::testing
