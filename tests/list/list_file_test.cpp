/*
 * Checks the list writer by comparing the lines it leaves on disk with expected ones. A list is
 * opened, given its blocks, entry lines and information lines, and closed before it is read back.
 * The counters and the list passed from call to call carry the page count, the colour turn and the
 * label cycle, so tests with several cases make new ones for each case. The last tests put a
 * directory in the list's place to make a reopen fail.
 */
#include "list/list_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "list/list_fixture.h"

namespace kestran::testing {
namespace {

// Rules are 77 characters wide, the same as a full entry line: 24 + 2 + 12 + 2 + 18 + 2 + 5 + 2
// for name, phone, software and baud with their gaps, then 10 for four flags set two blanks apart.
const std::string kDoubleRule(77, '\xcd');
const std::string kSingleRule(77, '\xc4');
const std::string kHeadingText =
    "BBS Name                  Phone #       Software            B      ";
const std::string kInstruction =
    "SysOp's... Press <Q> on the Main Menu, then fill out questionnair number ";
constexpr std::size_t kOpeningLines = 8;

void useColours(ListSettings& s) {
  s.boardName = "Riverside BBS";
  s.ruleCode = "@0B@";
  s.titleCode = "@0E@";
  s.legendCode = "@0A@";
  s.headingCode = "@0C@";
  s.entryCodeA = "@03@";
  s.entryCodeB = "@07@";
  s.ruleCharCode = 205;
  s.flagName = {"Echomail", "Internet", "QWK mail  ", "doors"};
  s.flagLetter = {"E", "I", "Q", "d"};
}

BoardEntry lighthouse() {
  return {"Lighthouse Point BBS",
          "555-201-3344",
          "Host-A 1.0",
          "14400",
          "Y",
          "N",
          "Y",
          "N"};
}

const std::string kLighthouseLine =
    "Lighthouse Point BBS      555-201-3344  Host-A 1.0          14400  Y  N  "
    "Y  N";

std::vector<std::string> tail(const std::vector<std::string>& lines,
                              std::size_t from) {
  return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()};
}

// ---- Opening block

TEST_F(ListTest, OpeningBlockInDisplayCodeMode) {
  useColours(settings);
  settings.ruleCharCode = 461;  // only the low eight bits count
  settings.flagName = {"echo  ", " net", "", "Doors"};
  settings.flagLetter = {"e", " ", "", "D"};
  EXPECT_EQ(openListFile(list), ErrorCode::kNone);
  writeOpeningBlock(list, settings);
  const std::string legend =
      "Flags: B = Baud   "
      "E = echo"
      "   "
      "  =  net"
      "   "
      " = "
      "   "
      "D = Doors";
  // Letters are put in upper case and joined by two blanks, without padding. The empty third
  // letter takes no column, so D stands at index 8 instead of 9. In the legend above, names lose
  // their trailing blanks but keep leading ones.
  const std::string letters =
      "E"
      "  "
      " "
      "  "
      "  "
      "D";
  EXPECT_EQ(listLines(), (std::vector<std::string>{
                             "@CLS@@0B@" + kDoubleRule,
                             "@0E@Riverside BBS  List of BBS's",
                             "@0B@" + kDoubleRule,
                             "",
                             "@0A@" + legend,
                             "",
                             "@0C@" + kHeadingText + letters,
                             "",
                         }));
  EXPECT_EQ(list.headingLetters, letters);
}

TEST_F(ListTest, OpeningBlockInTextOnlyMode) {
  useColours(settings);
  settings.textOnly = true;
  // The low eight bits decide here too: -51 + 256 = 205, the same rule character that 461 = 256 +
  // 205 gives in the test above.
  settings.ruleCharCode = -51;
  EXPECT_EQ(openListFile(list), ErrorCode::kNone);
  writeOpeningBlock(list, settings);
  EXPECT_EQ(
      listLines(),
      (std::vector<std::string>{
          kDoubleRule,
          "Riverside BBS  List of BBS's",
          kDoubleRule,
          "",
          "Flags: B = Baud   E = Echomail   I = Internet   Q = QWK mail   "
          "D = doors",
          "",
          kHeadingText + "E  I  Q  D",
          "",
      }));
}

// The composed title would be 32760 + 15 = 32775 characters, past 32767, the largest signed 16-bit
// number. It is not stored, so list.title stays empty and the title line holds its code alone.
TEST_F(ListTest, TitleTooLongToComposeKeepsItsValue) {
  useColours(settings);
  settings.boardName = std::string(32760, 'b');
  EXPECT_EQ(openListFile(list), ErrorCode::kNone);
  writeOpeningBlock(list, settings);
  EXPECT_EQ(list.title, "");
  EXPECT_EQ(listLines().at(1), "@0E@");
}

// ---- Entry lines

TEST_F(ListTest, EntryLineComposition) {
  struct Case {
    const char* what;
    BoardEntry entry;
    bool textOnly;
    std::string expected;
  };
  // A 24-character name just fills its column, and a longer one is not shortened but pushes the
  // rest right. With 30 characters the line would be 83 long, and the cut at 77 drops the last two
  // flags with their gaps. A display code in front is not counted in the 77.
  const std::string name24(24, 'n');
  const std::string name30(30, 'n');
  // Name, software and baud are padded to 24, 18 and 5 characters, but phone and flags are not. An
  // empty phone and four empty flags therefore leave only their gaps, and that line is 77 - 12 - 4
  // = 61 characters long.
  const std::vector<Case> cases = {
      {"full line", lighthouse(), false, "@03@" + kLighthouseLine},
      {"every field at its width",
       {name24, "123456789012", std::string(18, 's'), "12345", "a", "b", "c",
        "d"},
       true,
       name24 + "  123456789012  " + std::string(18, 's') +
           "  12345  a  b  c  d"},
      {"short phone shifts the rest",
       {"Cedar Hollow", "555-867-01", "Host-B 2.5", "2400", "N", "Y", "Y", "N"},
       true,
       "Cedar Hollow              555-867-01  Host-B 2.5          2400   N  Y  "
       "Y  N"},
      {"empty fields",
       {"A", "", "S", "1", "", "", "", ""},
       true,
       "A" + std::string(23 + 2 + 2, ' ') + "S" + std::string(17 + 2, ' ') +
           "1" + std::string(4 + 2 + 2 + 2 + 2, ' ')},
      {"text-only line cut at 77",
       {name30, "555-201-3344", "Host-A 1.0", "14400", "Y", "N", "Y", "N"},
       true,
       name30 + "  555-201-3344  Host-A 1.0          14400  Y  N"},
      {"display-code line cut at 77 after its code",
       {name30, "555-201-3344", "Host-A 1.0", "14400", "Y", "N", "Y", "N"},
       false,
       "@03@" + name30 + "  555-201-3344  Host-A 1.0          14400  Y  N"},
  };
  for (const Case& c : cases) {
    TempDir here;
    InDirectory in(here.path());
    ListSettings s;
    useColours(s);
    s.textOnly = c.textOnly;
    ListCounters counters;
    ListFile file;
    // A copy, since writeEntryLine empties fields of the entry it is given and c is const.
    BoardEntry board = c.entry;
    EXPECT_EQ(openListFile(file), ErrorCode::kNone);
    writeEntryLine(file, s, counters, board);
    ASSERT_EQ(closeFile(file.file), ErrorCode::kNone);
    EXPECT_EQ(readFile(here.file(kListFileName)), crlf({c.expected})) << c.what;
  }
  EXPECT_EQ(cases[2].expected.size(), 75u);
}

// A caller has to fill the entry again before each line, or the next one shows only the name and
// blanks. It is refilled on each pass here, so that the second mode is not checked on fields
// already empty.
TEST_F(ListTest, EntryLineEmptiesEveryFieldButName) {
  for (bool textOnly : {false, true}) {
    settings.textOnly = textOnly;
    entry = lighthouse();
    EXPECT_EQ(openListFile(list), ErrorCode::kNone);
    writeEntryLine(list, settings, counters, entry);
    EXPECT_EQ(entry.name, "Lighthouse Point BBS");
    for (const Text* field :
         {&entry.phone, &entry.software, &entry.baud, &entry.flag1,
          &entry.flag2, &entry.flag3, &entry.flag4}) {
      EXPECT_EQ(*field, "") << textOnly;
    }
    ASSERT_EQ(closeFile(list.file), ErrorCode::kNone);
  }
}

// The code turns with each entry line and not with a heading block: 03, 07, 03. With
// firstPageEntries 2 the block comes before the second entry, the one that reaches the count, not
// after it.
TEST_F(ListTest, EntryCodesAlternateAcrossAHeadingBlock) {
  useColours(settings);
  settings.repeatHeadings = true;
  settings.firstPageEntries = 2;
  EXPECT_EQ(openListFile(list), ErrorCode::kNone);
  writeOpeningBlock(list, settings);
  for (int k = 0; k < 3; ++k) {
    entry = lighthouse();
    writeEntryLine(list, settings, counters, entry);
  }
  EXPECT_EQ(tail(listLines(), kOpeningLines),
            (std::vector<std::string>{
                "@03@" + kLighthouseLine,
                "@0A@Flags: B = Baud   E = Echomail   I = Internet   Q = QWK "
                "mail   D = doors",
                "@0C@" + kHeadingText + "E  I  Q  D",
                "",
                "@07@" + kLighthouseLine,
                "@03@" + kLighthouseLine,
            }));
}

// The lines after the opening block as E (entry line) and H (heading block).
std::string pageShape(const std::vector<std::string>& lines) {
  // Counting starts after the opening block, whose own legend would otherwise read as H. One
  // heading block makes a single H, so legend, heading, empty line and entry give HE.
  std::string shape;
  for (std::size_t k = kOpeningLines; k < lines.size(); ++k) {
    if (lines[k].find("Flags: B = Baud") != std::string::npos) {
      shape += 'H';
      k += 2;  // the heading and the empty line
    } else {
      shape += 'E';
    }
  }
  return shape;
}

TEST_F(ListTest, HeadingBlocksStandWherePageCountsAreReached) {
  struct Case {
    bool repeat;
    std::int16_t firstPage;
    std::int16_t page;
    int entries;
    bool textOnly;
    std::string shape;
    std::int16_t finalCount;
  };
  // The count goes up before each entry, and a heading block sets it back to 1 for the entry that
  // follows. With 3 and 4, the third entry reaches 3, the sixth and ninth reach 4, and the tenth
  // leaves 2. The first-page number works once and the page number waits for it, so one that is
  // not reached, such as 0 or -1, gives no block at all. With 2 and 1, the second entry meets both
  // in turn and gets two blocks. Text-only mode counts but writes no block.
  const std::vector<Case> cases = {
      {true, 1, 0, 3, false, "HEEE", 3},
      {true, 1, 2, 4, false, "HEHEHEHE", 1},
      {true, 3, 4, 10, false, "EEHEEEHEEEHEE", 2},
      {true, 2, 1, 4, false, "EHHEEE", 3},
      {true, 2, 0, 5, false, "EHEEEE", 4},
      {true, 0, 2, 4, false, "EEEE", 4},
      {true, -1, 2, 4, false, "EEEE", 4},
      {true, 6, 2, 5, false, "EEEEE", 5},
      {true, 1, 2, 4, true, "EEEE", 4},
      {false, 1, 2, 3, false, "EEE", 0},
  };
  for (const Case& c : cases) {
    TempDir here;
    InDirectory in(here.path());
    ListSettings s;
    useColours(s);
    s.repeatHeadings = c.repeat;
    s.firstPageEntries = c.firstPage;
    s.pageEntries = c.page;
    s.textOnly = c.textOnly;
    ListCounters counters;
    ListFile file;
    EXPECT_EQ(openListFile(file), ErrorCode::kNone);
    writeOpeningBlock(file, s);
    for (int k = 0; k < c.entries; ++k) {
      BoardEntry board = lighthouse();
      writeEntryLine(file, s, counters, board);
    }
    ASSERT_EQ(closeFile(file.file), ErrorCode::kNone);
    const auto lines = splitCrlf(readFile(here.file(kListFileName)));
    EXPECT_EQ(pageShape(lines), c.shape)
        << c.firstPage << "/" << c.page << " text " << c.textOnly;
    EXPECT_EQ(counters.entriesSincePage, c.finalCount) << c.shape;
  }
}

// One more than 32767 does not fit a signed 16-bit count and could turn it negative, so the count
// stays put.
TEST_F(ListTest, PageCountAtTheTopOfItsRangeStaysThere) {
  settings.repeatHeadings = true;
  counters.entriesSincePage = 32767;
  EXPECT_EQ(openListFile(list), ErrorCode::kNone);
  writeEntryLine(list, settings, counters, entry);
  EXPECT_EQ(counters.entriesSincePage, 32767);
}

// ---- Information lines

// The label of each information line: L labelled, - seven blanks.
std::string labels(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    if (line.rfind("@0F@ Info -", 0) == 0) out += 'L';
    if (line.rfind("@0F@       ", 0) == 0) out += '-';
  }
  return out;
}

