#include "view/html_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html_check.h"
#include "view_test_support.h"

namespace kestran::testing {
namespace {

// Gives the rows alone, without head or title. The lines share one HtmlPage, so a colour set in
// one still holds in the next.
std::string htmlOf(const std::vector<std::string>& lines) {
  HtmlPage page;
  std::string out;
  for (const std::string& line : lines) {
    renderHtmlLine(page, cp437Table(), line, out);
  }
  return out;
}

TEST(HtmlPageTest, EscapesEveryMarkupByteOfTheList) {
  EXPECT_EQ(htmlOf({"<script>alert('x')</script> & \"q\""}),
            "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; "
            "&quot;q&quot;\n");
  // A reference already in the list is plain text there, so its & is escaped again.
  EXPECT_EQ(htmlOf({"@0B@<b>&amp;"}),
            "<span class=\"f11 b0\">&lt;b&gt;&amp;amp;</span>\n");
}

TEST(HtmlPageTest, ShowsEachCodeAndKeepsTheRestLiterally) {
  // The first hex digit of a colour code is the background and the second the foreground, in
  // either case: 1e gives f14 b1. Repeating the colour in force opens no new span, and a colour
  // without text writes none. G is no hex digit, so @0G@ stays as text.
  struct Case {
    std::string line, html;
  } cases[] = {
      {"@0B@\xCD\xCD", "<span class=\"f11 b0\">══</span>\n"},
      {"@1e@x", "<span class=\"f14 b1\">x</span>\n"},
      {"@F0@x", "<span class=\"f0 b15\">x</span>\n"},
      {"a@0C@b@0C@c@0A@d",
       "a<span class=\"f12 b0\">bc</span><span class=\"f10 b0\">d</span>\n"},
      {"@0B@", "\n"},
      // A page has no screen to clear; the code goes.
      {"@CLS@@0B@x", "<span class=\"f11 b0\">x</span>\n"},
      // A pause becomes a thin rule, which is a row of its own.
      {"@PAUSE@", "<span class=\"pause\"></span>"},
      {"@0B@a@PAUSE@b",
       "<span class=\"f11 b0\">a</span><span class=\"pause\"></span>"
       "<span class=\"f11 b0\">b</span>\n"},
      {"@0G@ @0B @@ @ZZ@ @ @cls@", "@0G@ @0B @@ @ZZ@ @ @cls@\n"},
      {"\x01\x1b\x7f", "☺←⌂\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(htmlOf({c.line}), c.html) << c.line;
}

TEST(HtmlPageTest, ColourLastsFromLineToLineButNoSpanCrossesALineEnd) {
  // The pause closes no row with a newline, and the colour set before it still applies to c.
  EXPECT_EQ(htmlOf({"@0B@a", "b", "", "@PAUSE@", "c"}),
            "<span class=\"f11 b0\">a</span>\n<span class=\"f11 b0\">b</span>\n"
            "\n<span class=\"pause\"></span><span class=\"f11 b0\">c</span>\n");
}

std::string pageOf(const std::vector<std::string>& lines) {
  HtmlPage page;
  std::string out;
  beginHtmlPage(page, "<list> & 'co'.lst");
  for (const std::string& line : lines) {
    renderHtmlLine(page, cp437Table(), line, out);
  }
  // The title may come from any line, so the head can only be settled once all lines are rendered.
  endHtmlPage(page, cp437Table(), out);
  return out;
}

// The title comes back still escaped, so the fallback with its raw < cannot be mistaken for a real
// one.
std::string titleOf(const std::string& page) {
  const std::size_t start = page.find("<title>");
  const std::size_t end = page.find("</title>");
  if (start == std::string::npos || end == std::string::npos) return "<none>";
  return page.substr(start + 7, end - start - 7);
}

TEST(HtmlPageTest, AWholePageIsWellFormed) {
  const std::string out = pageOf(
      {"@CLS@@0B@\xCD", "@0E@<Q> & \"x\"", "@PAUSE@", "", "@0F@ \x1b\x01"});
  EXPECT_EQ(wellFormednessProblem(out), "") << out;
  EXPECT_EQ(titleOf(out), "&lt;list&gt; &amp; &#39;co&#39;.lst");
  EXPECT_EQ(out.find("<script"), std::string::npos);
}

TEST(HtmlPageTest, TheTitleIsTheListsTitleLineWithoutItsCodes) {
  struct Case {
    std::vector<std::string> lines;
    std::string title;
  } cases[] = {
      {{"@CLS@@0B@\xCD\xCD", "@0E@Night<b> & 'Owl'  List of BBS's",
        "@0B@\xCD\xCD"},
       "Night&lt;b&gt; &amp; &#39;Owl&#39;  List of BBS&#39;s"},
      // The plain form has no codes; the first title line counts.
      {{"Harbor  List of BBS's", "Other  List of BBS's"},
       "Harbor  List of BBS&#39;s"},
      {{"@1F@\x01Hub@0C@  List of BBS's@0B@"}, "☺Hub  List of BBS&#39;s"},
      // Codes are only what the list shows as codes.
      {{"@0G@Odd  List of BBS's"}, "@0G@Odd  List of BBS&#39;s"},
      // No title line, or one cut short: the file name.
      {{"@0B@Harbor  List of BBS"}, "&lt;list&gt; &amp; &#39;co&#39;.lst"},
      {{}, "&lt;list&gt; &amp; &#39;co&#39;.lst"},
  };
  for (const Case& c : cases) {
    const std::string out = pageOf(c.lines);
    EXPECT_EQ(titleOf(out), c.title) << out;
    EXPECT_EQ(wellFormednessProblem(out), "") << out;
    // Every row is still there, in its place, after the head.
    std::string rows;
    // Each line gets a fresh HtmlPage here, while pageOf shares one. The two agree only as long as
    // no case leaves a colour for a later line to inherit.
    for (const std::string& line : c.lines) rows += htmlOf({line});
    EXPECT_NE(out.find("<pre>\n" + rows + "</pre>"), std::string::npos) << out;
  }
}

TEST(HtmlPageTest, TheBlockIsTheListsWidthAndSoIsEachPauseRule) {
  const std::string out = pageOf({"@0B@x", "@PAUSE@"});
  // The rules before the colours'.
  const std::size_t start = out.find("<style>\n");
  const std::size_t end = out.find(".f0{");
  ASSERT_NE(start, std::string::npos) << out;
  ASSERT_NE(end, std::string::npos) << out;
  EXPECT_EQ(out.substr(start + 8, end - start - 8),
            "body{margin:0;background:#000000;color:#aaaaaa}\n"
            "pre{margin:0;padding:1em;width:max-content;"
            "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\","
            "\"Courier New\",monospace;font-size:16px;line-height:1.2}\n"
            ".pause{display:block;margin:0.3em 0;"
            "border-top:1px dashed #555555}\n");
}

// The checker itself must catch what it is there for.
TEST(HtmlPageTest, TheWellFormednessCheckFindsBrokenPages) {
  const std::string head = "<!DOCTYPE html>\n<html lang=\"en\"><body><pre>";
  const std::string tail = "</pre></body></html>\n";
  // The frame has to pass by itself, so that a problem found below comes from the body.
  EXPECT_EQ(wellFormednessProblem(head + "ok &amp; fine" + tail), "");
  // An unclosed span is caught when the pre end tag meets it on the stack. The lone 0xCD takes the
  // < after it as its continuation byte and fails there.
  for (std::string body :
       {"<script>x</script>", "a & b", "a > b", "<span>x", "</span>",
        "<span class=x>y</span>", "\x1b[0m", "\xCD"}) {
    EXPECT_NE(wellFormednessProblem(head + body + tail), "") << body;
  }
}

}  // namespace
}  // namespace kestran::testing
