// The three programs answer alike: --help lists every exit status of the
// program, --version its name and version, a wrong option one line of the
// same shape, and a reader that goes away ends none of them with SIGPIPE.
// The man pages and the README list the same statuses with the same
// meanings as the programs' one table.
#include "runtime/front_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fault_support.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

struct ToolRow {
  const char* name;  // for the test's name
  Program program;
  std::string binary;
  std::vector<std::string> wholeOutput;  // arguments that write much
  const char* manPage;
};

const ToolRow kToolRows[] = {
    {"kestran", Program::kKestran, kKestran, {}, "man/kestran.1"},
    {"check", Program::kCheck, KESTRAN_CHECK_BIN, {}, "man/kestran-check.1"},
    {"view",
     Program::kView,
     KESTRAN_VIEW_BIN,
     {"--plain", kSourceDir + "/tests/list/golden/river.lst"},
     "man/kestran-view.1"},
};

void PrintTo(const ToolRow& row, std::ostream* out) { *out << row.name; }

class FrontEndTest : public ::testing::TestWithParam<ToolRow> {};

RunOptions withArguments(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  options.captureStderr = true;
  return options;
}

TEST_P(FrontEndTest, HelpListsEveryExitStatusOfTheProgram) {
  const ToolRow& row = GetParam();
  TempDir dir;
  const RunResult help =
      runProgram(row.binary, dir.path(), withArguments({"--help"}));
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.errors, "");
  EXPECT_NE(help.output.find(exitStatusText(row.program)), std::string::npos)
      << help.output;
  // Each line fits a terminal of 80 columns, the statuses' meanings too.
  for (const std::string& line : splitLines(help.output, "\n")) {
    EXPECT_LE(line.size(), 79u) << line;
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_P(FrontEndTest, VersionNamesTheProgramAndTheBuildsVersion) {
  const ToolRow& row = GetParam();
  TempDir dir;
  const RunResult version =
      runProgram(row.binary, dir.path(), withArguments({"--version"}));
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output,
            std::string(programName(row.program)) + " " KESTRAN_VERSION "\n");
  EXPECT_EQ(version.errors, "");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_P(FrontEndTest, AWrongOptionIsOneLineThatPointsToHelp) {
  const ToolRow& row = GetParam();
  TempDir dir;
  const RunResult wrong =
      runProgram(row.binary, dir.path(), withArguments({"--bogus"}));
  if (row.program == Program::kKestran) {
    // Host events pass what they pass, and it has always been ignored: the
    // list is built.
    EXPECT_EQ(wrong.exitCode, 0);
    EXPECT_EQ(wrong.errors, "");
    EXPECT_TRUE(fileExists(dir.file("kestran.lst")));
    return;
  }
  const std::string name(programName(row.program));
  EXPECT_EQ(wrong.exitCode, kExitWrongCommandLine);
  EXPECT_EQ(wrong.output, "");
  EXPECT_EQ(wrong.errors, name + ": unknown option \"--bogus\" (" + name +
                              " --help shows the usage)\n");
}

// Runs `binary` in `directory` with standard output a pipe whose reader is
// already gone, SIGPIPE as a shell leaves it; standard error into `errors`.
RunResult runWithReaderGone(const std::string& binary,
                            const std::string& directory,
                            const std::vector<std::string>& arguments,
                            const std::string& errors) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  close(ends[0]);
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGPIPE, SIG_DFL);
    const int error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (error < 0 || dup2(ends[1], STDOUT_FILENO) < 0 ||
        dup2(error, STDERR_FILENO) < 0 || chdir(directory.c_str()) != 0) {
      _exit(127);
    }
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(ends[1]);
  int status = 0;
  RunResult result;
  if (child < 0 || waitpid(child, &status, 0) != child) return result;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.errors = readFile(errors);
  return result;
}

TEST_P(FrontEndTest, AReaderThatGoesAwayEndsTheOutputWithADocumentedStatus) {
  const ToolRow& row = GetParam();
  TempDir board;
  copyExampleBoard("riverside", board);
  TempDir scratch;
  const RunResult gone = runWithReaderGone(
      row.binary, board.path(), row.wholeOutput, scratch.file("errors"));
  EXPECT_EQ(gone.signal, 0);
  EXPECT_EQ(gone.errors, "");
  if (row.program == Program::kKestran) {
    // The screen is lost; the list is made all the same.
    EXPECT_EQ(gone.exitCode, kExitDone);
    EXPECT_EQ(readFile(board.file("kestran.lst")),
              readFile(kSourceDir + "/tests/list/golden/river.lst"));
    return;
  }
  EXPECT_EQ(gone.exitCode, kExitFailed);
}

