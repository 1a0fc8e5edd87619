/*
 * Checks the option reader and the usage text against one small option table. Each case lists
 * arguments with the problem, the offending text, the value of -o and the first operand expected
 * from them. The table mixes options with a long name, a short name or both, so that the lookups
 * and the help layout meet each form.
 */
#include "tools/command_line.h"

#include <gtest/gtest.h>

namespace kestran {
namespace {

// --red and --blue share kind 1, which makes them exclude each other, and either one exclude its
// own repetition. The line break in the help of -o tests the layout of help that runs over several
// lines.
constexpr OptionRow kTable[] = {
    {.longName = "--red", .help = "one colour", .kind = 1},
    {.longName = "--blue", .help = "the other", .kind = 1},
    {.shortName = "-l", .help = "long form"},
    {.shortName = "-o",
     .longName = "--output",
     .valueName = "FILE",
     .help = "write to FILE\ninstead"},
    {.shortName = "-h",
     .longName = "--help",
     .help = "help",
     .endsReading = true},
};

struct Case {
  std::vector<std::string_view> arguments;
  CommandLineProblem problem;
  std::string_view offending;
  std::string_view output;   // the value of -o
  std::string_view operand;  // the first operand
};

TEST(CommandLineTest, ReadsOptionsValuesAndOperandsUpToTheFirstProblem) {
  using enum CommandLineProblem;
  // What was read before a problem is kept: in the last case -o still has "x" while "y" is the
  // offending text. A value may look like an option, as "-x" does after -o, and "--output=x=y" is
  // cut at the first equals sign.
  const Case cases[] = {
      {{"-l", "--red", "a"}, kNone, "", "", "a"},
      {{"-o", "-x", "a"}, kNone, "", "-x", "a"},
      {{"--output=x=y"}, kNone, "", "x=y", ""},
      {{"--", "-l"}, kNone, "", "", "-l"},
      {{"-"}, kNone, "", "", "-"},
      {{"--help", "-x", "a", "b"}, kNone, "", "", ""},
      {{"-x", "--help"}, kUnknownOption, "-x", "", ""},
      {{"-l=1"}, kUnknownOption, "-l=1", "", ""},
      {{"--red=1"}, kUnknownOption, "--red=1", "", ""},
      {{"a", "b", "-x"}, kTooManyOperands, "b", "", "a"},
      {{"--red", "--blue"}, kTwoOfOneKind, "--blue", "", ""},
      {{"--red", "--red"}, kTwoOfOneKind, "--red", "", ""},
      {{"a", "-o"}, kMissingValue, "-o", "", "a"},
      {{"--output="}, kMissingValue, "--output=", "", ""},
      {{"-o", ""}, kMissingValue, "", "", ""},
      {{"-o", "x", "--output", "y"}, kValueTwice, "y", "x", ""},
  };
  for (const Case& c : cases) {
    // The 1 is the number of operands allowed, so in "a", "b", "-x" the reading stops at "b" and
    // does not get to the unknown option.
    const CommandLine line = readCommandLine(kTable, c.arguments, 1);
    SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments.front());
    EXPECT_EQ(line.problem, c.problem);
    EXPECT_EQ(line.offending, c.offending);
    EXPECT_EQ(givenValue(line, "-o"), c.output);
    EXPECT_EQ(line.operands.empty() ? "" : line.operands.front(), c.operand);
  }
  // endsReading stops at --help, so the -l behind it is not recorded. The option was given by its
  // long name and is found by its short one.
  const CommandLine line = readCommandLine(kTable, {"--help", "-l"}, 1);
  EXPECT_TRUE(isGiven(line, "-h"));
  EXPECT_FALSE(isGiven(line, "-l"));
}

TEST(CommandLineTest, TheUsageHasALineForEachRowWithTheHelpInOneColumn) {
  // Help starts in column 14, just past "  -h, --help  ". "-o, --output FILE" is too wide for
  // that, so its help begins on the next line.
  EXPECT_EQ(usageText("head\n", kTable, "tail\n"),
            "head\n"
            "  --red       one colour\n"
            "  --blue      the other\n"
            "  -l          long form\n"
            "  -o, --output FILE\n"
            "              write to FILE\n"
            "              instead\n"
            "  -h, --help  help\n"
            "tail\n");
}

}  // namespace
}  // namespace kestran
