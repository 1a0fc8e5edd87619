// The HTML page in a real browser: headless Chromium, skipped where it is
// not installed (Debian's package "chromium").
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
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

// The test's own script, added to a copy of the page, lays the page out in
// a window much wider than the list and writes into the body what it
// measured: how far the text of the widest row reaches from the left of the
// block, and how wide each pause rule is.
constexpr const char* kMeasure =
    "<script>\n"
    "const pre = document.querySelector('pre');\n"
    "const left = pre.getBoundingClientRect().left +\n"
    "    parseFloat(getComputedStyle(pre).paddingLeft);\n"
    "const walk = document.createTreeWalker(pre, NodeFilter.SHOW_TEXT);\n"
    "const range = document.createRange();\n"
    "let text = 0;\n"
    "for (let node; (node = walk.nextNode());) {\n"
    "  range.selectNodeContents(node);\n"
    "  for (const box of range.getClientRects()) {\n"
    "    if (box.width > 0) text = Math.max(text, box.right - left);\n"
    "  }\n"
    "}\n"
    "const rules = [...document.querySelectorAll('.pause')].map(\n"
    "    (rule) => Math.round(rule.getBoundingClientRect().width));\n"
    "document.body.setAttribute('data-measured',\n"
    "    Math.round(text) + ' ' + rules.join(' '));\n"
    "</script>\n";

TEST_F(BrowserTest, APauseRuleIsAsWideAsTheList) {
  std::string html = readFile(page);
  html.insert(html.find("</body>"), kMeasure);
  const std::string measured = dir.file("measured.html");
  writeFile(measured, html);
  const std::string dom =
      chromium("--dump-dom --window-size=1600,900", measured, profile);
  const std::string key = "data-measured=\"";
  const std::size_t start = dom.find(key);
  ASSERT_NE(start, std::string::npos) << dom;
  std::istringstream values(
      dom.substr(start + key.size(), dom.find('"', start + key.size())));
  int text = 0;
  values >> text;
  // The list's rows are 77 columns at most: far from the window's width.
  ASSERT_GT(text, 0) << dom;
  ASSERT_LT(text, 1000) << dom;
  int rules = 0;
  for (int rule = 0; values >> rule; ++rules) {
    EXPECT_NEAR(rule, text, 1) << "rule " << rules;
  }
  EXPECT_EQ(rules, 3);
}

}  // namespace
}  // namespace kestran::testing
