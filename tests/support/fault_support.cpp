/*
 * Runs a program with one planned fault in its system calls or allocations and reads back what
 * happened. A row of kFaults and a call number become a plan in planFor; runWithFault passes that
 * plan through the environment, waits for the run to end and parses the report file into a
 * FaultRun. SmallDisk and fillDisk produce a real shortage of space instead of a planned one. The
 * sequence checks tell whether one text or list is another with parts missing.
 */
#include "support/fault_support.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "support/os_calls.h"

namespace kestran::testing {

void copyExampleBoard(std::string_view board, const TempDir& dir) {
  copyBoard(kSourceDir + "/examples/" + std::string(board), dir.path());
}

// A missing golden file comes back as readFile's "<missing>" text, not as an exception, so it
// shows up as a mismatch in the comparison.
std::string goldenList(std::string_view name) {
  return readFile(kSourceDir + "/tests/list/golden/" + std::string(name));
}

std::vector<std::string> listLines(const std::string& bytes) {
  return splitLines(bytes);
}

std::string joinLines(const std::vector<std::string>& lines) {
  return crlf(lines);
}

namespace {

// Greedy search: each item of `part` takes the earliest equal item of `whole` after the previous
// match. Taking the earliest leaves the most room for the rest, so no backtracking is needed. An
// empty `part` passes.
template <typename Sequence>
bool subsequenceOf(const Sequence& part, const Sequence& whole) {
  auto at = whole.begin();
  for (const auto& item : part) {
    at = std::find(at, whole.end(), item);
    if (at == whole.end()) return false;
    // Steps past the match, so that one item of `whole` cannot stand for two of `part`.
    ++at;
  }
  return true;
}

// Counts the items that agree from the front and from the back; if the two counts together cover
// `part`, whatever `whole` has more lies in one gap. "abef" in "abcdef" gives 2 + 2 = 4 and
// passes; "ace" in "abcde" gives 1 + 1 = 2 of 3 and fails.
template <typename Sequence>
bool oneRunLess(const Sequence& part, const Sequence& whole) {
  // Also guards the calls of std::mismatch below, which take no end for `whole` and would run past
  // it if `part` were longer.
  if (part.size() > whole.size()) return false;
  auto head = std::mismatch(part.begin(), part.end(), whole.begin());
  std::size_t same = static_cast<std::size_t>(head.first - part.begin());
  auto tail = std::mismatch(part.rbegin(), part.rend(), whole.rbegin());
  std::size_t sameAtEnd = static_cast<std::size_t>(tail.first - part.rbegin());
  // The two counts may overlap, hence not ==: "aa" in "aaa" gives 2 + 2 for a size of 2. Equal
  // sequences pass too.
  return same + sameAtEnd >= part.size();
}

}  // namespace

bool isSubsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (char c : part) {
    at = whole.find(c, at);
    if (at == std::string_view::npos) return false;
    ++at;
  }
  return true;
}

bool isSubsequence(const std::vector<std::string>& part,
                   const std::vector<std::string>& whole) {
  return subsequenceOf(part, whole);
}

bool lacksOneRun(std::string_view part, std::string_view whole) {
  return oneRunLess(part, whole);
}

bool lacksOneRun(const std::vector<std::string>& part,
                 const std::vector<std::string>& whole) {
  return oneRunLess(part, whole);
}

SmallDisk::SmallDisk(const std::string& directory, unsigned long long bytes)
    : directory_(directory) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  // A refused mount is recorded, not thrown, so a test without root can still build the object and
  // ask mounted() before relying on the size limit.
  if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    refusal_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
}

SmallDisk::~SmallDisk() {
  // Unmounts only what this object mounted. MNT_DETACH takes the mount out of the tree at once
  // even if a file on it is still open, where a plain unmount would fail as busy.
  if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
}

unsigned long long fillDisk(const std::string& filler,
                            unsigned long long leaveBytes) {
  const int descriptor =
      ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) throw std::runtime_error("cannot create " + filler);
  const std::string block(1 << 16, 'f');
  off_t size = 0;
  while (true) {
    ssize_t done = ::write(descriptor, block.data(), block.size());
    // Near the end a write may take only part of a block; `size` counts what was taken, and the
    // next write that takes nothing ends the loop.
    if (done <= 0) break;
    size += done;
  }
  // Cutting the file's tail frees the space: 1048576 bytes written and 8192 to leave keep 1040384.
  // When more is asked for than was written, the file is cut to nothing.
  const off_t kept = std::max<off_t>(0, size - static_cast<off_t>(leaveBytes));
  if (::ftruncate(descriptor, kept) != 0) {
    ::close(descriptor);
    throw std::runtime_error("cannot cut " + filler);
  }
  ::close(descriptor);
  struct statvfs disk {};
  const std::string directory =
      std::filesystem::path(filler).parent_path().string();
  // Measured after the cut, and on the directory, so the result is what the file system really has
  // free, not just `leaveBytes`.
  if (::statvfs(directory.c_str(), &disk) != 0) {
    throw std::runtime_error("cannot measure " + directory);
  }
  return static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
}

