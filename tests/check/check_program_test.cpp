// The real kestran-check on real board directories: the example boards, a
// set of deliberately broken ones, boards from the benchmark's generator,
// hostile lines, and a directory it may not write to.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "check/check_fixture.h"
#include "check/findings/finding_table.h"
#include "check/plan/run_plan.h"
#include "runtime/front_end.h"

namespace kestran::testing {
namespace {

struct BrokenBoard {
  const char* directory;
  const char* finding;  // what its line starts with
  const char* says;     // a part of its message
  ExitStatus exitCode;
};

const BrokenBoard kBrokenBoards[] = {
    {"lf-only", "vazuvo.cfg:1: error: ", "LF alone", kExitFailed},
    {"upper-t", "vazuvo.cfg:3: warning: ", "\"T\" leaves the display codes on",
     kExitDone},
    {"rule-dash", "vazuvo.cfg:16: warning: ", "starts with \"-\"", kExitDone},
    {"rule-blank", "vazuvo.cfg:16: warning: ", "starts with \" \"", kExitDone},
    {"long-flags", "vazuvo.cfg:11: error: ", "35 characters", kExitFailed},
    {"colour", "vazuvo.cfg:8: warning: ", "\"@01F@\"", kExitDone},
    {"nodes", "vazuvo.cfg:15: warning: ", "node 3 (quest105.an3)", kExitDone},
    {"ads-text", "vazuvo.cfg:10: warning: ", "text-only", kExitDone},
    {"missing-answers", "vazuvo.cfg:2: note: ", "\"quest105.ans\" is not there",
     kExitDone},
    {"answer-case", "vazuvo.cfg:2: warning: ",
     "opens QUEST105.ANS for quest105.ans", kExitDone},
};

// The check ends its lines with LF alone, so the separator is given here; the list and the
// settings file are split with the default one.
std::vector<std::string> lines(const std::string& text) {
  return splitLines(text, "\n");
}

// Notes and the settings and plan lines do not count, as the comparisons of harbor's findings
// below need.
bool isFinding(const std::string& line) {
  return line.find(": warning: ") != std::string::npos ||
         line.find(": error: ") != std::string::npos;
}

std::vector<std::string> findingLines(const std::string& output) {
  std::vector<std::string> findings;
  for (const std::string& line : lines(output)) {
    if (isFinding(line)) findings.push_back(line);
  }
  return findings;
}

// Runs kestran-check --json and then kestran in a copy of `board`, and
// compares what the check promised with the list the run wrote.
void expectTheListAsPromised(const std::string& board) {
  TempDir dir;
  copyBoard(board, dir.path());
  const RunResult json = runCheck(dir.path(), {"--json"});
  ASSERT_TRUE(json.exitCode == kExitDone || json.exitCode == kExitFailed)
      << json.errors;
  ASSERT_EQ(runProgram(kKestran, dir.path()).exitCode, 0);
  if (json.output.find("\"stop\": null") == std::string::npos) {
    EXPECT_FALSE(fileExists(dir.file("kestran.lst"))) << board;
    return;
  }
  const std::string list = readFile(dir.file("kestran.lst"));
  EXPECT_EQ(compareWithList(json.output, list), "") << board;
  // The figures are those of the list.
  long long infoLines = 0;
  for (const std::string& line : splitLines(list)) {
    if (line.starts_with("@0F@")) ++infoLines;
  }
  if (json.output.find("\"textOnly\": false") != std::string::npos) {
    EXPECT_EQ(jsonNumber(json.output, "infoLines"), infoLines) << board;
    const std::size_t at = json.output.find("\"questionnaireNumber\": ");
    ASSERT_NE(at, std::string::npos);
    const std::string number =
        jsonStrings(json.output.substr(at, json.output.find('\n', at) - at))
            .at(1);
    EXPECT_NE(list.find("fill out questionnair number " + number + "\r\n"),
              std::string::npos)
        << board;
  }
}

TEST(CheckProgramTest, EachBrokenBoardGetsItsFindingOnItsLine) {
  for (const BrokenBoard& broken : kBrokenBoards) {
    SCOPED_TRACE(broken.directory);
    TempDir dir;
    copyBoard(kBrokenBoardsDir + std::string("/") + broken.directory,
              dir.path());
    // Taken after the copy and before the check, to be compared with the directory once the check
    // has ended.
    const auto before = directoryContents(dir.path());
    const RunResult result = runCheck(dir.path(), {});
    EXPECT_EQ(result.exitCode, broken.exitCode) << result.output;
    bool found = false;
    for (const std::string& line : lines(result.output)) {
      // One matching line is enough; a board may bring other lines besides.
      found = found || (line.starts_with(broken.finding) &&
                        line.find(broken.says) != std::string::npos);
    }
    EXPECT_TRUE(found) << result.output;
    EXPECT_EQ(result.errors, "");
    // Nothing made, changed or deleted: no list, no lock.
    EXPECT_EQ(directoryContents(dir.path()), before);
  }
}

TEST(CheckProgramTest, ExampleBoardsHaveNoFindingThatStopsThem) {
  for (const char* board : {"riverside", "harbor"}) {
    // Runs in the source tree itself, not in a copy, which is possible only because the check
    // writes nothing.
    const RunResult result = runCheck(kSourceDir + "/examples/" + board, {});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("vazuvo.cfg:21: infoCode = "),
              std::string::npos);
  }
  const RunResult riverside = runCheck(kSourceDir + "/examples/riverside", {});
  // "none" holds as long as the example directory has no kestran.lst; running kestran there by
  // hand would make this fail.
  EXPECT_NE(riverside.output.find(
                "plan: list kestran.lst (display codes): 2 entry lines, 4 "
                "information lines; the list there now: none\n"),
            std::string::npos)
      << riverside.output;
  EXPECT_NE(riverside.output.find("plan: headings: repeated before entry "
                                  "line 2 (1 heading block)\n"),
            std::string::npos);
}

TEST(CheckProgramTest, TheBoardsAreThoseTheRunLists) {
  for (const char* board : {"riverside", "harbor"}) {
    expectTheListAsPromised(kSourceDir + "/examples/" + board);
  }
  // Boards with errors belong here too: where the check foretells a stop, the helper expects no
  // list.
  for (const BrokenBoard& broken : kBrokenBoards) {
    expectTheListAsPromised(kBrokenBoardsDir + std::string("/") +
                            broken.directory);
  }
}

// A strict parser written by others reads the JSON whole, where the
// helpers here read it line by line.
TEST(CheckProgramTest, TheJsonIsOneObjectToAStrictParser) {
  const std::string jq = "/usr/bin/jq";
  if (!fileExists(jq)) GTEST_SKIP() << "jq missing";
  TempDir dir;
  const std::string noEntries = dir.file("no-entries");
  copyBoard(kSourceDir + "/examples/riverside", noEntries);
  writeFile(noEntries + "/quest105.ans", "");
  std::vector<std::string> boards = {noEntries};
  for (const std::string& parent :
       {kSourceDir + "/examples", kBrokenBoardsDir}) {
    for (const auto& entry : std::filesystem::directory_iterator(parent)) {
      boards.push_back(entry.path().string());
    }
  }
  RunOptions parse;
  parse.arguments = {"-e", "--slurp",
                     "length == 1 and (.[0] | keys_unsorted == [\"settings\", "
                     "\"boards\", \"infoBeforeFirstBoard\", \"plan\", "
                     "\"findings\", \"errors\", \"warnings\", \"notes\"] and "
                     "(.boards | length) == .plan.entryLines and "
                     "all(.findings[]; keys_unsorted == [\"file\", \"line\", "
                     "\"severity\", \"kind\", \"message\"] and "
                     "(.kind | test(\"^[a-z][a-z-]*$\"))))",
                     dir.file("check.json")};
  parse.captureStderr = true;
  for (const std::string& board : boards) {
    SCOPED_TRACE(board);
    writeFile(dir.file("check.json"), runCheck(board, {"--json"}).output);
    const RunResult parsed = runProgram(jq, dir.path(), parse);
    EXPECT_EQ(parsed.exitCode, 0)
        << parsed.errors << readFile(dir.file("check.json"));
  }
  // A finding's kind is the id the docs' tables give its type.
  const std::string json = runCheck(noEntries, {"--json"}).output;
  EXPECT_NE(
      json.find("\"severity\": \"note\", \"kind\": \"answer-file-empty\""),
      std::string::npos)
      << json;
}

// Each finding is about the file its type's row names: the settings file,
// the list, the kernel's setting, or an answer or advertisement file.
TEST(CheckProgramTest, EachFindingIsAboutTheFileOfItsType) {
  TempDir dir;
  std::vector<std::string> boards;
  for (const auto& entry :
       std::filesystem::directory_iterator(kBrokenBoardsDir)) {
    boards.push_back(entry.path().string());
  }
  // Yesterday's list, then node 1's file emptied and the board renamed.
  for (const std::string example : {"harbor", "riverside"}) {
    const std::string board = dir.file(example);
    copyBoard(kSourceDir + "/examples/" + example, board);
    ASSERT_EQ(runProgram(kKestran, board).exitCode, kExitDone);
    std::vector<std::string> lines =
        splitLines(readFile(board + "/vazuvo.cfg"));
    lines.front() = "Renamed BBS";
    writeFile(board + "/vazuvo.cfg", crlf(lines));
    writeFile(board + "/" + lines[1], "");
    boards.push_back(board);
  }
  for (const std::string& board : boards) {
    SCOPED_TRACE(board);
    for (const std::string& line :
         splitLines(runCheck(board, {"--json"}).output, "\n")) {
      if (!line.starts_with("    {\"file\": ")) continue;
      const std::vector<std::string> strings = jsonStrings(line);
      ASSERT_EQ(strings.size(), 9u) << line;
      const FindingRow* row = nullptr;
      for (const FindingRow& each : findingRows()) {
        if (each.id == strings[6]) row = &each;
      }
      ASSERT_NE(row, nullptr) << line;
      const std::string& file = strings[1];
      switch (row->file) {
        case FindingFile::kSettings:
          EXPECT_EQ(file, kSettingsFileName) << line;
          break;
        case FindingFile::kList:
          EXPECT_EQ(file, kListFileName) << line;
          break;
        case FindingFile::kHardLinks:
          EXPECT_EQ(file, kHardLinkProtectionFile) << line;
          break;
        case FindingFile::kAnswerFile:
        case FindingFile::kAdvertisement:
          EXPECT_NE(file, kSettingsFileName) << line;
          EXPECT_NE(file, kListFileName) << line;
          break;
      }
    }
  }
}

struct ChangedRiverside {
  const char* change;
  std::map<int, std::string> settings;   // line number to its new text
  std::vector<std::string> answerFiles;  // copies of quest105.ans
  bool directoryAsList;                  // mkdir kestran.lst
  const char* finding;  // the start of the one line -q prints, or none
  ExitStatus exitCode;
  ExitStatus strictExitCode;
};

const ChangedRiverside kChangedRiversides[] = {
    // Node 2's file is q105.ans2: no other node's number is kept.
    {"a short name, 2 nodes",
     {{2, "q105.ans"}, {15, "2"}},
     {"q105.ans", "q105.ans2"},
     false,
     "",
     kExitDone,
     kExitDone},
    // Node 3 reads q105.ans23, keeping node 2's number.
    {"a short name, 3 nodes",
     {{2, "q105.ans"}, {15, "3"}},
     {"q105.ans", "q105.ans2", "q105.ans23"},
     false,
     "vazuvo.cfg:2: warning: the name is shorter than 11 characters, so "
     "each further node's file name keeps the numbers",
     kExitDone,
     kExitFailed},
    {"a directory named kestran.lst",
     {},
     {},
     true,
     "kestran.lst: error: Kestran can neither delete nor make the list file "
     "here",
     kExitFailed,
     kExitFailed},
};

TEST(CheckProgramTest, AChangedExampleBoardGetsItsOneFindingOrNone) {
  for (const ChangedRiverside& changed : kChangedRiversides) {
    SCOPED_TRACE(changed.change);
    TempDir dir;
    copyBoard(kSourceDir + "/examples/riverside", dir.path());
    std::vector<std::string> settings =
        splitLines(readFile(dir.file("vazuvo.cfg")));
    for (const auto& [line, text] : changed.settings) {
      // Line numbers count from 1 and the vector from 0. at() throws if the example has no such
      // line, where [] would write outside the vector.
      settings.at(static_cast<std::size_t>(line - 1)) = text;
    }
    writeFile(dir.file("vazuvo.cfg"), crlf(settings));
    for (const std::string& name : changed.answerFiles) {
      // Gives each node an answer file to read, so that a missing file does not blur the result.
      writeFile(dir.file(name), readFile(dir.file("quest105.ans")));
    }
    if (changed.directoryAsList) {
      std::filesystem::create_directory(dir.file("kestran.lst"));
    }
    const RunResult quiet = runCheck(dir.path(), {"-q"});
    EXPECT_EQ(quiet.exitCode, changed.exitCode) << quiet.output;
    const std::vector<std::string> found = lines(quiet.output);
    // Needs a branch of its own, since each text starts with an empty one and starts_with would
    // accept any finding.
    if (*changed.finding == '\0') {
      EXPECT_EQ(quiet.output, "");
    } else {
      EXPECT_EQ(found.size(), 1u) << quiet.output;
      // EXPECT_EQ above does not end the test, so front() is guarded against an empty output.
      EXPECT_TRUE(!found.empty() && found.front().starts_with(changed.finding))
          << quiet.output;
    }
    // The same directory can serve twice, as the check changes nothing in it.
    EXPECT_EQ(runCheck(dir.path(), {"-q", "--strict"}).exitCode,
              changed.strictExitCode);
  }
}

TEST(CheckProgramTest, AThousandGeneratedBoardsOnFourNodesAreTheList) {
  TempDir dir;
  RunOptions quiet;
  // The directory to make, the number of boards and the number of nodes.
  quiet.arguments = {dir.path() + "/board", "1000", "4"};
  ASSERT_EQ(runProgram(kBoardgen, dir.path(), quiet).exitCode, 0);
  // The helper works in a copy, so the generated directory has no list yet when it is checked
  // again below.
  expectTheListAsPromised(dir.path() + "/board");
  const RunResult json = runCheck(dir.path() + "/board", {"--json"});
  EXPECT_EQ(jsonNumber(json.output, "entryLines"), 1000);
  // Boards come node after node, 250 each.
  std::size_t boards = 0;
  int lastNode = 1;
  for (const std::string& line : lines(json.output)) {
    if (!line.starts_with("    {\"node\": ")) continue;
    // The prefix tested above is 13 characters long, so the number starts at index 13; stoi stops
    // at the comma after it.
    const int node = std::stoi(line.substr(13));
    // The node may stay or rise but never fall, which together with the last node being 4 shows
    // the order of the boards.
    EXPECT_GE(node, lastNode);
    lastNode = node;
    ++boards;
  }
  EXPECT_EQ(boards, 1000u);
  EXPECT_EQ(lastNode, 4);
  EXPECT_EQ(json.exitCode, 0);
  // The next night's check finds those boards in the list, and no heading
  // block among them.
  ASSERT_EQ(runProgram(kKestran, dir.path() + "/board").exitCode, 0);
  // This time kestran has run in the generated directory itself, so the check reads a list that is
  // there. A heading line taken for an entry would push the count above 1000.
  EXPECT_EQ(jsonNumber(runCheck(dir.path() + "/board", {"--json"}).output,
                       "currentListEntryLines"),
            1000);
}

// The journal's line: with --summary the findings of -q, then one line
// that names the board and sums tonight's list up, on a good night too.
TEST(CheckProgramTest, TheSummaryIsOneLineForTheJournal) {
  TempDir dir;
  copyBoard(kSourceDir + "/examples/riverside", dir.path());
  const RunResult first = runCheck(dir.path(), {"--summary"});
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.output,
            "\"Riverside BBS\": tonight: 2 boards; no list there now to "
            "compare\n");
  ASSERT_EQ(runProgram(kKestran, dir.path()).exitCode, 0);
  const RunResult good = runCheck(dir.path(), {"--summary"});
  EXPECT_EQ(good.exitCode, 0);
  EXPECT_EQ(good.output,
            "\"Riverside BBS\": tonight: 2 boards, 0 new, 0 lost, 0 changed; "
            "layout unchanged\n");
  EXPECT_EQ(runCheck(dir.path(), {"-q"}).output, "");
  std::filesystem::remove(dir.file("quest105.ans"));
  const RunResult bad = runCheck(dir.path(), {"--summary"});
  EXPECT_EQ(bad.exitCode, kExitFailed);
  const std::string quiet = runCheck(dir.path(), {"-q"}).output;
  ASSERT_FALSE(quiet.empty());
  EXPECT_EQ(bad.output,
            quiet +
                "\"Riverside BBS\": tonight: 0 boards, 0 new, 2 lost, 0 "
                "changed; layout unchanged\n");
  EXPECT_EQ(runCheck(dir.path(), {"--diff", "--summary"}).exitCode,
            kExitWrongCommandLine);
}

