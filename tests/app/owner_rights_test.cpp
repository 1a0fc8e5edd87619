// Root runs the nightly job in a board directory that belongs to the board
// account. Whatever that account's links point at, root's run reads and
// writes only what the account itself could; a board directory of root's
// runs as root; and a run that cannot give up root touches nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/fault_support.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;
constexpr std::string_view kListName = "kestran.lst";
const std::string kUnshare = "/usr/bin/unshare";
const std::string kKestranView = KESTRAN_VIEW_BIN;
const std::string kKestranCheck = KESTRAN_CHECK_BIN;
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
    EXPECT_EQ(run.exitCode, 77);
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

}  // namespace
}  // namespace kestran::testing
