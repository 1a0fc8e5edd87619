// Root runs the nightly job in a board directory that belongs to the board
// account. Whatever that account's links point at, root's run reads and
// writes only what the account itself could; a board directory of root's
// runs as root; and a run that cannot give up root touches nothing.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/board_fixture.h"
#include "runtime/front_end.h"
#include "support/fault_support.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kListName = "kestran.lst";
const std::string kUnshare = "/usr/bin/unshare";
const std::string kSetpriv = "/usr/bin/setpriv";
const std::string kKestranView = KESTRAN_VIEW_BIN;
const std::string kKestranCheck = KESTRAN_CHECK_BIN;
const std::string kKestranViewFaulty = KESTRAN_VIEW_FAULTY_BIN;
const std::string kKestranCheckFaulty = KESTRAN_CHECK_FAULTY_BIN;
// The title of the settings in root's own file, as it would reach the list.
const std::string kSecretName = "Secret of root";

enum class Tool { kList, kViewer, kChecker };

struct Program {
  const char* name;
  const std::string& path;
  Tool tool;
};

const Program kPrograms[] = {
    {"kestran", kKestran, Tool::kList},
    {"kestran-rtm", kKestranRtm, Tool::kList},
    {"kestran-check", kKestranCheck, Tool::kChecker},
    {"kestran-view", kKestranView, Tool::kViewer},
};

// Riverside's settings asking for one advertisement, under `name`.
std::string settingsNamed(const std::string& name) {
  TempDir riverside;
  copyExampleBoard("riverside", riverside);
  std::vector<std::string> lines =
      listLines(readFile(riverside.file("vazuvo.cfg")));
  lines.at(0) = name;
  lines.at(9).assign(1, '1');  // not = "1": GCC 12 warns of a false overlap
  return crlf(lines);
}

