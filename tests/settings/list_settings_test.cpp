/*
 * Checks how the numbered lines of a settings file become the fields of a ListSettings: in a whole
 * load, one line at a time, and for a single line passed with its number. The load tests build a
 * file of 21 lines, change a line or the length, write it into a temporary directory and compare
 * the result as text, field by field. The line tests check where the reading stops and what
 * stopped it. The last test needs no file and checks the limit on the four flag names taken
 * together. Each case starts from its own ListSettings, so no case depends on another.
 */
#include "settings/list_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace kestran::testing {
namespace {

// Every field by name, numbers in decimal and flags as 0 or 1.
std::map<std::string, std::string> fieldsOf(const ListSettings& s) {
  // Takes an int, so a flag converts to 0 or 1 and compares as the text "0" or "1".
  auto number = [](int v) { return std::to_string(v); };
  std::map<std::string, std::string> fields = {
      {"boardName", s.boardName},
      {"answerFileName", s.answerFileName},
      {"textOnly", number(s.textOnly)},
      {"ruleCode", s.ruleCode},
      {"titleCode", s.titleCode},
      {"legendCode", s.legendCode},
      {"headingCode", s.headingCode},
      {"entryCodeA", s.entryCodeA},
      {"entryCodeB", s.entryCodeB},
      {"adsEnabled", number(s.adsEnabled)},
      {"adCountText", s.adCountText},
      {"nodeCount", number(s.nodeCount)},
      {"ruleCharCode", number(s.ruleCharCode)},
      {"repeatHeadings", number(s.repeatHeadings)},
      {"firstPageEntries", number(s.firstPageEntries)},
      {"pageEntries", number(s.pageEntries)},
      {"infoLineCount", number(s.infoLineCount)},
      {"infoCode", s.infoCode},
  };
  for (std::size_t k = 0; k < 4; ++k) {
    fields["flagName" + number(static_cast<int>(k + 1))] = s.flagName[k];
    fields["flagLetter" + number(static_cast<int>(k + 1))] = s.flagLetter[k];
  }
  return fields;
}

// A complete file in which every line sets something.
std::vector<std::string> fullLines() {
  return settingsLines({{1, "Riverside BBS"},
                        {2, "quest105.ans"},
                        {3, "c"},
                        {10, "2"},
                        {13, "QWK mail  "},
                        {14, "doors"}});
}

// The full file with some lines replaced, cut or extended to `lineCount`.
std::string settingsFile(const std::vector<std::pair<int, std::string>>& lines,
                         std::size_t lineCount = 21) {
  std::vector<std::string> all = fullLines();
  all.resize(lineCount, "x");
  for (const auto& [number, text] : lines) {
    all[static_cast<std::size_t>(number - 1)] = text;
  }
  return crlf(all);
}

const std::string kTooLong(40000, 'x');
// Fits as a line but not as a colour code: putting "@0" before it and "@" after it adds three
// characters, 32769 in all, and ruleCode is expected to be empty.
const std::string kLongest(32766, 'x');

// One file, byte for byte, and the fields it must give. Only fields named in `expected` are
// compared, so a case says nothing about the others.
struct SettingsCase {
  const char* what;
  std::string file;
  std::vector<std::pair<std::string, std::string>> expected;
};

const std::vector<SettingsCase>& settingsCases() {
  // Built on the first call, from inside a test, when the two long strings above that it copies
  // already exist.
  static const std::vector<SettingsCase> cases = {
      {"the full file",
       settingsFile({}),
       {{"boardName", "Riverside BBS"},
        {"answerFileName", "quest105.ans"},
        {"textOnly", "0"},
        {"ruleCode", "@0B@"},
        {"titleCode", "@0E@"},
        {"legendCode", "@0A@"},
        {"headingCode", "@0C@"},
        {"entryCodeA", "@03@"},
        {"entryCodeB", "@07@"},
        {"adsEnabled", "1"},
        {"adCountText", "2"},
        {"flagName3", "QWK mail  "},
        {"flagLetter3", "Q"},
        {"nodeCount", "1"},
        {"ruleCharCode", "205"},
        {"repeatHeadings", "1"},
        {"firstPageEntries", "2"},
        {"pageEntries", "3"},
        {"infoLineCount", "2"},
        {"infoCode", "@09@"}}},
      {"line 1 untrimmed",
       settingsFile({{1, "  River "}}),
       {{"boardName", "  River "}}},
      {"line 3 t", settingsFile({{3, "t"}}), {{"textOnly", "1"}}},
      {"line 3 T", settingsFile({{3, "T"}}), {{"textOnly", "0"}}},
      {"line 3 t blank", settingsFile({{3, "t "}}), {{"textOnly", "0"}}},
      {"line 4 0", settingsFile({{4, "0"}}), {{"ruleCode", "@00@"}}},
      {"line 4 empty", settingsFile({{4, ""}}), {{"ruleCode", "@0@"}}},
      {"line 4 two characters",
       settingsFile({{4, "1F"}}),
       {{"ruleCode", "@01F@"}}},
      {"line 4 too long for its code",
       settingsFile({{4, kLongest}}),
       {{"ruleCode", ""}, {"legendCode", "@0A@"}}},
      {"line 5 0 becomes 4", settingsFile({{5, "0"}}), {{"titleCode", "@04@"}}},
      {"line 5 blank 0", settingsFile({{5, " 0"}}), {{"titleCode", "@0 0@"}}},
      {"line 5 00", settingsFile({{5, "00"}}), {{"titleCode", "@000@"}}},
      {"line 10 n",
       settingsFile({{10, "n"}}),
       {{"adsEnabled", "0"}, {"adCountText", ""}}},
      {"line 10 N",
       settingsFile({{10, "N"}}),
       {{"adsEnabled", "1"}, {"adCountText", "N"}}},
      {"line 10 empty",
       settingsFile({{10, ""}}),
       {{"adsEnabled", "1"}, {"adCountText", ""}}},
      {"line 11 lower case",
       settingsFile({{11, "echo"}}),
       {{"flagName1", "echo"}, {"flagLetter1", "e"}}},
      {"line 12 empty",
       settingsFile({{12, ""}}),
       {{"flagName2", ""}, {"flagLetter2", ""}}},
      {"line 14 leading blank",
       settingsFile({{14, " doors"}}),
       {{"flagName4", " doors"}, {"flagLetter4", " "}}},
      {"line 15 3", settingsFile({{15, "3"}}), {{"nodeCount", "3"}}},
      {"line 15 blanks around",
       settingsFile({{15, " 1 2 "}}),
       {{"nodeCount", "12"}}},
      {"line 15 half", settingsFile({{15, "2.5"}}), {{"nodeCount", "2"}}},
      {"line 15 negative", settingsFile({{15, "-2"}}), {{"nodeCount", "-2"}}},
      {"line 15 40000", settingsFile({{15, "40000"}}), {{"nodeCount", "0"}}},
      {"line 15 not a number",
       settingsFile({{15, "abc"}}),
       {{"nodeCount", "0"}}},
      {"line 16 minus ends the reading",
       settingsFile({{16, "-"}}),
       {{"ruleCharCode", "205"},
        {"repeatHeadings", "0"},
        {"firstPageEntries", "0"},
        {"pageEntries", "0"},
        {"infoLineCount", "0"},
        {"infoCode", ""}}},
      {"line 16 blank 196",
       settingsFile({{16, " 196"}}),
       {{"ruleCharCode", "205"}, {"repeatHeadings", "0"}}},
      {"line 16 minus 196",
       settingsFile({{16, "-196"}}),
       {{"ruleCharCode", "205"}, {"infoLineCount", "0"}}},
      {"line 16 196",
       settingsFile({{16, "196"}}),
       {{"ruleCharCode", "196"}, {"repeatHeadings", "1"}}},
      {"line 16 hexadecimal",
       settingsFile({{16, "&HCD"}}),
       {{"ruleCharCode", "205"}, {"repeatHeadings", "1"}}},
      {"line 16 empty",
       settingsFile({{16, ""}}),
       {{"ruleCharCode", "0"}, {"infoLineCount", "2"}}},
      {"line 16 40000",
       settingsFile({{16, "40000"}}),
       {{"ruleCharCode", "0"}, {"infoLineCount", "2"}}},
      {"15 lines",
       settingsFile({}, 15),
       {{"nodeCount", "1"}, {"ruleCharCode", "0"}, {"repeatHeadings", "0"}}},
      {"line 17 h", settingsFile({{17, "h"}}), {{"repeatHeadings", "1"}}},
      {"line 17 H blank ignores 18 and 19",
       settingsFile({{17, "H "}}),
       {{"repeatHeadings", "0"},
        {"firstPageEntries", "0"},
        {"pageEntries", "0"}}},
      {"line 18 40000",
       settingsFile({{18, "40000"}}),
       {{"firstPageEntries", "0"}, {"pageEntries", "3"}}},
      {"line 19 not a number",
       settingsFile({{19, "x"}}),
       {{"pageEntries", "0"}}},
      {"line 20 1",
       settingsFile({{20, "1"}}),
       {{"infoLineCount", "1"}, {"infoCode", "@09@"}}},
      {"line 20 4", settingsFile({{20, "4"}}), {{"infoLineCount", "4"}}},
      {"line 20 5 ignores 21",
       settingsFile({{20, "5"}}),
       {{"infoLineCount", "0"}, {"infoCode", ""}}},
      {"line 20 blank 2",
       settingsFile({{20, " 2"}}),
       {{"infoLineCount", "0"}, {"infoCode", ""}}},
      {"line 20 02", settingsFile({{20, "02"}}), {{"infoLineCount", "0"}}},
      {"line 21 empty", settingsFile({{21, ""}}), {{"infoCode", "@0@"}}},
      {"20 lines leave infoCode empty",
       settingsFile({}, 20),
       {{"infoLineCount", "2"}, {"infoCode", ""}}},
      {"lines after 21 ignored",
       settingsFile({}, 30),
       {{"infoCode", "@09@"}, {"boardName", "Riverside BBS"}}},
      {"LF line ends make one line",
       "Riverside BBS\nquest105.ans\nt\n",
       {{"boardName", "Riverside BBS\nquest105.ans\nt\n"},
        {"answerFileName", ""},
        {"textOnly", "0"}}},
      {"a line too long to read still counts",
       settingsFile({{1, kTooLong}}),
       {{"boardName", ""}, {"answerFileName", "quest105.ans"}}},
      {"a line too long to read sets nothing",
       settingsFile({{4, kTooLong}}),
       {{"ruleCode", ""}, {"titleCode", "@0E@"}}},
  };
  return cases;
}

TEST(LoadSettingsTest, AppliesEveryLineByItsNumber) {
  for (const SettingsCase& c : settingsCases()) {
    TempDir dir;
    // loadSettings takes no path, so the file has to be in the current directory. Declared after
    // `dir`, this object is destroyed first, while the directory object still exists.
    InDirectory in(dir.path());
    writeFile(dir.file(kSettingsFileName), c.file);
    ListSettings settings;
    TextFile file;
    loadSettings(settings, file);
    const auto fields = fieldsOf(settings);
    for (const auto& [name, value] : c.expected) {
      // Ends the whole test on a misspelt field name, since `at` below would throw for it.
      ASSERT_TRUE(fields.count(name)) << name;
      EXPECT_EQ(fields.at(name), value) << c.what << ": " << name;
    }
  }
}

TEST(LoadSettingsTest, MissingOrEmptyFileGivesTheDefaults) {
  // An empty file, a file that starts with the byte 0x1A, and no file at all. The second must
  // count as empty too: the board name after that byte is not read.
  const char* const contents[] = {"",
                                  "\x1a"
                                  "Riverside BBS\r\n",
                                  nullptr};
  for (const char* content : contents) {
    TempDir dir;
    InDirectory in(dir.path());
    if (content != nullptr) writeFile(dir.file(kSettingsFileName), content);
    ListSettings settings;
    settings.nodeCount = 9;  // whatever it held before
    TextFile file;
    loadSettings(settings, file);
    // Compares every field, so the load has to put the defaults back: the 9 set above must not
    // survive.
    EXPECT_EQ(fieldsOf(settings), fieldsOf(ListSettings{}))
        << (content ? "present" : "missing");
  }
}

// The reading one line at a time, as the loader and the checker do it: each
// line takes its place in the count, readable or not, until line 21, the
// end of the file or a line 16 that ends the reading.
TEST(ReadSettingsLineTest, SaysWhereAndWhyTheReadingEnded) {
  struct Case {
    const char* what;
    std::string file;
    // Goes one past 21 when the file has more lines: 30 lines give 22, while exactly 21 give 21. A
    // caller can thus tell a longer file from a full one.
    int lineCount;
    bool endedByRuleLine;
  };
  const Case cases[] = {
      {"the full file", settingsFile({}), 21, false},
      {"30 lines", settingsFile({}, 30), 22, false},
      {"15 lines", settingsFile({}, 15), 15, false},
      {"line 16 a minus", settingsFile({{16, "-"}}), 16, true},
      {"line 5 too long", settingsFile({{5, kTooLong}}), 21, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    InDirectory in(dir.path());
    writeFile(dir.file(kSettingsFileName), c.file);
    ListSettings settings;
    TextFile file;
    SettingsReading reading;
    startSettingsReading(reading, settings, file);
    int unreadable = 0;
    while (readSettingsLine(reading, settings, file)) {
      // A line too long to read still makes the call return true, so the loop goes on and can
      // count it here.
      if (reading.read == LineRead::kUnreadable) ++unreadable;
    }
    EXPECT_EQ(reading.lineCount, c.lineCount) << c.what;
    EXPECT_EQ(reading.endedByRuleLine, c.endedByRuleLine) << c.what;
    // The expected number comes from the file itself: 1 if it holds the overlong text, otherwise
    // 0.
    EXPECT_EQ(unreadable, c.file.find(kTooLong) != std::string::npos ? 1 : 0)
        << c.what;
    // Once the reading has ended, for whatever reason, a further call must return false again.
    EXPECT_FALSE(readSettingsLine(reading, settings, file)) << c.what;
  }
}

TEST(ApplySettingsLineTest, OnlyARuleLineOfMinusOrBlankEndsTheReading) {
  const std::vector<std::pair<int, std::string>> goOn = {
      {16, "196"}, {16, ""}, {16, "x-"}, {15, "-"}, {17, " "}, {21, "-"}};
  for (const auto& [number, line] : goOn) {
    ListSettings settings;
    EXPECT_TRUE(applySettingsLine(settings, number, line)) << number << line;
  }
  for (std::string line : {"-", " ", "-x", " 196"}) {
    ListSettings settings;
    EXPECT_FALSE(applySettingsLine(settings, 16, line)) << line;
    EXPECT_EQ(settings.ruleCharCode, 205);
  }
}

TEST(FlagNamesFitTest, CountsEveryCharacterUpTo34) {
  struct Case {
    std::array<Text, 4> names;
    bool fits;
  };
  const std::string ten(10, 'a');
  // Three names of ten and one of four make 34, which fits; a fifth letter makes 35, which does
  // not. Blanks count like letters, at the end of a name or alone. The last case adds up to
  // 131064, more than a 16-bit count could hold, and must still be refused.
  const std::vector<Case> cases = {
      {{ten, ten, ten, "abcd"}, true},
      {{ten, ten, ten, "abcde"}, false},
      {{ten, ten, ten, "abc "}, true},
      {{ten, ten, ten, "abcd "}, false},
      {{"", "", "", std::string(34, ' ')}, true},
      {{"", "", "", ""}, true},
      {{kLongest, kLongest, kLongest, kLongest}, false},
  };
  for (const Case& c : cases) {
    ListSettings settings;
    // Set directly, not through file lines, so the check depends on the names alone.
    settings.flagName = c.names;
    EXPECT_EQ(flagNamesFit(settings), c.fits)
        << c.names[0].size() + c.names[1].size() + c.names[2].size() +
               c.names[3].size();
  }
}

}  // namespace
}  // namespace kestran::testing
