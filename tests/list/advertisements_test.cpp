/*
 * Checks the advertisement section of the list: which ad files are copied in, where the pause
 * codes go and what the screen says. The ad count arrives as text and numbers the files from
 * ad#1.bbs upwards. One pause code opens the section and one more follows each number counted,
 * whether or not its file exists. The last test runs the section inside a closing block.
 */
#include "list/advertisements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "list/list_fixture.h"

namespace kestran::testing {
namespace {

const std::string P(kPauseCode);
const std::string kAdding = "Adding BBS Advertisements";
const std::string kNoAds = "No Ads found";

struct AdCase {
  const char* what;
  std::string countText;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  std::vector<std::string> list;
  std::vector<std::string> screen;
};

TEST_F(ListTest, AdvertisementSection) {
  const std::string wide =
      "@0E@" + std::string(100, '*') + "@0F@ call now @PAUSE@";
  // Count 0, a text that is no number and 40000, which is past 32767, all report that no ads were
  // found, while -1 adds nothing but leaves that message out. With count 3 and no second file, the
  // pauses for numbers 1, 2 and 3 all stand, and ad#4.bbs is left out.
  const std::vector<AdCase> cases = {
      {"two ads, the second missing",
       "2",
       {{"ad#1.bbs",
         crlf({"Visit Harbor Nights BBS", "555-300-1200, 24 hours"})}},
       {P, "Visit Harbor Nights BBS", "555-300-1200, 24 hours", P, P},
       {"", kAdding}},
      {"count 0", "0", {{"ad#1.bbs", crlf({"x"})}}, {P}, {"", kAdding, kNoAds}},
      {"not a number",
       "N",
       {{"ad#1.bbs", crlf({"x"})}},
       {P},
       {"", kAdding, kNoAds}},
      {"beyond 16 bits",
       "40000",
       {{"ad#1.bbs", crlf({"x"})}},
       {P},
       {"", kAdding, kNoAds}},
      {"below 0", "-1", {{"ad#1.bbs", crlf({"x"})}}, {P}, {"", kAdding}},
      {"gap and files above the count",
       "3",
       {{"ad#1.bbs", crlf({"first"})},
        {"ad#3.bbs", crlf({"third"})},
        {"ad#4.bbs", crlf({"fourth"})}},
       {P, "first", P, P, "third", P},
       {"", kAdding}},
      {"empty file", "1", {{"ad#1.bbs", ""}}, {P, P}, {"", kAdding}},
      {"lines copied whole, codes and all",
       "1",
       {{"ad#1.bbs", crlf({wide, ""})}},
       {P, wide, "", P},
       {"", kAdding}},
      {"a line too long to read is left out",
       "1",
       {{"ad#1.bbs", crlf({"before", std::string(40000, 'x'), "after"})}},
       {P, "before", "after", P},
       {"", kAdding}},
      {"two digits, no leading zero",
       "10",
       {{"ad#10.bbs", crlf({"tenth"})}, {"ad#010.bbs", crlf({"no"})}},
       {P, P, P, P, P, P, P, P, P, P, "tenth", P},
       {"", kAdding}},
  };
  for (const AdCase& c : cases) {
    TempDir here;
    for (const auto& [name, bytes] : c.files) writeFile(here.file(name), bytes);
    InDirectory in(here.path());
    ScreenFile plain(here.file("screen.txt"));
    ListSettings s;
    s.adsEnabled = true;
    s.adCountText = c.countText;
    ListFile file;
    TextFile ads;
    EXPECT_EQ(openListFile(file), ErrorCode::kNone);
    writeAdvertisements(file, s, ads, plain.console());
    // Closing first makes sure that the bytes read back are the whole list.
    ASSERT_EQ(closeFile(file.file), ErrorCode::kNone);
    EXPECT_EQ(splitCrlf(readFile(here.file(kListFileName))), c.list) << c.what;
    EXPECT_EQ(plain.bytes(), [&] {
      std::string out;
      for (const std::string& line : c.screen) out += line + "\n";
      return out;
    }()) << c.what;
    EXPECT_FALSE(isOpen(ads)) << c.what;
  }
}

TEST_F(ListTest, AdvertisementCountUpToTheLargest) {
  writeFile(dir.file("ad#32767.bbs"), crlf({"the last one"}));
  settings.adsEnabled = true;
  settings.adCountText = "32767";
  EXPECT_EQ(openListFile(list), ErrorCode::kNone);
  writeAdvertisements(list, settings, adFile, console);
  const auto lines = listLines();
  // One opening pause, the text of the last ad and 32767 pauses after the numbers make 32769
  // lines. Without the ad's text, that leaves 1 + 32767 = 32768 pauses.
  ASSERT_EQ(lines.size(), 1u + 32767u + 1u);
  EXPECT_EQ(lines[lines.size() - 2], "the last one");
  EXPECT_EQ(lines.back(), P);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), P), 32768);
}

TEST_F(ListTest, AdvertisementsStandAfterTheClosingBlocksFirstLine) {
  settings.adsEnabled = true;
  settings.adCountText = "1";
  writeFile(dir.file("ad#1.bbs"), crlf({"ad"}));
  EXPECT_EQ(openListFile(list), ErrorCode::kNone);
  writeOpeningBlock(list, settings);
  writeClosingBlock(list, settings, "5", adFile, console);
  const auto lines = listLines();
  ASSERT_GE(lines.size(), 13u);
  // The opening block fills indexes 0 to 7, so the closing block's first line, an empty one, is at
  // 8. The rule after the ads is 77 NUL bytes because ruleCharCode is left at its default here.
  EXPECT_EQ((std::vector<std::string>(lines.begin() + 8, lines.begin() + 13)),
            (std::vector<std::string>{"", P, "ad", P, std::string(77, '\0')}));
  EXPECT_EQ(screenLines(), (std::vector<std::string>{"", kAdding}));
}

}  // namespace
}  // namespace kestran::testing
