// The exact findings for answer lines that look like tags but do not count.

#include <gtest/gtest.h>

#include "check/check_fixture.h"

namespace kestran::testing {
namespace {

// Pins down, word for word, what the check prints when an answer line carries a tag that is nearly
// right. Each row swaps lines of the example answer file, the first text of a pair for the second,
// and gives the output and the exit code to expect. The rows cover a wrong letter case, a wrong
// number of digits, blanks before the tag and a missing blank after it, and beside them near
// misses that must stay silent. The rows go through one shared runner, so a new case needs a row
// and no code.
const CheckCase kChangedBoards[] = {
    // Another question's answer, in any case, is no concern of the list.
    {.name = "tags that do not count",
     .answers = {{"[Ref:009] Lighthouse Point BBS", "[Ref:009]Midnight Oil"},
                 {"[Ref:010] 555-201-3344", "[ref:010] 555-201-3344"},
                 {"[Ref:011] Host-B 2.5", "  [Ref:011] Host-B 2.5"},
                 {"[Ref:012] 2400", "[Ref:0012] 2400"},
                 {"[Ref:013] N", "[Ref:13] N"},
                 {"[Ref:024] Home of the regional echo",
                  "[Ref:024]Home of the regional echo"},
                 {"[Ref:001] Tom Reed", "[ref:001] Tom Reed"}},
     .expected =
         "quest105.ans:3: warning: \"[Ref:009]\" has no blank after it: "
         "Kestran skips character 10 as the separator, so the board name is "
         "\"idnight Oil\"; put a blank between the tag and the answer\n"
         "quest105.ans:4: warning: \"[ref:010]\" is not the tag \"[Ref:010]\": "
         "its letter case differs; Kestran ignores the line: it does not set "
         "the telephone number; write the tag as \"[Ref:010]\" at the start of "
         "the line\n"
         "quest105.ans:19: warning: \"  [Ref:011]\" is not the tag "
         "\"[Ref:011]\": it does not start the line; Kestran ignores the line: "
         "it does not set the software; write the tag as \"[Ref:011]\" at the "
         "start of the line\n"
         "quest105.ans:20: warning: \"[Ref:0012]\" is not the tag "
         "\"[Ref:012]\": its number has 4 digits, not 3; Kestran ignores the "
         "line: it does not set the speed; write the tag as \"[Ref:012]\" at "
         "the start of the line\n"
         "quest105.ans:21: warning: \"[Ref:13]\" is not the tag \"[Ref:013]\": "
         "its number has 2 digits, not 3; Kestran ignores the line: it does "
         "not set the answer for flag column 1; write the tag as \"[Ref:013]\" "
         "at the start of the line\n"
         "quest105.ans:26: warning: \"[Ref:024]\" has no blank after it: "
         "Kestran skips character 10 as the separator, so the information line "
         "is \"ome of the regional echo\"; put a blank between the tag and the "
         "answer\n",
     .exitCode = kExitDone},
    {.name = "closing tags in capitals, and another question's tag",
     .answers = {{"[Ref:017] Yes", "[REF:017] Yes"},
                 {"[Ref:025] Open 24 hours", "[Ref:018] Open 24 hours"}},
     .expected =
         "quest105.ans:11: warning: \"[REF:017]\" is not the tag "
         "\"[Ref:017]\": its letter case differs; Kestran ignores the line: it "
         "closes no board, so the board gets no entry line; write the tag as "
         "\"[Ref:017]\" at the start of the line\n"
         "quest105.ans:25: warning: \"[REF:017]\" is not the tag "
         "\"[Ref:017]\": its letter case differs; Kestran ignores the line: it "
         "closes no board, so the board gets no entry line; write the tag as "
         "\"[Ref:017]\" at the start of the line\n"
         "quest105.ans: error: the file holds 562 bytes but no answer file "
         "gives a board: the list would hold none; no \"[Ref:017]\" line "
         "counts (does a \"[Ref:009]\" name come first?)\n",
     .exitCode = kExitFailed},
    {.name = "a tag after one blank",
     .answers = {{"[Ref:010] 555-201-3344", " [Ref:010] 555-201-3344"}},
     .expected = "quest105.ans:4: warning: \" [Ref:010]\" is not the tag "
                 "\"[Ref:010]\": it does not start the line; Kestran ignores "
                 "the line: it does not set the telephone number; write the "
                 "tag as \"[Ref:010]\" at the start of the line\n",
     .exitCode = kExitDone},
    // Whatever the count of line 20, each information tag is one of those
    // Kestran reads.
    {.name = "information tags in other letter cases",
     .answers = {{"[Ref:024] Files for OS/2 and DOS",
                  "[ref:024] Files for OS/2 and DOS"},
                 {"[Ref:025] Open 24 hours", "[REF:025] Open 24 hours"},
                 {"[Ref:024] Home of the regional echo",
                  "[rEf:026] Home of the regional echo"},
                 {"[Ref:025] Free access for all callers",
                  "[ReF:027] Free access for all callers"}},
     .expected = "quest105.ans:12: warning: \"[ref:024]\" is not the tag "
                 "\"[Ref:024]\": its letter case differs; Kestran ignores the "
                 "line: it gives no information line; write the tag as "
                 "\"[Ref:024]\" at the start of the line\n"
                 "quest105.ans:13: warning: \"[REF:025]\" is not the tag "
                 "\"[Ref:025]\": its letter case differs; Kestran ignores the "
                 "line: it gives no information line; write the tag as "
                 "\"[Ref:025]\" at the start of the line\n"
                 "quest105.ans:26: warning: \"[rEf:026]\" is not the tag "
                 "\"[Ref:026]\": its letter case differs; Kestran ignores the "
                 "line: it gives no information line; write the tag as "
                 "\"[Ref:026]\" at the start of the line\n"
                 "quest105.ans:27: warning: \"[ReF:027]\" is not the tag "
                 "\"[Ref:027]\": its letter case differs; Kestran ignores the "
                 "line: it gives no information line; write the tag as "
                 "\"[Ref:027]\" at the start of the line\n",
     .exitCode = kExitDone},
    // The closing tag keeps no answer: nothing is lost without the blank.
    {.name = "closing tags with no blank after them",
     .answers = {{"[Ref:017] Yes", "[Ref:017]Yes"}},
     .expected = "",
     .exitCode = kExitDone},
};

TEST(UncountedTagsTest, EachChangedBoardGetsExactlyItsFindings) {
  // Warnings alone leave kExitDone; the row where no board is closed expects kExitFailed. Both its
  // closing tags are in capitals, so the names are read but no entry is finished, and an error on
  // the whole file follows the two warnings. The 562 bytes are the size before the change too,
  // because both swaps keep the length of their line. The last row expects empty output: character
  // 10 of "[Ref:017]Yes" is no blank either, but a closing tag has no answer to lose. New wording
  // in a finding has to be carried into these strings as well.
  expectCheckCases(kChangedBoards);
}

}  // namespace
}  // namespace kestran::testing
