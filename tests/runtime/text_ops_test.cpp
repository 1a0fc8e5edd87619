/*
 * Checks the operations that join, cut, repeat, trim and upper-case byte strings, partly through
 * tables of inputs and results. Operations that can fail return an ErrorCode and write into a Text
 * passed by the caller; upper-casing and trimming return their result directly. Where a refusal is
 * expected, that Text first gets a marker, which must still be there afterwards. Source and target
 * may be the same Text, and NUL and high bytes count as ordinary characters.
 */
#include "runtime/text_ops.h"

#include <gtest/gtest.h>

#include <string>

namespace kestran {
namespace {

constexpr char kUntouched[] = "untouched";

TEST(TextOps, JoinPutsThePartsOneAfterTheOther) {
  Text out = kUntouched;
  // The explicit length of 2 keeps the NUL in the last part, where a plain literal would end. The
  // sizes add up to 2 + 0 + 3 + 2 = 7.
  ASSERT_EQ(joinTexts({"ab", "", "c\r\n", std::string_view("\0d", 2)}, out),
            ErrorCode::kNone);
  EXPECT_EQ(out, std::string("abc\r\n\0d", 7));
}

TEST(TextOps, JoinMayReadTheTextItReplaces) {
  Text out = "line";
  // Two of the parts view out itself, so their characters have to be read before out is
  // overwritten.
  ASSERT_EQ(joinTexts({out, " and ", out}, out), ErrorCode::kNone);
  EXPECT_EQ(out, "line and line");
}

TEST(TextOps, JoinUpToTheLongestTextAndNoFurther) {
  // The limit is odd: halving drops one character, which "y" restores exactly, while "yz" goes one
  // past it.
  const Text half(kMaxTextLength / 2, 'x');
  Text out = kUntouched;
  ASSERT_EQ(joinTexts({half, half, "y"}, out), ErrorCode::kNone);
  EXPECT_EQ(out.size(), kMaxTextLength);

  out = kUntouched;
  EXPECT_EQ(joinTexts({half, half, "yz"}, out),
            ErrorCode::kIllegalFunctionCall);
  EXPECT_EQ(out, kUntouched);
}

struct PartCase {
  std::string_view s;
  int start;
  int n;
  std::string_view result;
  ErrorCode code = ErrorCode::kNone;
};

TEST(TextOps, LeftPartTable) {
  const PartCase cases[] = {
      {"", 1, 1, ""},
      {"abc", 1, 0, ""},
      {"abc", 1, 2, "ab"},
      {"abc", 1, 3, "abc"},
      {"abc", 1, 4, "abc"},
      {"abc", 1, -1, kUntouched, ErrorCode::kIllegalFunctionCall},
  };
  for (const PartCase& c : cases) {
    Text out = kUntouched;
    EXPECT_EQ(leftPart(c.s, c.n, out), c.code) << c.s << " " << c.n;
    EXPECT_EQ(out, c.result) << c.s << " " << c.n;
  }
}

TEST(TextOps, MidPartTable) {
  constexpr std::string_view kTen = "0123456789";
  // Positions count from 1, so start 3 yields "23456789". Start 11, just past the ten characters,
  // is accepted and gives nothing, but a start below 1 or a negative count is refused, even where
  // nothing would be cut.
  const PartCase cases[] = {
      {kTen, 11, 24, ""},
      {kTen, 3, 24, "23456789"},
      {kTen, 10, 24, "9"},
      {kTen, 2, 3, "123"},
      {kTen, 1, 0, ""},
      {kTen, 1, 10, kTen},
      {"", 1, 5, ""},
      {kTen, 0, 24, kUntouched, ErrorCode::kIllegalFunctionCall},
      {kTen, -3, 24, kUntouched, ErrorCode::kIllegalFunctionCall},
      {kTen, 1, -1, kUntouched, ErrorCode::kIllegalFunctionCall},
      {kTen, 11, -1, kUntouched, ErrorCode::kIllegalFunctionCall},
  };
  for (const PartCase& c : cases) {
    Text out = kUntouched;
    EXPECT_EQ(midPart(c.s, c.start, c.n, out), c.code)
        << c.s << " " << c.start << " " << c.n;
    EXPECT_EQ(out, c.result) << c.s << " " << c.start << " " << c.n;
  }
}

TEST(TextOps, PartsMayBeCutOutOfTheTextTheyReplace) {
  // The bracketed part and its blank fill positions 1 to 10, the run of i 11 to 50 and the tail 51
  // to 54, so start 60 lies past the end.
  const std::string line = "[Ref:024] " + std::string(40, 'i') + "tail";
  Text out = line;
  ASSERT_EQ(midPart(out, 11, 40, out), ErrorCode::kNone);
  EXPECT_EQ(out, std::string(40, 'i'));
  out = line;
  ASSERT_EQ(midPart(out, 51, 24, out), ErrorCode::kNone);
  EXPECT_EQ(out, "tail");
  out = line;
  ASSERT_EQ(midPart(out, 60, 24, out), ErrorCode::kNone);
  EXPECT_EQ(out, "");
  out = line;
  ASSERT_EQ(leftPart(out, 9, out), ErrorCode::kNone);
  EXPECT_EQ(out, "[Ref:024]");
}

TEST(TextOps, RepeatCharTakesTheLowEightBitsOfTheCode) {
  struct Case {
    int n;
    int code;
    Text result;
  };
  // 461 is 256 + 205 and -51 is 205 - 256, so both give the byte 0xCD.
  const Case cases[] = {
      {77, 196, Text(77, '\xC4')},
      {77, 205, Text(77, '\xCD')},
      {77, 461, Text(77, '\xCD')},
      {77, -51, Text(77, '\xCD')},
      {77, 0, Text(77, '\0')},
      {3, 256 + 'a', "aaa"},
      {0, 196, ""},
      {1, -1, "\xFF"},
      {static_cast<int>(kMaxTextLength), '-', Text(kMaxTextLength, '-')},
  };
  for (const Case& c : cases) {
    Text out = kUntouched;
    ASSERT_EQ(repeatChar(c.n, c.code, out), ErrorCode::kNone) << c.code;
    EXPECT_EQ(out, c.result) << c.n << " of " << c.code;
  }
}

TEST(TextOps, RepeatCharRefusesCountsOutsideATextsLength) {
  for (const int n : {-1, -32768, static_cast<int>(kMaxTextLength) + 1}) {
    Text out = kUntouched;
    EXPECT_EQ(repeatChar(n, 205, out), ErrorCode::kIllegalFunctionCall) << n;
    EXPECT_EQ(out, kUntouched);
  }
}

TEST(TextOps, UpperCaseRaisesOnlyAToZ) {
  EXPECT_EQ(upperCase("abc"), "ABC");
  EXPECT_EQ(upperCase("`az{"), "`AZ{");
  const std::string others("09 !@[AZ\t\x80\x84\xE1\xFF\0", 15);
  EXPECT_EQ(upperCase(others), others);
  EXPECT_EQ(upperCase(""), "");
}

TEST(TextOps, TrimRemovesOnlyBlanks) {
  // A tab is not a blank: it stays, and so does the blank before it.
  EXPECT_EQ(trimTrailing("a \t"), "a \t");
  EXPECT_EQ(trimTrailing(" a  "), " a");
  EXPECT_EQ(trimTrailing("   "), "");
  EXPECT_EQ(trimLeading("   "), "");
  EXPECT_EQ(trimLeading("  \ta "), "\ta ");
  EXPECT_EQ(trimLeading("\xFF "), "\xFF ");
  EXPECT_EQ(trimLeading(""), "");
  EXPECT_EQ(trimTrailing(""), "");
}

}  // namespace
}  // namespace kestran
