// Callers type the answers, and the host shows the list to every caller:
// an escape sequence in an answer must not reach their terminals.
#include <algorithm>
#include <string>
#include <vector>

#include "app/board_fixture.h"

namespace kestran::testing {
namespace {

using CallerTextTest = BoardTest;

// Every answer the list takes, each holding an ESC; a bell and a heart
// (CP437 3) are the caller's own characters and stay.
const std::vector<std::string> kHostileBoard = {
    "[Ref:009] \x1b]0;pwned\x07 \x03 Club\x1b[2J",
    "[Ref:010] \x1b[31m555-1234",
    "[Ref:011] Host\x1b[5m",
    "[Ref:012] \x1b"
    "9600",
    "[Ref:013] \x1b",
    "[Ref:014] N",
    "[Ref:015] \x1b",
    "[Ref:016] Y",
    "[Ref:024] \x1b[?1049h hidden screen",
    "[Ref:025] \x1b"
    "c reset",
    "[Ref:017] done",
};

// Columns 1-77: each ESC a blank, the fields cut and filled as ever.
const std::string kEntryLine =
    " ]0;pwned\x07 \x03 Club [2J   "
    "   [31m555-123"
    "  Host [5m          "
    "   9600"
    "     N     Y";

std::vector<std::string> withBlanks(std::vector<std::string> lines) {
  for (std::string& line : lines)
    std::replace(line.begin(), line.end(), '\x1b', ' ');
  return lines;
}

TEST_F(CallerTextTest, AnEscInAnAnswerIsWrittenAsABlankInBothForms) {
  struct Form {
    const char* setting;  // settings line 3
    std::string entryCode;
  };
  const Form forms[] = {{"t", ""}, {"c", "@03@"}};
  for (const Form& form : forms) {
    SCOPED_TRACE(std::string("line 3: ") + form.setting);
    // The operator's own board name keeps its escape sequence.
    writeSettings({{1, "\x1b[1mHarbor"}, {3, form.setting}});
    writeFile(dir_.file(std::string(kAnswers)), crlf(kHostileBoard));
    ASSERT_EQ(run().exitCode, 0);
    const std::string hostile = list();
    writeFile(dir_.file(std::string(kAnswers)),
              crlf(withBlanks(kHostileBoard)));
    ASSERT_EQ(run().exitCode, 0);
    EXPECT_EQ(hostile, list());
    EXPECT_NE(hostile.find("\r\n" + form.entryCode + kEntryLine + "\r\n"),
              std::string::npos)
        << hostile;
    EXPECT_NE(hostile.find("\x1b[1mHarbor  List of BBS's\r\n"),
              std::string::npos);
    EXPECT_EQ(std::count(hostile.begin(), hostile.end(), '\x1b'), 1);
  }
}

}  // namespace
}  // namespace kestran::testing
