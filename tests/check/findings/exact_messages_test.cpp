// The exact finding lines of each broken board, the README's worked sample
// byte for byte, and the nightly job that a broken board must stop.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "check/check_fixture.h"
#include "runtime/front_end.h"

namespace kestran::testing {
namespace {

// Breaks copies of the Riverside example board in many ways and compares the checker's output with
// the expected text byte for byte. Small functions such as lineEnds() and byteOrderMark() damage
// the files of a temporary board, and the tables pair each damage with its findings and exit code.
// The table of exactCases() serves twice: once for the messages, and once to run the repair
// commands that those messages print. The rows of kStoppedJobs put a list from an earlier run in
// place and are also run as the nightly job. The remaining tests take their sample and commands
// from the project's own documents, so text and program must change together.
const std::string kRiverside = kSourceDir + "/examples/riverside";

// Takes out every CR, wherever it stands, so the result has LF line ends only if the CRs of the
// input all belonged to CR LF pairs. The text is taken by value, and the caller's string stays as
// it was.
std::string lfOnly(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Gives both nodes the same bytes, which is why the two expected errors differ only in file name
// and node number and both count 27 LF.
void twoLfNodes(const TempDir& dir) {
  editLines(dir, "vazuvo.cfg", [](auto& lines) { lines.at(14) = "2"; });
  const std::string answers = lfOnly(readFile(dir.file("quest105.ans")));
  writeFile(dir.file("quest105.ans"), answers);
  writeFile(dir.file("quest105.an2"), answers);
}

// Node 1's answers emptied and a second node asked for whose file is not
// there: a warning, and a run that lists no board.
void emptiedWithAMissingNode(const TempDir& dir) {
  // Leaves the file in place with no bytes in it. A file that is there but empty gets a note of
  // its own, unlike one that is not there.
  writeFile(dir.file("quest105.ans"), "");
  editLines(dir, "vazuvo.cfg", [](auto& lines) { lines.at(14) = "2"; });
}

// Node 1's answers with LF line ends as node 2's file.
void lfNode2(const TempDir& dir) {
  // Leaves node 1's file and the node count alone. The rows that use this set the count to 0 or -1
  // themselves, and expect a warning about the unread file but none about its LF line ends.
  writeFile(dir.file("quest105.an2"),
            lfOnly(readFile(dir.file("quest105.ans"))));
}

// `file` of the board, each CR LF in it replaced by `end`, as far as `lines`
// lines (all of them for 0).
std::function<void(const TempDir&)> lineEnds(std::string file, std::string end,
                                             int lines = 0) {
  // Captures copies, because the returned function is kept in a table and runs long after the
  // parameters of lineEnds() are gone.
  return [file, end, lines](const TempDir& dir) {
    const std::string bytes = readFile(dir.file(file));
    std::string changed;
    int line = 0;
    std::size_t at = 0;
    // Here `at` is the start of the current line and `next` the CR that ends it. Stepping on by 2
    // passes over the whole CR LF, so an end is replaced once and the bytes put in its place are
    // never searched again.
    for (std::size_t next = 0;
         (next = bytes.find("\r\n", at)) != std::string::npos; at = next + 2) {
      ++line;
      changed += bytes.substr(at, next - at);
      changed += lines == 0 || line <= lines ? end : "\r\n";
    }
    // Adds what follows the last CR LF, so a last line without a line end is kept. For a file that
    // ends in CR LF this part is empty.
    writeFile(dir.file(file), changed + bytes.substr(at));
  };
}

// Lines 3 to 5 of the settings end in LF CR LF, line 7 in LF, line 9 in CR
// CR LF.
void threeWrongEnds(const TempDir& dir) {
  // Splits at CR LF, the default of splitLines as it is used here. The loop below must therefore
  // give each line an end again, the right one for the lines that are to stay whole.
  std::vector<std::string> lines = splitLines(readFile(dir.file("vazuvo.cfg")));
  std::string bytes;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::size_t line = k + 1;
    // The parentheses are needed, since + binds more tightly than the conditional operator. The
    // mix also decides which repair is expected: one LF CR LF is enough to call for the sed -z
    // form. Without -z, sed would take the CR between the two LFs for a line of its own and keep
    // it as an empty line.
    bytes += lines[k] + (line >= 3 && line <= 5 ? "\n\r\n"
                         : line == 7            ? "\n"
                         : line == 9            ? "\r\r\n"
                                                : "\r\n");
  }
  writeFile(dir.file("vazuvo.cfg"), bytes);
}

// The first board's telephone answer ends in LF alone: the software's
// tag after it starts no line.
void lfAfterThePhone(const TempDir& dir) {
  std::string answers = readFile(dir.file("quest105.ans"));
  answers.erase(answers.find("\r\n[Ref:011]"), 1);
  writeFile(dir.file("quest105.ans"), answers);
}

// Harbor's advertisement with a line run on by an LF alone.
void harborAdRunningOn(const TempDir& dir) {
  // The added text brings one LF and one CR LF. The expected count of 3 CR LF and 1 LF thus rests
  // on the two CR LF of the Harbor advertisement, and a change to that example changes the message
  // here.
  writeFile(dir.file("ad#1.bbs"),
            readFile(kSourceDir + "/examples/harbor/ad#1.bbs") +
                "one line\nrunning on\r\n");
}

// A UTF-8 byte order mark put before the bytes of `file`.
std::function<void(const TempDir&)> byteOrderMark(std::string file) {
  return [file](const TempDir& dir) {
    // The argument is worked out before writeFile starts, so the old contents are already in
    // memory when the file is written over.
    writeFile(dir.file(file), "\xEF\xBB\xBF" + readFile(dir.file(file)));
  };
}

// Shared by rule characters 26 and 282, because only the low byte counts: 282 - 256 = 26. It ends
// in a newline, as the other expected texts of single findings do, and can be used without lf().
constexpr const char* kCtrlZRule =
    "vazuvo.cfg:16: warning: the rule character is Ctrl-Z (26), which ends "
    "the list for many readers; write 205 (double line) or 196 (single "
    "line)\n";
// Shared by rule characters 0 and 256, whose low byte is 0 in both cases.
constexpr const char* kNulRule =
    "vazuvo.cfg:16: warning: the rule lines are 77 NUL characters, which "
    "callers see as nothing; write 205 (double line) or 196 (single line)\n";

// The broken boards of tests/check/boards, and the example board with a
// change: all that kestran-check -q prints on each.
const std::vector<CheckCase>& exactCases() {
  // Each row that expects an error line also expects kExitFailed, while rows with warnings and
  // notes alone expect kExitDone. Rows without .board start from the example board. The literals
  // of one .expected are joined by the language, so a finding ends only where "\n" is written. Set
  // .fix only on a row whose every finding ends in a sed command, and choose kFixesToTheExample
  // only where the repaired vazuvo.cfg must equal the example's. In the -230 row, &HFF1A is 65306,
  // and 65306 - 65536 = -230, whose low byte is again 26.
  static const std::vector<CheckCase> cases = {
      {.name = "ads-text",
       .board = "ads-text",
       .expected = "vazuvo.cfg:10: warning: advertisements are asked for, but "
                   "the list is text-only (line 3): none are copied in; write "
                   "n to say so, or make line 3 other than t\n"
                   "vazuvo.cfg:17: warning: headings are never repeated in a "
                   "text-only list (line 3)\n",
       .exitCode = kExitDone},
      {.name = "answer-case",
       .board = "answer-case",
       .expected = "vazuvo.cfg:2: warning: Kestran opens QUEST105.ANS for "
                   "quest105.ans (node 1): the letter case differs; name the "
                   "file as the settings do, or the settings as the file\n",
       .exitCode = kExitDone},
      {.name = "colour",
       .board = "colour",
       .expected = "vazuvo.cfg:8: warning: the colour \"1F\" gives the code "
                   "\"@01F@\", which the board host does not know; write one "
                   "hex digit, 0 to 9 or A to F\n",
       .exitCode = kExitDone},
      {.name = "lf-only",
       .board = "lf-only",
       .expected =
           "vazuvo.cfg:1: error: the lines end in LF alone, so Kestran reads "
           "the whole file as line 1, the board name, and every other setting "
           "keeps its default; give the file CR LF line ends: unix2dos "
           "vazuvo.cfg (Debian package dos2unix), or with nothing to install: "
           "sed -i 's/\\r*$/\\r/' vazuvo.cfg\n",
       .exitCode = kExitFailed,
       .fix = PrintedFix::kFixesToTheExample},
      {.name = "long-flags",
       .board = "long-flags",
       .expected = "vazuvo.cfg:11: error: the four flag names (lines 11 to 14) "
                   "are 35 characters together, trailing blanks included, and "
                   "may be at most 34: Kestran shows \"Your flag names are to "
                   "long! Reduce them to 34 characters.\" and writes no list; "
                   "removing the trailing blanks is enough\n",
       .exitCode = kExitFailed},
      {.name = "missing-answers",
       .board = "missing-answers",
       .expected = "vazuvo.cfg:2: note: the answer file \"quest105.ans\" is "
                   "not there or cannot be read: the list gets no boards from "
                   "node 1, as on a new board\n",
       .exitCode = kExitDone},
      {.name = "nodes",
       .board = "nodes",
       .expected = "vazuvo.cfg:15: warning: 3 nodes are asked for, but the "
                   "answer file of node 3 (quest105.an3) is not there: Kestran "
                   "skips it; write the number of nodes whose files exist\n",
       .exitCode = kExitDone},
      {.name = "rule-blank",
       .board = "rule-blank",
       .expected = "vazuvo.cfg:16: warning: the line starts with \" \": "
                   "Kestran draws double rules (205) and reads no further, so "
                   "lines 17 to 21 have no effect; write 205 to keep the "
                   "double rules and have lines 17 to 21 read\n",
       .exitCode = kExitDone},
      {.name = "rule-dash",
       .board = "rule-dash",
       .expected = "vazuvo.cfg:16: warning: the line starts with \"-\": "
                   "Kestran draws double rules (205) and reads no further, so "
                   "lines 17 to 21 have no effect; write 205 to keep the "
                   "double rules and have lines 17 to 21 read\n",
       .exitCode = kExitDone},
      {.name = "upper-t",
       .board = "upper-t",
       .expected =
           "vazuvo.cfg:3: warning: \"T\" leaves the display codes on: only a "
           "lower-case t alone, with no blank, makes a text-only list\n",
       .exitCode = kExitDone},
      {.name = "LF answer files on two nodes",
       .change = twoLfNodes,
       .expected =
           "quest105.ans: error: the lines end in LF alone (line ends: 27 LF "
           "only (not a line end)), so Kestran reads the whole file as one "
           "line and node 1 gives no board; give the file CR LF line ends: "
           "unix2dos quest105.ans (Debian package dos2unix), or with nothing "
           "to install: sed -i 's/\\r*$/\\r/' quest105.ans\n"
           "quest105.an2: error: the lines end in LF alone (line ends: 27 LF "
           "only (not a line end)), so Kestran reads the whole file as one "
           "line and node 2 gives no board; give the file CR LF line ends: "
           "unix2dos quest105.an2 (Debian package dos2unix), or with nothing "
           "to install: sed -i 's/\\r*$/\\r/' quest105.an2\n",
       .exitCode = kExitFailed,
       .fix = PrintedFix::kFixes},
      {.name = "answers with no board",
       .change = fileOf("quest105.ans", {"just some notes"}),
       .expected =
           "quest105.ans: error: the file holds 17 bytes but no answer file "
           "gives a board: the list would hold none; no \"[Ref:017]\" line "
           "counts (does a \"[Ref:009]\" name come first?)\n",
       .exitCode = kExitFailed},
      {.name = "a second node's file with no board",
       .settings = {{SettingsEdit::kReplace, 15, "2"}},
       .change = fileOf("quest105.an2", {"just some notes"}),
       .expected =
           "quest105.an2: warning: the file holds 17 bytes but closes no "
           "board; a board it begins may run on into the next node's file\n",
       .exitCode = kExitDone},
      {.name = "an empty answer file",
       .change =
           [](const TempDir& dir) { writeFile(dir.file("quest105.ans"), ""); },
       .expected = "quest105.ans: note: the file is empty: node 1 gives no "
                   "board, as on a new board\n",
       .exitCode = kExitDone},
      {.name = "an advertisement with LF line ends",
       .settings = {{SettingsEdit::kReplace, 10, "1"}},
       .change =
           [](const TempDir& dir) {
             writeFile(dir.file("ad#1.bbs"), "Visit the town.\nCall us.\n");
           },
       .expected = "ad#1.bbs: warning: an LF alone does not end a line (line "
                   "ends: 2 LF only (not a line end)): the lines run together "
                   "and callers see the LF as a character; give the file CR LF "
                   "line ends: unix2dos ad#1.bbs (Debian package dos2unix), or "
                   "with nothing to install: sed -i 's/\\r*$/\\r/' ad#1.bbs\n",
       .exitCode = kExitDone},
      {.name = "an advertisement with an LF among its CR LF line ends",
       .settings = {{SettingsEdit::kReplace, 10, "1"}},
       .change = harborAdRunningOn,
       .expected = "ad#1.bbs: warning: an LF alone does not end a line (line "
                   "ends: 3 CR LF, 1 LF only (not a line end)): the lines run "
                   "together and callers see the LF as a character; give the "
                   "file CR LF line ends: sed -i 's/\\r*$/\\r/' ad#1.bbs\n",
       .exitCode = kExitDone,
       .fix = PrintedFix::kFixes},
      // Opened, not read: its boards are lost, whatever its line ends.
      {.name = "an LF node 2 file opened with a node count of 0",
       .settings = {{SettingsEdit::kReplace, 15, "0"}},
       .change = lfNode2,
       .expected = "vazuvo.cfg:15: warning: the node count is 0, but the "
                   "answer file of node 2 (quest105.an2) is there too: Kestran "
                   "does not read it, and its boards are not in the list; "
                   "write 2 to have it read, or move it away\n",
       .exitCode = kExitDone},
      {.name = "an LF node 2 file opened with a node count of -1",
       .settings = {{SettingsEdit::kReplace, 15, "-1"}},
       .change = lfNode2,
       .expected = "vazuvo.cfg:15: warning: the node count is -1, but the "
                   "answer file of node 2 (quest105.an2) is there too: Kestran "
                   "does not read it, and its boards are not in the list; "
                   "write 2 to have it read, or move it away\n",
       .exitCode = kExitDone},
      {.name = "a Ctrl-Z past the first 64 KiB of the settings",
       .change =
           [](const TempDir& dir) {
             // 115 bytes of settings and 700 lines of 101: the Ctrl-Z is in the
             // second block of 64 KiB that the check reads.
             std::string lines = readFile(dir.file("vazuvo.cfg"));
             // The sum is 115 + 700 * 101 = 70815 bytes, well past 65536. The Ctrl-Z is therefore
             // byte 70816, as the findings count bytes from 1.
             for (int k = 0; k < 700; ++k)
               lines += std::string(99, 'x') + "\r\n";
             // The two literals must stay apart. Written as one, "\x1aafter" would take the "a"
             // and "f" of "after" as further hex digits of the escape. The word gives the 5 bytes
             // that the warning counts.
             writeFile(dir.file("vazuvo.cfg"), lines + "\x1a" + "after");
           },
       .expected = "vazuvo.cfg: warning: a Ctrl-Z at byte 70816 ends the file "
                   "for Kestran: the 5 bytes after it are never read\n",
       .exitCode = kExitDone},
      {.name = "settings that end in a Ctrl-Z",
       .change =
           [](const TempDir& dir) {
             // The Ctrl-Z is the last byte, so no byte after it goes unread, and the empty
             // .expected demands silence.
             writeFile(dir.file("vazuvo.cfg"),
                       readFile(dir.file("vazuvo.cfg")) + "\x1a");
           },
       .expected = "",
       .exitCode = kExitDone},
      {.name = "rule character 26",
       .settings = {{SettingsEdit::kReplace, 16, "26"}},
       .expected = kCtrlZRule,
       .exitCode = kExitDone},
      {.name = "rule character 282",
       .settings = {{SettingsEdit::kReplace, 16, "282"}},
       .expected = kCtrlZRule,
       .exitCode = kExitDone},
      // "-230" itself would start with the dash that ends the reading.
      {.name = "rule character -230",
       .settings = {{SettingsEdit::kReplace, 16, "&HFF1A"}},
       .expected =
           "vazuvo.cfg:16: warning: \"&HFF1A\" is not a plain number from "
           "-32768 to 32767: the rule character code is read as -230\n"
           "vazuvo.cfg:16: warning: the rule character is Ctrl-Z (26), which "
           "ends the list for many readers; write 205 (double line) or 196 "
           "(single line)\n",
       .exitCode = kExitDone},
      {.name = "rule character 0",
       .settings = {{SettingsEdit::kReplace, 16, "0"}},
       .expected = kNulRule,
       .exitCode = kExitDone},
      {.name = "rule character 256",
       .settings = {{SettingsEdit::kReplace, 16, "256"}},
       .expected = kNulRule,
       .exitCode = kExitDone},
      {.name = "settings lines ending in CR CR LF",
       .change = lineEnds("vazuvo.cfg", "\r\r\n"),
       .expected = "vazuvo.cfg:1: error: the line ends are wrong: lines 1 to "
                   "21 end in CR CR LF, where each CR more than one ends an "
                   "empty line of its own; Kestran takes each setting by its "
                   "line number alone, so the settings after line 1 are read "
                   "from other lines than they were written on; end every line "
                   "with one CR LF: sed -i 's/\\r*$/\\r/' vazuvo.cfg\n",
       .exitCode = kExitFailed,
       .fix = PrintedFix::kFixesToTheExample},
      {.name = "settings whose line 1 alone ends in LF",
       .change = lineEnds("vazuvo.cfg", "\n", 1),
       .expected = "vazuvo.cfg:1: error: the line ends are wrong: line 1 ends "
                   "in LF alone, which does not end a line: the next line "
                   "becomes part of it; Kestran takes each setting by its line "
                   "number alone, so the settings after line 1 are read from "
                   "other lines than they were written on; end every line with "
                   "one CR LF: sed -i 's/\\r*$/\\r/' vazuvo.cfg\n",
       .exitCode = kExitFailed,
       .fix = PrintedFix::kFixesToTheExample},
      {.name = "settings lines ending in LF CR LF",
       .change = lineEnds("vazuvo.cfg", "\n\r\n"),
       .expected = "vazuvo.cfg:1: error: the line ends are wrong: lines 1 to "
                   "21 end in LF CR LF, where the LF and what follows it stay "
                   "inside the line; Kestran takes each setting by its line "
                   "number alone, so the settings after line 1 are read from "
                   "other lines than they were written on; end every line with "
                   "one CR LF: sed -i -z 's/\\([^\\r]\\)\\n\\r\\n/\\1\\r\\n/g; "
                   "s/\\r*\\n/\\r\\n/g' vazuvo.cfg\n",
       .exitCode = kExitFailed,
       .fix = PrintedFix::kFixesToTheExample},
      {.name = "settings with three kinds of wrong line ends",
       .change = threeWrongEnds,
       .expected =
           "vazuvo.cfg:3: error: the line ends are wrong: lines 3 to 5 end in "
           "LF CR LF, where the LF and what follows it stay inside the line; "
           "line 7 ends in LF alone, which does not end a line: the next line "
           "becomes part of it; line 9 ends in CR CR LF, where each CR more "
           "than one ends an empty line of its own; Kestran takes each setting "
           "by its line number alone, so the settings after line 3 are read "
           "from other lines than they were written on; end every line with "
           "one CR LF: sed -i -z 's/\\([^\\r]\\)\\n\\r\\n/\\1\\r\\n/g; "
           "s/\\r*\\n/\\r\\n/g' vazuvo.cfg\n",
       .exitCode = kExitFailed,
       .fix = PrintedFix::kFixesToTheExample},
      {.name = "settings whose last 11 lines end in LF",
       .change =
           [](const TempDir& dir) {
             const std::string bytes = readFile(dir.file("vazuvo.cfg"));
             std::size_t at = 0;
             for (int line = 0; line < 10; ++line) {
               at = bytes.find("\r\n", at) + 2;
             }
             writeFile(dir.file("vazuvo.cfg"),
                       bytes.substr(0, at) + lfOnly(bytes.substr(at)));
           },
       .expected = "vazuvo.cfg:11: error: the line ends are wrong: lines 11 to "
                   "21 end in LF alone, which does not end a line: the next "
                   "line becomes part of it; Kestran takes each setting by its "
                   "line number alone, so the settings after line 11 are read "
                   "from other lines than they were written on; end every line "
                   "with one CR LF: sed -i 's/\\r*$/\\r/' vazuvo.cfg\n",
       .exitCode = kExitFailed,
       .fix = PrintedFix::kFixesToTheExample},
      // Line 15 then holds 205: the nodes it asks for only follow from the
      // line end.
      {.name = "settings whose line 13 ends in LF",
       .change =
           [](const TempDir& dir) {
             std::string bytes = readFile(dir.file("vazuvo.cfg"));
             bytes.erase(bytes.find("QWK mail  \r") + 10, 1);
             writeFile(dir.file("vazuvo.cfg"), bytes);
           },
       .expected = "vazuvo.cfg:13: error: the line ends are wrong: line 13 "
                   "ends in LF alone, which does not end a line: the next line "
                   "becomes part of it; Kestran takes each setting by its line "
                   "number alone, so the settings after line 13 are read from "
                   "other lines than they were written on; end every line with "
                   "one CR LF: sed -i 's/\\r*$/\\r/' vazuvo.cfg\n",
       .exitCode = kExitFailed},
      // What stands before the wrong end, and the Ctrl-Z, is read as it is.
      {.name = "a wrong colour, then line 20 ending in LF, then a Ctrl-Z",
       .settings = {{SettingsEdit::kReplace, 8, "1F"}},
       .change =
           [](const TempDir& dir) {
             // Three faults at once, to see that none hides another: a colour before the wrong
             // line end, the line end itself, and bytes after a Ctrl-Z.
             std::string bytes = readFile(dir.file("vazuvo.cfg"));
             bytes.erase(bytes.rfind("2\r\n9") + 1, 1);
             // The example's 115 bytes gain one by the colour "1F" and lose one by the erased CR,
             // so the Ctrl-Z is byte 116.
             writeFile(dir.file("vazuvo.cfg"), bytes + "\x1a" + "after");
           },
       .expected = "vazuvo.cfg: warning: a Ctrl-Z at byte 116 ends the file "
                   "for Kestran: the 5 bytes after it are never read\n"
                   "vazuvo.cfg:8: warning: the colour \"1F\" gives the code "
                   "\"@01F@\", which the board host does not know; write one "
                   "hex digit, 0 to 9 or A to F\n"
                   "vazuvo.cfg:20: error: the line ends are wrong: line 20 "
                   "ends in LF alone, which does not end a line: the next line "
                   "becomes part of it; Kestran takes each setting by its line "
                   "number alone, so the settings after line 20 are read from "
                   "other lines than they were written on; end every line with "
                   "one CR LF: sed -i 's/\\r*$/\\r/' vazuvo.cfg\n",
       .exitCode = kExitFailed},
      {.name = "a byte order mark at the top of the settings",
       .change = byteOrderMark("vazuvo.cfg"),
       .expected =
           "vazuvo.cfg:1: error: the file starts with a UTF-8 byte order mark "
           "(the bytes EF BB BF), which Kestran reads as three characters of "
           "the board name: the list's title shows them before it; save the "
           "file without it: sed -i '1s/^\\xEF\\xBB\\xBF//' vazuvo.cfg\n",
       .exitCode = kExitFailed},
      {.name = "a byte order mark at the top of the answer file",
       .change = byteOrderMark("quest105.ans"),
       .expected = "quest105.ans:1: error: the file starts with a UTF-8 byte "
                   "order mark (the bytes EF BB BF), which Kestran reads as "
                   "the first three characters of line 1: a tag there does not "
                   "start the line and is not read; save the file without it: "
                   "sed -i '1s/^\\xEF\\xBB\\xBF//' quest105.ans\n",
       .exitCode = kExitFailed},
      {.name = "byte order marks at the top of the settings and the answers",
       .change =
           [](const TempDir& dir) {
             // byteOrderMark() only returns a function, and the second pair of parentheses runs it
             // on this board. Each file gets its own finding with its own sed command, and both
             // must be run before the board is whole again.
             byteOrderMark("vazuvo.cfg")(dir);
             byteOrderMark("quest105.ans")(dir);
           },
       .expected =
           "vazuvo.cfg:1: error: the file starts with a UTF-8 byte order mark "
           "(the bytes EF BB BF), which Kestran reads as three characters of "
           "the board name: the list's title shows them before it; save the "
           "file without it: sed -i '1s/^\\xEF\\xBB\\xBF//' vazuvo.cfg\n"
           "quest105.ans:1: error: the file starts with a UTF-8 byte order "
           "mark (the bytes EF BB BF), which Kestran reads as the first three "
           "characters of line 1: a tag there does not start the line and is "
           "not read; save the file without it: sed -i '1s/^\\xEF\\xBB\\xBF//' "
           "quest105.ans\n",
       .exitCode = kExitFailed,
       .fix = PrintedFix::kFixesToTheExample},
      {.name = "no settings file",
       .change =
           [](const TempDir& dir) {
             // Takes the file away altogether. Nothing names an answer file any more, so one error
             // about the settings is expected and none about quest105.ans, although that file is
             // still there.
             std::filesystem::remove(dir.file("vazuvo.cfg"));
           },
       .expected =
           "vazuvo.cfg: error: not found here: Kestran would run on every "
           "setting's default, with no answer file named, and list no board; "
           "copy the settings of one of the examples in "
           "/usr/share/doc/kestran/examples/ here and write this board's own\n",
       .exitCode = kExitFailed},
      {.name = "node 1's file renamed on a board of two nodes",
       .settings = {{SettingsEdit::kReplace, 15, "2"}},
       .change =
           [](const TempDir& dir) {
             // Node 1's name is now missing while node 2's file exists, which makes it a warning.
             // On the missing-answers board, where no other node's file is reported, the same gap
             // is only a note.
             std::filesystem::rename(dir.file("quest105.ans"),
                                     dir.file("quest105.an2"));
           },
       .expected = "vazuvo.cfg:2: warning: the answer file \"quest105.ans\" is "
                   "not there or cannot be read: the list gets no boards from "
                   "node 1, although the file of node 2 (quest105.an2) is "
                   "there; put node 1's file back, or write its name here\n",
       .exitCode = kExitDone},
      // Node 2's name is the first 11 characters of node 1's and its number.
      {.name = "a node's file beyond a node count of 1",
       .settings = {{SettingsEdit::kReplace, 2, "nodeans.1"}},
       .change =
           [](const TempDir& dir) {
             // "nodeans.1" has 9 characters, so its first 11 are the whole name and node 2's file
             // is "nodeans.12". "quest105.ans" has 12, which drops the final "s" and gives
             // "quest105.an2".
             std::filesystem::rename(dir.file("quest105.ans"),
                                     dir.file("nodeans.1"));
             // Must follow the rename, since it copies from the new name. copy_file also fails if
             // the target is already there.
             std::filesystem::copy_file(dir.file("nodeans.1"),
                                        dir.file("nodeans.12"));
           },
       .expected = "vazuvo.cfg:15: warning: the node count is 1, but the "
                   "answer file of node 2 (nodeans.12) is there too: Kestran "
                   "does not read it, and its boards are not in the list; "
                   "write 2 to have it read, or move it away\n",
       .exitCode = kExitDone},
      {.name = "two nodes' files beyond a node count of 1",
       .change =
           [](const TempDir& dir) {
             // The example's node count stays at 1, so both copies lie beyond it and are gathered
             // into a single warning that proposes 3.
             std::filesystem::copy_file(dir.file("quest105.ans"),
                                        dir.file("quest105.an2"));
             // Written in upper case on purpose of the expected text: the file must be found as
             // node 3's all the same, and the warning must show the name as it stands on the disk.
             std::filesystem::copy_file(dir.file("quest105.ans"),
                                        dir.file("QUEST105.AN3"));
           },
       .expected =
           "vazuvo.cfg:15: warning: the node count is 1, but the answer files "
           "of node 2 (quest105.an2), node 3 (QUEST105.AN3) are there too: "
           "Kestran does not read them, and their boards are not in the list; "
           "write 3 to have them read, or move them away\n",
       .exitCode = kExitDone},
      {.name = "answers whose lines end in LF CR LF",
       .change = lineEnds("quest105.ans", "\n\r\n"),
       .expected = "quest105.ans: error: the lines end in LF alone (line ends: "
                   "54 LF only (not a line end), 27 CR after an LF (not a line "
                   "end)), so Kestran reads the whole file as one line and "
                   "node 1 gives no board; give the file CR LF line ends: sed "
                   "-i -z 's/\\([^\\r]\\)\\n\\r\\n/\\1\\r\\n/g; "
                   "s/\\r*\\n/\\r\\n/g' quest105.ans\n",
       .exitCode = kExitFailed,
       .fix = PrintedFix::kFixesToTheExample},
      {.name = "an LF inside an answer line",
       .change = lfAfterThePhone,
       .expected =
           "quest105.ans:4: warning: line 4 holds an LF alone, which does not "
           "end a line: Kestran reads what follows it as part of the line, so "
           "a tag after it starts no line, and its answer is lost; end every "
           "line with CR LF: sed -i 's/\\r*$/\\r/' quest105.ans\n",
       .exitCode = kExitDone,
       .fix = PrintedFix::kFixesToTheExample},
      {.name = "an answer line of 40,000 bytes",
       .change =
           [](const TempDir& dir) {
             // Splitting the file into lines makes it possible to lengthen one by its number.
             // crlf() puts the line ends back before the file is written.
             std::vector<std::string> lines =
                 splitLines(readFile(dir.file("quest105.ans")));
             lines.at(10) += std::string(40000, 'x');  // the first [Ref:017]
             writeFile(dir.file("quest105.ans"), crlf(lines));
           },
       .expected = "quest105.ans:11: warning: line 11 is 32,767 bytes or "
                   "longer: Kestran cannot read it and skips it, so the answer "
                   "of a tag there is lost, and a board whose \"[Ref:017]\" "
                   "line it is gets no entry line; shorten the answer\n",
       .exitCode = kExitDone},
      {.name = "a Ctrl-Z in the middle of the answers",
       .change =
           [](const TempDir& dir) {
             const std::string answers = readFile(dir.file("quest105.ans"));
             const std::size_t at = answers.find("[Ref:009] Cedar");
             // The 229 bytes in the message are those of answers.substr(at), from the tag to the
             // end of the file. Any change in the length of the example's answers shifts this
             // number or the 334.
             writeFile(dir.file("quest105.ans"),
                       answers.substr(0, at) + "\x1a" + answers.substr(at));
           },
       .expected = "quest105.ans:17: warning: a Ctrl-Z at byte 334 ends the "
                   "file for Kestran: the 229 bytes after it are never read, "
                   "with the boards and answers they hold; take it out to have "
                   "them read: sed -i 's/\\x1a//g' quest105.ans\n",
       .exitCode = kExitDone},
      {.name = "NUL bytes in the answers",
       .change =
           [](const TempDir& dir) {
             std::string answers = readFile(dir.file("quest105.ans"));
             answers.insert(answers.find("-201"), std::string(2, '\0'));
             writeFile(dir.file("quest105.ans"), answers);
           },
       .expected = "quest105.ans:4: warning: the file holds 2 NUL bytes, the "
                   "first on this line: Kestran drops NUL bytes, so an answer "
                   "reads without them, and a NUL between a CR and an LF makes "
                   "two line ends of one (as in a file saved as UTF-16); take "
                   "them out: sed -i 's/\\x00//g' quest105.ans\n",
       .exitCode = kExitDone},
      {.name = "a Ctrl-Z and NUL bytes in the answers",
       .change =
           [](const TempDir& dir) {
             std::string answers = readFile(dir.file("quest105.ans"));
             // The two NULs go in front of the place where the Ctrl-Z will stand, so its position
             // moves from byte 334 to 336, while the 229 bytes after it stay the same.
             answers.insert(answers.find("-201"), std::string(2, '\0'));
             answers.insert(answers.find("[Ref:009] Cedar"), "\x1a");
             writeFile(dir.file("quest105.ans"), answers);
           },
       .expected = "quest105.ans:17: warning: a Ctrl-Z at byte 336 ends the "
                   "file for Kestran: the 229 bytes after it are never read, "
                   "with the boards and answers they hold; take it out to have "
                   "them read: sed -i 's/\\x1a//g' quest105.ans\n"
                   "quest105.ans:4: warning: the file holds 2 NUL bytes, the "
                   "first on this line: Kestran drops NUL bytes, so an answer "
                   "reads without them, and a NUL between a CR and an LF makes "
                   "two line ends of one (as in a file saved as UTF-16); take "
                   "them out: sed -i 's/\\x00//g' quest105.ans\n",
       .exitCode = kExitDone,
       .fix = PrintedFix::kFixesToTheExample},
      {.name = "a warning beside a list that the run would empty",
       .yesterdaysList = true,
       .change = emptiedWithAMissingNode,
       .expected =
           lf({"vazuvo.cfg:15: warning: 2 nodes are asked for, but the answer "
               "file of node 2 (quest105.an2) is not there: Kestran skips it; "
               "write the number of nodes whose files exist",
               "quest105.ans: note: the file is empty: node 1 gives no board, "
               "as on a new board",
               emptiedListError(
                   "vazuvo.cfg:15, an answer file is not read; quest105.ans, "
                   "an answer file gives no board (see above)")}),
       .exitCode = kExitFailed},
  };
  // A reference to the one static table, which both tests below read and neither changes.
  return cases;
}

// Covers the wording and exit code of every row. The repairs that some rows print are run by
// ThePrintedLineEndFixFixesTheFile.
TEST(ExactMessagesTest, EachBrokenBoardGetsExactlyItsFindings) {
  expectCheckCases(exactCases());
}

// Runs the command that ends each finding line that prints one.
void runPrintedFixes(const TempDir& dir, const std::string& findings) {
  // Splits at LF, the line end of the checker's own output, and not at the CR LF of the board's
  // files.
  for (const std::string& finding : splitLines(findings, "\n")) {
    const std::size_t at = finding.find("sed -i ");
    // Every finding passed in must hold a sed command, so a row with a finding that offers none
    // cannot be marked with .fix. A failed ASSERT leaves only this function, and the test that
    // called it goes on.
    ASSERT_NE(at, std::string::npos) << finding;
    RunOptions shell;
    // Takes everything from "sed -i " to the end of the line, so a message must print nothing
    // after the command. Where unix2dos is offered as well, it stands before this point and is not
    // run.
    shell.arguments = {"-c", finding.substr(at)};
    // The shell starts in the board's directory, because the printed commands name files without a
    // path. It also resolves the quotes just as it would for someone who pastes the command.
    ASSERT_EQ(runProgram("/bin/sh", dir.path(), shell).exitCode, 0) << finding;
  }
}

// Each fix that a finding prints, run as printed, leaves nothing to fix,
// and the settings as the example has them; run once more, it changes
// nothing.
TEST(ExactMessagesTest, ThePrintedLineEndFixFixesTheFile) {
  // Runs the sed commands for real, so the patterns are tested along with their wording.
  // 's/\r*$/\r/' turns a line end of LF, CR LF or CR CR LF alike into one CR LF.
  for (const CheckCase& row : exactCases()) {
    if (row.fix == PrintedFix::kNone) continue;
    SCOPED_TRACE(row.name);
    // A new directory for each row, so that no repair can lean on files left by an earlier one.
    TempDir dir;
    makeBoard(row, dir);
    const std::string before = runCheck(dir.path(), {"-q"}).output;
    // Guards the rest of the loop: with empty output there would be no command to run, and the
    // checks below would pass without testing a thing.
    ASSERT_NE(before, "");
    runPrintedFixes(dir, before);
    const RunResult after = runCheck(dir.path(), {"-q"});
    // No finding of any kind may be left, notes and warnings included, so a row with .fix can hold
    // no fault besides those its commands repair.
    EXPECT_EQ(after.output, "");
    EXPECT_EQ(after.exitCode, 0);
    if (row.fix == PrintedFix::kFixesToTheExample) {
      EXPECT_EQ(readFile(dir.file("vazuvo.cfg")),
                readFile(kRiverside + "/vazuvo.cfg"));
    }
    // Taken after the first repair and compared after the second, over the whole directory, so a
    // command that leaves a stray file behind on its second run fails too.
    const auto once = directoryContents(dir.path());
    // Uses the commands of the first run, since the checker prints none any more. On a line that
    // already ends in one CR LF, 's/\r*$/\r/' replaces one CR by one CR and changes nothing.
    runPrintedFixes(dir, before);
    EXPECT_EQ(directoryContents(dir.path()), once);
  }
}

// The sample in README.md, read from there, is what the checker prints for
// the board it describes.
TEST(ExactMessagesTest, TheReadmeSampleIsTheOutput) {
  const std::string readme = readFile(kSourceDir + "/README.md");
  // This wording anchors the search. If the README's sentence is rephrased, the test stops at the
  // assertion below until the text here follows.
  const std::string opening = "answer file renamed `QUEST105.ANS`";
  const std::size_t intro = readme.find(opening);
  ASSERT_NE(intro, std::string::npos);
  const std::string fence = "```\n";
  // Starts behind the first fence that follows the sentence. The fence is searched for with its
  // newline, so the block must open with bare backquotes and no language name.
  const std::size_t start = readme.find(fence, intro) + fence.size();
  // The closing fence is the next one, and the text up to it keeps its last newline, as the
  // program's output has one there.
  const std::size_t end = readme.find(fence, start);
  ASSERT_NE(end, std::string::npos);
  TempDir dir;
  copyBoard(kRiverside, dir.path());
  editLines(dir, "vazuvo.cfg", [](auto& lines) {
    lines.at(2) = "T";
    lines.at(15) = "-";
  });
  std::filesystem::rename(dir.file("quest105.ans"), dir.file("QUEST105.ANS"));
  // Run without -q, unlike the fix test, so the sample has to match the complete output and not
  // the findings alone.
  EXPECT_EQ(runCheck(dir.path(), {}).output, readme.substr(start, end - start));
}

// Settings lines as a sysop breaks them, on a board that holds yesterday's
// list: the nightly job of the README stops before kestran, with exit 1.
// Each cause is an error once, and once the boards that tonight's list
// would lose by them, but nothing else that only follows from a cause.
// Each row with yesterday's list in place and failing on its errors, which
// alone are compared; the job runs on it too.
std::vector<CheckCase> stoppedJobs(std::vector<CheckCase> rows) {
  // The rows are moved into withYesterdaysList and its result is put back, so the loop below sees
  // the changed rows.
  rows = withYesterdaysList(std::move(rows));
  for (CheckCase& row : rows) {
    // Set here for all rows, so the table leaves .exitCode out, and a value written in a row would
    // be lost.
    row.exitCode = kExitFailed;
    row.errorsOnly = true;
    row.runJob = true;
  }
  return rows;
}

const std::vector<CheckCase> kStoppedJobs = stoppedJobs({
    {.name = "LF answer files on two nodes",
     .change = twoLfNodes,
     .expected =
         lf({"quest105.ans: error: the lines end in LF alone (line ends: 27 LF "
             "only (not a line end)), so Kestran reads the whole file as one "
             "line and node 1 gives no board; give the file CR LF line ends: "
             "unix2dos quest105.ans (Debian package dos2unix), or with nothing "
             "to install: sed -i 's/\\r*$/\\r/' quest105.ans",
             "quest105.an2: error: the lines end in LF alone (line ends: 27 LF "
             "only (not a line end)), so Kestran reads the whole file as one "
             "line and node 2 gives no board; give the file CR LF line ends: "
             "unix2dos quest105.an2 (Debian package dos2unix), or with nothing "
             "to install: sed -i 's/\\r*$/\\r/' quest105.an2",
             emptiedListError(
                 "quest105.ans, a file's line ends are wrong; quest105.an2, a "
                 "file's line ends are wrong (see above)")})},
    {.name = "a settings line deleted",
     .settings = {{SettingsEdit::kErase, 1, ""}},
     .expected =
         lf({"vazuvo.cfg:2: error: the settings read as if a line were "
             "missing: line 2 holds \"c\", a letter such as t, which belongs "
             "on line 3, and the lines after it fit one line further on too (7 "
             "lines do not fit their kind where they stand, none when moved); "
             "Kestran takes each setting by its line number alone: put back "
             "the missing line (it is one of lines 1 to 2)",
             emptiedListError("vazuvo.cfg:2, the settings read as if lines "
                              "were lost or added (see above)")})},
    {.name = "a settings line added",
     .settings = {{SettingsEdit::kInsert, 1, "; the main board"}},
     .expected =
         lf({"vazuvo.cfg:2: error: the settings read as if a line were one too "
             "many: line 2 holds \"Riverside BBS\", the board name, which "
             "belongs on line 1, and the lines after it fit one line further "
             "back too (6 lines do not fit their kind where they stand, none "
             "when moved); Kestran takes each setting by its line number "
             "alone: remove the line too many (it is line 1)",
             emptiedListError("vazuvo.cfg:2, the settings read as if lines "
                              "were lost or added (see above)")})},
    {.name = "an LF-only vazuvo.cfg",
     .change =
         [](const TempDir& dir) {
           // The same fault as on the lf-only board, but with a list already in place, so a second
           // error about the boards it would lose is expected.
           writeFile(dir.file("vazuvo.cfg"),
                     lfOnly(readFile(dir.file("vazuvo.cfg"))));
         },
     .expected =
         lf({"vazuvo.cfg:1: error: the lines end in LF alone, so Kestran reads "
             "the whole file as line 1, the board name, and every other "
             "setting keeps its default; give the file CR LF line ends: "
             "unix2dos vazuvo.cfg (Debian package dos2unix), or with nothing "
             "to install: sed -i 's/\\r*$/\\r/' vazuvo.cfg",
             emptiedListError(
                 "vazuvo.cfg:1, a file's line ends are wrong (see above)")})},
    {.name = "the answer file gone",
     .change =
         [](const TempDir& dir) {
           // Without an earlier list a missing answer file is only a note, as on a new board. With
           // one in place the same state must fail, or the next run would replace a full list by
           // an empty one.
           std::filesystem::remove(dir.file("quest105.ans"));
         },
     .expected = lf({emptiedListError(
         "vazuvo.cfg:2, an answer file is not read (see above)")})},
    {.name = "answers with no board",
     .change = fileOf("quest105.ans", {"just some notes"}),
     .expected =
         lf({"quest105.ans: error: the file holds 17 bytes but no answer file "
             "gives a board: the list would hold none; no \"[Ref:017]\" line "
             "counts (does a \"[Ref:009]\" name come first?)",
             emptiedListError(
                 "quest105.ans, an answer file gives no board (see above)")})},
    {.name = "the list named as the answer file",
     .settings = {{SettingsEdit::kReplace, 2, "KESTRAN.LST"}},
     .expected = lf({"vazuvo.cfg:2: error: \"KESTRAN.LST\" is the list itself, "
                     "kestran.lst: Kestran deletes it, makes it anew and then "
                     "reads back its own lines as node 1's answers, not the "
                     "callers'; write the name of node 1's answer file here",
                     emptiedListError("vazuvo.cfg:2, answer lines do not count "
                                      "as written (see above)")})},
    // One error for the line ends, none for the settings they move, and
    // one for the boards they lose.
    {.name = "settings lines ending in CR CR LF",
     .change = lineEnds("vazuvo.cfg", "\r\r\n"),
     .expected =
         lf({"vazuvo.cfg:1: error: the line ends are wrong: lines 1 to 21 end "
             "in CR CR LF, where each CR more than one ends an empty line of "
             "its own; Kestran takes each setting by its line number alone, so "
             "the settings after line 1 are read from other lines than they "
             "were written on; end every line with one CR LF: sed -i "
             "'s/\\r*$/\\r/' vazuvo.cfg",
             emptiedListError(
                 "vazuvo.cfg:1, a file's line ends are wrong (see above)")})},
    {.name = "settings whose line 1 alone ends in LF",
     .change = lineEnds("vazuvo.cfg", "\n", 1),
     .expected =
         lf({"vazuvo.cfg:1: error: the line ends are wrong: line 1 ends in LF "
             "alone, which does not end a line: the next line becomes part of "
             "it; Kestran takes each setting by its line number alone, so the "
             "settings after line 1 are read from other lines than they were "
             "written on; end every line with one CR LF: sed -i 's/\\r*$/\\r/' "
             "vazuvo.cfg",
             emptiedListError(
                 "vazuvo.cfg:1, a file's line ends are wrong (see above)")})},
    {.name = "settings lines ending in LF CR LF",
     .change = lineEnds("vazuvo.cfg", "\n\r\n"),
     .expected =
         lf({"vazuvo.cfg:1: error: the line ends are wrong: lines 1 to 21 end "
             "in LF CR LF, where the LF and what follows it stay inside the "
             "line; Kestran takes each setting by its line number alone, so "
             "the settings after line 1 are read from other lines than they "
             "were written on; end every line with one CR LF: sed -i -z "
             "'s/\\([^\\r]\\)\\n\\r\\n/\\1\\r\\n/g; s/\\r*\\n/\\r\\n/g' "
             "vazuvo.cfg",
             emptiedListError(
                 "vazuvo.cfg:1, a file's line ends are wrong (see above)")})},
    {.name = "a byte order mark at the top of the settings",
     .change = byteOrderMark("vazuvo.cfg"),
     .expected = lf(
         {"vazuvo.cfg:1: error: the file starts with a UTF-8 byte order mark "
          "(the bytes EF BB BF), which Kestran reads as three characters of "
          "the board name: the list's title shows them before it; save the "
          "file without it: sed -i '1s/^\\xEF\\xBB\\xBF//' vazuvo.cfg"})},
    {.name = "no settings file",
     .change =
         [](const TempDir& dir) {
           // With no settings there is no answer file name either, so the expected cause of the
           // emptied list is the settings file and not quest105.ans, which is still there.
           std::filesystem::remove(dir.file("vazuvo.cfg"));
         },
     .expected =
         lf({"vazuvo.cfg: error: not found here: Kestran would run on every "
             "setting's default, with no answer file named, and list no board; "
             "copy the settings of one of the examples in "
             "/usr/share/doc/kestran/examples/ here and write this board's own",
             emptiedListError(
                 "vazuvo.cfg, there is no settings file (see above)")})},
    // The warning on the missing node must not hide the emptied list.
    {.name = "answers emptied, and a node asked for that is not there",
     .change = emptiedWithAMissingNode,
     .expected = lf({emptiedListError(
         "vazuvo.cfg:15, an answer file is not read; quest105.ans, an answer "
         "file gives no board (see above)")})},
});

TEST(ExactMessagesTest, TheNightlyJobKeepsYesterdaysListOfABrokenBoard) {
  // Yesterday's list: its repeated heading block and information lines are
  // no boards.
  TempDir dir;
  copyBoard(kRiverside, dir.path());
  // Runs the real program, so that the list counted below is one it wrote itself. An ASSERT,
  // because without that list the counts mean nothing.
  ASSERT_EQ(runProgram(kKestran, dir.path()).exitCode, 0);
  // Compares tonight's expected list with the present one. Both must show 2 entry lines, with the
  // 4 information lines counted apart, or a later comparison would see boards lost where none are.
  EXPECT_NE(runCheck(dir.path(), {})
                .output.find("2 entry lines, 4 information lines; the list "
                             "there now: 2 entry lines\n"),
            std::string::npos);
  // The same count from the JSON output, which is made for programs and must agree with the
  // printed summary.
  EXPECT_EQ(jsonNumber(runCheck(dir.path(), {"--json"}).output,
                       "currentListEntryLines"),
            2);
  // Checks the error lines first and the job second, on the same rows, so a row fails separately
  // for a wrong message and for a job that does not stop.
  expectCheckCases(kStoppedJobs);
  expectNightlyJob(kStoppedJobs);
}

// The job lines of docs/scheduling.md as an operator pastes them: the
// crontab line and the host's two events, each a command for sh.
std::vector<std::string> documentedJobLines() {
  std::vector<std::string> commands;
  const std::string doc = readFile(kSourceDir + "/docs/scheduling.md");
  // Takes a copy of each line, as the loop cuts the schedule off its front.
  for (std::string line : splitLines(doc, "\n")) {
    // Picks the job lines by their start command, so other commands in the document are passed
    // over. A job written with another directory or without the check would not be found, and the
    // count in the test below would show it.
    if (line.find("cd /srv/bbs/main && kestran-check") == std::string::npos) {
      continue;
    }
    // The schedule "30 4 * * * " is 11 characters long and is no part of the command. If the
    // document names another time, the prefix stays on the line and the shell fails on it, so both
    // must change together.
    if (line.starts_with("30 4 * * * ")) line.erase(0, 11);  // the crontab's
    // "@execute " is 9 characters long, with its blank.
    if (line.starts_with("@execute ")) line.erase(0, 9);     // the host's
    commands.push_back(line);
  }
  return commands;
}

// Each documented job prints nothing on a good night, so cron mails
// nothing; on a bad one it prints the error, fails, and leaves yesterday's
// list as it was.
TEST(ExactMessagesTest, TheDocumentedJobsAreQuietOnAGoodNightOnly) {
  const std::vector<std::string> commands = documentedJobLines();
  // Without this check, a document whose lines no longer match would give an empty list, and the
  // loop would pass without running a job.
  ASSERT_EQ(commands.size(), 3u) << "the crontab line and two host events";
  // The jobs call kestran-check by name, so the directory of the program under test has to be on
  // the PATH.
  const std::string bin = std::filesystem::path(kCheck).parent_path().string();
  for (std::string command : commands) {
    SCOPED_TRACE(command);
    TempDir dir;
    copyBoard(kRiverside, dir.path());
    // The jobs put the finished list into text/bbslist.ans and the copied example has no such
    // directory, so it is made here.
    std::filesystem::create_directory(dir.file("text"));
    // The 13 characters are exactly those of "/srv/bbs/main", and the filter above makes sure that
    // they are found. After this the job works on the temporary board.
    command.replace(command.find("/srv/bbs/main"), 13, dir.path());
    RunOptions shell;
    shell.arguments = {"-c", command};
    // The program's own directory comes first, so an installed copy in /usr/bin cannot be run in
    // its place. The system directories follow for the other commands of the job.
    shell.environment = {"PATH=" + bin + ":/usr/bin:/bin"};
    // cron mails what a job writes to either stream, so the error output is kept as well and has
    // to be empty on a good night.
    shell.captureStderr = true;
    shell.timeoutSeconds = 60;
    const RunResult good = runProgram("/bin/sh", dir.path(), shell);
    EXPECT_EQ(good.exitCode, 0) << good.errors;
    EXPECT_EQ(good.output, "");
    EXPECT_EQ(good.errors, "");
    // Shows that the quiet run did its work to the end. An empty output alone would also come from
    // a job that did nothing.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("text/bbslist.ans")));
    // The list that the good run has just written plays yesterday's part, so it must be read
    // before the second run.
    const std::string yesterday = readFile(dir.file("kestran.lst"));
    // With the answers gone, the next list would hold no board, which is what the check has to
    // stop.
    std::filesystem::remove(dir.file("quest105.ans"));
    const RunResult bad = runProgram("/bin/sh", dir.path(), shell);
    // Only asks for failure and not for a certain number, as the code is that of the whole shell
    // command.
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find(": error: "), std::string::npos) << bad.output;
    // Kestran deletes the list and makes it anew, so unchanged bytes show that the job stopped
    // before it reached that step.
    EXPECT_EQ(readFile(dir.file("kestran.lst")), yesterday);
  }
}

}  // namespace
}  // namespace kestran::testing