TEST_F(ListTest, InfoLabelCycleRunsOverTheWholeRun) {
  struct Case {
    std::int16_t count;
    int lines;
    std::string labels;
  };
  const std::vector<Case> cases = {
      {1, 4, "LLLL"},
      {2, 5, "L-L-L"},
      {3, 7, "L--L--L"},
      {4, 9, "L---L---L"},
  };
  for (const Case& c : cases) {
    TempDir here;
    InDirectory in(here.path());
    ListSettings s;
    s.infoLineCount = c.count;
    ListCounters counters;
    ListFile file;
    EXPECT_EQ(openListFile(file), ErrorCode::kNone);
    for (int k = 0; k < c.lines; ++k) writeInfoLine(file, s, counters, "text");
    ASSERT_EQ(closeFile(file.file), ErrorCode::kNone);
    EXPECT_EQ(labels(splitCrlf(readFile(here.file(kListFileName)))), c.labels)
        << c.count;
  }
}

// The label cycle does not start again at an entry line. With two answers to a board, the first
// board's only answer takes the label, so the next board's first answer completes that pair with
// blanks and its second gets the label.
TEST_F(ListTest, BoardWithFewerAnswersShiftsTheNextBoardsLabel) {
  settings.infoLineCount = 2;
  EXPECT_EQ(openListFile(list), ErrorCode::kNone);
  entry = lighthouse();
  writeEntryLine(list, settings, counters, entry);
  writeInfoLine(list, settings, counters, "only one answer");
  writeEntryLine(list, settings, counters, entry);
  writeInfoLine(list, settings, counters, "first");
  writeInfoLine(list, settings, counters, "second");
  const auto lines = listLines();
  EXPECT_EQ(labels(lines), "L-L");
  EXPECT_EQ(lines.at(3), "@0F@       first");
  EXPECT_EQ(lines.at(4), "@0F@ Info -second");
}