TEST(CheckProgramTest, CommandLine) {
  const std::string board = kBrokenBoardsDir + std::string("/upper-t");
  const RunResult help = runCheck(board, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(
      help.output.starts_with("Usage: kestran-check [-q | --summary] "
                              "[--strict] [--json] [DIR]\n"));
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"-x"}, {"--jsonx"}, {"a", "b"}}) {
    const RunResult result = runCheck(board, wrong);
    EXPECT_EQ(result.exitCode, kExitWrongCommandLine) << wrong.front();
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(lines(result.errors).size(), 1u) << result.errors;
    EXPECT_TRUE(result.errors.starts_with("kestran-check: "));
  }
  const RunResult missing = runCheck(board, {"no-such-\x1b[2Jdirectory"});
  EXPECT_EQ(missing.exitCode, kExitFailed);
  EXPECT_EQ(lines(missing.errors).size(), 1u);
  EXPECT_NE(missing.errors.find("no-such-\\x1b[2Jdirectory"), std::string::npos)
      << missing.errors;

  // A warning alone passes, unless it is to count as an error.
  EXPECT_EQ(runCheck(board, {}).exitCode, 0);
  EXPECT_EQ(runCheck(board, {"--strict"}).exitCode, kExitFailed);
  EXPECT_EQ(runCheck(".", {"--strict", board}).exitCode, kExitFailed);
  const RunResult quiet = runCheck(board, {"-q"});
  EXPECT_EQ(quiet.exitCode, 0);
  ASSERT_FALSE(quiet.output.empty());
  for (const std::string& line : lines(quiet.output)) {
    EXPECT_TRUE(isFinding(line)) << line;
  }
  // A clean board says nothing with -q.
  EXPECT_EQ(runCheck(kSourceDir + "/examples/riverside", {"-q"}).output, "");
}

