/*
 * Checks, byte for byte, what display codes turn into with escapes switched on and off. The first
 * two tests render through one helper, which feeds its lines in order to a single view and returns
 * all the output. The last test calls colourEscape directly with attribute bytes.
 */
#include "view/terminal_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view_test_support.h"

namespace kestran::testing {
namespace {

// All lines share one view, so a colour set by one line still holds for the next. Each call starts
// with a new view, so calls don't affect each other.
std::string shown(const std::vector<std::string>& lines, bool escapes) {
  TerminalView view;
  view.escapes = escapes;
  std::string out;
  for (const std::string& line : lines) {
    renderLineWithoutWaiting(view, cp437Table(), line, out);
  }
  return out;
}

// One line in; what a colour terminal and what a pipe get.
TEST(TerminalViewTest, ShowsEachCodeAndKeepsTheRestLiterally) {
  // The first hex digit is the background, the second the foreground: @1E@ gives background 1
  // (blue, 44) and foreground 14 (bright yellow, 93).
  struct Case {
    std::string line, onTerminal, inPipe;
  } cases[] = {
      {"@0B@\xCD\xCD", "\x1b[96;40m══\x1b[0m\n", "══\n"},
      {"@0e@Title", "\x1b[93;40mTitle\x1b[0m\n", "Title\n"},
      {"@1E@x", "\x1b[93;44mx\x1b[0m\n", "x\n"},
      {"@F0@x", "\x1b[30;107mx\x1b[0m\n", "x\n"},
      {"@4a@x", "\x1b[92;41mx\x1b[0m\n", "x\n"},
      {"@CLS@@0B@x", "\x1b[2J\x1b[H\x1b[96;40mx\x1b[0m\n", "x\n"},
      {"@CLS@", "\x1b[2J\x1b[H\n", "\n"},
      {"a@0C@b@0A@c", "a\x1b[91;40mb\x1b[92;40mc\x1b[0m\n", "abc\n"},
      {"@0B@@0E@x", "\x1b[93;40mx\x1b[0m\n", "x\n"},
      {"@0B@", "\n", "\n"},
      {"@@0B@x", "@\x1b[96;40mx\x1b[0m\n", "@x\n"},
      {"@PAUSE@", "-- pause --\n", "-- pause --\n"},
      {"@0B@a@PAUSE@b",
       "\x1b[96;40ma\x1b[0m\n-- pause --\n\x1b[96;40mb\x1b[0m\n",
       "a\n-- pause --\nb\n"},
      // Unknown and malformed codes stay as they stand.
      {"@0G@", "@0G@\n", "@0G@\n"},
      {"@0B", "@0B\n", "@0B\n"},
      {"@@", "@@\n", "@@\n"},
      {"@ZZ@", "@ZZ@\n", "@ZZ@\n"},
      {"@", "@\n", "@\n"},
      {"@0B @", "@0B @\n", "@0B @\n"},
      {"@cls@", "@cls@\n", "@cls@\n"},
      {"@PAUSE", "@PAUSE\n", "@PAUSE\n"},
      {"me@home.example", "me@home.example\n", "me@home.example\n"},
      // A caller's escape sequence is shown, never obeyed.
      {"\x1b[2J", "←[2J\n", "←[2J\n"},
      {"1 < 2 & \"3\"", "1 < 2 & \"3\"\n", "1 < 2 & \"3\"\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown({c.line}, true), c.onTerminal) << c.line;
    EXPECT_EQ(shown({c.line}, false), c.inPipe) << c.line;
  }
}

TEST(TerminalViewTest, ColourLastsFromLineToLineLikeOnTheBoard) {
  // The colour is reset before each line end and opened again before the next text, so "b" gets
  // 96;40 without a code of its own. The empty line gets no escape at all.
  EXPECT_EQ(
      shown({"@0B@a", "b", "", "@0E@c"}, true),
      "\x1b[96;40ma\x1b[0m\n\x1b[96;40mb\x1b[0m\n\n\x1b[93;40mc\x1b[0m\n");
}

TEST(TerminalViewTest, MapsThePcColourOrderToTheTerminals) {
  // PC order: black, blue, green, cyan, red, magenta, brown, light grey,
  // then the bright ones.
  const int terminal[16] = {0,  4,  2,  6,  1,  5,  3,  7,
                            60, 64, 62, 66, 61, 65, 63, 67};
  for (unsigned pc = 0; pc < 16; ++pc) {
    // The same colour goes into both halves of the byte, so one value checks foreground and
    // background: pc 9 gives 0x99 and, with terminal[9] = 64, the codes 94 and 104.
    auto attribute = static_cast<std::uint8_t>(pc << 4 | pc);
    EXPECT_EQ(colourEscape(attribute),
              "\x1b[" + std::to_string(30 + terminal[pc]) + ";" +
                  std::to_string(40 + terminal[pc]) + "m")
        << pc;
  }
}

}  // namespace
}  // namespace kestran::testing
