// The command line: a single --help or --version prints and touches no
// file; every other command line builds the list as before.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/fault_support.h"

namespace kestran::testing {
namespace {

// Both uses need text that no run writes: the help test checks that it survives byte for byte, the
// list test that a run replaces it.
const std::string kOldList = "an old list that must stay\r\n";

// A copy of the example board with a list from an earlier run in it.
void prepareBoard(const TempDir& dir) {
  copyExampleBoard("harbor", dir);
  writeFile(dir.file("kestran.lst"), kOldList);
}

RunOptions withArguments(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return options;
}

TEST(StartRequestTest, HelpAndVersionPrintAndLeaveTheBoardAlone) {
  // KESTRAN_VERSION must be a string literal, as it is joined to its neighbours at compile time.
  // Both programs have to print the name "kestran".
  const std::string expectedVersion = "kestran " KESTRAN_VERSION "\n";
  for (const std::string& program : {kKestran, kKestranRtm}) {
    for (const std::string option : {"--help", "--version"}) {
      SCOPED_TRACE(program + " " + option);
      TempDir dir;
      prepareBoard(dir);
      // Taken before the run, so that a file the program creates or deletes shows up as a
      // difference afterwards.
      const std::set<std::string> before = entriesOf(dir.path());
      RunResult result =
          runProgram(program, dir.path(), withArguments({option}));
      EXPECT_EQ(result.exitCode, 0);
      if (option == "--help") {
        EXPECT_TRUE(result.output.starts_with("Usage: kestran [--help"))
            << result.output;
      } else {
        EXPECT_EQ(result.output, expectedVersion);
      }
      EXPECT_EQ(readFile(dir.file("kestran.lst")), kOldList);
      EXPECT_EQ(entriesOf(dir.path()), before);

      // Without an old list, none is made.
      TempDir empty;
      result = runProgram(program, empty.path(), withArguments({option}));
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_TRUE(entriesOf(empty.path()).empty());
    }
  }
}

TEST(StartRequestTest, EveryOtherCommandLineBuildsTheListAsBefore) {
  TempDir reference;
  prepareBoard(reference);
  ASSERT_EQ(runProgram(kKestran, reference.path()).exitCode, 0);
  const std::string list = readFile(reference.file("kestran.lst"));
  // Without this check, a program that left the old list alone would match the reference in each
  // case below.
  ASSERT_NE(list, kOldList);

  // Near misses of the two options: other spellings, an empty argument, and two arguments even
  // where one or both are valid alone.
  const std::vector<std::vector<std::string>> commandLines = {
      {"--foo"},
      {"-h"},
      {"--HELP"},
      {"help"},
      {""},
      {"--help", "x"},
      {"--version", "--help"},
      {"-", "--version"},
  };
  for (const std::string& program : {kKestran, kKestranRtm}) {
    for (const std::vector<std::string>& arguments : commandLines) {
      SCOPED_TRACE(program + " " + ::testing::PrintToString(arguments));
      TempDir dir;
      // A fresh board for each command line, so a list made by the run before cannot pass for this
      // one's.
      prepareBoard(dir);
      RunResult result =
          runProgram(program, dir.path(), withArguments(arguments));
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(readFile(dir.file("kestran.lst")), list);
    }
  }
}

TEST(StartRequestTest, AHelpThatCannotBeWrittenFails) {
  for (const std::string& program : {kKestran, kKestranRtm}) {
    TempDir dir;
    // Writes to /dev/full fail with ENOSPC. The echo must directly follow the program, since cat
    // would replace its exit status; the output is thus "1", then the complaint.
    const std::string status =
        commandOutput("cd '" + dir.path() + "' && '" + program +
                      "' --help > /dev/full 2> stderr; echo $?; cat stderr");
    EXPECT_EQ(status, "1\nkestran: cannot write to standard output\n")
        << program;
    // The shell's own redirection makes "stderr" here, after the cd; the program adds nothing.
    EXPECT_EQ(entriesOf(dir.path()), std::set<std::string>{"stderr"});
  }
}

}  // namespace
}  // namespace kestran::testing