// A further node's missing file is named with where its name comes from:
// the name alone ("2" on a board without settings) does not tell it.
TEST(CheckProgramTest, AMissingNodeFileSaysWhatTheNodeSequenceAskedFor) {
  const RunResult nodes =
      runCheck(kBrokenBoardsDir + std::string("/nodes"), {});
  EXPECT_NE(nodes.output.find(
                "plan: node 3: asks for \"quest105.an3\", the first 11 "
                "characters of node 2's \"quest105.an2\" and the number 3: "
                "missing: skipped\n"),
            std::string::npos)
      << nodes.output;
  TempDir empty;
  const RunResult none = runCheck(empty.path(), {});
  EXPECT_NE(none.output.find("plan: node 2: asks for \"2\", the first 11 "
                             "characters of node 1's \"\" and the number 2: "
                             "missing, not read: a node count of 0 reads "
                             "node 1 alone\n"),
            std::string::npos)
      << none.output;
}

TEST(CheckProgramTest, HostileLinesAreShownEscapedAndHugeOnesOnlyReported) {
  TempDir dir;
  writeFile(dir.file("vazuvo.cfg"),
            crlf(settingsLines({{1, "Evil\x1b[2J\x07 BBS\t "},
                                {2, "quest105.ans"},
                                {3, "c"},
                                {4, std::string(40000, 'A')},
                                {17, "n"},
                                {20, "1"}})));
  writeFile(dir.file("quest105.ans"),
            crlf({"[Ref:009] Name\x1b]0;owned\x07", "[Ref:017] yes",
                  "[Ref:024] \x1b[31mred\x9b"}));
  const RunResult result = runCheck(dir.path(), {});
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
  EXPECT_EQ(result.output.find('\x07'), std::string::npos);
  EXPECT_NE(result.output.find(
                "vazuvo.cfg:1: boardName = \"Evil\\x1b[2J\\x07 BBS\\t \"\n"),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("vazuvo.cfg:4: warning: the line is 32,767 "
                               "bytes or longer"),
            std::string::npos);
  // The long line is made of A's, so four in a row would mean that part of it was printed.
  EXPECT_EQ(result.output.find("AAAA"), std::string::npos);
  const RunResult json = runCheck(dir.path(), {"--json"});
  for (char c : json.output) {
    // char may be signed, and then the UTF-8 bytes from 0x80 up would be negative and fail the
    // comparison with 0x20.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || c == '\n') << static_cast<int>(byte);
  }
  // The run blanks a caller's ESC in the list; BEL is the PC's glyph, as the
  // viewer shows it. The settings' own ESC is the PC's glyph too.
  EXPECT_NE(json.output.find("\"name\": \"Name ]0;owned•\""), std::string::npos)
      << json.output;
  // The byte 0x9B is the cent sign in code page 437, while the ESC before "[31m" has become a
  // blank.
  EXPECT_NE(json.output.find("\"info\": [\" [31mred¢\"]"), std::string::npos);
  // In code page 437 ESC is the left arrow, BEL the bullet and the tab the ring, so three control
  // bytes of the name appear as characters.
  EXPECT_NE(json.output.find("\"boardName\": \"Evil←[2J• BBS○ \""),
            std::string::npos);
}

