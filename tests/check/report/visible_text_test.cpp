/*
 * Checks the quoted, bare and JSON forms of text by comparing whole results, so that a control
 * byte left raw or a wrong glyph fails the test.
 */
#include "check/report/visible_text.h"

#include <gtest/gtest.h>

#include "support/cp437_table.h"

namespace kestran {
namespace {

using testing::cp437Table;

TEST(VisibleTextTest, NoByteReachesTheTerminalAsAControl) {
  struct Case {
    std::string_view text;
    const char* shown;
  };
  // Byte 0x9b comes out as the glyph ¢, while 0x7f and 0xff beside it become hex escapes.
  const Case cases[] = {
      {"c", "\"c\""},
      {"QWK mail  ", "\"QWK mail  \""},
      {"\x1b[2J\a", "\"\\x1b[2J\\x07\""},
      {"tab\there\r\n", "\"tab\\there\\r\\n\""},
      {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
      {"\x7f\x9b\xff", "\"\\x7f¢\\xff\""},
      {"Caf\x82 \xcd", "\"Café ═\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quotedForTerminal(c.text, cp437Table()), c.shown);
  }
}

TEST(VisibleTextTest, NamesAreQuotedOnlyWhenTheyNeedIt) {
  EXPECT_EQ(shownName("quest105.ans", cp437Table()), "quest105.ans");
  EXPECT_EQ(shownName("my file", cp437Table()), "\"my file\"");
  EXPECT_EQ(shownName("a\x1b", cp437Table()), "\"a\\x1b\"");
  EXPECT_EQ(shownName("", cp437Table()), "\"\"");
}

TEST(VisibleTextTest, JsonTextsHoldThePcGlyphsAndNoControl) {
  EXPECT_EQ(jsonText("M\x81nchen \"1\" \\", cp437Table()),
            "\"München \\\"1\\\" \\\\\"");
  EXPECT_EQ(jsonText("\x1b\x07\t", cp437Table()), "\"←•○\"");
  EXPECT_EQ(jsonUtf8("a\nb\x01"), "\"a\\u000ab\\u0001\"");
}

}  // namespace
}  // namespace kestran
