#include "check/check_options.h"

#include <gtest/gtest.h>

namespace kestran {
namespace {

struct Case {
  std::vector<std::string_view> arguments;
  bool quiet, strict, json;
  const char* directory;
  CheckArgumentProblem problem;
};

TEST(CheckOptionsTest, ReadsTheCommandLine) {
  const Case cases[] = {
      {{}, false, false, false, ".", CheckArgumentProblem::kNone},
      {{"-q", "/bbs"}, true, false, false, "/bbs", CheckArgumentProblem::kNone},
      {{"--strict", "--json", "b"},
       false,
       true,
       true,
       "b",
       CheckArgumentProblem::kNone},
      {{"--", "-q"}, false, false, false, "-q", CheckArgumentProblem::kNone},
      {{"-"}, false, false, false, "-", CheckArgumentProblem::kNone},
      {{"-qs"}, false, false, false, ".", CheckArgumentProblem::kUnknownOption},
      {{"a", "b"},
       false,
       false,
       false,
       "a",
       CheckArgumentProblem::kTooManyDirectories},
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

TEST(CheckOptionsTest, HelpStopsTheReading) {
  EXPECT_EQ(parseCheckArguments({"--help", "-x"}).mode, CheckMode::kHelp);
  EXPECT_EQ(parseCheckArguments({"-h"}).mode, CheckMode::kHelp);
  const CheckOptions wrong = parseCheckArguments({"-x", "--help"});
  EXPECT_EQ(wrong.problem, CheckArgumentProblem::kUnknownOption);
  EXPECT_EQ(wrong.offending, "-x");
}

}  // namespace
}  // namespace kestran