// A board directory beside a folder only root may enter, which holds a file
// only root may read: settings whose title is kSecretName, which also make
// a list and a one-line advertisement.
class OwnerRightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as the operator";
    resetBoard();
    vault_ = places_.file("vault");
    fs::create_directory(vault_);
    ASSERT_EQ(chmod(vault_.c_str(), 0700), 0);
    secret_ = vault_ + "/secret";
    secretBytes_ = settingsNamed(kSecretName);
    writeFile(secret_, secretBytes_);
    ASSERT_EQ(chmod(secret_.c_str(), 0600), 0);
  }

  // Riverside asking for one advertisement, in a directory of root's.
  void resetBoard() {
    ASSERT_EQ(chown(board_.path().c_str(), 0, 0), 0);
    for (const auto& entry : fs::directory_iterator(board_.path())) {
      fs::remove_all(entry.path());
    }
    copyExampleBoard("riverside", board_);
    writeFile(board_.file("vazuvo.cfg"), settingsNamed("Riverside BBS"));
  }

  // The board as the board account's: its directory, and its link `name`
  // to root's file.
  void giveBoardToNobody(const std::string& linkName) {
    const std::string link = board_.file(linkName);
    fs::remove(link);
    fs::create_symlink(secret_, link);
    ASSERT_EQ(lchown(link.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(board_.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(board_.path().c_str(), 0755), 0);
  }

  // Runs the program on the board as the nightly job does: kestran in it,
  // the checker on it, the viewer on its list; standard error captured.
  RunResult runOnBoard(const Program& program, bool refusedRoot = false) {
    RunOptions options;
    options.captureStderr = true;
    options.timeoutSeconds = 30;
    if (program.tool == Tool::kChecker) options.arguments = {board_.path()};
    if (program.tool == Tool::kViewer) {
      options.arguments = {"--plain", board_.file(kListName)};
    }
    const std::string directory =
        program.tool == Tool::kList ? board_.path() : places_.path();
    if (!refusedRoot) return runProgram(program.path, directory, options);
    // In a user namespace that maps root alone, the board account has no uid
    // to become: every step of the switch is refused.
    options.arguments.insert(options.arguments.begin(), {"-r", program.path});
    return runProgram(kUnshare, directory, options);
  }

  uid_t listOwner() const {
    struct stat status {};
    return lstat(board_.file(kListName).c_str(), &status) == 0 ? status.st_uid
                                                               : ~uid_t{0};
  }

  std::set<std::string> boardEntries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(board_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  TempDir board_;
  TempDir places_;  // beside the board: root's folder, the tools' directory
  std::string vault_;
  std::string secret_;
  std::string secretBytes_;
};

struct LinkCase {
  const Program& program;
  const char* linkName;
};

TEST_F(OwnerRightsTest, TheBoardAccountsLinksToRootsFileLeakNothing) {
  const LinkCase cases[] = {
      {kPrograms[0], "vazuvo.cfg"},     {kPrograms[0], "ad#1.bbs"},
      {kPrograms[1], "vazuvo.cfg"},     {kPrograms[1], "ad#1.bbs"},
      {kPrograms[2], "vazuvo.cfg"},     {kPrograms[2], "ad#1.bbs"},
      {kPrograms[3], kListName.data()},
  };
  // What the checker tells of an advertisement it read: its line count.
  const std::string secretAdSeen =
      "ad#1.bbs (" + std::to_string(listLines(secretBytes_).size()) + " line";
  for (const LinkCase& link : cases) {
    SCOPED_TRACE(std::string(link.program.name) + " with " + link.linkName);
    resetBoard();
    giveBoardToNobody(link.linkName);

    const RunResult run = runOnBoard(link.program);
    const std::string seen =
        run.output + run.errors +
        (link.program.tool == Tool::kList ? readFile(board_.file(kListName))
                                          : "");
    EXPECT_EQ(seen.find(kSecretName), std::string::npos) << seen;
    EXPECT_EQ(seen.find(secretAdSeen), std::string::npos) << seen;
    if (link.program.tool == Tool::kList) {
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(listOwner(), kNobody);
      if (std::string_view(link.linkName) != "vazuvo.cfg") {
        EXPECT_NE(readFile(board_.file(kListName)).find("Riverside BBS"),
                  std::string::npos);
      }
    }
    EXPECT_EQ(readFile(secret_), secretBytes_);
  }
}

// Root's own board directory: root's own files, which only root may read,
// are read as they always were, and the list is root's.
TEST_F(OwnerRightsTest, ABoardDirectoryOfRootsRunsAsRoot) {
  writeFile(board_.file("vazuvo.cfg"), secretBytes_);
  ASSERT_EQ(chmod(board_.file("vazuvo.cfg").c_str(), 0600), 0);
  ASSERT_EQ(chmod(board_.path().c_str(), 0700), 0);
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    if (program.tool == Tool::kViewer) {
      ASSERT_EQ(chmod(board_.file(kListName).c_str(), 0600), 0);
    }
    const RunResult run = runOnBoard(program);
    const std::string seen = program.tool == Tool::kList
                                 ? readFile(board_.file(kListName))
                                 : run.output;
    EXPECT_NE(seen.find(kSecretName), std::string::npos) << seen;
    if (program.tool == Tool::kList) {
      EXPECT_EQ(listOwner(), 0u);
    }
  }
}

// The board account's other groups, from the user database, are the run's
// own: an answer file that the account may read only through one of them
// gives the list its boards.
TEST_F(OwnerRightsTest, TheBoardAccountReadsThroughItsOtherGroups) {
  RunOptions probe;
  probe.arguments = {"--mount", "/bin/true"};
  if (runProgram(kUnshare, places_.path(), probe).exitCode != 0) {
    GTEST_SKIP() << "no mount namespaces here";
  }
  constexpr gid_t kNodesGroup = 4711;
  // A user database of the run's own, bound over the machine's in a mount
  // namespace of the run alone: the board account is uid 65534, and a
  // member of the nodes' group besides its own.
  const std::string users = places_.file("passwd");
  const std::string groups = places_.file("group");
  writeFile(users,
            "root:x:0:0:root:/root:/bin/sh\n"
            "bbs:x:65534:65534:Board:/srv/bbs:/bin/sh\n");
  writeFile(groups,
            "root:x:0:\n"
            "bbs:x:65534:\n"
            "nodes:x:" +
                std::to_string(kNodesGroup) + ":sysop,bbs\n");
  const std::string answers = board_.file("quest105.ans");
  for (const Program& program : kPrograms) {
    if (program.tool != Tool::kList) continue;
    SCOPED_TRACE(program.name);
    resetBoard();
    ASSERT_EQ(runOnBoard(program).exitCode, 0);
    const std::string rootsList = readFile(board_.file(kListName));
    ASSERT_NE(rootsList.find("Cedar Hollow"), std::string::npos);
    fs::remove(board_.file(kListName));
    ASSERT_EQ(chown(answers.c_str(), 0, kNodesGroup), 0);
    ASSERT_EQ(chmod(answers.c_str(), 0640), 0);
    ASSERT_EQ(chown(board_.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(board_.path().c_str(), 0755), 0);
    // Handed over as chown -R does: root's run left its lock file.
    ASSERT_EQ(chown(board_.file("kestran.lck").c_str(), kNobody, kNobody), 0);

    RunOptions options;
    options.captureStderr = true;
    options.timeoutSeconds = 30;
    options.arguments = {"--mount",
                         "/bin/sh",
                         "-c",
                         "mount --bind \"$1\" /etc/passwd && "
                         "mount --bind \"$2\" /etc/group && exec \"$3\"",
                         "sh",
                         users,
                         groups,
                         program.path};
    const RunResult run = runProgram(kUnshare, board_.path(), options);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(listOwner(), kNobody);
    EXPECT_TRUE(readFile(board_.file(kListName)) == rootsList)
        << "not the list of the board's answers:\n"
        << readFile(board_.file(kListName));
  }
}

TEST_F(OwnerRightsTest, ARunThatCannotGiveUpRootTouchesNothing) {
  RunOptions probe;
  probe.arguments = {"-r", "/bin/true"};
  if (runProgram(kUnshare, places_.path(), probe).exitCode != 0) {
    GTEST_SKIP() << "no user namespaces here";
  }
  const std::string oldList = crlf({"An old list"}) + "\x1a";
  writeFile(board_.file(kListName), oldList);
  giveBoardToNobody("ad#1.bbs");
  const std::set<std::string> entries = boardEntries();
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.name);
    const RunResult run = runOnBoard(program, true);
    EXPECT_EQ(run.exitCode, kExitOwnerRightsRefused);
    EXPECT_EQ(run.output, "");
    // Both builds of kestran say "kestran".
    const std::string_view name =
        program.tool == Tool::kList ? "kestran" : program.name;
    EXPECT_TRUE(
        run.errors.starts_with(std::string(name) + ": cannot give up root"))
        << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    EXPECT_EQ(readFile(board_.file(kListName)), oldList);
    EXPECT_EQ(listOwner(), 0u);
    EXPECT_EQ(boardEntries(), entries);
  }
}

