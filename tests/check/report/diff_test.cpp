// kestran-check --diff, the real program: tonight's list against the list
// there now, exactly as a person reads it, writing nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "check/check_fixture.h"
#include "runtime/front_end.h"

namespace kestran::testing {
namespace {

// Runs kestran-check --diff on prepared boards and compares its output word for word, so a
// reworded report line fails a row here. Answers built by board() go through writeAnswers() into
// quest105.ans, which tonight's list is made from. The list there now is kestran.lst, mostly left
// by an earlier Kestran run, so that run has to come before the answers are altered. compared()
// gives the table's rows their command line, and one row doubles as the example in the docs. The
// later tests cover what the table does not: an unreadable list, wrong option pairs, the help text
// and a closed standard output.
const std::string kExamples = kSourceDir + "/examples/";

// A board's answers, from its name to its "[Ref:017]" line.
std::vector<std::string> board(const std::string& name,
                               const std::string& phone,
                               const std::string& baud,
                               const std::vector<std::string>& info) {
  // Software, the four flags and the last answer are the same for every board built here, so two
  // such boards differ just by name, phone, baud and information lines. The flags read N, Y, Y, N.
  std::vector<std::string> lines = {
      "[Ref:009] " + name, "[Ref:010] " + phone, "[Ref:011] Host-B 2.5",
      "[Ref:012] " + baud, "[Ref:013] N",        "[Ref:014] Y",
      "[Ref:015] Y",       "[Ref:016] N",        "[Ref:017] Yes"};
  // Information lines are numbered on from 024: the first gets "[Ref:024]", the second
  // "[Ref:025]". The digit is appended to "02", so the three-digit form holds for up to six lines,
  // ending at 029. An empty list adds nothing, and the board ends at its 017 line.
  for (std::size_t k = 0; k < info.size(); ++k) {
    lines.push_back("[Ref:02" + std::to_string(4 + k) + "] " + info[k]);
  }
  return lines;
}

// Replaces the whole answer file with these boards in the order given, which is the order the
// report numbers them in. A board to be kept must therefore be passed again. The lines are joined
// with CR LF because the reader does not end a line at an LF alone.
void writeAnswers(const TempDir& dir,
                  const std::vector<std::vector<std::string>>& boards) {
  std::vector<std::string> lines;
  for (const auto& answers : boards) {
    lines.insert(lines.end(), answers.begin(), answers.end());
  }
  writeFile(dir.file("quest105.ans"), crlf(lines));
}

// The information lines of the example's Lighthouse Point BBS. A row that passes the first alone
// makes the second show up as lost.
const std::vector<std::string> kLighthouse = {"Files for OS/2 and DOS",
                                              "Open 24 hours"};

// Each row run with --diff alone.
std::vector<CheckCase> compared(std::vector<CheckCase> rows) {
  // Assigns the arguments rather than adding to them, so anything a row set there itself would be
  // replaced.
  for (CheckCase& row : rows) row.arguments = {"--diff"};
  return rows;
}

// Each board with the list there now (mostly a run's): all that
// kestran-check --diff prints.
const std::vector<CheckCase> kDiffCases = compared({
    {.name = "the same list",
     .board = "harbor",
     .yesterdaysList = true,
     .expected =
         "diff: the list there now: 2 boards; tonight's list: 2 boards\n"
         "diff: no change (2 boards)\n",
     .exitCode = kExitDone},
    {.name = "new, lost and changed boards, a new title and title colour",
     .yesterdaysList = true,
     .settings = {{SettingsEdit::kReplace, 1, "River BBS"},
                  {SettingsEdit::kReplace, 5, "D"}},
     .change =
         [](const TempDir& dir) {
           // Same name as the example's first board, so it is matched and compared field by field.
           // The fixed answers of board() account for the software and flag differences: flags 1
           // and 2 become N and Y, while 3 and 4 stay as they were. The baud is unchanged and so
           // is missing from the expected text.
           std::vector<std::string> lighthouse =
               board("Lighthouse Point BBS", "555-201-9999", "14400",
                     {kLighthouse[0]});
           // Cedar Hollow is left out and Anchor Point stands in its place. Sharing place 2 does
           // not make them a match: the names differ, so one is reported lost and the other new.
           writeAnswers(dir, {lighthouse, board("Anchor Point", "555-300-7788",
                                                "28800", {"Door games"})});
         },
     .expected =
         "diff: the list there now: 2 boards; tonight's list: 2 boards\n"
         "diff: lost: \"Cedar Hollow\" (board 2 there now)\n"
         "diff: changed: \"Lighthouse Point BBS\" (board 1 there now, board 1 "
         "tonight)\n"
         "diff:   phone: before \"555-201-3344\", after \"555-201-9999\"\n"
         "diff:   software: before \"Host-A 1.0\", after \"Host-B 2.5\"\n"
         "diff:   flag 1: before \"Y\", after \"N\"\n"
         "diff:   flag 2: before \"N\", after \"Y\"\n"
         "diff:   information line 2: before \"Open 24 hours\", after none\n"
         "diff: new: \"Anchor Point\" (board 2 tonight)\n"
         "diff: title: before \"Riverside BBS  List of BBS's\", after \"River "
         "BBS  List of BBS's\"\n"
         "diff: colour of the title, the instruction line and the credit line: "
         "before \"@0E@\", after \"@0D@\"\n"
         "diff: boards: 1 lost, 1 changed, 1 new, 0 the same; other lines: 2 "
         "changes\n",
     .exitCode = kExitDone},
    // The k-th board of a name is matched with the k-th of that name.
    {.name = "names that repeat",
     // Yesterday's list is of other boards of the same names.
     .change =
         [](const TempDir& dir) {
           // These answers exist to be turned into the list there now by the run below. The two
           // boards differ by phone, which shows which of them a later match picked.
           writeAnswers(dir,
                        {board("Cedar Hollow", "555-867-0101", "2400", {}),
                         board("Cedar Hollow", "555-867-0102", "2400", {})});
           // The run has to succeed before the answers are rewritten, as it leaves the kestran.lst
           // to compare with. A failed ASSERT returns from this lambda alone, not from the test
           // that called it.
           ASSERT_EQ(runProgram(kKestran, dir.path()).exitCode, 0);
           // Anchor Point in front moves both Cedar Hollows down one place. The first, 0101, is
           // matched with the first there now and counts as the same despite the move. The second,
           // 0102, goes from place 2 to 3 and from 2400 to 9600 baud, so it is the one change.
           writeAnswers(dir,
                        {board("Anchor Point", "555-300-7788", "28800", {}),
                         board("Cedar Hollow", "555-867-0101", "2400", {}),
                         board("Cedar Hollow", "555-867-0102", "9600", {})});
         },
     .expected =
         "diff: the list there now: 2 boards; tonight's list: 3 boards\n"
         "diff: changed: \"Cedar Hollow\" (board 2 there now, board 3 "
         "tonight)\n"
         "diff:   baud: before \"2400\", after \"9600\"\n"
         "diff: new: \"Anchor Point\" (board 1 tonight)\n"
         "diff: boards: 0 lost, 1 changed, 1 new, 1 the same; other lines: 0 "
         "changes\n",
     .exitCode = kExitDone},
    // A board the same as the one in its place is not matched with it while
    // an earlier board of its name waits for its match.
    {.name = "a board renamed where names repeat",
     .change =
         [](const TempDir& dir) {
           // Two boards of one name with another between them, so that matching by place and
           // matching by name give different answers once the first is renamed.
           writeAnswers(dir,
                        {board("Cedar Hollow", "555-867-0101", "2400", {}),
                         board("Anchor Point", "555-300-7788", "28800", {}),
                         board("Cedar Hollow", "555-867-0102", "2400", {})});
           ASSERT_EQ(runProgram(kKestran, dir.path()).exitCode, 0);
           // Only one Cedar Hollow is left, and it is the first of its name tonight, so it is
           // matched with board 1 there now and its phone reads as changed from 0101 to 0102.
           // Board 3 there now is then lost, although tonight's board 3 is identical to it.
           writeAnswers(dir,
                        {board("Birch Hollow", "555-867-0101", "2400", {}),
                         board("Anchor Point", "555-300-7788", "28800", {}),
                         board("Cedar Hollow", "555-867-0102", "2400", {})});
         },
     .expected =
         "diff: the list there now: 3 boards; tonight's list: 3 boards\n"
         "diff: lost: \"Cedar Hollow\" (board 3 there now)\n"
         "diff: changed: \"Cedar Hollow\" (board 1 there now, board 3 "
         "tonight)\n"
         "diff:   phone: before \"555-867-0101\", after \"555-867-0102\"\n"
         "diff: new: \"Birch Hollow\" (board 1 tonight)\n"
         "diff: boards: 1 lost, 1 changed, 1 new, 1 the same; other lines: 0 "
         "changes\n",
     .exitCode = kExitDone},
    // Boards out of place are matched by name, and listed in tonight's order.
    {.name = "boards in reverse order, each changed",
     .change =
         [](const TempDir& dir) {
           // Each name keeps its own phone in both sets of answers. A match made by place instead
           // of name would show up as extra phone lines in the report.
           writeAnswers(dir,
                        {board("Anchor Point", "555-300-7788", "2400", {}),
                         board("Birch Hollow", "555-867-0101", "2400", {}),
                         board("Cedar Hollow", "555-867-0102", "2400", {})});
           ASSERT_EQ(runProgram(kKestran, dir.path()).exitCode, 0);
           // Reversed, places 1, 2, 3 become 3, 2, 1, so the middle board keeps its place. The new
           // baud makes all three changed, which puts each of them in the report and lets the row
           // check their order.
           writeAnswers(dir,
                        {board("Cedar Hollow", "555-867-0102", "9600", {}),
                         board("Birch Hollow", "555-867-0101", "9600", {}),
                         board("Anchor Point", "555-300-7788", "9600", {})});
         },
     .expected =
         "diff: the list there now: 3 boards; tonight's list: 3 boards\n"
         "diff: changed: \"Cedar Hollow\" (board 3 there now, board 1 "
         "tonight)\n"
         "diff:   baud: before \"2400\", after \"9600\"\n"
         "diff: changed: \"Birch Hollow\" (board 2 there now, board 2 "
         "tonight)\n"
         "diff:   baud: before \"2400\", after \"9600\"\n"
         "diff: changed: \"Anchor Point\" (board 1 there now, board 3 "
         "tonight)\n"
         "diff:   baud: before \"2400\", after \"9600\"\n"
         "diff: boards: 0 lost, 3 changed, 0 new, 0 the same; other lines: 0 "
         "changes\n",
     .exitCode = kExitDone},
    // The same boards in another look: codes and colours apart from them.
    {.name = "text-only tonight",
     .board = "harbor",
     .yesterdaysList = true,
     .settings = {{SettingsEdit::kReplace, 3, "t"}},
     .expected =
         "diff: the list there now: 2 boards; tonight's list: 2 boards\n"
         "diff: instruction line: before \"SysOp's... Press <Q> on the Main "
         "Menu, then fill out questionnair number 7\", after none\n"
         "diff: lower rule: before 77 x \"─\", after none\n"
         "diff: colour of the rule: before \"@09@\", after none\n"
         "diff: colour of the title and the credit line: before \"@04@\", "
         "after none\n"
         "diff: colour of the legend: before \"@0D@\", after none\n"
         "diff: colour of the column heading: before \"@0E@\", after none\n"
         "diff: colour of the odd entry lines: before \"@0B@\", after none\n"
         "diff: colour of the even entry lines: before \"@03@\", after none\n"
         "diff: colour of the information text: before \"@07@\", after none\n"
         "diff: line 1 of the advertisements: before \"@PAUSE@\", after none\n"
         "diff: line 2 of the advertisements: before \"Visit Harbor Nights "
         "BBS\", after none\n"
         "diff: line 3 of the advertisements: before \"555-300-1200, 24 "
         "hours\", after none\n"
         "diff: line 4 of the advertisements: before \"@PAUSE@\", after none\n"
         "diff: line 5 of the advertisements: before \"@PAUSE@\", after none\n"
         "diff: boards: 0 lost, 0 changed, 0 new, 2 the same; other lines: 14 "
         "changes\n",
     .exitCode = kExitDone},
    {.name = "a rule character and the information count changed",
     .yesterdaysList = true,
     .settings = {{SettingsEdit::kReplace, 16, "196"},
                  {SettingsEdit::kReplace, 20, "1"}},
     .expected =
         "diff: the list there now: 2 boards; tonight's list: 2 boards\n"
         "diff: changed: \"Lighthouse Point BBS\" (board 1 there now, board 1 "
         "tonight)\n"
         "diff:   information line 2: before \"Open 24 hours\", after none\n"
         "diff: changed: \"Cedar Hollow\" (board 2 there now, board 2 "
         "tonight)\n"
         "diff:   information line 2: before \"Free access for all callers\", "
         "after none\n"
         "diff: rule: before 77 x \"═\", after 77 x \"─\"\n"
         "diff: boards: 0 lost, 2 changed, 0 new, 0 the same; other lines: 1 "
         "change\n",
     .exitCode = kExitDone},
    // The check's errors stop the nightly job; the comparison reports.
    {.name = "answer files with LF line ends: every board lost",
     .yesterdaysList = true,
     .change =
         [](const TempDir& dir) {
           // With every CR removed, no line end is left that the reader knows, so the file reads
           // as one long line and yields no board. Yesterday's list was made from the intact file
           // and still has both.
           std::string answers = readFile(dir.file("quest105.ans"));
           std::erase(answers, '\r');
           writeFile(dir.file("quest105.ans"), answers);
         },
     .expected =
         "diff: the list there now: 2 boards; tonight's list: 0 boards\n"
         "diff: lost: \"Lighthouse Point BBS\" (board 1 there now)\n"
         "diff: lost: \"Cedar Hollow\" (board 2 there now)\n"
         "diff: headings: before repeated before board 2 (1 heading block), "
         "after not repeated\n"
         "diff: boards: 2 lost, 0 changed, 0 new, 0 the same; other lines: 1 "
         "change\n",
     .exitCode = kExitDone},
    {.name = "a board name with control bytes",
     .yesterdaysList = true,
     .change =
         [](const TempDir& dir) {
           std::string answers = readFile(dir.file("quest105.ans"));
           // Appended after the existing answers, so the example's two boards stay the same and
           // the added one is board 3. The expected text holds no raw control byte: the bell is
           // spelled out as \x07 and a blank stands where the escape was.
           writeFile(dir.file("quest105.ans"),
                     answers + crlf(board("Bell\x07\x1b[2J BBS", "555-0100",
                                          "2400", {})));
         },
     .expected =
         "diff: the list there now: 2 boards; tonight's list: 3 boards\n"
         "diff: new: \"Bell\\x07 [2J BBS\" (board 3 tonight)\n"
         "diff: boards: 0 lost, 0 changed, 1 new, 2 the same; other lines: 0 "
         "changes\n",
     .exitCode = kExitDone},
    {.name = "no list there",
     .expected = "diff: the list there now: none; tonight's list: 2 boards\n"
                 "diff: no list there now: every board of tonight's list is "
                 "new, as on a new board\n",
     .exitCode = kExitDone},
    {.name = "a list Kestran did not make",
     .change =
         [](const TempDir& dir) {
           // Written by hand instead of by a run. Two lines are fewer than the opening block of a
           // Kestran list, which is the reason the note gives, and the exit code is still
           // kExitDone.
           writeFile(dir.file("kestran.lst"),
                     crlf({"Boards to call:", "Cedar"}));
         },
     .expected =
         "diff: the list there now: not one Kestran made; tonight's list: 2 "
         "boards\n"
         "kestran.lst: note: the list there now is not one Kestran made (it is "
         "shorter than the opening block of one): nothing is compared\n",
     .exitCode = kExitDone},
    {.name = "flag names that stop the run",
     .yesterdaysList = true,
     .settings = {{SettingsEdit::kReplace, 11, "Echomail and more of it"}},
     .expected = "diff: the list there now: 2 boards; tonight's list: none: "
                 "Kestran deletes the list there now, then stops, as the flag "
                 "names (vazuvo.cfg lines 11 to 14) are too long\n",
     .exitCode = kExitDone},
});

TEST(DiffTest, EachBoardGetsExactlyItsComparisonAndKeepsItsFiles) {
  expectCheckCases(kDiffCases);
}

// The comparison docs/checking.md shows is the program's for the board it
// describes, the table's second row.
TEST(DiffTest, TheComparisonInTheDocsIsTheOutput) {
  // The example is located by the sentence that introduces it, so rewording that sentence in the
  // docs means changing the search text here too.
  const std::string docs = readFile(kSourceDir + "/docs/checking.md");
  const std::size_t intro = docs.find("and the title colour `D`:\n");
  ASSERT_NE(intro, std::string::npos);
  const std::string fence = "```\n";
  // Takes the first bare fence after the sentence. A fence with a language name after the
  // backticks would not match, because the newline is part of the search text.
  const std::size_t start = docs.find(fence, intro) + fence.size();
  const std::size_t end = docs.find(fence, start);
  ASSERT_NE(end, std::string::npos);
  // The row is picked by its index, so its name is checked first: a row inserted above it fails
  // here, with a clear cause, instead of as a puzzling difference in the text.
  ASSERT_EQ(std::string(kDiffCases[1].name),
            "new, lost and changed boards, a new title and title colour");
  // The cut runs from just after the opening fence up to the closing one, so it keeps the last
  // newline, as the expected text does.
  EXPECT_EQ(docs.substr(start, end - start), kDiffCases[1].expected);
}

TEST(DiffTest, AListThereNowThatCannotBeReadIsANote) {
  // Root reads a file whatever its mode, so the check has to run under another uid for the list to
  // be unreadable, and only root can switch to one.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as uid 65534";
  TempDir dir;
  // The board goes in a subdirectory, and inside this test the name hides the board() function
  // above.
  const std::string board = dir.file("board");
  copyBoard(kExamples + "riverside", board);
  // Makes the list while its file can still be written and read; the modes are changed afterwards.
  ASSERT_EQ(runProgram(kKestran, board).exitCode, 0);
  // The other uid must be able to pass through both directories and read the board's files.
  // Without this the failure would come from the path and not from the list itself.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(board.c_str(), 0755), 0);
  // Mode 0 on this one file leaves the settings and answers readable, so tonight's half of the
  // report still counts its 2 boards.
  ASSERT_EQ(::chmod((board + "/kestran.lst").c_str(), 0), 0);
  const RunResult diff = runCheck(board, {"--diff"}, true);
  EXPECT_EQ(diff.output,
            "diff: the list there now: cannot be read; tonight's list: 2 "
            "boards\n"
            "kestran.lst: note: the list there now cannot be read "
            "(permission denied): nothing is compared\n");
  EXPECT_EQ(diff.exitCode, 0) << diff.errors;
}

TEST(DiffTest, GoesAloneOnTheCommandLineAndFailsOnlyWhenItCannotReport) {
  const std::string riverside = kExamples + "riverside";
  for (const char* other : {"-q", "--strict", "--json"}) {
    SCOPED_TRACE(other);
    // Both orders are tried, six runs in all. The message names the other option whichever comes
    // first, and standard output stays empty, so a refused command line gives no partial report.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--diff", other},
          std::vector<std::string>{other, "--diff"}}) {
      const RunResult wrong = runCheck(riverside, arguments);
      EXPECT_EQ(wrong.exitCode, kExitWrongCommandLine);
      EXPECT_EQ(wrong.output, "");
      EXPECT_EQ(wrong.errors,
                std::string("kestran-check: --diff goes alone: \"") + other +
                    "\" does not go with it (kestran-check "
                    "--help shows the usage)\n");
    }
  }
  // A directory, unlike an option, does go with --diff: the board is named as an argument while
  // the program is started elsewhere.
  EXPECT_EQ(runCheck(".", {"--diff", riverside}).exitCode, 0);
  const RunResult help = runCheck(riverside, {"--help"});
  // Searches for fragments, so the rest of the help can change freely. The newlines in them pin
  // the usage line as a whole and the option to the start of its line.
  EXPECT_NE(help.output.find("   or: kestran-check --diff [DIR]\n"),
            std::string::npos);
  EXPECT_NE(help.output.find("\n  --diff      compare tonight's list"),
            std::string::npos);

  // With standard output closed the report has nowhere to go. Standard error is captured so that
  // the message about it can be checked.
  RunOptions closed;
  closed.arguments = {"--diff"};
  closed.closeStdout = true;
  closed.captureStderr = true;
  const RunResult unwritten = runProgram(kCheck, riverside, closed);
  // Differences between the lists end in kExitDone throughout the table; being unable to deliver
  // the report is what makes the comparison fail.
  EXPECT_EQ(unwritten.exitCode, kExitFailed);
  // Just the start is compared, which leaves the reason after it open.
  EXPECT_TRUE(
      unwritten.errors.starts_with("kestran-check: cannot write the "
                                   "report: "))
      << unwritten.errors;
}

}  // namespace
}  // namespace kestran::testing
