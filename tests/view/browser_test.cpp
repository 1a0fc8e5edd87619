// The HTML page in a real browser: headless Chromium, skipped where it is
// not installed (Debian's package "chromium").
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "view_test_support.h"

namespace kestran::testing {
namespace {

const std::string kHostileName = "<script>x</script> & Co";

// The example list with a second board whose name is markup, and the
// advertisement section with its pauses.
std::string hostileList() {
  std::string list = readFile(kDisplayCodeList);
  std::string cedar = "Cedar Hollow";
  // The name and its padding fill 24 bytes, the old name's 12 and the 12 after it, so the list
  // keeps its length and later columns stay put. The hostile name has 23 and gets one space; over
  // 24 the unsigned subtraction would wrap.
  list.replace(list.find(cedar), cedar.size() + 12,
               kHostileName + std::string(24 - kHostileName.size(), ' '));
  std::string closing = "\r\n\r\n@0B@";
  list.insert(list.find(closing) + 4,
              crlf({"@PAUSE@", "Visit Harbor Nights BBS",
                    "555-300-1200, 24 hours", "@PAUSE@", "@PAUSE@"}));
  return list;
}

std::string chromium(const std::string& flags, const std::string& page,
                     const TempDir& profile) {
  // The time limit ends a hung browser, and dropping stderr keeps log lines out of the DOM dump.
  std::string command =
      "timeout 120 chromium --headless --no-sandbox --disable-gpu "
      "--disable-quic --no-first-run --disable-background-networking "
      "--disable-component-update --disable-sync --user-data-dir=" +
      profile.path() + " " + flags + " file://" + page + " 2>/dev/null";
  return commandOutput(command);
}

unsigned bigEndian32(const std::string& bytes, std::size_t at) {
  unsigned value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Without the cast, a byte from 0x80 up could sign-extend over the higher bits. Bytes 00 00 03
    // 20 give 0x320, which is 800.
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveCommand("chromium")) GTEST_SKIP() << "chromium missing";
    writeFile(dir.file("hostile.lst"), hostileList());
    ViewRun run = runView({"--html", "hostile.lst"}, dir.path(), page);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
  }
  TempDir dir;
  TempDir profile;
  // Built from dir, so it must stay declared after it.
  std::string page = dir.file("page.html");
};

TEST_F(BrowserTest, TakesAScreenshotOfThePage) {
  std::string shot = dir.file("shot.png");
  chromium("--screenshot=" + shot + " --window-size=800,600", page, profile);
  std::string png = readFile(shot);
  // The signature, chunk length, chunk type, width and height end at byte 24, so a shorter file
  // must stop here, before they are read.
  ASSERT_GT(png.size(), 24u) << "no screenshot";
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(bigEndian32(png, 16), 800u);
  EXPECT_EQ(bigEndian32(png, 20), 600u);
}

TEST_F(BrowserTest, ShowsABoardNameOfMarkupAsText) {
  std::string dom = chromium("--dump-dom", page, profile);
  // An empty dump would pass the check below for no script tag, so this has to stop the test
  // first.
  ASSERT_NE(dom.find("<pre>"), std::string::npos) << dom;
  // The serialised DOM escapes text again: the name is a text node.
  EXPECT_NE(dom.find("&lt;script&gt;x&lt;/script&gt; &amp; Co"),
            std::string::npos)
      << dom;
  EXPECT_EQ(dom.find("<script"), std::string::npos) << dom;
  EXPECT_NE(dom.find("<span class=\"pause\"></span>"), std::string::npos);
}

}  // namespace
}  // namespace kestran::testing