// An owner that the user database does not know, as `chown 4242 DIR` makes
// one, on a folder whose group is root's or one that guards system files:
// the run takes the overflow group and no other, so a file that only that
// group may read never reaches the list.
TEST_F(OwnerRightsTest, AnOwnerWithNoUserEntryGetsTheOverflowGroupAlone) {
  constexpr uid_t kUnknown = 4242;
  if (::getpwuid(kUnknown) != nullptr) GTEST_SKIP() << "uid 4242 has an entry";
  std::vector<gid_t> folderGroups = {0};
  for (const char* name : {"shadow", "disk", "adm"}) {
    if (const group* entry = ::getgrnam(name)) {
      folderGroups.push_back(entry->gr_gid);
      break;
    }
  }
  for (const gid_t folderGroup : folderGroups) {
    for (const Program& program : {kPrograms[0], kPrograms[1]}) {
      SCOPED_TRACE(std::string(program.name) + " with the folder's group " +
                   std::to_string(folderGroup));
      resetBoard();
      // The answer file: the group's to read, and nobody else's.
      std::vector<std::string> settings =
          listLines(readFile(board_.file("vazuvo.cfg")));
      settings.at(1) = "group.ans";
      writeFile(board_.file("vazuvo.cfg"), crlf(settings));
      writeFile(board_.file("group.ans"),
                crlf(boardAnswers("Group Only Board")));
      ASSERT_EQ(chown(board_.file("group.ans").c_str(), 0, folderGroup), 0);
      ASSERT_EQ(chmod(board_.file("group.ans").c_str(), 0640), 0);
      ASSERT_EQ(chown(board_.path().c_str(), kUnknown, folderGroup), 0);
      ASSERT_EQ(chmod(board_.path().c_str(), 0755), 0);

      // Started as a root login is, with root's group and the folder's among
      // its groups.
      RunOptions options;
      options.captureStderr = true;
      options.timeoutSeconds = 30;
      options.arguments = {"--groups=0," + std::to_string(folderGroup), "--",
                           program.path};
      const RunResult run = runProgram(kSetpriv, board_.path(), options);
      EXPECT_EQ(run.exitCode, 0) << run.errors;
      const std::string list = readFile(board_.file(kListName));
      EXPECT_NE(list.find("Riverside BBS"), std::string::npos) << list;
      EXPECT_EQ(list.find("Group Only Board"), std::string::npos) << list;
      struct stat status {};
      ASSERT_EQ(lstat(board_.file(kListName).c_str(), &status), 0);
      EXPECT_EQ(status.st_uid, kUnknown);
      EXPECT_EQ(status.st_gid, kNobody);  // the overflow group
    }
  }
}