INSTANTIATE_TEST_SUITE_P(Programs, FrontEndTest, ::testing::ValuesIn(kToolRows),
                         [](const auto& info) { return info.param.name; });

// ---- The documents list the programs' statuses.

// `text` from the first line that starts with `start` up to the next line
// that starts with `end`, or to its end.
std::string section(const std::string& text, const std::string& start,
                    const std::string& end) {
  const std::size_t from = text.find("\n" + start);
  if (from == std::string::npos) return {};
  const std::size_t to = text.find("\n" + end, from + 1 + start.size());
  return text.substr(from + 1, to == std::string::npos ? to : to - from);
}

// The man page's EXIT STATUS list: each ".It N" with the text of the lines
// below it up to the next ".It" or the list's end, macro lines left out,
// "\-" read as "-", lines joined by blanks.
std::vector<std::pair<int, std::string>> manStatuses(const std::string& page) {
  std::vector<std::pair<int, std::string>> entries;
  for (const std::string& line :
       splitLines(section(page, ".Sh EXIT STATUS", ".Sh "), "\n")) {
    if (line.starts_with(".It ")) {
      entries.emplace_back(std::stoi(line.substr(4)), "");
    } else if (line.starts_with(".El")) {
      break;
    } else if (!entries.empty() && !line.starts_with(".")) {
      std::string text = line;
      for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) {
        text.erase(at, 1);
      }
      if (!entries.back().second.empty()) entries.back().second += ' ';
      entries.back().second += text;
    }
  }
  return entries;
}

// The statuses of a table "| N | meaning |" in `text`.
std::vector<std::pair<int, std::string>> tableStatuses(
    const std::string& text) {
  std::vector<std::pair<int, std::string>> entries;
  for (const std::string& line : splitLines(text, "\n")) {
    if (!line.starts_with("| ") || line.size() < 3 || line[2] < '0' ||
        line[2] > '9') {
      continue;
    }
    const std::size_t bar = line.find(" | ", 2);
    if (bar == std::string::npos || !line.ends_with(" |")) continue;
    entries.emplace_back(std::stoi(line.substr(2, bar - 2)),
                         line.substr(bar + 3, line.size() - bar - 5));
  }
  return entries;
}

// Each status of `program`'s rows once, in their order, with `listed`'s
// text holding the row's meaning; no other status.
void expectListed(Program program,
                  const std::vector<std::pair<int, std::string>>& listed,
                  const std::string& where) {
  std::vector<int> expected;
  std::vector<int> found;
  for (const ExitStatusRow& row : kExitStatusRows) {
    if (row.program != program) continue;
    expected.push_back(row.status);
  }
  for (const auto& [status, text] : listed) found.push_back(status);
  EXPECT_EQ(found, expected) << where;
  for (const ExitStatusRow& row : kExitStatusRows) {
    if (row.program != program) continue;
    bool told = false;
    for (const auto& [status, text] : listed) {
      told = told || (status == row.status &&
                      text.find(row.meaning) != std::string::npos);
    }
    EXPECT_TRUE(told) << where << ": " << row.status << " " << row.meaning;
  }
}

TEST(FrontEndDocumentsTest, ManPagesAndReadmeListEveryStatusWithItsMeaning) {
  const std::string readme = readFile(kSourceDir + "/README.md");
  const std::string statuses = section(readme, "## Exit statuses", "## ");
  ASSERT_FALSE(statuses.empty());
  for (const ToolRow& row : kToolRows) {
    const std::string name(programName(row.program));
    expectListed(row.program,
                 manStatuses(readFile(kSourceDir + "/" + row.manPage)),
                 row.manPage);
    expectListed(row.program,
                 tableStatuses(section(statuses, "### " + name, "### ")),
                 "README.md, " + name);
  }
  // The table up to the blank line after it.
  expectListed(Program::kCheck,
               tableStatuses(section(readFile(kSourceDir + "/docs/checking.md"),
                                     "| status | meaning |", "\n")),
               "docs/checking.md");
}

}  // namespace
}  // namespace kestran::testing
