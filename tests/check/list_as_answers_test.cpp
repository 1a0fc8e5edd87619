// The exact findings on answer file names under which a run finds its own
// list.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "check/check_fixture.h"

namespace kestran::testing {
namespace {

std::string listItself(const std::string& name, const std::string& aside) {
  return "vazuvo.cfg:2: error: \"" + name + "\" is the list itself" + aside +
         ": Kestran deletes it, makes it anew and then reads back its own "
         "lines as node 1's answers, not the callers'; write the name of "
         "node 1's answer file here";
}

const SettingsBoard kBoards[] = {
    {"the list named as the answer file",
     {{2, "kestran.lst"}},
     {},
     {listItself("kestran.lst", "")},
     kExitFailed},
    {"the list in another letter case",
     {{2, "KESTRAN.LST"}},
     {},
     {listItself("KESTRAN.LST", ", kestran.lst")},
     kExitFailed},
    {"an answer file named as the list in a folder",
     {{2, "sub/kestran.lst"}},
     {},
     {},
     kExitDone,
     [](const TempDir& dir) {
       std::filesystem::create_directory(dir.file("sub"));
       // Has the list's name but lies in a folder, so it is an ordinary answer file and its board
       // brings no finding.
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
     kExitFailed,
     [](const TempDir& dir) {
       const std::string link = dir.file("KESTRAN.LST");
       ASSERT_EQ(::symlink("quest107.ans", link.c_str()), 0);
       // Changes the owner of the link, not of quest107.ans behind it. That owner is why the link
       // is refused, and the same refusal keeps the list there now from being read, hence two
       // findings.
       ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
     },
     true},
};

TEST(ListAsAnswersTest, ExactFindingsOfEachBoard) {
  expectSettingsBoardFindings(kBoards);
}

}  // namespace
}  // namespace kestran::testing
