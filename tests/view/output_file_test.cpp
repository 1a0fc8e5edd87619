// kestran-view -o FILE: the display file is replaced in one step, keeps its
// mode, and stays as it was when anything fails; nothing is written through
// a link, and another user racing the run in the display folder gets
// nothing of root's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/owner_rights.h"
#include "support/fault_support.h"
#include "support/os_calls.h"
#include "view/view_test_support.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

const std::string kKestranViewFaulty = KESTRAN_VIEW_FAULTY_BIN;
const std::string kList = kSourceDir + "/tests/list/golden/harbor.lst";
const std::string kYesterday = "yesterday's display file\r\n";

std::string octal(mode_t mode) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "0%o", static_cast<unsigned>(mode));
  return digits;
}

mode_t modeOf(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

bool isPlainFile(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

int lineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The display file as the viewer writes it to standard output.
const std::string& expectedDisplay() {
  static const std::string display = [] {
    TempDir dir;
    return runView({"--ans", kList}, dir.path()).output;
  }();
  return display;
}

// Runs `kestran-view --ans -o OUTPUT` on the golden list with `mask` as its
// umask.
ViewRun writeDisplay(const std::string& output, mode_t mask = 022) {
  TempDir dir;
  const mode_t before = umask(mask);
  ViewRun run = runView({"--ans", "-o", output, kList}, dir.path());
  umask(before);
  return run;
}

struct ModeCase {
  mode_t oldMode;  // 0: no file there before
  mode_t mask;
  mode_t expected;
  uid_t oldOwner = geteuid();  // whose the old file is
};

// The mode of a file of the runner's own is kept, but for set-id, sticky
// and write bits for others; one that another user left under the name gives
// nothing of its mode, and the new file is the runner's.
TEST(OutputFileTest, TheNewFileTakesTheOldOnesModeOr0644LessTheUmask) {
  std::vector<ModeCase> cases = {
      {0, 022, 0644},    {0, 077, 0600},     {0, 0, 0644},
      {0600, 022, 0600}, {0640, 077, 0640},  {0666, 022, 0644},
      {0664, 022, 0644}, {04755, 022, 0755}, {01744, 0, 0744},
  };
  if (geteuid() == 0) {
    cases.insert(cases.end(), {{0666, 022, 0644, kNobody},
                               {0666, 077, 0600, kNobody},
                               {04777, 022, 0644, kNobody},
                               {0600, 0, 0644, kNobody}});
  }
  for (const ModeCase& test : cases) {
    SCOPED_TRACE("old mode " + octal(test.oldMode) + " of uid " +
                 std::to_string(test.oldOwner) + ", umask " + octal(test.mask));
    TempDir folder;
    const std::string display = folder.file("bbslist.ans");
    if (test.oldMode != 0) {
      writeFile(display, kYesterday);
      ASSERT_EQ(chown(display.c_str(), test.oldOwner, test.oldOwner), 0);
      ASSERT_EQ(chmod(display.c_str(), test.oldMode), 0);
    }
    const ViewRun run = writeDisplay(display, test.mask);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(readFile(display), expectedDisplay());
    EXPECT_EQ(modeOf(display), test.expected);
    struct stat status {};
    ASSERT_EQ(lstat(display.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, geteuid());
    EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>{"bbslist.ans"});
  }
}

// The spellings of the option all name the file; without a form the file
// holds what the viewer writes to anything that is not a terminal.
TEST(OutputFileTest, EverySpellingWritesTheFileAndPlainUtf8IsTheDefault) {
  TempDir dir;
  const std::string plain = runView({kList}, dir.path()).output;
  ASSERT_FALSE(plain.empty());
  const std::vector<std::vector<std::string>> spellings = {
      {"-o", dir.file("out"), kList},
      {"--output", dir.file("out"), kList},
      {"--output=" + dir.file("out"), kList},
      {kList, "-o", dir.file("out")},
  };
  for (const auto& arguments : spellings) {
    SCOPED_TRACE(arguments.at(0));
    fs::remove(dir.file("out"));
    const ViewRun run = runView(arguments, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(readFile(dir.file("out")), plain);
  }
}

TEST(OutputFileTest, ALinkInTheFoldersNameIsRefusedAndALinkAsTheFileReplaced) {
  TempDir places;
  const std::string real = places.file("real");
  fs::create_directory(real);
  fs::create_directory_symlink(real, places.file("linked"));
  const ViewRun refused = writeDisplay(places.file("linked/bbslist.ans"));
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(lineCount(refused.errors), 1) << refused.errors;
  EXPECT_NE(refused.errors.find("symbolic link"), std::string::npos);
  EXPECT_EQ(entriesOf(real), std::set<std::string>{});

  const std::string secret = places.file("secret");
  writeFile(secret, "root's secret\n");
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  const std::string display = real + "/bbslist.ans";
  fs::create_symlink(secret, display);
  const ViewRun replaced = writeDisplay(display);
  EXPECT_EQ(replaced.exitCode, 0) << replaced.errors;
  EXPECT_TRUE(isPlainFile(display));
  EXPECT_EQ(readFile(display), expectedDisplay());
  EXPECT_EQ(modeOf(display), 0644);
  EXPECT_EQ(readFile(secret), "root's secret\n");
  EXPECT_EQ(modeOf(secret), 0600);
}

TEST(OutputFileTest, AFullDiskKeepsYesterdaysFileAndLeavesNoNewOne) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
  TempDir folder;
  SmallDisk disk(folder.path(), 256 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  const std::string display = folder.file("bbslist.ans");
  writeFile(display, kYesterday);
  ASSERT_EQ(chmod(display.c_str(), 0640), 0);
  fillDisk(folder.file("filler"), 0);
  const ViewRun run = writeDisplay(display);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(lineCount(run.errors), 1) << run.errors;
  EXPECT_NE(run.errors.find("left as it was"), std::string::npos) << run.errors;
  EXPECT_EQ(readFile(display), kYesterday);
  EXPECT_EQ(modeOf(display), 0640);
  EXPECT_EQ(entriesOf(folder.path()),
            (std::set<std::string>{"bbslist.ans", "filler"}));
}

// What comes before the last slash names the folder: the working folder
// where there is none, the root where it is the first character.
TEST(OutputFileTest, TheFolderIsWhatComesBeforeTheLastSlash) {
  TempDir board;  // the list's folder is root's: a run as root stays root
  writeFile(board.file("kestran.lst"), readFile(kList));
  fs::create_directory(board.file("text"));
  const std::string inRoot =
      "/kestran-view-test-" + std::to_string(getpid()) + ".ans";
  struct Remover {
    std::string path;
    ~Remover() {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  } remover{inRoot};
  struct Case {
    std::string output;
    std::string written;
  };
  std::vector<Case> cases = {
      {"bbslist.ans", board.file("bbslist.ans")},
      {"text/bbslist.ans", board.file("text/bbslist.ans")},
      {board.file("text/other.ans"), board.file("text/other.ans")},
  };
  if (geteuid() == 0) cases.push_back({inRoot, inRoot});
  for (const Case& test : cases) {
    SCOPED_TRACE(test.output);
    const ViewRun run = runView({"--ans", "-o", test.output}, board.path());
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(readFile(test.written), expectedDisplay());
  }
  EXPECT_EQ(entriesOf(board.path()),
            (std::set<std::string>{"bbslist.ans", "kestran.lst", "text"}));
  EXPECT_EQ(entriesOf(board.file("text")),
            (std::set<std::string>{"bbslist.ans", "other.ans"}));
  for (const std::string& name : entriesOf("/")) {
    EXPECT_FALSE(name.starts_with(".kestran-")) << "left in /: " << name;
  }
}

// The attacker: an unprivileged user who owns the display folder. It
// watches the folder and, for every name that appears there, renames an
// empty folder of its own over it, or where that fails a link to root's
// secret; in a folder of its own that took a name, it renames a link over
// every name that appears. It tells the test of each name it saw by a byte
// on `seen`, and runs until killed (or a minute has passed).
[[noreturn]] void swapLinks(const std::string& folder,
                            const std::string& secret, int seen) {
  alarm(60);
  if (!becomeNobody() || chdir(folder.c_str()) != 0) {
    _exit(126);
  }
  const int watch = inotify_init1(IN_CLOEXEC);
  const int top = inotify_add_watch(watch, ".", IN_CREATE);
  if (watch < 0 || top < 0) _exit(125);
  std::map<int, std::string> taken;  // watched folders of its own
  unsigned long spares = 0;
  std::string spareFolder;
  std::string spareLink;
  int spareWatch = -1;  // on the spare folder, before it takes a name
  const auto makeSpares = [&] {
    spareFolder = "swap.d" + std::to_string(++spares);
    spareLink = "swap.l" + std::to_string(spares);
    (void)mkdir(spareFolder.c_str(), 0777);
    (void)!symlink(secret.c_str(), spareLink.c_str());
    spareWatch = inotify_add_watch(watch, spareFolder.c_str(), IN_CREATE);
  };
  makeSpares();
  if (write(seen, "r", 1) != 1) _exit(124);
  alignas(inotify_event) char events[sizeof(inotify_event) + NAME_MAX + 1];
  while (true) {
    const ssize_t got = read(watch, events, sizeof events);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const std::string name = event->len > 0 ? event->name : "";
      if (name.empty() || name.starts_with("swap.")) continue;
      if (event->wd != top) {
        (void)rename(spareLink.c_str(),
                     (taken[event->wd] + "/" + name).c_str());
      } else if (rename(spareFolder.c_str(), name.c_str()) == 0) {
        taken[spareWatch] = name;
      } else {
        (void)rename(spareLink.c_str(), name.c_str());
      }
      (void)unlink(spareLink.c_str());
      if (rmdir(spareFolder.c_str()) == 0) {
        (void)inotify_rm_watch(watch, spareWatch);
      }
      makeSpares();
      (void)!write(seen, "s", 1);
    }
  }
}

TEST(OutputFileTest, AnAttackerSwappingLinksInTheFolderGetsNothingOfRoots) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run as the operator does";
  // The display folder is the attacker's own: a folder that others than its
  // owner may write is refused.
  TempDir folder;
  TempDir vault;  // root's own
  ASSERT_EQ(chown(folder.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  const std::string secret = vault.file("secret");
  writeFile(secret, "root's secret\n");
  ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
  const std::string display = folder.file("bbslist.ans");
  writeFile(display, kYesterday);
  ASSERT_EQ(chmod(display.c_str(), 0644), 0);

  int seen[2];
  ASSERT_EQ(pipe2(seen, O_CLOEXEC), 0);
  const pid_t attacker = fork();
  ASSERT_GE(attacker, 0);
  if (attacker == 0) swapLinks(folder.path(), secret, seen[1]);
  close(seen[1]);
  pollfd ready{seen[0], POLLIN, 0};
  char byte = 0;
  ASSERT_EQ(poll(&ready, 1, 10000), 1) << "the attacker did not start";
  ASSERT_EQ(read(seen[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'r') << "the attacker could not start";

  int runs = 0;
  std::string lastGood = kYesterday;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (runs < 200 && std::chrono::steady_clock::now() < until) {
    const ViewRun run = writeDisplay(display);
    ++runs;
    ASSERT_TRUE(isPlainFile(display)) << "a link after run " << runs;
    if (run.exitCode == 0) {
      lastGood = expectedDisplay();
    } else {
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(lineCount(run.errors), 1) << run.errors;
    }
    EXPECT_EQ(readFile(display), lastGood);
    EXPECT_EQ(modeOf(display), 0644);
  }
  kill(attacker, SIGKILL);
  int status = 0;
  waitpid(attacker, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the attacker stopped on its own";
  int names = 0;
  fcntl(seen[0], F_SETFL, O_NONBLOCK);
  while (read(seen[0], &byte, 1) == 1) ++names;
  close(seen[0]);

  EXPECT_EQ(readFile(secret), "root's secret\n");
  EXPECT_EQ(modeOf(secret), 0600);
  EXPECT_GT(names, 0) << "the attacker saw nothing appear in " << runs
                      << " runs";
  // Beside the display file, only the attacker's own things may remain.
  for (const std::string& name : entriesOf(folder.path())) {
    struct stat entry {};
    ASSERT_EQ(lstat(folder.file(name).c_str(), &entry), 0);
    EXPECT_TRUE(name == "bbslist.ans" || entry.st_uid == kNobody)
        << "left behind: " << name;
  }
}

// A board account that runs the job itself, not root.
constexpr uid_t kBoardAccount = 4242;

// Where `command` is on the PATH: runProgram needs the file itself.
std::string commandPath(const std::string& command) {
  std::string path = commandOutput("command -v " + command);
  if (!path.empty() && path.back() == '\n') path.pop_back();
  return path;
}

uid_t ownerOf(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return static_cast<uid_t>(-1);
  return status.st_uid;
}

// A display folder that others may write: the attacker (uid 65534) could
// take the name back from the new file there, or keep its own file in its
// place. Only a sticky one, where the name is free or the account's own, is
// written; anything else is refused with one line that says why and what to
// do, and the attacker's file stays as it was.
TEST(OutputFileTest, AFolderOthersCanWriteIsRefusedUnlessStickyAndTheNameOurs) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make the users' files";
  if (!haveCommand("setpriv")) GTEST_SKIP() << "setpriv missing";
  enum class Occupant { kNone, kAccount, kAttacker };
  struct Case {
    mode_t folderMode;
    gid_t folderGroup;
    Occupant occupant;
    std::string refusal;  // empty: written
  };
  const std::string fix =
      "let only the folder's owner write it (chmod go-w FOLDER)";
  const Case cases[] = {
      {01777, 0, Occupant::kAttacker,
       "its name is taken by a file of uid 65534 in FOLDER, which others can "
       "write; have that file removed, or " +
           fix},
      {01777, 0, Occupant::kNone, ""},
      {01777, 0, Occupant::kAccount, ""},
      {0777, 0, Occupant::kNone, "others can write its folder FOLDER; " + fix},
      {0757, 0, Occupant::kNone, "others can write its folder FOLDER; " + fix},
      {0770, kBoardAccount, Occupant::kNone,
       "others can write its folder FOLDER; " + fix},
  };
  for (const Case& test : cases) {
    const char* const occupants[] = {"the name free", "the account's file",
                                     "the attacker's file"};
    SCOPED_TRACE("folder mode " + octal(test.folderMode) + ", " +
                 occupants[static_cast<int>(test.occupant)]);
    TempDir place;
    ASSERT_EQ(chmod(place.path().c_str(), 0755), 0);
    const std::string folder = place.file("text");
    const std::string display = folder + "/bbslist.ans";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chown(folder.c_str(), 0, test.folderGroup), 0);
    ASSERT_EQ(chmod(folder.c_str(), test.folderMode), 0);
    const uid_t occupant =
        test.occupant == Occupant::kAttacker ? kNobody : kBoardAccount;
    if (test.occupant != Occupant::kNone) {
      writeFile(display, kYesterday);
      ASSERT_EQ(chown(display.c_str(), occupant, occupant), 0);
      ASSERT_EQ(chmod(display.c_str(), 0666), 0);
    }
    RunOptions options;
    options.arguments = {"--reuid=" + std::to_string(kBoardAccount),
                         "--regid=" + std::to_string(kBoardAccount),
                         "--clear-groups",
                         kKestranView,
                         "--ans",
                         "-o",
                         display,
                         kList};
    options.captureStderr = true;
    const mode_t before = umask(022);
    const RunResult run =
        runProgram(commandPath("setpriv"), place.path(), options);
    umask(before);
    if (test.refusal.empty()) {
      EXPECT_EQ(run.exitCode, 0) << run.errors;
      EXPECT_EQ(run.errors, "");
      EXPECT_EQ(readFile(display), expectedDisplay());
      EXPECT_EQ(ownerOf(display), kBoardAccount);
      EXPECT_EQ(modeOf(display), 0644);
    } else {
      std::string refusal = test.refusal;
      const std::string_view placeholder = "FOLDER";
      for (std::size_t at = refusal.find(placeholder); at != std::string::npos;
           at = refusal.find(placeholder, at)) {
        refusal.replace(at, placeholder.size(), folder);
      }
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.errors, "kestran-view: " + display +
                                ": cannot be written: " + refusal + "\n");
      if (test.occupant == Occupant::kNone) {
        EXPECT_EQ(entriesOf(folder), std::set<std::string>{});
      } else {
        EXPECT_EQ(readFile(display), kYesterday);
        EXPECT_EQ(ownerOf(display), occupant);
        EXPECT_EQ(modeOf(display), 0666);
      }
    }
    for (const std::string& name : entriesOf(folder)) {
      EXPECT_EQ(name, "bbslist.ans") << "left behind";
    }
  }
}

// Sets the time `path` was last written `seconds` back.
void makeOlder(const std::string& path, long seconds) {
  timespec times[2] = {};
  ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &times[0]), 0);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A run killed while it wrote leaves its own folder, mode 0700, with the
// partial file in it. The next run removes the running user's such folders
// that are an hour old, and nothing that only looks like one: another user's,
// another mode, one just made, one whose file is still being written, one
// under another name.
TEST(OutputFileTest, AKilledRunsOwnFolderGoesAfterAnHourAndNothingElse) {
  constexpr long kTwoHours = 2 * 60 * 60;
  struct Leftover {
    std::string name;
    mode_t mode = 0700;
    uid_t owner = geteuid();
    long folderAge = kTwoHours;
    long fileAge = kTwoHours;
    bool withFile = true;
    bool removed = false;
  };
  std::vector<Leftover> leftovers = {
      {.name = ".kestran-Ab3dEf6hIj9L", .removed = true},
      {.name = ".kestran-youngFolder1", .folderAge = 0, .withFile = false},
      {.name = ".kestran-stillWriting", .fileAge = 0},
      {.name = ".kestran-openToAll123", .mode = 0755},
      {.name = ".kestran-new-1"},
  };
  if (geteuid() == 0) {
    leftovers.push_back({.name = ".kestran-attackersOne", .owner = kNobody});
  }
  TempDir folder;
  const std::string partial = "\x1b[0;1;36;40m" + repeated("\xcd", 40);
  std::set<std::string> staying = {"bbslist.ans"};
  for (const Leftover& leftover : leftovers) {
    const std::string path = folder.file(leftover.name);
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    if (leftover.withFile) {
      const std::string file = path + "/bbslist.ans";
      writeFile(file, partial);
      ASSERT_EQ(chmod(file.c_str(), 0600), 0);
      ASSERT_EQ(chown(file.c_str(), leftover.owner, leftover.owner), 0);
      makeOlder(file, leftover.fileAge);
    }
    ASSERT_EQ(chown(path.c_str(), leftover.owner, leftover.owner), 0);
    ASSERT_EQ(chmod(path.c_str(), leftover.mode), 0);
    makeOlder(path, leftover.folderAge);
    if (!leftover.removed) staying.insert(leftover.name);
  }
  const std::string display = folder.file("bbslist.ans");
  writeFile(display, kYesterday);
  const ViewRun run = writeDisplay(display);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(readFile(display), expectedDisplay());
  EXPECT_EQ(entriesOf(folder.path()), staying);
  for (const Leftover& leftover : leftovers) {
    if (leftover.removed) continue;
    SCOPED_TRACE(leftover.name);
    const std::string path = folder.file(leftover.name);
    ASSERT_TRUE(fs::is_directory(path));
    EXPECT_EQ(modeOf(path), leftover.mode);
    EXPECT_EQ(entriesOf(path).size(), leftover.withFile ? 1u : 0u);
    if (leftover.withFile) {
      EXPECT_EQ(readFile(path + "/bbslist.ans"), partial);
    }
  }
}

// The fault loop of the viewer: the Nth call of a kind (or allocation)
// fails, once or from then on, for N = 1, 2, ... until a run has no such call
// left.
const Fault kOutputFaults[] = {
    {"open", "EACCES", false},   {"open", "EMFILE", true},
    {"read", "EIO", false},      {"read", "EIO", true},
    {"write", "ENOSPC", false},  {"write", "EIO", true},
    {"stat", "EIO", false},      {"stat", "EIO", true},
    {"close", "EIO", false},     {"close", "EIO", true},
    {"delete", "EACCES", false}, {"delete", "EACCES", true},
    {"any", "EIO", false},       {"any", "EACCES", true},
    {"alloc", "", false},        {"alloc", "", true},
};

TEST(OutputFileTest, EveryFailingCallKeepsYesterdaysFileOrWritesTheNewOne) {
  TempDir board;
  TempDir report;
  const std::string folder = board.file("text");
  const std::string display = folder + "/bbslist.ans";
  // A killed run's own folder, which the run removes on the way.
  const std::string leftover = ".kestran-LeftByAKill1";
  writeFile(board.file("kestran.lst"), readFile(kList));
  std::set<std::string> failed;  // the wrappers that failed
  for (const Fault& fault : kOutputFaults) {
    SCOPED_TRACE(describe(fault));
    long call = 1;
    for (; call < 500; ++call) {
      const std::string plan = planFor(fault, call);
      SCOPED_TRACE(plan);
      fs::remove_all(folder);
      fs::create_directory(folder);
      fs::create_directory(folder + "/" + leftover);
      writeFile(folder + "/" + leftover + "/bbslist.ans", "cut sh");
      makeOlder(folder + "/" + leftover + "/bbslist.ans", 2 * 60 * 60);
      makeOlder(folder + "/" + leftover, 2 * 60 * 60);
      ASSERT_EQ(chmod((folder + "/" + leftover).c_str(), 0700), 0);
      writeFile(display, kYesterday);
      ASSERT_EQ(chmod(display.c_str(), 0640), 0);
      RunOptions options;
      options.arguments = {"--ans", "-o", "text/bbslist.ans"};
      options.captureStderr = true;
      const FaultRun run = runWithFault(kKestranViewFaulty, board.path(), plan,
                                        report.file("r"), options);
      ASSERT_EQ(run.result.signal, 0) << "crashed or hung";
      ASSERT_TRUE(run.ended) << "main did not return";
      EXPECT_EQ(run.stillOpen, std::vector<std::string>{}) << "files left open";
      const bool removalFailed = std::any_of(
          run.fired.begin(), run.fired.end(),
          [](const FiredFault& f) { return f.wrapper == "unlinkAt"; });
      // A failing call may keep the leftover, but fails nothing else.
      for (const std::string& name : entriesOf(folder)) {
        EXPECT_TRUE(name == "bbslist.ans" ||
                    (name == leftover && !run.fired.empty()) ||
                    (removalFailed && name.starts_with(".kestran-")))
            << "left behind: " << name;
      }
      EXPECT_EQ(modeOf(display), 0640);
      if (run.result.exitCode == 0) {
        EXPECT_EQ(readFile(display), expectedDisplay());
        EXPECT_LE(lineCount(run.result.errors), 1) << run.result.errors;
      } else {
        // A fault while root looks at whose the board is stops it at once.
        const bool refused = std::any_of(
            run.fired.begin(), run.fired.end(), [](const FiredFault& f) {
              const auto call = osCallNamed(f.wrapper);
              return call && namesOf(*call).kind == "owner";
            });
        EXPECT_EQ(run.result.exitCode, refused ? kExitOwnerRightsRefused : 1);
        EXPECT_EQ(readFile(display), kYesterday);
        // Its one line goes through the run-time, which may be failing too.
        const bool complaintLost = std::any_of(
            run.fired.begin(), run.fired.end(), [&](const FiredFault& f) {
              return f.wrapper == "writeFile" && !f.path.starts_with(folder);
            });
        if (!complaintLost) {
          EXPECT_EQ(lineCount(run.result.errors), 1) << run.result.errors;
        }
      }
      for (const FiredFault& f : run.fired) failed.insert(f.wrapper);
      if (run.fired.empty()) break;
      if (::testing::Test::HasFailure()) return;  // one report is enough
    }
    EXPECT_GT(call, 1) << "the seam never fired";
    EXPECT_LT(call, 500) << "the run never ran out of calls";
  }
  // Each call that replacing the file makes has failed at least once.
  for (const char* wrapper :
       {"openWithoutLinks", "openAt", "makeFolderAt", "statAt", "changeMode",
        "syncFile", "renameAt", "unlinkAt", "randomBytes", "writeFile",
        "statDescriptor", "listDirectory", "readDirectory", "closeDirectory"}) {
    EXPECT_EQ(failed.count(wrapper), 1u) << wrapper << " never failed";
  }
}

// Runs the faulty viewer on the golden list with `plan`, writing `display`
// as `-o`; yesterday's file is put there first, mode 0640.
FaultRun writeDisplayWithFault(const std::string& display,
                               const std::string& plan, const TempDir& report) {
  writeFile(display, kYesterday);
  EXPECT_EQ(chmod(display.c_str(), 0640), 0);
  RunOptions options;
  options.arguments = {"--ans", "-o", display, kList};
  options.captureStderr = true;
  TempDir dir;
  return runWithFault(kKestranViewFaulty, dir.path(), plan, report.file("r"),
                      options);
}

// A name taken for the run's own folder is no failure: another is tried,
// until so many have been taken that someone must be taking them all.
TEST(OutputFileTest, ATakenNameForTheOwnFolderIsTriedAgain) {
  TempDir report;
  for (const bool everyName : {false, true}) {
    SCOPED_TRACE(everyName ? "every name taken" : "the first name taken");
    TempDir folder;
    const std::string display = folder.file("bbslist.ans");
    const FaultRun run = writeDisplayWithFault(
        display,
        "kind=makeFolderAt,call=1,errno=" + std::to_string(EEXIST) +
            (everyName ? ",mode=always" : ",mode=once"),
        report);
    ASSERT_FALSE(run.fired.empty()) << "no folder was made";
    EXPECT_EQ(run.stillOpen, std::vector<std::string>{}) << "files left open";
    if (everyName) {
      EXPECT_EQ(run.result.exitCode, 1);
      EXPECT_EQ(run.result.errors,
                "kestran-view: " + display +
                    ": cannot be written: " + std::strerror(EEXIST) + "\n");
      EXPECT_EQ(readFile(display), kYesterday);
    } else {
      EXPECT_EQ(run.result.exitCode, 0) << run.result.errors;
      EXPECT_EQ(run.result.errors, "");
      EXPECT_EQ(readFile(display), expectedDisplay());
    }
    EXPECT_EQ(modeOf(display), 0640);
    EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>{"bbslist.ans"});
  }
}

// Each step that puts the new file in place, failing on the new file itself,
// keeps yesterday's file as it was and leaves nothing of the run's behind.
TEST(OutputFileTest, AFailingStepOfPuttingTheNewFileInPlaceKeepsYesterdays) {
  struct Case {
    const char* wrapper;
    int error;
    bool partial;  // the write puts half its bytes in first
  };
  const Case cases[] = {
      {"writeFile", ENOSPC, true},  {"writeFile", EIO, false},
      {"changeMode", EPERM, false}, {"syncFile", EIO, false},
      {"closeFile", EIO, false},    {"renameAt", EACCES, false},
  };
  TempDir report;
  for (const Case& test : cases) {
    const std::string error = std::to_string(test.error);
    const Fault fault{test.wrapper, error.c_str(), false, test.partial};
    SCOPED_TRACE(describe(fault));
    bool reached = false;  // a call on the new file failed
    for (long call = 1; call < 100 && !reached; ++call) {
      TempDir folder;
      const std::string display = folder.file("bbslist.ans");
      const FaultRun run =
          writeDisplayWithFault(display, planFor(fault, call), report);
      ASSERT_FALSE(run.fired.empty()) << "no call failed on the new file";
      // Its name, or the one of its descriptor in the own folder.
      reached = run.fired.front().path.ends_with("bbslist.ans");
      if (!reached) continue;
      SCOPED_TRACE(run.fired.front().path);
      EXPECT_EQ(run.result.exitCode, 1);
      EXPECT_EQ(run.result.errors,
                "kestran-view: " + display + ": cannot be written: " +
                    std::strerror(test.error) + "; left as it was\n");
      EXPECT_EQ(readFile(display), kYesterday);
      EXPECT_EQ(modeOf(display), 0640);
      EXPECT_EQ(entriesOf(folder.path()), std::set<std::string>{"bbslist.ans"});
      EXPECT_EQ(run.stillOpen, std::vector<std::string>{}) << "files left open";
    }
    EXPECT_TRUE(reached);
  }
}

// Where the kernel has no openat2, the folder is walked part by part, and a
// link in any part of its name is refused all the same: where only the list's
// opening is walked, and where every opening is.
TEST(OutputFileTest, WithoutOpenat2TheFolderIsWalkedAndALinkStillRefused) {
  TempDir board;
  TempDir report;
  writeFile(board.file("kestran.lst"), readFile(kList));
  fs::create_directories(board.file("a/b"));
  fs::create_directory_symlink(board.file("a"), board.file("linked"));
  struct Case {
    std::string output;
    std::string folder;  // as the walk is asked for it
    int exitCode;
  };
  const Case cases[] = {
      {"a/b/bbslist.ans", "a/b", 0},
      {board.file("a/./b/bbslist.ans"), board.file("a/./b"), 0},
      {"linked/b/bbslist.ans", "linked/b", 1},
      {"a/../linked/b/bbslist.ans", "a/../linked/b", 1},
      {board.file("linked/b/bbslist.ans"), board.file("linked/b"), 1},
      {"linked/bbslist.ans", "linked", 1},
  };
  for (const bool everyOpening : {false, true}) {
    for (const Case& test : cases) {
      SCOPED_TRACE(test.output + (everyOpening ? ", no openat2 at all"
                                               : ", the list's walked"));
      fs::remove(board.file("a/b/bbslist.ans"));
      RunOptions options;
      options.arguments = {"--ans", "-o", test.output};
      options.captureStderr = true;
      const FaultRun run = runWithFault(
          kKestranViewFaulty, board.path(),
          "kind=openWithoutLinks,call=1,errno=" + std::to_string(ENOSYS) +
              (everyOpening ? ",mode=always" : ",mode=once"),
          report.file("r"), options);
      std::vector<std::string> walked;
      for (const FiredFault& f : run.fired) walked.push_back(f.path);
      std::vector<std::string> expected = {"kestran.lst"};
      if (everyOpening) expected.push_back(test.folder);
      EXPECT_EQ(walked, expected);
      EXPECT_EQ(run.result.exitCode, test.exitCode) << run.result.errors;
      if (test.exitCode == 0) {
        EXPECT_EQ(run.result.errors, "");
        EXPECT_EQ(readFile(board.file("a/b/bbslist.ans")), expectedDisplay());
      } else {
        EXPECT_EQ(run.result.errors,
                  "kestran-view: " + test.output +
                      ": cannot be written: a part of its folder's name is a "
                      "symbolic link\n");
      }
      EXPECT_EQ(entriesOf(board.file("a")), std::set<std::string>{"b"});
      const std::set<std::string> written = {"bbslist.ans"};
      EXPECT_EQ(entriesOf(board.file("a/b")),
                test.exitCode == 0 ? written : std::set<std::string>{});
    }
  }
}

}  // namespace
}  // namespace kestran::testing