struct PlantedLink {
  const char* file;     // the harbor file moved away
  const char* link;     // the name the link gets in its place
  const char* finding;  // what its line starts with
  ExitStatus exitCode;
};

const PlantedLink kPlantedLinks[] = {
    {"vazuvo.cfg", "vazuvo.cfg", "vazuvo.cfg: error: ", kExitFailed},
    {"quest107.ans", "quest107.ans", "vazuvo.cfg:2: error: ", kExitFailed},
    {"quest107.ans", "QUEST107.ANS", "vazuvo.cfg:2: error: ", kExitFailed},
    {"quest107.an2", "quest107.an2", "quest107.an2: warning: ", kExitDone},
    {"ad#1.bbs", "ad#1.bbs", "vazuvo.cfg:10: warning: ", kExitDone},
};

// A link that another local user planted in a board directory anyone may
// write is named, with its owner and the way to have it read; the
// operator's own link is read without a word.
TEST(CheckProgramTest, ALinkKestranWillNotFollowIsNamedWithItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant as uid 65534";
  const std::string owner = nobodyOwner();
  const std::vector<std::string> harborFindings =
      findingLines(runCheck(kSourceDir + "/examples/harbor", {}).output);
  for (const PlantedLink& planted : kPlantedLinks) {
    SCOPED_TRACE(planted.link);
    TempDir dir;
    const std::string board = dir.file("board");
    copyBoard(kSourceDir + "/examples/harbor", board);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(board.c_str(), 0777), 0);
    const std::string target = dir.file(planted.file);
    ASSERT_EQ(std::rename((board + "/" + planted.file).c_str(), target.c_str()),
              0);
    const std::string link = board + "/" + planted.link;
    const RunResult planting =
        shellAsNobody(board, "ln -s " + target + " '" + link + "'");
    ASSERT_EQ(planting.exitCode, kExitDone) << planting.errors;
    // Closed again: root does not work in a folder of its own that others
    // may write.
    ASSERT_EQ(::chmod(board.c_str(), 0755), 0);
    const RunResult text = runCheck(board, {});
    EXPECT_EQ(text.exitCode, planted.exitCode) << text.output;
    const std::string message = std::string(planted.link) +
                                " is a symbolic link that belongs to " + owner +
                                ": Kestran does not follow it, so ";
    EXPECT_NE(text.output.find(planted.finding + message), std::string::npos)
        << text.output;
    EXPECT_NE(text.output.find("a link, as a file or as a folder on the "
                               "way, is followed only when it belongs to the "
                               "user running Kestran; make the link belong "
                               "to that user (chown -h), or copy the file in "
                               "its place\n"),
              std::string::npos);
    // Named once, as a link, never as missing.
    EXPECT_EQ(text.output.find(std::string(planted.link) + " is not there"),
              std::string::npos)
        << text.output;
    EXPECT_EQ(text.output.find(std::string("(") + planted.link + ")"),
              std::string::npos);
    const RunResult json = runCheck(board, {"--json"});
    EXPECT_NE(json.output.find("\"message\": \"" + message), std::string::npos)
        << json.output;

    // The operator's own link in its place is followed.
    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const RunResult own = runCheck(board, {});
    EXPECT_EQ(own.exitCode, 0) << own.output;
    std::vector<std::string> ownFindings = findingLines(own.output);
    if (std::string(planted.link) != planted.file) {
      // Found under the other case, which is said as for a file.
      ASSERT_FALSE(ownFindings.empty());
      EXPECT_NE(ownFindings.front().find("the letter case differs"),
                std::string::npos);
      ownFindings.erase(ownFindings.begin());
    }
    EXPECT_EQ(ownFindings, harborFindings) << own.output;
  }
}

