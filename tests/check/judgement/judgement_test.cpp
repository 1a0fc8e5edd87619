// The nightly guard judges tonight's list against yesterday's: on each
// example board, with the list the real kestran wrote in place, one mistake
// or one meant change, and the exact lines the check gives on the list.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "check/check_fixture.h"
#include "runtime/front_end.h"

namespace kestran::testing {
namespace {

// Runs the check on boards that already have a list and tests how it tells a fault from a change
// somebody wanted. One table of rows feeds two tests, one on the findings and one on the nightly
// job. The other two tests build their board in a fixed order: kestran writes the old list, the
// files are edited, then the check compares. Losses through a fault and changes without a known
// cause fail; intended changes bring a warning or note at most.
const std::string kExamples = kSourceDir + "/examples/";
// Ends the error texts spelled out here, because an error keeps the old list in place and a run by
// hand is the way past it. The warnings and the note leave it out, as they do not hold up the new
// list.
constexpr const char* kAccept =
    "; if that is meant, run kestran by hand once to accept it";

// Riverside's answer line `number` (from 1) given `bytes` in place of its
// CR LF: the bytes and the next line become one.
std::function<void(const TempDir&)> riversideLineEnd(std::size_t number,
                                                     std::string bytes) {
  return [number, bytes](const TempDir& dir) {
    std::vector<std::string> lines =
        splitLines(readFile(dir.file("quest105.ans")));
    std::string out;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      out += lines[k] + (k + 1 == number ? bytes : std::string("\r\n"));
    }
    writeFile(dir.file("quest105.ans"), out);
  };
}

// Runs the command in the board's directory, so it can name files without a path. ASSERT_EQ ends
// only this helper, not its caller, and needs it to return void.
void runShell(const TempDir& dir, const std::string& command) {
  RunOptions shell;
  shell.arguments = {"-c", command};
  ASSERT_EQ(runProgram("/bin/sh", dir.path(), shell).exitCode, 0) << command;
}

// The caller passes the board already quoted and with its place, as in "Cedar Hollow" (board 2
// there now). The cause goes in without a closing mark, since kAccept follows at once with its
// semicolon.
std::string lostLine(const std::string& board, const std::string& cause) {
  return "kestran.lst: error: the board " + board +
         " is not in tonight's list: cause: " + cause + kAccept;
}

// One mistake or one meant change on a board with yesterday's list: all
// that the check prints, or its lines on the list, or the errors among
// those.
const std::vector<CheckCase>& mistakes() {
  // Static, so that the reference returned stays valid and both tests walk the same rows, built
  // once on the first call.
  static const std::vector<CheckCase> table = withYesterdaysList({
      // Exit 1: a fault loses or changes boards.
      {.name = "a two-node board whose node 1 file was renamed",
       .board = "harbor",
       .change =
           [](const TempDir& dir) {
             std::filesystem::rename(dir.file("quest107.ans"),
                                     dir.file("quest107.old"));
           },
       .expected = lf(
           {lostLine("\"Tidewater Exchange\" (board 1 there now)",
                     "vazuvo.cfg:2, an answer file is not read (see above)")}),
       .exitCode = kExitFailed,
       .file = "kestran.lst",
       .runJob = true},
      {.name = "settings line 1 alone in LF, fixed with the printed sed",
       .change =
           [](const TempDir& dir) {
             std::string settings = readFile(dir.file("vazuvo.cfg"));
             settings.erase(settings.find('\r'), 1);
             writeFile(dir.file("vazuvo.cfg"), settings);
             runShell(dir, "sed -i 's/$/\\r/' vazuvo.cfg");
           },
       .expected =
           lf({"kestran.lst: error: 2 boards, \"Lighthouse Point BBS\" (board "
               "1 there now), \"Cedar Hollow\" (board 2 there now), change in "
               "tonight's list (the first: information line 1: before \"Files "
               "for OS/2 and DOS\", after none; and 1 more): cause: "
               "vazuvo.cfg:2, a file's line ends are wrong (see above)" +
               std::string(kAccept)}),
       .exitCode = kExitFailed,
       .file = "kestran.lst",
       .errorsOnly = true,
       .runJob = true},
      {.name = "settings line 19 deleted",
       .settings = {{SettingsEdit::kErase, 19, ""}},
       .expected = lf(
           {"kestran.lst: error: 2 boards, \"Lighthouse Point BBS\" (board 1 "
            "there now), \"Cedar Hollow\" (board 2 there now), change in "
            "tonight's list (the first: information line 1: before \"Files for "
            "OS/2 and DOS\", after none; and 1 more): cause: vazuvo.cfg:20, "
            "the settings read as if lines were lost or added (see above)" +
            std::string(kAccept)}),
       .exitCode = kExitFailed,
       .file = "kestran.lst",
       .runJob = true},
      {.name = "settings line 1 deleted",
       .settings = {{SettingsEdit::kErase, 1, ""}},
       .expected =
           lf({emptiedListError("vazuvo.cfg:2, the settings read as if lines "
                                "were lost or added (see above)")}),
       .exitCode = kExitFailed,
       .file = "kestran.lst",
       .errorsOnly = true},
      {.name = "node 1's answer file saved with LF line ends",
       .board = "harbor",
       .change =
           [](const TempDir& dir) {
             std::string answers = readFile(dir.file("quest107.ans"));
             // With every CR gone no line end is left, since LF alone is none, and the whole file
             // reads as one line. Node 1 then gives no board, while node 2's file is untouched.
             std::erase(answers, '\r');
             writeFile(dir.file("quest107.ans"), answers);
           },
       .expected = lf({lostLine(
           "\"Tidewater Exchange\" (board 1 there now)",
           "quest107.ans, a file's line ends are wrong (see above)")}),
       .exitCode = kExitFailed,
       .file = "kestran.lst"},
      {.name = "a node count of 1 with two node files",
       .board = "harbor",
       .settings = {{SettingsEdit::kReplace, 15, "1"}},
       .expected = lf({lostLine(
           "\"Anchor Point\" (board 2 there now)",
           "quest107.an2 still names it (line 2), but Kestran does not read "
           "that file: a node count of 1 (vazuvo.cfg:15) reads node 1 alone")}),
       .exitCode = kExitFailed,
       .file = "kestran.lst",
       .runJob = true},
      {.name = "the answer file emptied",
       .change =
           [](const TempDir& dir) { writeFile(dir.file("quest105.ans"), ""); },
       .expected = lf({emptiedListError(
           "quest105.ans, an answer file gives no board (see above)")}),
       .exitCode = kExitFailed,
       .file = "kestran.lst"},
      {.name = "a Ctrl-Z in the middle of the answer file",
       .change = riversideLineEnd(20, "\x1a\r\n"),
       .expected = lf({lostLine(
           "\"Cedar Hollow\" (board 2 there now)",
           "quest105.ans:17 still names it, but the run does not list it; "
           "quest105.ans:20: a Ctrl-Z at byte 418 ends the file for Kestran, "
           "and the 145 bytes after it are never read")}),
       .exitCode = kExitFailed,
       .file = "kestran.lst",
       .runJob = true},
      {.name = "an LF inside an answer line",
       .change = riversideLineEnd(3, "\n"),
       .expected = lf({lostLine(
           "\"Lighthouse Point BBS\" (board 1 there now)",
           "quest105.ans:3, a file's line ends are wrong (see above)")}),
       .exitCode = kExitFailed,
       .file = "kestran.lst"},
      {.name = "a 40,000-byte answer line",
       .change =
           [](const TempDir& dir) {
             editLines(dir, "quest105.ans", [](auto& lines) {
               lines.at(2) += std::string(40000, 'x');
             });
           },
       .expected =
           lf({lostLine("\"Lighthouse Point BBS\" (board 1 there now)",
                        "quest105.ans:3: the line is 32,767 bytes or longer: "
                        "Kestran cannot read it and passes over it")}),
       .exitCode = kExitFailed,
       .file = "kestran.lst"},
      {.name = "a board's phone changed",
       .change =
           [](const TempDir& dir) {
             editLines(dir, "quest105.ans", [](auto& lines) {
               lines.at(3) = "[Ref:010] 555-201-9999";
             });
           },
       .expected = lf({"kestran.lst: error: the board \"Lighthouse Point BBS\" "
                       "(board 1 there now) changes in tonight's list (phone: "
                       "before \"555-201-3344\", after \"555-201-9999\"): "
                       "cause: no cause found in the files" +
                       std::string(kAccept)}),
       .exitCode = kExitFailed,
       .file = "kestran.lst"},
      {.name = "a generated board's node 2 file renamed",
       .board = kGenerated,
       .change =
           [](const TempDir& dir) {
             std::filesystem::rename(dir.file("answer05.an2"),
                                     dir.file("answer05.old"));
           },
       .expected =
           lf({"kestran.lst: error: 20 boards, \"Crystal Station\" (board 21 "
               "there now), \"Eagle's Harbour Lights I\" (board 22 there now), "
               "\"Lighthouse Point Board\" (board 23 there now) and 17 more, "
               "are not in tonight's list: cause: vazuvo.cfg:15, an answer "
               "file is not read (see above)" +
               std::string(kAccept)}),
       .exitCode = kExitFailed,
       .file = "kestran.lst",
       .runJob = true},
      // Exit 0: harmless or meant, with warnings at most.
      {.name = "nothing changed", .exitCode = kExitDone, .runJob = true},
      {.name = "a new board appended",
       .change =
           [](const TempDir& dir) {
             editLines(dir, "quest105.ans", [](auto& lines) {
               // The closing tag is what makes these lines a board. A new board takes nothing from
               // yesterday's list, so the row expects no output.
               lines.insert(lines.end(),
                            {"[Ref:009] Pine Ridge", "[Ref:010] 555-100-2000",
                             "[Ref:017] Yes"});
             });
           },
       .exitCode = kExitDone,
       .runJob = true},
      {.name = "one board's lines deleted from its answer file",
       .change =
           [](const TempDir& dir) {
             editLines(dir, "quest105.ans", [](auto& lines) {
               lines.erase(lines.begin() + 14, lines.begin() + 27);
             });
           },
       .expected =
           lf({"kestran.lst: warning: the board \"Cedar Hollow\" (board 2 "
               "there now) is not in tonight's list: its lines are gone from "
               "the answer files, which read cleanly and still give their "
               "other boards: taken out on purpose, it seems"}),
       .exitCode = kExitDone,
       .file = "kestran.lst",
       .runJob = true},
      {.name = "a node added with its file",
       .settings = {{SettingsEdit::kReplace, 15, "2"}},
       .change =
           fileOf("quest105.an2", {"[Ref:009] Pine Ridge", "[Ref:017] Yes"}),
       .exitCode = kExitDone},
      {.name = "a colour changed",
       .settings = {{SettingsEdit::kReplace, 4, "A"}},
       .expected = lf(
           {"kestran.lst: warning: a line changes in tonight's list: colour of "
            "the rule and the lower rule: before \"@0B@\", after \"@0A@\""}),
       .exitCode = kExitDone,
       .file = "kestran.lst"},
      {.name = "the board name changed",
       .settings = {{SettingsEdit::kReplace, 1, "Riverbank BBS"}},
       .expected = lf({"kestran.lst: warning: a line changes in tonight's "
                       "list: title: before \"Riverside BBS  List of BBS's\", "
                       "after \"Riverbank BBS  List of BBS's\""}),
       .exitCode = kExitDone,
       .file = "kestran.lst"},
      {.name = "the rule character changed",
       .board = "harbor",
       .settings = {{SettingsEdit::kReplace, 16, "205"}},
       .expected = lf({"kestran.lst: warning: a line changes in tonight's "
                       "list: rule: before 77 x \"─\", after 77 x \"═\""}),
       .exitCode = kExitDone,
       .file = "kestran.lst"},
      {.name = "text mode changed",
       .settings = {{SettingsEdit::kReplace, 3, "t"}},
       .exitCode = kExitDone,
       .file = "kestran.lst",
       .errorsOnly = true},
      {.name = "the information count changed",
       .settings = {{SettingsEdit::kReplace, 20, "1"}},
       .expected =
           lf({"kestran.lst: warning: 2 boards, \"Lighthouse Point BBS\" "
               "(board 1 there now), \"Cedar Hollow\" (board 2 there now), "
               "change in tonight's list (the first: information line 2: "
               "before \"Open 24 hours\", after none): vazuvo.cfg:20, the "
               "information count, reads cleanly and gives 1 information line "
               "at most: every board gets that look"}),
       .exitCode = kExitDone,
       .file = "kestran.lst",
       .runJob = true},
      {.name = "trailing blanks on a flag name and a board's name",
       .settings = {{SettingsEdit::kReplace, 11, "Echomail  "}},
       .change =
           [](const TempDir& dir) {
             editLines(dir, "quest105.ans",
                       [](auto& lines) { lines.at(2) += "   "; });
           },
       .exitCode = kExitDone},
      {.name = "a list there now that Kestran did not make",
       .change =
           [](const TempDir& dir) {
             // Too few bytes to be a list of Kestran's, so there is nothing to compare with. The
             // check must still pass: a failure would keep the foreign file in place night after
             // night.
             writeFile(dir.file("kestran.lst"), "my own notes\r\n");
           },
       .expected = lf({"kestran.lst: note: the list there now is not one "
                       "Kestran made (it is shorter than the opening block of "
                       "one): tonight's list is not compared with it"}),
       .exitCode = kExitDone,
       .file = "kestran.lst"},
  });
  return table;
}

TEST(JudgementTest, EachMistakeWithYesterdaysListGetsItsJudgement) {
  expectCheckCases(mistakes());
}

// The README's nightly job keeps yesterday's list exactly when the check
// fails, and lets kestran replace it when it passes.
TEST(JudgementTest, TheNightlyJobKeepsYesterdaysListExactlyWhenTheCheckFails) {
  expectNightlyJob(mistakes());
}

// A night with two boards lost, one changed, three new and a colour
// changed: the plan's last line sums it up, and the JSON carries it board
// by board.
// The search for a lost board's name reads the node files beyond the count
// as the run would open them: never a FIFO, which would keep the nightly
// job waiting, and never through a link another user planted.
TEST(JudgementTest, TheSearchForALostBoardOpensNoFifoAndFollowsNoOnesLink) {
  struct Planted {
    const char* name;
    std::function<void(const TempDir&)> plant;
  };
  const Planted planted[] = {
      {"a FIFO",
       [](const TempDir& dir) {
         // Opening a FIFO for reading waits until somebody opens it for writing, which nobody does
         // here.
         ASSERT_EQ(mkfifo(dir.file("quest105.an2").c_str(), 0666), 0);
       }},
      {"another user's link",
       [](const TempDir& dir) {
         // The file behind the link names the very board that goes missing. If the search followed
         // the link, it would find the name and report another cause, so the exact output below
         // shows that it did not.
         writeFile(dir.file("elsewhere"), "[Ref:009] Lighthouse Point BBS\r\n");
         std::filesystem::create_symlink("elsewhere", dir.file("quest105.an2"));
         // Changes the owner of the link itself, where chown would change that of the file behind
         // it. Giving a file to another user takes root's rights; without them the assertion fails
         // here.
         ASSERT_EQ(lchown(dir.file("quest105.an2").c_str(), kNobody, kNobody),
                   0);
       }},
  };
  for (const Planted& row : planted) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    copyBoard(kExamples + "riverside", dir.path());
    ASSERT_EQ(runProgram(kKestran, dir.path()).exitCode, 0);
    editLines(dir, "quest105.ans", [](std::vector<std::string>& lines) {
      lines[2] = "[Ref:009] Lighthouse Pt BBS";
    });
    row.plant(dir);
    RunOptions options;
    options.arguments = {"-q"};
    // Bounds the wait: a check held by the FIFO fails the row after ten seconds instead of hanging
    // the test.
    options.timeoutSeconds = 10;
    const RunResult run = runProgram(kCheck, dir.path(), options);
    EXPECT_EQ(run.signal, 0);
    // Its lines are gone from the one file the run reads, which gives its
    // other board: taken out on purpose, as on a board without the plant.
    EXPECT_EQ(run.exitCode, kExitDone);
    EXPECT_EQ(run.output,
              "kestran.lst: warning: the board \"Lighthouse Point BBS\" "
              "(board 1 there now) is not in tonight's list: its lines are "
              "gone from the answer files, which read cleanly and still give "
              "their other boards: taken out on purpose, it seems\n");
  }
}

