// kestran-view in a real terminal: tmux at 80x25, read back with its
// escapes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "pane_rows.h"
#include "view_test_support.h"

namespace kestran::testing {
namespace {

bool haveTmux() { return haveCommand("tmux"); }

TEST(TerminalTest, TheExampleListShowsItsRulesInItsColours) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  TmuxPane pane(
      showingExit(quoted(kKestranView) + " " + quoted(kDisplayCodeList)));
  std::vector<Row> rows = rowsOf(pane.waitFor("[exit 0]"));
  const std::string rule = repeated("═", 77);
  const std::string thin = repeated("─", 77);
  const std::string flags =
      "Flags: B = Baud   E = Echomail   I = Internet   Q = QWK mail   D = "
      "doors";
  const std::string heading =
      "BBS Name                  Phone #       Software            B      E  I "
      " Q  D";
  // PC colour B is bright cyan (96), E yellow (93), A light green (92),
  // C light red (91), 3 cyan (36), 7 light grey (37), F white (97).
  const Row expected[] = {
      {rule, 96, 40},
      {"Riverside BBS  List of BBS's", 93, 40},
      {rule, 96, 40},
      {"", 39, 49},
      {flags, 92, 40},
      {"", 39, 49},
      {heading, 91, 40},
      {"", 39, 49},
      {"Lighthouse Point BBS      555-201-3344  Host-A 1.0          14400  Y  "
       "N  Y  N",
       36, 40},
      {" Info -Files for OS/2 and DOS", 97, 40},
      {"       Open 24 hours", 94, 40},
      {flags, 92, 40},
      {heading, 91, 40},
      {"", 39, 49},
      {"Cedar Hollow              555-867-0101  Host-B 2.5          2400   N  "
       "Y  Y  N",
       37, 40},
      {" Info -Home of the regional echo", 97, 40},
      {"       Free access for all callers", 94, 40},
      {"", 39, 49},
      {rule, 96, 40},
      {"SysOp's... Press <Q> on the Main Menu, then fill out questionnair "
       "number 5",
       93, 40},
      {thin, 96, 40},
      {"List made by Kestran, the board list builder  v" KESTRAN_VERSION, 93,
       40},
      {rule, 96, 40},
      {"", 39, 49},
      {"[exit 0]", 39, 49},
  };
  ASSERT_GE(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(rows[i].text, expected[i].text) << "row " << i;
    if (expected[i].text.empty()) continue;
    EXPECT_EQ(rows[i].foreground, expected[i].foreground) << "row " << i;
    EXPECT_EQ(rows[i].background, expected[i].background) << "row " << i;
  }
  // The information text after its white label is light blue (PC 9).
  const std::string shown = pane.capture();
  EXPECT_NE(shown.find("\x1b[94mFiles for OS/2 and DOS"), std::string::npos);
}

const std::vector<std::string> kPausingList = {"@CLS@@0E@Before",
                                               "@PAUSE@",
                                               "@0A@Visit Harbor Nights BBS",
                                               "@PAUSE@",
                                               "555-300-1200, 24 hours",
                                               "@PAUSE@",
                                               "After"};

TEST(TerminalTest, APauseWaitsForAKeyAndACursorKeyPassesOnlyOne) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  TempDir dir;
  writeFile(dir.file("ads.lst"), crlf(kPausingList));
  TmuxPane pane(
      showingExit(quoted(kKestranView) + " " + quoted(dir.file("ads.lst"))));
  std::string shown = pane.waitFor("-- pause --");
  EXPECT_NE(shown.find("Before"), std::string::npos);
  EXPECT_EQ(shown.find("Visit"), std::string::npos);

  pane.sendKeys("x");
  shown = pane.waitFor("Visit Harbor Nights BBS");
  shown = pane.waitFor("-- pause --");
  // The key is taken at once, without Enter, and its marker is gone.
  EXPECT_EQ(rowsOf(shown)[1].text, "") << shown;
  EXPECT_EQ(shown.find("555-300"), std::string::npos);

  // A cursor key sends several bytes; the rest must not pass the next pause.
  pane.sendKeys("Down");
  shown = pane.waitFor("555-300-1200");
  shown = pane.waitFor("-- pause --");
  EXPECT_EQ(shown.find("After"), std::string::npos) << shown;

  pane.sendKeys("Space");
  std::vector<Row> rows = rowsOf(pane.waitFor("[exit 0]"));
  const std::string expected[] = {"Before",
                                  "",
                                  "Visit Harbor Nights BBS",
                                  "",
                                  "555-300-1200, 24 hours",
                                  "",
                                  "After",
                                  "[exit 0]"};
  ASSERT_GE(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(rows[i].text, expected[i]) << "row " << i;
  }
}

