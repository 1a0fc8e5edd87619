/*
 * Checks how parseCheckArguments turns the arguments, without the program's name, into flags, a
 * directory and a problem, and which argument decides when several could.
 */
#include "check/check_options.h"

#include <gtest/gtest.h>

namespace kestran {
namespace {

struct Case {
  std::vector<std::string_view> arguments;
  bool quiet, strict, json;
  const char* directory;
  CommandLineProblem problem;
};

TEST(CheckOptionsTest, ReadsTheCommandLine) {
  // "--" ends the options, so the "-q" after it is the directory, and a lone "-" is one too. "-qs"
  // is not split into letters but is unknown as a whole. With two operands the first is kept.
  const Case cases[] = {
      {{}, false, false, false, ".", CommandLineProblem::kNone},
      {{"-q", "/bbs"}, true, false, false, "/bbs", CommandLineProblem::kNone},
      {{"--strict", "--json", "b"},
       false,
       true,
       true,
       "b",
       CommandLineProblem::kNone},
      {{"--", "-q"}, false, false, false, "-q", CommandLineProblem::kNone},
      {{"-"}, false, false, false, "-", CommandLineProblem::kNone},
      {{"-qs"}, false, false, false, ".", CommandLineProblem::kUnknownOption},
      {{"a", "b"},
       false,
       false,
       false,
       "a",
       CommandLineProblem::kTooManyOperands},
  };
  for (const Case& c : cases) {
    const CheckOptions options = parseCheckArguments(c.arguments);
    SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments.back());
    EXPECT_EQ(options.problem, c.problem);
    EXPECT_EQ(options.quiet, c.quiet);
    EXPECT_EQ(options.strict, c.strict);
    EXPECT_EQ(options.json, c.json);
    EXPECT_EQ(options.directory, c.directory);
  }
}

// The earlier argument decides: --help before -x gives the help, -x before --help the unknown
// option.
TEST(CheckOptionsTest, HelpStopsTheReading) {
  EXPECT_EQ(parseCheckArguments({"--help", "-x"}).mode, CheckMode::kHelp);
  EXPECT_EQ(parseCheckArguments({"-h"}).mode, CheckMode::kHelp);
  const CheckOptions wrong = parseCheckArguments({"-x", "--help"});
  EXPECT_EQ(wrong.problem, CommandLineProblem::kUnknownOption);
  EXPECT_EQ(wrong.offending, "-x");
}

}  // namespace
}  // namespace kestran