// Goes from three boards to four: Lighthouse Point BBS gets another number, Cedar Hollow and Elm
// Park go, and three are added, so 3 - 2 + 3 = 4. The changed colour is counted apart, as layout.
TEST(JudgementTest, ThePlanSumsUpTonightAndTheJsonCarriesItBoardByBoard) {
  TempDir dir;
  copyBoard(kExamples + "riverside", dir.path());
  const auto board = [](std::string name) {
    return std::vector<std::string>{"[Ref:009] " + name, "[Ref:017] Yes"};
  };
  // Elm Park must be in the file before kestran runs, so that the old list holds it as board 3 and
  // its removal counts as a loss.
  editLines(dir, "quest105.ans", [&](auto& lines) {
    const std::vector<std::string> added = board("Elm Park");
    lines.insert(lines.end(), added.begin(), added.end());
  });
  ASSERT_EQ(runProgram(kKestran, dir.path()).exitCode, 0);
  editLines(dir, "quest105.ans", [&](auto& lines) {
    // Takes Elm Park's two lines off the end. This has to come before the new boards are appended,
    // or it would cut off Fir Lane instead.
    lines.erase(lines.end() - 2, lines.end());
    lines.erase(lines.begin() + 14, lines.begin() + 27);
    lines.at(3) = "[Ref:010] 555-201-9999";
    for (const char* name : {"Pine Ridge", "Oak Bay", "Fir Lane"}) {
      const std::vector<std::string> added = board(name);
      lines.insert(lines.end(), added.begin(), added.end());
    }
  });
  editLines(dir, "vazuvo.cfg", [](auto& lines) { lines.at(3) = "A"; });
  const RunResult plain = runCheck(dir.path(), {});
  // The 3 entry lines come from the old list on disk, the 4 boards from the files as they are now.
  EXPECT_NE(plain.output.find("; the list there now: 3 entry lines\n"
                              "plan: tonight: 4 boards, 3 new, 2 lost, 1 "
                              "changed; layout: 1 change\n"),
            std::string::npos)
      << plain.output;
  EXPECT_EQ(plain.exitCode, kExitFailed);
  const std::string json = runCheck(dir.path(), {"--json"}).output;
  // Numbers under lost are places in the old list and those under new are places tonight, so 2 is
  // Cedar Hollow in one and Pine Ridge in the other. A changed board has both. The parts include
  // indentation, so a new JSON layout breaks them too.
  for (const std::string& part : {
           std::string("\"tonight\": {\"boards\": 4, \"compared\": true,"),
           std::string("\"lost\": [\n        {\"board\": 2, \"name\": "
                       "\"Cedar Hollow\"},\n        {\"board\": 3, \"name\": "
                       "\"Elm Park\"}\n      ]"),
           std::string("\"changed\": [\n        {\"board\": 1, \"tonight\": 1, "
                       "\"name\": \"Lighthouse Point BBS\", \"changes\": "
                       "[{\"what\": \"phone\", \"before\": \"555-201-3344\", "
                       "\"after\": \"555-201-9999\"}]}\n      ]"),
           std::string("\"new\": [\n        {\"board\": 2, \"name\": \"Pine "
                       "Ridge\"},\n        {\"board\": 3, \"name\": \"Oak "
                       "Bay\"},\n        {\"board\": 4, \"name\": \"Fir "
                       "Lane\"}\n      ]"),
           std::string("\"otherLines\": [{\"what\": \"colour of the rule and "
                       "the lower rule\", \"before\": \"@0B@\", \"after\": "
                       "\"@0A@\"}]"),
       }) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  }
}

}  // namespace
}  // namespace kestran::testing
