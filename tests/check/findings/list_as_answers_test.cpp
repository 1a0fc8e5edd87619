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

const CheckCase kBoards[] = {
    {.name = "the list named as the answer file",
     .board = kSettingsAlone,
     .settings = {{SettingsEdit::kReplace, 2, "kestran.lst"}},
     .expected = lf({listItself("kestran.lst", "")}),
     .exitCode = kExitFailed},
    {.name = "the list in another letter case",
     .board = kSettingsAlone,
     .settings = {{SettingsEdit::kReplace, 2, "KESTRAN.LST"}},
     .expected = lf({listItself("KESTRAN.LST", ", kestran.lst")}),
     .exitCode = kExitFailed},
    {.name = "an answer file named as the list in a folder",
     .board = kSettingsAlone,
     .settings = {{SettingsEdit::kReplace, 2, "sub/kestran.lst"}},
     .change =
         [](const TempDir& dir) {
           // The folder comes first because the answer file is written inside it. Only the last
           // part of the path equals the list's name, so the case ends with kExitDone.
           std::filesystem::create_directory(dir.file("sub"));
           writeFile(dir.file("sub/kestran.lst"),
                     crlf({"[Ref:009] Bay", "[Ref:017] done"}));
         },
     .exitCode = kExitDone},
    {.name = "another user's link under the list's name in another case",
     .board = kSettingsAlone,
     .settings = {{SettingsEdit::kReplace, 2, "KESTRAN.LST"}},
     .change =
         [](const TempDir& dir) {
           fileOf("quest107.ans", {"[Ref:009] Bay", "[Ref:017] done"})(dir);
           const std::string link = dir.file("KESTRAN.LST");
           ASSERT_EQ(::symlink("quest107.ans", link.c_str()), 0);
           // lchown changes the owner of the link itself; chown would follow it and change
           // quest107.ans, leaving the link with the user running the test. Giving a file away
           // takes root, hence needsRoot.
           ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
         },
     .expected = lf({"vazuvo.cfg:2: error: KESTRAN.LST is a symbolic link that "
                     "belongs to " +
                         nobodyOwner() +
                         ": Kestran does not follow it, so the list gets no "
                         "boards from node 1; a link, as a file or as a folder "
                         "on the way, is followed only when it belongs to the "
                         "user running Kestran; make the link belong to that "
                         "user (chown -h), or copy the file in its place",
                     "kestran.lst: note: the list there now cannot be read (it "
                     "is a symbolic link Kestran does not follow): tonight's "
                     "list is not compared with it"}),
     .exitCode = kExitFailed,
     .needsRoot = true},
};

TEST(ListAsAnswersTest, ExactFindingsOfEachBoard) { expectCheckCases(kBoards); }

}  // namespace
}  // namespace kestran::testing