// As an unprivileged user, on a directory it cannot write, traced: the
// check makes no call that creates, writes, truncates or deletes a file,
// writes only to standard output and standard error, and opens each of its
// inputs once, yesterday's list among them.
TEST(CheckProgramTest, UnprivilegedAndTracedItWritesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to drop to uid 65534";
  if (KESTRAN_SANITIZED)
    GTEST_SKIP() << "LeakSanitizer does not run under a tracer";
  if (!fileExists("/usr/bin/strace")) GTEST_SKIP() << "strace missing";
  TempDir dir;
  const std::string board = dir.file("board");
  copyBoard(kSourceDir + "/examples/harbor", board);
  ASSERT_EQ(runProgram(kKestran, board).exitCode, 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(board.c_str(), 0555), 0);
  // The trace and the check's own messages both go to standard error.
  const RunResult run =
      shellAsNobody(board,
                    "/usr/bin/strace -f -qq -e "
                    "trace=%file,write,pwrite64,writev,ftruncate,truncate " +
                        kCheck + " " + board + " >/dev/null");
  const std::string& traced = run.errors;
  if (traced.find("PTRACE_TRACEME") != std::string::npos ||
      traced.find("Operation not permitted") != std::string::npos) {
    GTEST_SKIP() << "ptrace is not allowed here: " << traced;
  }
  // Harbor's list cannot be made here: an error, as the run would have.
  EXPECT_EQ(run.exitCode, kExitFailed) << traced;
  ASSERT_NE(traced.find("vazuvo.cfg"), std::string::npos) << traced;
  std::size_t calls = 0;
  std::map<std::string, int> opened;
  for (const std::string& line : lines(traced)) {
    ++calls;
    if (line.find("open") != std::string::npos) {
      const std::size_t name = line.find('"');
      if (name != std::string::npos) {
        ++opened[line.substr(name + 1, line.find('"', name + 1) - name - 1)];
      }
    }
    for (const char* forbidden :
         {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "creat(", "unlink",
          "rename", "mkdir", "rmdir", "link(", "linkat(", "symlink", "truncate",
          "chmod", "chown", "utime", "mknod", "pwrite", "writev"}) {
      EXPECT_EQ(line.find(forbidden), std::string::npos) << line;
    }
    const std::size_t write = line.find("write(");
    if (write != std::string::npos) {
      const std::string fd = line.substr(write + 6, 2);
      EXPECT_TRUE(fd == "1," || fd == "2,") << line;
    }
  }
  EXPECT_GT(calls, 10u);
  for (const char* input : {"vazuvo.cfg", "quest107.ans", "quest107.an2",
                            "ad#1.bbs", "kestran.lst"}) {
    EXPECT_EQ(opened[input], 1) << input << "\n" << traced;
  }
}

}  // namespace
}  // namespace kestran::testing
