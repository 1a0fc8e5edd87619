// kestran-view in a real terminal: tmux at 80x25, read back with its
// escapes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "view_test_support.h"

namespace kestran::testing {
namespace {

// `text` as one shell word.
std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A tmux server of our own with one 80x25 pane running `command`; the pane
// stays after the command ends.
struct Tmux {
  TempDir dir;
  std::string tmux = "tmux -S " + quoted(dir.file("socket")) + " -f /dev/null ";

  explicit Tmux(const std::string& command) {
    std::string start = tmux + "new-session -d -x 80 -y 25 -s view " +
                        quoted(command + "; echo \"[exit $?]\"; sleep 600");
    if (std::system(start.c_str()) != 0) throw std::runtime_error("no tmux");
  }
  ~Tmux() { std::system((tmux + "kill-server 2>/dev/null").c_str()); }

  // The pane's history and screen, with tmux's escapes for the colours.
  std::string capture() {
    return commandOutput(tmux + "capture-pane -e -p -t view -S - -E -");
  }
  void sendKeys(const std::string& keys) {
    std::system((tmux + "send-keys -t view " + keys).c_str());
  }
  // Waits until the pane shows `text` (gives up after a minute, so a test
  // that goes wrong fails instead of hanging) and gives the capture.
  std::string waitFor(const std::string& text) {
    std::string shown;
    for (int tries = 0; tries < 1200; ++tries) {
      shown = capture();
      if (shown.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return shown;
  }
};

// One row of the pane: its text, and the colours of its first non-blank
// character as the SGR numbers in force there (39 and 49: the terminal's
// own).
struct Row {
  std::string text;
  int foreground = 39;
  int background = 49;
};

std::vector<Row> rowsOf(const std::string& capture) {
  std::vector<Row> rows(1);
  int foreground = 39, background = 49;
  bool first = true;
  for (std::size_t i = 0; i < capture.size(); ++i) {
    char c = capture[i];
    if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t end = capture.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') {
        std::string numbers = capture.substr(i + 2, end - i - 2);
        std::size_t at = 0;
        do {
          std::size_t semicolon = numbers.find(';', at);
          int n = std::atoi(numbers.substr(at, semicolon - at).c_str());
          if (n == 0) foreground = 39, background = 49;
          if ((n >= 30 && n <= 39) || (n >= 90 && n <= 97)) foreground = n;
          if ((n >= 40 && n <= 49) || (n >= 100 && n <= 107)) background = n;
          at = semicolon == std::string::npos ? semicolon : semicolon + 1;
        } while (at != std::string::npos);
      }
      i = end;
    } else if (c == '\n') {
      rows.emplace_back();
      first = true;
    } else {
      if (first && c != ' ') {
        rows.back().foreground = foreground;
        rows.back().background = background;
        first = false;
      }
      rows.back().text += c;
    }
  }
  return rows;
}

bool haveTmux() { return haveCommand("tmux"); }

TEST(TerminalTest, TheExampleListShowsItsRulesInItsColours) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  Tmux pane(quoted(kKestranView) + " " + quoted(kDisplayCodeList));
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
      {"List made by Kestran, the board list builder  v2.0", 93, 40},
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
  Tmux pane(quoted(kKestranView) + " " + quoted(dir.file("ads.lst")));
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

TEST(TerminalTest, CtrlCAtAPauseStopsAndGivesTheTerminalBack) {
  if (!haveTmux()) GTEST_SKIP() << "tmux missing";
  TempDir dir;
  writeFile(dir.file("ads.lst"), crlf(kPausingList));
  Tmux pane("before=$(stty -g); " + quoted(kKestranView) + " " +
            quoted(dir.file("ads.lst")) +
            "; status=$?; [ \"$(stty -g)\" = \"$before\" ] && echo '[tty as "
            "before]'; (exit $status)");
  pane.waitFor("-- pause --");
  pane.sendKeys("C-c");
  std::string shown = pane.waitFor("[exit 130]");
  EXPECT_NE(shown.find("[tty as before]"), std::string::npos) << shown;
  EXPECT_NE(shown.find("[exit 130]"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Visit"), std::string::npos);
}

}  // namespace
}  // namespace kestran::testing
