// The list there now read into boards from its layout alone: the
// advertisements, pauses, heading blocks and information lines around the
// entry lines, an entry whose name is blank, and files Kestran did not make.

#include "check/lists/list_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "check/check_fixture.h"
#include "check/lists/current_list.h"
#include "check/lists/entry_fields.h"
#include "runtime/file_names.h"

namespace kestran::testing {
namespace {

// Tests the reading of a finished list back into boards, headings, advertisements and closing
// lines, with nothing to go by but its layout. Some tests let kestran write the list on an example
// board and read it back; the last one damages such a list, or puts something else in its place,
// and expects a refusal with the exact reason. The check program is then asked about the same
// directory, so that what it prints must agree with the reader.
const std::string kExamples = kSourceDir + "/examples/";

// The example board in `dir` with `settings` lines changed and its answer
// file replaced by `answers` when given, and the list a run writes there.
void runBoard(const TempDir& dir, const std::string& example,
              const std::map<int, std::string>& settings = {},
              const std::vector<std::string>& answers = {}) {
  copyBoard(kExamples + example, dir.path());
  std::vector<std::string> lines = splitLines(readFile(dir.file("vazuvo.cfg")));
  for (const auto& [line, text] : settings) {
    // Settings lines are numbered from 1, so {3, "t"} sets element 2; at throws on a number past
    // the end of the file.
    lines.at(static_cast<std::size_t>(line - 1)) = text;
  }
  writeFile(dir.file("vazuvo.cfg"), crlf(lines));
  if (!answers.empty()) writeFile(dir.file(lines.at(1)), crlf(answers));
  ASSERT_EQ(runProgram(kKestran, dir.path()).exitCode, 0);
}

ReadList readIn(const TempDir& dir) {
  InDirectory in(dir.path());
  // One test process reads lists in several directories. What was remembered of an earlier one
  // must go before the list is looked up in this one.
  forgetDirectoryListings();
  return readCurrentList(BoardKeeping::kKeep);
}

std::vector<std::string> namesOf(const ReadList& list) {
  std::vector<std::string> names;
  for (const ListBoard& board : list.boards) {
    names.emplace_back(entryNameOf(board.entry));
  }
  return names;
}

// What the check's plan says of the list there now.
std::string planSays(const TempDir& dir) {
  const std::string output = runCheck(dir.path(), {}).output;
  const std::string mark = "; the list there now: ";
  const std::size_t at = output.find(mark);
  if (at == std::string::npos) return "no plan line in:\n" + output;
  // Cuts from behind the mark to the end of that line. The length is the distance from at to the
  // line break less the mark, so "; the list there now: 2 entry lines" gives "2 entry lines".
  return output.substr(at + mark.size(),
                       output.find('\n', at) - at - mark.size());
}

TEST(ListReaderTest, HarborAfterOneRunHasTwoBoardsBesideItsAdsAndPauses) {
  TempDir dir;
  runBoard(dir, "harbor");
  const ReadList list = readIn(dir);
  ASSERT_EQ(list.verdict, ListVerdict::kKestran) << list.why;
  EXPECT_FALSE(list.textOnly);
  EXPECT_EQ(list.boardCount, 2);
  EXPECT_EQ(namesOf(list),
            (std::vector<std::string>{"Tidewater Exchange", "Anchor Point"}));
  // Stops the test before the indexing below, which would read past the end of a shorter result.
  ASSERT_EQ(list.boards.size(), 2u);
  EXPECT_EQ(list.boards[0].code, "@0B@");
  EXPECT_EQ(list.boards[1].code, "@03@");
  EXPECT_EQ(list.boards[0].info,
            std::vector<Text>{"Fishing reports every morning"});
  EXPECT_EQ(list.boards[1].info, std::vector<Text>{"Door games and QWK mail"});
  EXPECT_EQ(list.infoCode, "@07@");
  // The pauses are kept among the advertisements in the order they stand, and none of the five
  // lines adds to the two boards.
  EXPECT_EQ(list.ads, (std::vector<Text>{"@PAUSE@", "Visit Harbor Nights BBS",
                                         "555-300-1200, 24 hours", "@PAUSE@",
                                         "@PAUSE@"}));
  EXPECT_EQ(list.closing.size(), 7u);
  EXPECT_EQ(planSays(dir), "2 entry lines");
  EXPECT_EQ(jsonNumber(runCheck(dir.path(), {"--json"}).output,
                       "currentListEntryLines"),
            2);
}

// 24 blanks and the gap start the line, as seven blanks start an
// information line without its label: the layout of the whole line tells.
TEST(ListReaderTest, AnEntryWithABlankNameInATextOnlyListIsABoard) {
  TempDir dir;
  runBoard(dir, "riverside", {{3, "t"}},
           {"[Ref:009] ", "[Ref:010] 555-0100", "[Ref:011] Host-B",
            "[Ref:012] 2400", "[Ref:017] Yes", "[Ref:024] No name given",
            "[Ref:009] Second Board", "[Ref:010] 555-0101", "[Ref:017] Yes",
            "[Ref:024] First line", "[Ref:025] Second line"});
  // A name field of 24 and a gap of 2 make the 26 blanks. This makes sure the list really has the
  // awkward line before the reader is tested on it.
  ASSERT_TRUE(readFile(dir.file("kestran.lst"))
                  .find("\r\n" + std::string(26, ' ') + "555-0100  ") !=
              std::string::npos);
  const ReadList list = readIn(dir);
  ASSERT_EQ(list.verdict, ListVerdict::kKestran) << list.why;
  EXPECT_TRUE(list.textOnly);
  EXPECT_EQ(namesOf(list), (std::vector<std::string>{"", "Second Board"}));
  ASSERT_EQ(list.boards.size(), 2u);
  EXPECT_EQ(entryFieldsOrName(list.boards[0].entry).phone, "555-0100");
  EXPECT_EQ(list.boards[0].info, std::vector<Text>{"No name given"});
  EXPECT_EQ(list.boards[1].info,
            (std::vector<Text>{"First line", "Second line"}));
  EXPECT_EQ(planSays(dir), "2 entry lines");
}

// Riverside repeats its heading before entry line 2; a first page of 1 and
// pages of 2 put a block before every entry line.
TEST(ListReaderTest, RepeatedHeadingBlocksAreNoBoards) {
  TempDir dir;
  runBoard(dir, "riverside", {{18, "1"}, {19, "2"}});
  const ReadList list = readIn(dir);
  ASSERT_EQ(list.verdict, ListVerdict::kKestran) << list.why;
  EXPECT_EQ(list.headingsBefore, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(namesOf(list),
            (std::vector<std::string>{"Lighthouse Point BBS", "Cedar Hollow"}));
  EXPECT_EQ(list.boards.at(1).info,
            (std::vector<Text>{"Home of the regional echo",
                               "Free access for all callers"}));
  EXPECT_EQ(planSays(dir), "2 entry lines");
}

struct ForeignList {
  const char* name;
  // The list's bytes, from those of Riverside's list.
  std::function<std::string(const std::string&)> bytes;
  const char* why;
};

std::string withLines(
    const std::string& list,
    const std::function<void(std::vector<std::string>&)>& change) {
  // Splits and joins again with CR LF, so the change made is the only difference from the list
  // kestran wrote.
  std::vector<std::string> lines = splitLines(list);
  change(lines);
  return crlf(lines);
}

const ForeignList kForeignLists[] = {
    {"notes under the list's name",
     [](const std::string&) {
       return crlf({"Boards to call:", "Cedar"});
     },
     "it is shorter than the opening block of one"},
    {"another program's list",
     [](const std::string&) {
       // Twelve lines are enough to get past the test of length, so it is their content that
       // fails.
       std::vector<std::string> lines(12, "BBS list");
       return crlf(lines);
     },
     "its first lines are not the opening block of one"},
    {"a line typed into the body",
     [](const std::string& list) {
       return withLines(list, [](auto& lines) {
         lines.insert(lines.begin() + 9, "Call us too!");
       });
     },
     "line 10 is neither an entry line nor an information line"},
    {"cut short before its closing block",
     [](const std::string& list) {
       return withLines(list,
                        [](auto& lines) { lines.resize(lines.size() - 3); });
     },
     "it ends before its closing block"},
    {"a closing block changed by hand",
     [](const std::string& list) {
       return withLines(
           list, [](auto& lines) { lines.at(lines.size() - 3) = "Bye"; });
     },
     "its last lines are not the closing block of one"},
    {"two lists one after the other",
     [](const std::string& list) { return list + list; },
     "lines stand between its body and its closing block"},
    {"a line longer than any Kestran writes",
     [](const std::string& list) {
       return withLines(
           list, [](auto& lines) { lines.at(8) = std::string(40000, 'x'); });
     },
     "line 9 is longer than any line Kestran writes"},
};

TEST(ListReaderTest, AListKestranDidNotMakeIsSaidSoAndNothingIsCounted) {
  TempDir made;
  runBoard(made, "riverside");
  const std::string list = readFile(made.file("kestran.lst"));
  // The untouched list must be accepted first; otherwise the refusals below could come from the
  // list itself and not from the damage.
  ASSERT_EQ(readIn(made).verdict, ListVerdict::kKestran);
  for (const ForeignList& foreign : kForeignLists) {
    SCOPED_TRACE(foreign.name);
    TempDir dir;
    copyBoard(kExamples + "riverside", dir.path());
    // Kestran is not run in this directory: the foreign bytes stand where its list would be.
    writeFile(dir.file("kestran.lst"), foreign.bytes(list));
    const ReadList read = readIn(dir);
    EXPECT_EQ(read.verdict, ListVerdict::kNotKestran);
    EXPECT_EQ(read.why, foreign.why);
    EXPECT_EQ(planSays(dir), "not one Kestran made");
    // The count is null and not 0, which would read as a list of Kestran's without boards.
    EXPECT_NE(runCheck(dir.path(), {"--json"})
                  .output.find("\"currentListEntryLines\": null"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace kestran::testing
