/*
 * Checks how tagged answer lines become boards, information lines and list output. Tests either
 * write an answer file and let scan() read it and give the written list, or pass a single line to
 * examine() or examineAnswerLine(), which need no file. Both ways work on scan_.entry, which keeps
 * its fields from one line to the next. What a line means also depends on settings_.infoLineCount,
 * so that is set before the line is examined.
 */
#include <gtest/gtest.h>

#include "answers/answers_fixture.h"

namespace kestran::testing {
namespace {

using Lines = std::vector<std::string>;

// The label here and the blanks in infoCont are both seven characters wide, so substr(7) strips
// either one.
std::string info(std::string_view text) {
  return " Info -" + std::string(text);
}
std::string infoCont(std::string_view text) {
  return "       " + std::string(text);
}

// ---- Which lines count before a board has a name

TEST_F(AnswersTest, FirstBoardWithoutNameIsSkippedWithoutInfoLines) {
  // Without information lines nothing counts until a name is known. The phone and the flag are
  // dropped, not kept for later, so Alpha is listed without 555-0000.
  write("answers.txt", {"[Ref:010] 555-0000", "[Ref:013] Y", "[Ref:017] x",
                        "[Ref:009] Alpha", "[Ref:011] Host-A", "[Ref:017] x"});
  EXPECT_EQ(scan(), Lines{entryLine({.name = "Alpha", .software = "Host-A"})});
}

// With an information line set up, a nameless board counts too: its phone and flag are taken and
// tag 017 lists it. Alpha shows neither, as both were emptied after the first entry.
TEST_F(AnswersTest, FirstBoardWithoutNameIsListedWithInfoLines) {
  settings_.infoLineCount = 1;
  write("answers.txt", {"[Ref:010] 555-0000", "[Ref:013] Y", "[Ref:017] x",
                        "[Ref:009] Alpha", "[Ref:017] x"});
  EXPECT_EQ(scan(), (Lines{entryLine({.phone = "555-0000", .flag1 = "Y"}),
                           entryLine({.name = "Alpha"})}));
}

TEST_F(AnswersTest, LaterBoardWithoutNameCarriesTheNameBefore) {
  write("answers.txt", {"[Ref:009] Alpha", "[Ref:010] 111", "[Ref:017] x",
                        "[Ref:010] 222", "[Ref:017] x"});
  EXPECT_EQ(scan(), (Lines{entryLine({.name = "Alpha", .phone = "111"}),
                           entryLine({.name = "Alpha", .phone = "222"})}));
}

TEST_F(AnswersTest, NameLineWithoutAnswerSkipsUntilTheNextName) {
  // The answer starts at character eleven, so both forms give an empty name. The scan is then back
  // to having no name: 999 is not taken, and tag 017 lists nothing until Beta.
  for (std::string emptyName : {"[Ref:009]", "[Ref:009] "}) {
    SCOPED_TRACE(emptyName);
    startOver();
    write("answers.txt",
          {"[Ref:009] Alpha", "[Ref:017] x", emptyName, "[Ref:010] 999",
           "[Ref:017] x", "[Ref:009] Beta", "[Ref:017] x"});
    EXPECT_EQ(scan(), (Lines{entryLine({.name = "Alpha"}),
                             entryLine({.name = "Beta"})}));
  }
}

TEST_F(AnswersTest, BlankOnlyNameIsAName) {
  // Four blanks follow the tag: the first is the separator, the other three are the name, which is
  // therefore not empty.
  write("answers.txt", {"[Ref:009]    ", "[Ref:010] 111", "[Ref:017] x"});
  EXPECT_EQ(scan(), Lines{entryLine({.name = "   ", .phone = "111"})});
}

// ---- Fields: cut to their widths, never trimmed

TEST_F(AnswersTest, FieldsAreCutFromCharacterElevenToTheirWidths) {
  struct Case {
    std::string line;
    Text BoardEntry::*field;
    std::string expected;
  };
  // Tag and separator take ten characters. The row for tag 015 has two blanks, so character eleven
  // is the second of them and the flag becomes a blank, not Y.
  const Case cases[] = {
      {"[Ref:009] " + std::string(30, 'N'), &BoardEntry::name,
       std::string(24, 'N')},
      {"[Ref:009] Short Name  ", &BoardEntry::name, "Short Name  "},
      {"[Ref:010] 555-1234", &BoardEntry::phone, "555-1234"},
      {"[Ref:010] 1-800-555-0199-77", &BoardEntry::phone, "1-800-555-01"},
      {"[Ref:010]   555", &BoardEntry::phone, "  555"},
      {"[Ref:011] " + std::string(20, 'S'), &BoardEntry::software,
       std::string(18, 'S')},
      {"[Ref:012] 14400bps", &BoardEntry::baud, "14400"},
      {"[Ref:013] Yes", &BoardEntry::flag1, "Y"},
      {"[Ref:014] no", &BoardEntry::flag2, "n"},
      {"[Ref:015]  Y", &BoardEntry::flag3, " "},
      {"[Ref:016] N", &BoardEntry::flag4, "N"},
      {"[Ref:016]", &BoardEntry::flag4, ""},
      // The separator is never looked at: without one, the answer loses its
      // first character.
      {"[Ref:010]555-1234", &BoardEntry::phone, "55-1234"},
      {"[Ref:012]:2400", &BoardEntry::baud, "2400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Without a name the field lines would not count. The old values tell a field that was
    // emptied, as by the bare tag 016, from one that was left alone.
    scan_.entry = BoardEntry{.name = "Board",
                             .phone = "old",
                             .software = "old",
                             .baud = "old",
                             .flag1 = "o",
                             .flag2 = "o",
                             .flag3 = "o",
                             .flag4 = "o"};
    examine(c.line);
    EXPECT_EQ(scan_.entry.*c.field, c.expected);
  }
}

TEST_F(AnswersTest, LinesThatAreNoTagChangeNothing) {
  // Without a digit check 00: would come to 0 * 10 + 10 = 10 and change the phone, and 01/ to 1 *
  // 10 - 1 = 9 and change the name. Both fields are filled so that either shows.
  for (std::string line :
       {"[ref:010] 555", " [Ref:010] 555", "[REF:010] 555", "[Ref:10] 555",
        "[Ref:018] 555", "Ref:010] 555", "", "[Ref:017", "[ref:017] x",
        // Tag numbers are two digits: ':' and '/' are no digits 10 and -1.
        "[Ref:00:] 555", "[Ref:01/] 555", "[Ref:010) 555", "[Ref:0010] 555",
        "[Ref:110] 555"}) {
    SCOPED_TRACE(line);
    scan_.entry = BoardEntry{};
    scan_.entry.name = "Board";
    scan_.entry.phone = "old";
    examine(line);
    EXPECT_EQ(scan_.entry.name, "Board");
    EXPECT_EQ(scan_.entry.phone, "old");
  }
  EXPECT_EQ(listLines(), Lines{});
}

TEST_F(AnswersTest, FieldAfterAnEntryLineBelongsToTheNextBoard) {
  write("answers.txt", {"[Ref:009] Alpha", "[Ref:012] 2400", "[Ref:017] x",
                        "[Ref:010] 555", "[Ref:017] x"});
  EXPECT_EQ(scan(), (Lines{entryLine({.name = "Alpha", .baud = "2400"}),
                           entryLine({.name = "Alpha", .phone = "555"})}));
}

TEST_F(AnswersTest, LineFeedOnlyFileIsOneLine) {
  // A line feed alone ends no line, so the whole text answers tag 009. The 24 characters of the
  // name are Alpha (5), a line feed (1), the phone line (13), a line feed (1) and [Ref (4). Tag
  // 017 is never seen, so nothing is listed.
  writeFile(dir_.file("answers.txt"),
            "[Ref:009] Alpha\n[Ref:010] 555\n[Ref:017] x\n");
  EXPECT_EQ(scan(), Lines{});
  EXPECT_EQ(scan_.entry.name, "Alpha\n[Ref:010] 555\n[Ref");
  EXPECT_EQ(scan_.entry.phone, "");
}

// ---- Information lines

TEST_F(AnswersTest, InfoLineCountDecidesWhichInfoTagsCount) {
  for (std::int16_t count = 1; count <= 4; ++count) {
    SCOPED_TRACE(count);
    // Comes before infoLineCount is set, because it resets the settings along with the list.
    startOver();
    settings_.infoLineCount = count;
    write("answers.txt", {"[Ref:009] Alpha", "[Ref:024] one", "[Ref:025] two",
                          "[Ref:026] three", "[Ref:027] four"});
    Lines texts;
    for (const std::string& line : scan()) texts.push_back(line.substr(7));
    const Lines all = {"one", "two", "three", "four"};
    EXPECT_EQ(texts, Lines(all.begin(), all.begin() + count));
  }
}

TEST_F(AnswersTest, TwoInfoLinesIgnoreTheThirdAndFourthTag) {
  settings_.infoLineCount = 2;
  // The label follows the number of texts written, not the tag, since writeInfoLine gets only the
  // text. Had tag 026 counted, Open 24 hours would be the third text and start a new label.
  write("answers.txt",
        {"[Ref:009] Alpha", "[Ref:024] Files for OS/2", "[Ref:026] ignored",
         "[Ref:025] Open 24 hours", "[Ref:027] ignored", "[Ref:017] x"});
  EXPECT_EQ(scan(), (Lines{info("Files for OS/2"), infoCont("Open 24 hours"),
                           entryLine({.name = "Alpha"})}));
}

TEST_F(AnswersTest, InfoTextIsCutToSixtyNineCharacters) {
  settings_.infoLineCount = 1;
  // The first blank is the separator and the second is text, so 1 + 68 characters fill the 69.
  write("answers.txt", {"[Ref:024]  " + std::string(80, 'i')});
  EXPECT_EQ(scan(), Lines{info(" " + std::string(68, 'i'))});
}

TEST_F(AnswersTest, InfoLineEmptiesTheAnswerLine) {
  settings_.infoLineCount = 2;
  Answer answer;
  // examine() works on a copy, so the function is called directly to see what it does to the line.
  Text line = "[Ref:025] text";
  examineAnswerLine(line, settings_, scan_.entry, answer);
  EXPECT_EQ(line, "");
  line = "[Ref:026] text";
  examineAnswerLine(line, settings_, scan_.entry, answer);
  EXPECT_EQ(line, "[Ref:026] text");
  line = "[Ref:017] x";
  examineAnswerLine(line, settings_, scan_.entry, answer);
  EXPECT_EQ(line, "[Ref:017] x");
}

// ---- What a line means

TEST_F(AnswersTest, EachLineSaysWhatItMeans) {
  struct Case {
    std::string line;
    std::int16_t infoLineCount;
    std::string name;  // the board's name before the line
    AnswerKind kind;
    std::string infoText;
  };
  // Tag 017 closes a board that has a name, or any board once infoLineCount is above 0. A bare tag
  // 009 still reports a field taken, although it empties the name.
  const Case cases[] = {
      {"[Ref:009] Alpha", 0, "", AnswerKind::kFieldTaken, ""},
      {"[Ref:009]", 0, "Alpha", AnswerKind::kFieldTaken, ""},
      {"[Ref:016] Y", 0, "Alpha", AnswerKind::kFieldTaken, ""},
      {"[Ref:016] Y", 0, "", AnswerKind::kNothing, ""},
      {"[Ref:017] x", 0, "Alpha", AnswerKind::kBoardClosed, ""},
      {"[Ref:017] x", 0, "", AnswerKind::kNothing, ""},
      {"[Ref:017] x", 1, "", AnswerKind::kBoardClosed, ""},
      {"[Ref:024] Open 24 hours", 1, "", AnswerKind::kInfoAnswer,
       "Open 24 hours"},
      {"[Ref:027]  four", 4, "Alpha", AnswerKind::kInfoAnswer, " four"},
      {"[Ref:025] two", 1, "Alpha", AnswerKind::kNothing, ""},
      {"[Ref:018] x", 4, "Alpha", AnswerKind::kNothing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    settings_.infoLineCount = c.infoLineCount;
    scan_.entry = BoardEntry{};
    scan_.entry.name = c.name;
    const Answer answer = examine(c.line);
    EXPECT_EQ(answer.kind, c.kind);
    EXPECT_EQ(answer.infoText, c.infoText);
  }
  EXPECT_EQ(listLines(), Lines{});
}

// A caller of its own can keep the boards instead of listing them.
TEST_F(AnswersTest, BoardsCanBeCollectedInsteadOfWritten) {
  write("answers.txt", {"[Ref:009] Alpha", "[Ref:010] 555-0100", "[Ref:013] Y",
                        "[Ref:017] x", "[Ref:012] 2400", "[Ref:017] x"});
  std::vector<BoardEntry> boards;
  startAnswerScan(scan_, settings_);
  ListEvent event{};
  while (nextListEvent(scan_, settings_, screen_->console(), event)) {
    switch (event) {
      case ListEvent::kEntryLine:
        // The copy has to come before the emptying, or the board would be kept with its name
        // alone. The name stays in the entry, so the second board is Alpha without a 009 line of
        // its own.
        boards.push_back(scan_.entry);
        emptyFieldsButName(scan_.entry);
        break;
      case ListEvent::kInfoLine:
        break;
    }
  }
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(boards[0].name, "Alpha");
  EXPECT_EQ(boards[0].phone, "555-0100");
  EXPECT_EQ(boards[0].flag1, "Y");
  EXPECT_EQ(boards[0].baud, "");
  EXPECT_EQ(boards[1].name, "Alpha");
  EXPECT_EQ(boards[1].phone, "");
  EXPECT_EQ(boards[1].baud, "2400");
  EXPECT_EQ(listLines(), Lines{});
}

// ---- Answer files that cannot be read

TEST_F(AnswersTest, MissingAnswerFileGivesNoLines) {
  EXPECT_EQ(scan(), Lines{});
}

TEST_F(AnswersTest, EmptyNameOfAnswerFileGivesNoLines) {
  settings_.answerFileName = "";
  EXPECT_EQ(scan(), Lines{});
}

}  // namespace
}  // namespace kestran::testing
