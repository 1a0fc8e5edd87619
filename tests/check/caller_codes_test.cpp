// The exact findings on what a board's answers put into the list, and on
// answer file names under which a run finds its own list.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "check/check_fixture.h"

namespace kestran::testing {
namespace {

// codeFinding puts this straight after the closing quote of the code, which is why it opens with a
// comma; the effect follows its colon, and kTakeOut ends the sentence.
constexpr const char* kStays = ", which stays a display code in the list: ";
constexpr const char* kTakeOut =
    "; take it out of the answer if that is not wanted";
// Ends in "in " so that a row can add the colours of its code: "yellow on blue" for @1E@, "light
// red on black" for @0c@.
constexpr const char* kColoured =
    "every caller sees the rest of the line, and the lines after it up to "
    "the next colour code, in ";

std::string codeFinding(int line, const std::string& field,
                        const std::string& code, const std::string& effect) {
  return "quest107.ans:" + std::to_string(line) + ": warning: " + field +
         " holds \"" + code + "\"" + kStays + effect + kTakeOut;
}

// `aside` goes between "is the list itself" and the colon. It is empty when the name is exactly
// kestran.lst, and ", kestran.lst" when the letter case differs, so that the message shows both
// spellings.
std::string listItself(const std::string& name, const std::string& aside) {
  return "vazuvo.cfg:2: error: \"" + name + "\" is the list itself" + aside +
         ": Kestran deletes it, makes it anew and then reads back its own "
         "lines as node 1's answers, not the callers'; write the name of "
         "node 1's answer file here";
}

// One board and the complete result of checking it. Rows are filled in field order and the last
// two fields have defaults, so a row without extra files can end at its exit code.
struct Case {
  const char* board;
  std::map<int, std::string> settings;  // changed lines
  // When this is empty the test writes no quest107.ans at all, which is not the same as an empty
  // file.
  std::vector<std::string> answers;     // quest107.ans, when any
  std::vector<std::string> findings;    // all of kestran-check -q, exactly
  int exitCode;
  // Runs after the settings and quest107.ans are written and before the check starts.
  std::function<void(const TempDir&)> setUp = nullptr;  // more files
  bool needsRoot = false;  // to give a file to another user
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"colour in a name, carried to a second board",
       {},
       {"[Ref:009] @1E@Sunny", "[Ref:017] done", "[Ref:010] 555-0199",
        "[Ref:017] done"},
       {codeFinding(1, "the board name", "@1E@",
                    std::string(kColoured) + "yellow on blue")},
       0},
      {"clear screen in the software, pause in information text",
       {},
       {"[Ref:009] Bay", "[Ref:011] Host@CLS@", "[Ref:024] Wait @PAUSE@",
        "[Ref:017] done"},
       {codeFinding(2, "the software", "@CLS@",
                    "it clears the screen of every caller who is shown the "
                    "list"),
        codeFinding(3, "the information text", "@PAUSE@",
                    "it stops the list there for every caller until they "
                    "press a key")},
       0},
      {"a pause in the telephone number",
       {},
       {"[Ref:009] Bay", "[Ref:010] 555@PAUSE@", "[Ref:017] done"},
       {codeFinding(2, "the telephone number", "@PAUSE@",
                    "it stops the list there for every caller until they "
                    "press a key")},
       0},
      {"a code made with the end of an entry colour that is no code",
       {{8, ""}},
       {"[Ref:009] 0c@Bay", "[Ref:017] done"},
       {"vazuvo.cfg:8: warning: the colour \"\" gives the code \"@0@\", which "
        "the board host does not know; write one hex digit, 0 to 9 or A to "
        "F",
        codeFinding(1, "the board name", "@0c@",
                    std::string(kColoured) + "light red on black")},
       0},
      {"a code in the name of a third board",
       {},
       {"[Ref:009] North", "[Ref:017] done", "[Ref:009] South",
        "[Ref:017] done", "[Ref:009] @CLS@Third Board", "[Ref:017] done"},
       {codeFinding(5, "the board name", "@CLS@",
                    "it clears the screen of every caller who is shown the "
                    "list")},
       0},
      // A text-only list puts no information colour before the text, so
      // none ends in an "@" that could start a code.
      {"text-only, with an information colour that is no code",
       {{3, "t"}, {17, ""}, {21, "Z"}},
       {"[Ref:009] Bay", "[Ref:024] CLS@ is what I type", "[Ref:017] done"},
       {},
       0},
      {"text that is no code, and a board never closed",
       {},
       {"[Ref:009] @cls@ @1E @Pause@ a@b", "[Ref:012] @1@", "[Ref:017] done",
        "[Ref:009] @CLS@ never listed"},
       {},
       0},
      {"the list named as the answer file",
       {{2, "kestran.lst"}},
       {},
       {listItself("kestran.lst", "")},
       1},
      {"the list in another letter case",
       {{2, "KESTRAN.LST"}},
       {},
       {listItself("KESTRAN.LST", ", kestran.lst")},
       1},
      {"an answer file named as the list in a folder",
       {{2, "sub/kestran.lst"}},
       {},
       {},
       0,
       [](const TempDir& dir) {
         std::filesystem::create_directory(dir.file("sub"));
         writeFile(dir.file("sub/kestran.lst"),
                   crlf({"[Ref:009] Bay", "[Ref:017] done"}));
       }},
      {"another user's link under the list's name in another case",
       {{2, "KESTRAN.LST"}},
       {"[Ref:009] Bay", "[Ref:017] done"},
       {"vazuvo.cfg:2: error: KESTRAN.LST is a symbolic link that belongs to " +
            nobodyOwner() +
            ": Kestran does not follow it, so the list gets no boards from "
            "node "
            "1; a link, as a file or as a folder on the way, is followed only "
            "when it belongs to the user running Kestran; make the link belong "
            "to "
            "that user (chown -h), or copy the file in its place",
        "kestran.lst: note: the list there now cannot be read (it is a "
        "symbolic link Kestran does not follow): tonight's list is not "
        "compared with it"},
       1,
       [](const TempDir& dir) {
         const std::string link = dir.file("KESTRAN.LST");
         // The target is relative, so the link resolves inside the board's own folder, where
         // quest107.ans has already been written.
         ASSERT_EQ(::symlink("quest107.ans", link.c_str()), 0);
         // lchown changes the owner of the link itself; chown would follow it and give away
         // quest107.ans instead.
         ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
       },
       true},
  };
  return table;
}

TEST(CallerCodesTest, ExactFindingsOfEachBoard) {
  for (const Case& c : cases()) {
    // Passes over this row alone; GTEST_SKIP would end the test and drop the rows after it.
    if (c.needsRoot && ::geteuid() != 0) continue;
    TempDir dir;
    writeFile(dir.file("vazuvo.cfg"), crlf(settingsLines(c.settings)));
    if (!c.answers.empty()) {
      writeFile(dir.file("quest107.ans"), crlf(c.answers));
    }
    if (c.setUp) c.setUp(dir);
    const RunResult run = runCheck(dir.path(), {"-q"});
    EXPECT_EQ(splitLines(run.output, "\n"), c.findings) << c.board;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.board << "\n" << run.errors;
  }
}

}  // namespace
}  // namespace kestran::testing