// Who may write a board folder of root's besides root, and how root's own
// settings are named there.
struct SharedFolder {
  const char* what;
  mode_t mode;
  gid_t group;
  const char* rootsSettings;  // the name root's settings file has
};

const SharedFolder kSharedFolders[] = {
    {"everyone, 0777", 0777, 0, "vazuvo.cfg"},
    {"everyone, sticky 1777", 01777, 0, "VAZUVO.CFG"},
    {"uid 65534's group, 0775", 0775, kNobody, "vazuvo.cfg"},
};

// As uid 65534 with its own group alone, puts `bytes` under `name` in
// `folder` by a rename, as one who may write the folder does; false when
// that was refused.
bool putAsAttacker(const std::string& folder, const std::string& name,
                   const std::string& bytes) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (!becomeNobody() || chdir(folder.c_str()) != 0) {
      _exit(126);
    }
    const int file =
        open("evil.new", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (file < 0 ||
        write(file, bytes.data(), bytes.size()) !=
            static_cast<ssize_t>(bytes.size()) ||
        close(file) != 0 || rename("evil.new", name.c_str()) != 0) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Every entry of `folder` (not below it) with its bytes, mode and owner.
std::map<std::string, std::string> snapshotOf(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    struct stat status {};
    const std::string path = entry.path().string();
    if (lstat(path.c_str(), &status) != 0) continue;
    entries[entry.path().filename().string()] =
        std::to_string(status.st_mode) + " " + std::to_string(status.st_uid) +
        ":" + std::to_string(status.st_gid) + " " +
        (S_ISREG(status.st_mode) ? readFile(path) : "");
  }
  return entries;
}

// The one line of a program that root will not run in `folder`.
std::string sharedFolderLine(std::string_view program,
                             const std::string& folder) {
  return std::string(program) + ": refusing to work as root in " + folder +
         ": it belongs to root and others may write it; run as the board's "
         "account, or chmod go-w " +
         folder + "; nothing was touched\n";
}

