#include "view/html_page.h"

#include <gtest/gtest.h>

#include <string>

#include "html_check.h"
#include "view_test_support.h"

namespace kestran::testing {
namespace {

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
  EXPECT_EQ(htmlOf({"@0B@<b>&amp;"}),
            "<span class=\"f11 b0\">&lt;b&gt;&amp;amp;</span>\n");
}

TEST(HtmlPageTest, ShowsEachCodeAndKeepsTheRestLiterally) {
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
  EXPECT_EQ(htmlOf({"@0B@a", "b", "", "@PAUSE@", "c"}),
            "<span class=\"f11 b0\">a</span>\n<span class=\"f11 b0\">b</span>\n"
            "\n<span class=\"pause\"></span><span class=\"f11 b0\">c</span>\n");
}

TEST(HtmlPageTest, AWholePageIsWellFormed) {
  HtmlPage page;
  std::string out;
  beginHtmlPage(cp437Table(), "<list> & 'co'.lst", out);
  for (std::string line :
       {"@CLS@@0B@\xCD", "@0E@<Q> & \"x\"", "@PAUSE@", "", "@0F@ \x1b\x01"}) {
    renderHtmlLine(page, cp437Table(), line, out);
  }
  endHtmlPage(page, out);
  EXPECT_EQ(wellFormednessProblem(out), "") << out;
  EXPECT_NE(out.find("<title>&lt;list&gt; &amp; &#39;co&#39;.lst</title>"),
            std::string::npos);
  EXPECT_EQ(out.find("<script"), std::string::npos);
}

// The checker itself must catch what it is there for.
TEST(HtmlPageTest, TheWellFormednessCheckFindsBrokenPages) {
  const std::string head = "<!DOCTYPE html>\n<html lang=\"en\"><body><pre>";
  const std::string tail = "</pre></body></html>\n";
  EXPECT_EQ(wellFormednessProblem(head + "ok &amp; fine" + tail), "");
  for (std::string body :
       {"<script>x</script>", "a & b", "a > b", "<span>x", "</span>",
        "<span class=x>y</span>", "\x1b[0m", "\xCD"}) {
    EXPECT_NE(wellFormednessProblem(head + body + tail), "") << body;
  }
}

}  // namespace
}  // namespace kestran::testing