TEST_F(ListTest, InfoLineForms) {
  struct Case {
    bool textOnly;
    Text infoCode;
    std::string text;
    std::string expected;
  };
  const std::string long80(80, 'i');
  // The text alone is cut to 72 characters; the label and the codes in front are not counted.
  // Text-only mode drops both the 0F code and infoCode but keeps the label.
  const std::vector<Case> cases = {
      {false, "@09@", "Open 24 hours", "@0F@ Info -@09@Open 24 hours"},
      {false, "", "Open 24 hours", "@0F@ Info -Open 24 hours"},
      {true, "@09@", "Open 24 hours", " Info -Open 24 hours"},
      {true, "", long80, " Info -" + std::string(72, 'i')},
      {false, "@0F@", long80, "@0F@ Info -@0F@" + std::string(72, 'i')},
  };
  for (const Case& c : cases) {
    TempDir here;
    InDirectory in(here.path());
    ListSettings s;
    s.textOnly = c.textOnly;
    s.infoLineCount = 1;
    s.infoCode = c.infoCode;
    ListCounters counters;
    ListFile file;
    EXPECT_EQ(openListFile(file), ErrorCode::kNone);
    writeInfoLine(file, s, counters, c.text);
    ASSERT_EQ(closeFile(file.file), ErrorCode::kNone);
    EXPECT_EQ(readFile(here.file(kListFileName)), crlf({c.expected}));
  }
}

