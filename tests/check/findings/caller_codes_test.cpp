// The exact findings on what a board's answers put into the list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/check_fixture.h"

namespace kestran::testing {
namespace {

// Checks word for word the warnings given when an answer in quest107.ans holds a display code that
// would act on the screens of those who read the list. Each row of boards() writes such an answer
// file, and codeFinding() joins the fixed wording here with the line, field, code and effect that
// the row names. One test passes the whole table to expectCheckCases. Beside the rows with
// warnings stand rows whose text looks like a code but must give none.
constexpr const char* kStays = ", which stays a display code in the list: ";
// Follows the effect directly and brings its own semicolon, so an effect text must end without
// punctuation.
constexpr const char* kTakeOut =
    "; take it out of the answer if that is not wanted";
// Ends in "in " because the caller appends the colours, as in "yellow on blue" for @1E@. The
// callers wrap it in std::string first, since two C strings cannot be joined with +.
constexpr const char* kColoured =
    "every caller sees the rest of the line, and the lines after it up to "
    "the next colour code, in ";

std::string codeFinding(int line, const std::string& field,
                        const std::string& code, const std::string& effect) {
  return "quest107.ans:" + std::to_string(line) + ": warning: " + field +
         " holds \"" + code + "\"" + kStays + effect + kTakeOut;
}

const std::vector<CheckCase>& boards() {
  // Built on the first call and kept until the program ends, so the reference handed out stays
  // valid. In the row with the empty colour, the last "@" of "@0@" meets the name "0c@Bay" and
  // makes "@0c@", a code that stands in neither file by itself. Rows that leave out .expected rely
  // on its default for a board without findings. Designated initialisers must keep the order in
  // which CheckCase declares its members.
  static const std::vector<CheckCase> table = {
      {.name = "colour in a name, carried to a second board",
       .board = kSettingsAlone,
       .change =
           fileOf("quest107.ans", {"[Ref:009] @1E@Sunny", "[Ref:017] done",
                                   "[Ref:010] 555-0199", "[Ref:017] done"}),
       .expected = lf({codeFinding(1, "the board name", "@1E@",
                                   std::string(kColoured) + "yellow on blue")}),
       .exitCode = kExitDone},
      {.name = "clear screen in the software, pause in information text",
       .board = kSettingsAlone,
       .change =
           fileOf("quest107.ans", {"[Ref:009] Bay", "[Ref:011] Host@CLS@",
                                   "[Ref:024] Wait @PAUSE@", "[Ref:017] done"}),
       .expected = lf(
           {codeFinding(
                2, "the software", "@CLS@",
                "it clears the screen of every caller who is shown the list"),
            codeFinding(3, "the information text", "@PAUSE@",
                        "it stops the list there for every caller until they "
                        "press a key")}),
       .exitCode = kExitDone},
      // A line too long to read is a line of the file all the same.
      {.name = "a code after a line too long to read",
       .board = kSettingsAlone,
       .change =
           fileOf("quest107.ans", {"[Ref:009] Bay", std::string(40000, 'x'),
                                   "[Ref:011] Host@CLS@", "[Ref:017] done"}),
       .expected = lf(
           {"quest107.ans:2: warning: line 2 is 32,767 bytes or longer: "
            "Kestran cannot read it and skips it, so the answer of a tag there "
            "is lost, and a board whose \"[Ref:017]\" line it is gets no entry "
            "line; shorten the answer",
            codeFinding(
                3, "the software", "@CLS@",
                "it clears the screen of every caller who is shown the list")}),
       .exitCode = kExitDone},
      {.name = "a pause in the telephone number",
       .board = kSettingsAlone,
       .change =
           fileOf("quest107.ans",
                  {"[Ref:009] Bay", "[Ref:010] 555@PAUSE@", "[Ref:017] done"}),
       .expected = lf({codeFinding(
           2, "the telephone number", "@PAUSE@",
           "it stops the list there for every caller until they press a key")}),
       .exitCode = kExitDone},
      {.name = "a code made with the end of an entry colour that is no code",
       .board = kSettingsAlone,
       .settings = {{SettingsEdit::kReplace, 8, ""}},
       .change = fileOf("quest107.ans", {"[Ref:009] 0c@Bay", "[Ref:017] done"}),
       .expected =
           lf({"vazuvo.cfg:8: warning: the colour \"\" gives the code \"@0@\", "
               "which the board host does not know; write one hex digit, 0 to "
               "9 or A to F",
               codeFinding(1, "the board name", "@0c@",
                           std::string(kColoured) + "light red on black")}),
       .exitCode = kExitDone},
      {.name = "a code in the name of a third board",
       .board = kSettingsAlone,
       .change = fileOf(
           "quest107.ans",
           {"[Ref:009] North", "[Ref:017] done", "[Ref:009] South",
            "[Ref:017] done", "[Ref:009] @CLS@Third Board", "[Ref:017] done"}),
       .expected = lf({codeFinding(
           5, "the board name", "@CLS@",
           "it clears the screen of every caller who is shown the list")}),
       .exitCode = kExitDone},
      // A text-only list puts no information colour before the text, so
      // none ends in an "@" that could start a code.
      {.name = "text-only, with an information colour that is no code",
       .board = kSettingsAlone,
       .settings = {{SettingsEdit::kReplace, 3, "t"},
                    {SettingsEdit::kReplace, 17, ""},
                    {SettingsEdit::kReplace, 21, "Z"}},
       .change = fileOf("quest107.ans",
                        {"[Ref:009] Bay", "[Ref:024] CLS@ is what I type",
                         "[Ref:017] done"}),
       .exitCode = kExitDone},
      {.name = "text that is no code, and a board never closed",
       .board = kSettingsAlone,
       .change = fileOf("quest107.ans",
                        {"[Ref:009] @cls@ @1E @Pause@ a@b", "[Ref:012] @1@",
                         "[Ref:017] done", "[Ref:009] @CLS@ never listed"}),
       .exitCode = kExitDone},
  };
  return table;
}

TEST(CallerCodesTest, ExactFindingsOfEachBoard) { expectCheckCases(boards()); }

}  // namespace
}  // namespace kestran::testing