// The ANSI display file, turned into UTF-8 by iconv as a caller's terminal
// program would show its CP437, looks as the viewer's own terminal form.
TEST(TerminalTest, TheAnsiFormLooksAsTheTerminalForm) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  const std::string list = kSourceDir + "/tests/list/golden/river.lst";
  TmuxPane terminal(showingExit(quoted(kKestranView) + " " + quoted(list)));
  TmuxPane ansi(showingExit(quoted(kKestranView) + " --ans " + quoted(list) +
                            " | iconv -f CP437 -t UTF-8"));
  std::vector<ColouredRow> expected =
      colouredRowsOf(terminal.waitFor("[exit 0]"));
  std::vector<ColouredRow> shown = colouredRowsOf(ansi.waitFor("[exit 0]"));
  // The list's 24 rows; the display file, like a host's, leaves its last
  // colour in force after them.
  const std::size_t listRows = 24;
  ASSERT_GE(expected.size(), listRows);
  ASSERT_GE(shown.size(), listRows);
  EXPECT_EQ(shown[0].row.text, repeated("═", 77));
  EXPECT_EQ(shown[0].colours.front(), std::make_pair(96, 40));
  for (std::size_t i = 0; i < listRows; ++i) {
    EXPECT_EQ(shown[i].row.text, expected[i].row.text) << "row " << i;
    EXPECT_EQ(shown[i].colours, expected[i].colours) << "row " << i;
  }
}

TEST(TerminalTest, CtrlCAtAPauseStopsAndGivesTheTerminalBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  TempDir dir;
  writeFile(dir.file("ads.lst"), crlf(kPausingList));
  TmuxPane pane(showingExit(
      "before=$(stty -g); " + quoted(kKestranView) + " " +
      quoted(dir.file("ads.lst")) +
      "; status=$?; [ \"$(stty -g)\" = \"$before\" ] && echo '[tty as "
      "before]'; (exit $status)"));
  pane.waitFor("-- pause --");
  pane.sendKeys("C-c");
  std::string shown = pane.waitFor("[exit 130]");
  EXPECT_NE(shown.find("[tty as before]"), std::string::npos) << shown;
  EXPECT_NE(shown.find("[exit 130]"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Visit"), std::string::npos);
}

// A signal from elsewhere (a hang-up, the system going down, kill, a quit)
// while the terminal is raw at a pause: the terminal gets its modes back
// (echo on again) and the viewer ends as the signal ends a program. A signal
// ignored when the viewer started (nohup, trap '' HUP) stays ignored: it
// keeps waiting, a key goes on, and Ctrl-C at the next pause stops it.
TEST(TerminalTest, ASignalAtAPauseGivesTheTerminalBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  struct Case {
    int signal;
    const char* exit;
    bool ignoredAtStart = false;
  };
  const Case cases[] = {{SIGTERM, "[exit 143]"},
                        {SIGHUP, "[exit 129]"},
                        {SIGINT, "[exit 130]"},
                        {SIGQUIT, "[exit 131]"},
                        {SIGHUP, "[exit 130]", true}};
  TempDir dir;
  writeFile(dir.file("ads.lst"), crlf(kPausingList));
  for (const Case& c : cases) {
    const std::string where = "signal " + std::to_string(c.signal) +
                              (c.ignoredAtStart ? " ignored" : "");
    std::remove(dir.file("pid").c_str());
    // The viewer takes over the pid the inner shell wrote. SIGQUIT's core
    // dump is not wanted.
    TmuxPane pane(showingExit(
        "ulimit -c 0; before=$(stty -g); sh -c " +
        quoted(std::string(c.ignoredAtStart ? "trap '' HUP; " : "") +
               "echo $$ > " + quoted(dir.file("pid")) + "; exec " +
               quoted(kKestranView) + " " + quoted(dir.file("ads.lst"))) +
        "; status=$?; [ \"$(stty -g)\" = \"$before\" ] && echo '[tty as "
        "before]'; (exit $status)"));
    pane.waitFor("-- pause --");
    const std::string modes = commandOutput("stty -a < " + pane.tty());
    // Raw while it waits: what the signal would otherwise leave behind.
    EXPECT_NE(modes.find("-icanon"), std::string::npos) << where << modes;
    const pid_t viewer = std::stoi(readFile(dir.file("pid")));
    ASSERT_GT(viewer, 0);
    ASSERT_EQ(kill(viewer, c.signal), 0) << where;
    const std::string ended = "[exit ";
    if (c.ignoredAtStart) {
      pane.sendKeys("x");
      if (pane.waitForAny({"Visit", ended}).find(ended) == std::string::npos) {
        pane.sendKeys("C-c");
      }
    }
    std::string shown = pane.waitFor(ended);
    EXPECT_NE(shown.find(c.exit), std::string::npos) << where << shown;
    EXPECT_NE(shown.find("[tty as before]"), std::string::npos)
        << where << shown;
    EXPECT_EQ(shown.find("Visit") != std::string::npos, c.ignoredAtStart)
        << where << shown;
  }
}

}  // namespace
}  // namespace kestran::testing