// ---- Closing block

TEST_F(ListTest, ClosingBlockInDisplayCodeMode) {
  useColours(settings);
  EXPECT_EQ(openListFile(list), ErrorCode::kNone);
  writeOpeningBlock(list, settings);
  writeClosingBlock(list, settings, "12", adFile, console);
  EXPECT_EQ(tail(listLines(), kOpeningLines),
            (std::vector<std::string>{
                "",
                "@0B@" + kDoubleRule,
                "@0E@" + kInstruction + "12",
                "@0B@" + kSingleRule,
                "@0E@" + std::string(kCreditLine),
                "@0B@" + kDoubleRule,
                "",
            }));
  EXPECT_TRUE(screenLines().empty());
}

TEST_F(ListTest, ClosingBlockInTextOnlyModeHasNoAdvertisements) {
  useColours(settings);
  settings.textOnly = true;
  settings.adsEnabled = true;
  // Advertisements are switched on with a count and a file present, so text-only mode alone keeps
  // them out. The instruction and the single rule are dropped in this mode too.
  settings.adCountText = "1";
  writeFile(dir.file("ad#1.bbs"), crlf({"an advertisement"}));
  EXPECT_EQ(openListFile(list), ErrorCode::kNone);
  writeOpeningBlock(list, settings);
  writeClosingBlock(list, settings, "5", adFile, console);
  EXPECT_EQ(tail(listLines(), kOpeningLines),
            (std::vector<std::string>{"", kDoubleRule, std::string(kCreditLine),
                                      kDoubleRule, ""}));
  EXPECT_TRUE(screenLines().empty());
}

