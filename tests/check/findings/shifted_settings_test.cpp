// The exact findings for settings shifted by a lost or an added line; and
// none of them, nor of the tags that do not count, on boards where nothing
// is wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "check/check_fixture.h"
#include "runtime/front_end.h"

namespace kestran::testing {
namespace {

// Runs the check on settings files with lines erased, inserted or replaced, and on boards where no
// line is shifted. The table kChangedBoards holds the full text expected for chosen edits. The
// second test moves one edit through the lines of both examples and reads the range back out of
// the message with namedRange, and the last uses isShiftOrTagFinding to show that unshifted boards
// get no such finding. The tests recognise findings by fixed phrases, so a change of wording in
// the check has to be carried into the table, namedRange, isShiftOrTagFinding and the second
// test's search.
constexpr const char* kCommentOnTop =
    "vazuvo.cfg:2: error: the settings read as if a line were one too many: "
    "line 2 holds \"Riverside BBS\", the board name, which belongs on line "
    "1, and the lines after it fit one line further back too (6 lines do not "
    "fit their kind where they stand, none when moved); Kestran takes each "
    "setting by its line number alone: remove the line too many (it is line "
    "1)\n";

constexpr const char* kCommentAmongFlagNames =
    "vazuvo.cfg:11: error: the four flag names (lines 11 to 14) are 35 "
    "characters together, trailing blanks included, and may be at most 34: "
    "Kestran shows \"Your flag names are to long! Reduce them to 34 "
    "characters.\" and writes no list; removing the trailing blanks is "
    "enough\n"
    "vazuvo.cfg:13: error: the settings read as if a line were one too many: "
    "line 13 holds \"Internet\", a flag name, which belongs on line 12, and "
    "the lines after it fit one line further back too (4 lines do not fit "
    "their kind where they stand, none when moved); Kestran takes each "
    "setting by its line number alone: remove the line too many (it is line "
    "12)\n";

const CheckCase kChangedBoards[] = {
    {.name = "line 10 removed",
     .settings = {{SettingsEdit::kErase, 10, ""}},
     .expected =
         "vazuvo.cfg:10: error: the settings read as if a line were missing: "
         "line 10 holds \"Echomail\", a flag name, which belongs on line 11, "
         "and the lines after it fit one line further on too (5 lines do not "
         "fit their kind where they stand, none when moved); Kestran takes "
         "each setting by its line number alone: put back the missing line (it "
         "is one of lines 3 to 10)\n",
     .exitCode = kExitFailed},
    // The board name becomes the answer file's name: the missing file is
    // not named, it only follows from the shift.
    {.name = "a comment on top",
     .settings = {{SettingsEdit::kInsert, 1, "; comment"}},
     .expected = kCommentOnTop,
     .exitCode = kExitFailed},
    {.name = "a # comment on top",
     .settings = {{SettingsEdit::kInsert, 1, "# comment"}},
     .expected = kCommentOnTop,
     .exitCode = kExitFailed},
    // The flag names before the shift are too long with it: the run stops.
    {.name = "a comment among the flag names",
     .settings = {{SettingsEdit::kInsert, 12, "; comment"}},
     .expected = kCommentAmongFlagNames,
     .exitCode = kExitFailed},
    {.name = "a # comment among the flag names",
     .settings = {{SettingsEdit::kInsert, 12, "# comment"}},
     .expected = kCommentAmongFlagNames,
     .exitCode = kExitFailed},
    // Moved back, lines 17 and 18 fit: two lines better is too little to
    // tell a shift from two wrong settings, but the file's 22 lines tell
    // it; with line 16, three are enough.
    {.name = "a comment before line 17",
     .settings = {{SettingsEdit::kInsert, 17, "; comment"}},
     .expected =
         "vazuvo.cfg:18: error: the settings read as if a line were one too "
         "many: line 18 holds \"H\", a letter such as H, which belongs on line "
         "17, and the lines after it fit one line further back too (the file "
         "has 22 lines; 2 lines do not fit their kind where they stand, none "
         "when moved); Kestran takes each setting by its line number alone: "
         "remove the line too many (it is line 17)\n",
     .exitCode = kExitFailed},
    // One line better is enough with the file's 20 lines: with line 20 on
    // line 20 the information lines are gone.
    {.name = "line 18 lost",
     .settings = {{SettingsEdit::kErase, 18, ""}},
     .expected =
         "vazuvo.cfg:20: error: the settings read as if a line were missing: "
         "line 20 holds \"9\", the information colour, which belongs on line "
         "21, and the lines after it fit one line further on too (the file has "
         "20 lines; 1 line does not fit its kind where it stands, none when "
         "moved); Kestran takes each setting by its line number alone: put "
         "back the missing line (it is one of lines 18 to 20)\n",
     .exitCode = kExitFailed},
    {.name = "line 17 lost",
     .settings = {{SettingsEdit::kErase, 17, ""}},
     .expected =
         "vazuvo.cfg:17: error: the settings read as if a line were missing: "
         "line 17 holds \"2\", a page count, which belongs on line 18, and the "
         "lines after it fit one line further on too (the file has 20 lines; 2 "
         "lines do not fit their kind where they stand, none when moved); "
         "Kestran takes each setting by its line number alone: put back the "
         "missing line (it is line 17)\n",
     .exitCode = kExitFailed},
    {.name = "lines 3 and 4 lost",
     .settings = {{SettingsEdit::kErase, 3, ""}, {SettingsEdit::kErase, 3, ""}},
     .expected =
         "vazuvo.cfg:8: error: the settings read as if 2 lines were missing: "
         "line 8 holds \"n\", n or a number, which belongs on line 10, and the "
         "lines after it fit 2 lines further on too (7 lines do not fit their "
         "kind where they stand, none when moved); Kestran takes each setting "
         "by its line number alone: put back the 2 missing lines (the first is "
         "one of lines 3 to 8)\n",
     .exitCode = kExitFailed},
    {.name = "two comments on top",
     .settings = {{SettingsEdit::kInsert, 1, "; two"},
                  {SettingsEdit::kInsert, 1, "; one"}},
     .expected =
         "vazuvo.cfg:3: error: the settings read as if 2 lines were too many: "
         "line 3 holds \"Riverside BBS\", the board name, which belongs on "
         "line 1, and the lines after it fit 2 lines further back too (9 lines "
         "do not fit their kind where they stand, none when moved); Kestran "
         "takes each setting by its line number alone: remove the 2 lines too "
         "many (the first is line 1)\n",
     .exitCode = kExitFailed},
    {.name = "a comment before line 16",
     .settings = {{SettingsEdit::kInsert, 16, "; comment"}},
     .expected =
         "vazuvo.cfg:17: error: the settings read as if a line were one too "
         "many: line 17 holds \"205\", a rule code, which belongs on line 16, "
         "and the lines after it fit one line further back too (3 lines do not "
         "fit their kind where they stand, none when moved); Kestran takes "
         "each setting by its line number alone: remove the line too many (it "
         "is line 16)\n",
     .exitCode = kExitFailed},
    // The comment, taken as the answer file, the colour or the node count
    // it stands for, only follows from the shift.
    {.name = "a comment before line 2",
     .settings = {{SettingsEdit::kInsert, 2, "; comment"}},
     .expected = "vazuvo.cfg:3: error: the settings read as if a line were one "
                 "too many: line 3 holds \"quest105.ans\", a file name, which "
                 "belongs on line 2, and the lines after it fit one line "
                 "further back too (5 lines do not fit their kind where they "
                 "stand, none when moved); Kestran takes each setting by its "
                 "line number alone: remove the line too many (it is line 2)\n",
     .exitCode = kExitFailed},
    {.name = "a comment before line 4",
     .settings = {{SettingsEdit::kInsert, 4, "; comment"}},
     .expected = "vazuvo.cfg:5: error: the settings read as if a line were one "
                 "too many: line 5 holds \"B\", a colour digit, which belongs "
                 "on line 4, and the lines after it fit one line further back "
                 "too (4 lines do not fit their kind where they stand, none "
                 "when moved); Kestran takes each setting by its line number "
                 "alone: remove the line too many (it is line 4)\n",
     .exitCode = kExitFailed},
    {.name = "a comment before line 15",
     .settings = {{SettingsEdit::kInsert, 15, "; comment"}},
     .expected =
         "vazuvo.cfg:16: error: the settings read as if a line were one too "
         "many: line 16 holds \"1\", a node count, which belongs on line 15, "
         "and the lines after it fit one line further back too (3 lines do not "
         "fit their kind where they stand, none when moved); Kestran takes "
         "each setting by its line number alone: remove the line too many (it "
         "is line 15)\n",
     .exitCode = kExitFailed},
    {.name = "line 20 is F",
     .settings = {{SettingsEdit::kReplace, 20, "F"}},
     .expected =
         "vazuvo.cfg:20: warning: \"F\" is not a count of information lines: "
         "Kestran takes none, and the boards' information answers are left "
         "out; write 1, 2, 3 or 4 alone, or 0 for none\n",
     .exitCode = kExitDone},
    {.name = "line 21 lost",
     .settings = {{SettingsEdit::kErase, 21, ""}},
     .expected = "vazuvo.cfg: warning: the file has 20 lines, and line 16 does "
                 "not end the reading before: line 21 keeps its default; write "
                 "all 21 lines, or check that none was lost\n",
     .exitCode = kExitDone},
};

TEST(ShiftedSettingsTest, EachChangedBoardGetsExactlyItsFindings) {
  expectCheckCases(kChangedBoards);
}

// The range the fix names, from "(it is line N)" or "(it is one of lines A
// to B)"; {0, 0} when there is none.
std::pair<int, int> namedRange(const std::string& finding) {
  // The single-line form is tried first; it cannot match the range form, which reads "(it is one
  // of lines". Wording for two shifted lines, "(the first is ...", matches neither and so gives
  // {0, 0}.
  std::size_t at = finding.find("(it is line ");
  if (at != std::string::npos) {
    const int line = std::stoi(finding.substr(at + 12));
    return {line, line};
  }
  at = finding.find("(it is one of lines ");
  if (at == std::string::npos) return {0, 0};
  // Searching from the start of the range phrase keeps an earlier " to " in the message from being
  // taken for the one between the two numbers.
  const std::size_t to = finding.find(" to ", at);
  return {std::stoi(finding.substr(at + 20)),
          std::stoi(finding.substr(to + 4))};
}

// Any line up to 20 lost, or a comment added up to line 16, in either
// example: one finding, whose range holds the line.
TEST(ShiftedSettingsTest, ALostOrAddedLineIsFoundWhereItWas) {
  // Each example goes through 20 lost lines and 16 added ones, so the two make 72 runs of the
  // check.
  for (const char* example : {"riverside", "harbor"}) {
    const std::vector<std::string> settings = splitLines(
        readFile(kSourceDir + "/examples/" + example + "/vazuvo.cfg"));
    for (int line = 1; line <= 20; ++line) {
      for (bool lost : {true, false}) {
        // Lines 17 to 20 lost are told by the file's 20 lines.
        if (line > 16 && !lost) continue;
        SCOPED_TRACE(std::string(example) + (lost ? " lost " : " added ") +
                     std::to_string(line));
        // Every try edits a new copy of the example, so neither the files in the source tree nor
        // an earlier edit can affect the result.
        TempDir dir;
        copyBoard(kSourceDir + "/examples/" + example, dir.path());
        std::vector<std::string> changed = settings;
        const auto at = changed.begin() + (line - 1);
        if (lost) {
          changed.erase(at);
        } else {
          // insert puts the comment in front of the iterator, so the comment itself becomes the
          // line numbered by the loop and the setting that stood there moves one further down.
          // That makes the loop's number the one the finding's range must hold.
          changed.insert(at, "; comment");
        }
        writeFile(dir.file("vazuvo.cfg"), crlf(changed));
        const RunResult quiet = runCheck(dir.path(), {"-q"});
        EXPECT_EQ(quiet.exitCode, kExitFailed);
        int shifts = 0;
        for (const std::string& finding : splitLines(quiet.output, "\n")) {
          // The phrase depends on the direction and is the singular one. A lost line reported as
          // one too many, or as two missing lines, is therefore not counted and fails the count
          // after the loop.
          if (finding.find(lost ? "as if a line were missing"
                                : "as if a line were one too many") ==
              std::string::npos) {
            // Other findings may stand beside the shift: a comment among riverside's flag names
            // also makes them too long, as kCommentAmongFlagNames shows.
            continue;
          }
          ++shifts;
          const auto [first, last] = namedRange(finding);
          EXPECT_LE(first, line) << finding;
          // This also catches a finding with no readable range: {0, 0} passes the lower bound, but
          // its 0 is below every line tried.
          EXPECT_GE(last, line) << finding;
        }
        // Exactly one is wanted: 0 means the shift was missed or told in the wrong direction, and
        // 2 or more that one edit was reported repeatedly.
        EXPECT_EQ(shifts, 1) << quiet.output;
      }
    }
  }
}

// The first phrase is the common start of "as if a line were missing" and "as if a line were one
// too many", so a single search covers both directions. The other two pick out the findings on
// tags that do not count.
bool isShiftOrTagFinding(const std::string& line) {
  return line.find("as if a line were") != std::string::npos ||
         line.find(" is not the tag ") != std::string::npos ||
         line.find(" has no blank after it") != std::string::npos;
}

// No false alarm: the examples, the other broken boards and generated
// boards on four nodes, each with a settings file of its own.
TEST(ShiftedSettingsTest, NoneWhereNoLineIsShiftedAndEveryTagCounts) {
  std::vector<std::string> boards;
  for (const std::string& parent :
       {kSourceDir + "/examples", kBrokenBoardsDir}) {
    // Every entry is taken whatever its name, so a board added to either folder is covered without
    // a change here. The order of the entries is unspecified, and nothing below depends on it.
    for (const auto& entry : std::filesystem::directory_iterator(parent)) {
      boards.push_back(entry.path().string());
    }
  }
  // Declared outside the loops because the generated boards lie in it and must still be there when
  // the last loop checks them.
  TempDir dir;
  RunOptions quiet;
  for (const char* seed : {"1", "20261225"}) {
    // The seed serves as the folder name as well as the last argument, which keeps the two
    // generated boards apart.
    quiet.arguments = {dir.file(seed), "1000", "4", seed};
    // A failed generator has to end the test here: without its board, the last loop could find no
    // shift and would pass for the wrong reason.
    ASSERT_EQ(runProgram(kBoardgen, dir.path(), quiet).exitCode, 0);
    boards.push_back(dir.file(seed));
  }
  for (const std::string& board : boards) {
    SCOPED_TRACE(board);
    // The exit code is left alone, since the broken boards may fail for reasons of their own; only
    // shift and tag findings are ruled out.
    const RunResult check = runCheck(board, {"-q"});
    for (const std::string& line : splitLines(check.output, "\n")) {
      EXPECT_FALSE(isShiftOrTagFinding(line)) << line;
    }
  }
}

}  // namespace
}  // namespace kestran::testing