// Root in a board folder of its own that others may write: one of them has
// put settings of its own there, whose answer file is a file only root may
// read. Each program touches nothing, reads nothing at all, and says why
// in one line; the viewer does the same for -o's folder.
TEST_F(OwnerRightsTest, RootTouchesNothingInAFolderOfItsOwnThatOthersMayWrite) {
  const std::string shadow = vault_ + "/shadow";
  writeFile(shadow, crlf(boardAnswers("Root Only Board")));
  ASSERT_EQ(chmod(shadow.c_str(), 0600), 0);
  std::vector<std::string> attackersSettings =
      listLines(settingsNamed("Attacker BBS"));
  attackersSettings.at(1) = shadow;
  // A safe folder of root's, whose list the viewer writes into the board.
  const std::string shelf = places_.file("shelf");
  fs::create_directory(shelf);
  ASSERT_EQ(chmod(shelf.c_str(), 0755), 0);
  const std::string oldList = crlf({"An old list"}) + "\x1a";
  writeFile(shelf + "/kestran.lst", oldList);
  const std::map<std::string, std::string> shelfBefore = snapshotOf(shelf);

  struct Run {
    const Program& program;
    const std::string* faulty;  // its build with the fault seam, if any
    bool intoBoard;             // the viewer's -o into the board folder
  };
  const Run runs[] = {
      {kPrograms[0], &kKestranFaulty, false},
      {kPrograms[1], nullptr, false},
      {kPrograms[2], &kKestranCheckFaulty, false},
      {kPrograms[3], &kKestranViewFaulty, false},
      {kPrograms[3], &kKestranViewFaulty, true},
  };
  for (const SharedFolder& folder : kSharedFolders) {
    for (const Run& each : runs) {
      SCOPED_TRACE(std::string(each.program.name) +
                   (each.intoBoard ? " -o" : "") + " where " + folder.what +
                   " may write");
      resetBoard();
      writeFile(board_.file(kListName), oldList);
      fs::rename(board_.file("vazuvo.cfg"), board_.file(folder.rootsSettings));
      ASSERT_EQ(chown(board_.path().c_str(), 0, folder.group), 0);
      ASSERT_EQ(chmod(board_.path().c_str(), folder.mode), 0);
      ASSERT_TRUE(
          putAsAttacker(board_.path(), "vazuvo.cfg", crlf(attackersSettings)));
      const std::map<std::string, std::string> before =
          snapshotOf(board_.path());

      RunOptions options;
      options.captureStderr = true;
      options.timeoutSeconds = 30;
      std::string directory = board_.path();
      if (each.program.tool == Tool::kChecker) {
        options.arguments = {board_.path()};
        directory = places_.path();
      }
      if (each.program.tool == Tool::kViewer) {
        options.arguments = {"--plain", board_.file(kListName)};
        if (each.intoBoard) {
          options.arguments = {"--ans", "-o", board_.file("bbslist.ans"),
                               shelf + "/kestran.lst"};
        }
        directory = places_.path();
      }
      const std::string_view name =
          each.program.tool == Tool::kList ? "kestran" : each.program.name;
      const RunResult run = runProgram(each.program.path, directory, options);
      EXPECT_EQ(run.exitCode, kExitOwnerRightsRefused);
      EXPECT_EQ(run.output, "");
      EXPECT_EQ(run.errors, sharedFolderLine(name, board_.path()));
      EXPECT_EQ(snapshotOf(board_.path()), before);
      EXPECT_EQ(snapshotOf(shelf), shelfBefore);
      if (each.faulty == nullptr) continue;
      // Its build with the fault seam counts the calls of each kind it
      // makes: it opens, reads, locks and deletes nothing at all.
      for (const char* kind :
           {"openFile", "openAt", "openWithoutLinks", "openDirectory",
            "listDirectory", "read", "lock", "delete"}) {
        SCOPED_TRACE(kind);
        const TempDir report;
        const FaultRun counted = runWithFault(
            *each.faulty, directory,
            std::string("kind=") + kind + ",call=1000000,errno=EIO,mode=once",
            report.file("r"), options);
        EXPECT_EQ(counted.result.exitCode, kExitOwnerRightsRefused);
        EXPECT_TRUE(counted.ended);
        EXPECT_EQ(counted.calls, 0);
      }
      EXPECT_EQ(snapshotOf(board_.path()), before);
    }
  }
  EXPECT_EQ(readFile(shadow), crlf(boardAnswers("Root Only Board")));
}

}  // namespace
}  // namespace kestran::testing