TEST(CreditLineTest, EndsWithTheVersion) {
  EXPECT_TRUE(std::string_view(kCreditLine).ends_with("  v" KESTRAN_VERSION))
      << kCreditLine;
}

// ---- Reopening

TEST_F(ListTest, RuleOfCtrlZIsNeverWrittenOver) {
  for (std::int16_t code : {26, 282}) {
    TempDir here;
    InDirectory in(here.path());
    ListSettings s;  // empty codes and names keep the rule near the end
    s.ruleCharCode = code;
    s.infoLineCount = 1;
    ListCounters counters;
    ListFile file;
    TextFile ads;
    BoardEntry board = lighthouse();
    EXPECT_EQ(openListFile(file), ErrorCode::kNone);
    writeOpeningBlock(file, s);
    writeEntryLine(file, s, counters, board);
    writeInfoLine(file, s, counters, "info");
    writeEntryLine(file, s, counters, board);
    writeClosingBlock(file, s, "5", ads, console);
    ASSERT_EQ(closeFile(file.file), ErrorCode::kNone);
    const std::string ctrlZ(77, '\x1a');
    // The name kept, every other field emptied by the entry line before.
    const std::string nameOnly = "Lighthouse Point BBS" + std::string(41, ' ');
    // Empty flag names and letters leave only the legend's separators and six blanks after the
    // heading text. The 41 blanks after the lone name are 4 + 18 + 5 of padding and seven gaps of
    // 2.
    EXPECT_EQ(readFile(here.file(kListFileName)),
              crlf({
                  "@CLS@" + ctrlZ,
                  "  List of BBS's",
                  ctrlZ,
                  "",
                  "Flags: B = Baud    =     =     =     = ",
                  "",
                  kHeadingText + "      ",
                  "",
                  kLighthouseLine,
                  "@0F@ Info -info",
                  nameOnly,
                  "",
                  ctrlZ,
                  kInstruction + "5",
                  kSingleRule,
                  std::string(kCreditLine),
                  ctrlZ,
                  "",
              }))
        << code;
  }
}

// Lost lines still move the cycles on. The lost entry uses up code 07, so the third entry has 03
// again, and the lost information line takes the label, so the kept one has blanks in its place.
TEST_F(ListTest, FailedReopenLosesLinesUntilALaterOneSucceeds) {
  useColours(settings);
  settings.infoLineCount = 2;
  EXPECT_EQ(openListFile(list), ErrorCode::kNone);
  entry = lighthouse();
  writeEntryLine(list, settings, counters, entry);
  // A directory in the list's place makes the next reopens fail.
  ASSERT_EQ(std::rename(kListFileName.data(), "saved.lst"), 0);
  ASSERT_EQ(::mkdir(kListFileName.data(), 0755), 0);
  entry = lighthouse();
  writeEntryLine(list, settings, counters, entry);
  writeInfoLine(list, settings, counters, "lost");
  ASSERT_EQ(::rmdir(kListFileName.data()), 0);
  ASSERT_EQ(std::rename("saved.lst", kListFileName.data()), 0);
  entry = lighthouse();
  writeEntryLine(list, settings, counters, entry);
  writeInfoLine(list, settings, counters, "kept");
  EXPECT_EQ(listLines(), (std::vector<std::string>{
                             "@03@" + kLighthouseLine,
                             "@03@" + kLighthouseLine,
                             "@0F@       kept",
                         }));
}

// An information line reopens the list itself: after the reopen for an
// entry line has failed, it does not depend on a later entry line.
TEST_F(ListTest, InfoLineReopensTheListAfterAFailedEntryReopen) {
  useColours(settings);
  settings.infoLineCount = 1;
  // The list is still empty when it is set aside. The entry line is lost, so the information line,
  // labelled because infoLineCount is 1, must be the only line found.
  EXPECT_EQ(openListFile(list), ErrorCode::kNone);
  ASSERT_EQ(std::rename(kListFileName.data(), "saved.lst"), 0);
  ASSERT_EQ(::mkdir(kListFileName.data(), 0755), 0);
  entry = lighthouse();
  writeEntryLine(list, settings, counters, entry);
  ASSERT_EQ(::rmdir(kListFileName.data()), 0);
  ASSERT_EQ(std::rename("saved.lst", kListFileName.data()), 0);
  writeInfoLine(list, settings, counters, "kept");
  EXPECT_EQ(listLines(), (std::vector<std::string>{"@0F@ Info -kept"}));
}

}  // namespace
}  // namespace kestran::testing