// Fields left out at the end of a row take their defaults: {"read", "EIO", false} fails once,
// without a partial write, in both loops. A row that names its loops must therefore spell out
// `partial` before them.
const std::vector<Fault> kFaults = {
    {"open", "EACCES", false},
    {"open", "EACCES", true, false, Loops::kKestran},
    {"open", "EMFILE", false, false, Loops::kKestran},
    {"open", "EMFILE", true},
    {"open", "EIO", false, false, Loops::kKestran},
    {"open", "ENOSPC", true, false, Loops::kKestran},
    {"read", "EIO", false},
    {"read", "EIO", true},
    {"write", "ENOSPC", false},
    {"write", "ENOSPC", true, false, Loops::kKestran},
    {"write", "EIO", false, false, Loops::kKestran},
    {"write", "EIO", true},
    {"write", "ENOSPC", false, true},
    {"write", "ENOSPC", true, true, Loops::kKestran},
    {"close", "EIO", false},
    {"close", "EIO", true},
    {"stat", "EIO", false},
    {"stat", "EIO", true, false, Loops::kTools},
    {"delete", "EACCES", false, false, Loops::kKestran},
    // A board directory that cannot be locked: the run goes on unlocked.
    {"lock", "ENOLCK", false, false, Loops::kKestran},
    {"lock", "ENOLCK", true, false, Loops::kKestran},
    // A lock held by another process: found free again after a pause, or
    // held past the wait, which ends the run before it touches anything.
    {"lock", "EWOULDBLOCK", false, false, Loops::kKestran},
    {"lock", "EWOULDBLOCK", true, false, Loops::kKestran},
    {"any", "EIO", false},
    {"any", "EIO", true},
    {"any", "EACCES", false, false, Loops::kKestran},
    {"any", "EACCES", true},
    {"open", "ENOMEM", false, false, Loops::kKestran},
    {"any", "ENOMEM", true, false, Loops::kKestran},
    {"alloc", "", false},
    {"alloc", "", true},
    // Giving up root: root looks at the board directory's owner, and gives
    // up root in a board of another user's.
    {"owner", "EPERM", false},
    {"owner", "EPERM", true},
};

// The third write failing once with half its bytes taken gives
// "kind=write,call=3,errno=ENOSPC,mode=once,partial=1"; a failed allocation has neither kind nor
// errno and gives "alloc=3,mode=once".
std::string planFor(const Fault& fault, long call) {
  const std::string mode = fault.always ? "always" : "once";
  // `kind` is a const char*, so it is wrapped to compare the text and not the pointers.
  if (std::string_view(fault.kind) == "alloc") {
    return "alloc=" + std::to_string(call) + ",mode=" + mode;
  }
  return std::string("kind=") + fault.kind + ",call=" + std::to_string(call) +
         ",errno=" + fault.error + ",mode=" + mode +
         (fault.partial ? ",partial=1" : "");
}

std::string describe(const Fault& fault) {
  return std::string(fault.kind) +
         (std::string_view(fault.kind) == "alloc"
              ? ""
              : std::string(" ") + fault.error) +
         (fault.always ? " always" : " once") +
         (fault.partial ? " partial" : "");
}

bool refusesOwnerRights(const FiredFault& fault) {
  using os::OsCall;
  const std::optional<OsCall> call = osCallNamed(fault.wrapper);
  // An allocation's name is in no row of the call table, so a failed allocation ends here as
  // false.
  if (!call) return false;
  switch (*call) {
    case OsCall::kOwnerOf:
    case OsCall::kSetGroups:
    case OsCall::kSetGroupIds:
    case OsCall::kSetUserIds:
    case OsCall::kUserIds:
    case OsCall::kGroupIds:
      return true;
    // Opens and reads count only for the two user database files; the same calls on any other path
    // have nothing to do with the switch of user.
    case OsCall::kOpenFile:
    case OsCall::kReadFile:
      return fault.path == "/etc/passwd" || fault.path == "/etc/group";
    default:
      return false;
  }
}

FaultRun runWithFault(const std::string& directory, const std::string& plan,
                      const std::string& reportPath, unsigned timeoutSeconds) {
  RunOptions options;
  options.timeoutSeconds = timeoutSeconds;
  // What the runs say on standard error is for the tests to look at: a run
  // that cannot give up root, or one that gives up the wait for the lock.
  options.captureStderr = true;
  return runWithFault(kKestranFaulty, directory, plan, reportPath, options);
}

FaultRun runWithFault(const std::string& program, const std::string& directory,
                      const std::string& plan, const std::string& reportPath,
                      RunOptions options) {
  // A report left from an earlier run would otherwise be read as this one's if the program wrote
  // none.
  std::filesystem::remove(reportPath);
  // `options` is a copy, so these entries do not pile up in the caller's object from run to run.
  options.environment.push_back("KESTRAN_FAULT=" + plan);
  options.environment.push_back("KESTRAN_FAULT_REPORT=" + reportPath);
  if (options.timeoutSeconds == 0) options.timeoutSeconds = 10;
  FaultRun run;
  run.result = runProgram(program, directory, options);
  // No report reads as an empty one: nothing fired, nothing open, and `ended` stays false.
  std::istringstream report(fileExists(reportPath) ? readFile(reportPath) : "");
  std::string line;
  while (std::getline(report, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "fired") {
      FiredFault fault;
      words >> fault.wrapper >> fault.call >> fault.path >> fault.offset;
      run.fired.push_back(fault);
    } else if (word == "open") {
      // Keeps the whole line, with the word "open" in it, for a failing test to print.
      run.stillOpen.push_back(line);
    } else if (word == "ended") {
      run.ended = true;
      // "calls=N allocations=M"
      std::string calls;
      words >> calls;
      if (calls.starts_with("calls=")) run.calls = std::stol(calls.substr(6));
    }
  }
  return run;
}

}  // namespace kestran::testing
