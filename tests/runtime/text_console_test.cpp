/*
 * Checks the console that writes lines to a descriptor, either with VT100 sequences (smart) or as
 * plain text, where moving down becomes line feeds. The tests compare the bytes from a pipe and
 * the field `row`, from which the plain form works out how many line feeds a move needs.
 */
#include "runtime/text_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "gtest/gtest.h"

namespace kestran {
namespace {

// A pipe standing in for a log file or `kestran | more`.
struct Pipe {
  // -1 marks an end as closed, so the destructor leaves it alone.
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
  }
  int writeEnd() const { return fds[1]; }
  // Everything written so far; closes the writing end.
  std::string drain() {
    // Without this close, read would wait for more bytes instead of reporting the end. Nothing is
    // read before that, so a test's output must fit into the pipe's buffer.
    close(fds[1]);
    fds[1] = -1;
    std::string out;
    char chunk[256];
    ssize_t got;
    while ((got = read(fds[0], chunk, sizeof chunk)) > 0)
      out.append(chunk, got);
    return out;
  }
};

// Sets TERM for the life of the object (nullopt: unset).
struct TermSetting {
  std::optional<std::string> saved;
  explicit TermSetting(std::optional<std::string> value) {
    // Copied, since setenv may invalidate the pointer that getenv gave.
    if (const char* old = std::getenv("TERM")) saved = old;
    set(value);
  }
  ~TermSetting() { set(saved); }
  static void set(const std::optional<std::string>& value) {
    if (value) {
      setenv("TERM", value->c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }
};

TEST(TextConsoleTest, PlainFormThroughAPipe) {
  Pipe out;
  TermSetting term("xterm");
  TextConsole console = openConsole(out.writeEnd());
  EXPECT_FALSE(console.smart);
  clearScreen(console);
  writeScreenLine(console, "T1");
  writeScreenLine(console, "T2");
  moveCursor(console, 5, 1);  // rows 3 and 4 stay blank
  writeScreenLine(console, "W");
  moveCursor(console, 2, 1);  // up: nothing to show
  writeScreenLine(console, "U");
  moveCursor(console, 4, 7);
  writeScreenLine(console, "");
  clearScreen(console);
  moveCursor(console, 2, 1);
  writeScreenLine(console, "\xcd\x1b");
  // After "U" the row is 3: the move to row 4 gives one line feed, the empty line a second, and
  // after the clearing the move to row 2 a third.
  EXPECT_EQ(out.drain(), "T1\nT2\n\n\nW\nU\n\n\n\n\xcd\x1b\n");
  EXPECT_EQ(console.row, 3);
}

TEST(TextConsoleTest, SmartFormSpeaksVt100) {
  Pipe out;
  // Built by hand, because openConsole would choose the plain form for a pipe.
  TextConsole console{out.writeEnd(), true, 1};
  clearScreen(console);
  writeScreenLine(console, "Title");
  moveCursor(console, 13, 1);
  writeScreenLine(console, "Node 2");
  moveCursor(console, 2, 40);
  EXPECT_EQ(out.drain(),
            "\x1b[2J\x1b[HTitle\r\n\x1b[13;1HNode 2\r\n\x1b[2;40H");
  EXPECT_EQ(console.row, 2);
}

TEST(TextConsoleTest, SmartOnlyOnATerminalWithAKnownTerm) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    GTEST_SKIP() << "no pseudo-terminal here";
  }
  // O_NOCTTY keeps the terminal from becoming the test's controlling one.
  int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  Pipe pipe;
  struct Case {
    std::optional<std::string> term;
    int descriptor;
    bool smart;
  };
  const Case cases[] = {
      {"xterm", terminal, true},       {"screen", terminal, true},
      {"dumb", terminal, false},       {"", terminal, false},
      {std::nullopt, terminal, false}, {"xterm", pipe.writeEnd(), false},
  };
  for (const Case& c : cases) {
    TermSetting term(c.term);
    EXPECT_EQ(isSmartTerminal(c.descriptor), c.smart)
        << c.term.value_or("<unset>") << " on " << c.descriptor;
    EXPECT_EQ(openConsole(c.descriptor).smart, c.smart);
  }
  close(terminal);
  close(master);
}

TEST(TextConsoleTest, AGoneOutputOnlyLosesTheBytes) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With no reader, each write fails and raises SIGPIPE, which by default ends the process.
  close(fds[0]);
  // The program ignores SIGPIPE; so does this test while the reader is gone.
  auto previous = std::signal(SIGPIPE, SIG_IGN);
  for (bool smart : {false, true}) {
    TextConsole console{fds[1], smart, 1};
    clearScreen(console);
    moveCursor(console, 10, 1);
    writeScreenLine(console, "nobody reads this");
    // The row moves on although the bytes are lost.
    EXPECT_EQ(console.row, 11);
  }
  std::signal(SIGPIPE, previous);
  close(fds[1]);
  TextConsole closed{fds[1], false, 1};  // a descriptor that is closed now
  moveCursor(closed, 3, 1);
  writeScreenLine(closed, "lost");
  EXPECT_EQ(closed.row, 4);
}

}  // namespace
}  // namespace kestran
