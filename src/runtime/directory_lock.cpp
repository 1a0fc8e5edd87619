#include "runtime/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>

#include "runtime/os_error.h"
#include "runtime/os_file.h"

namespace kestran {
namespace {

// The lock is tried again after each such pause: a run waiting for another
// wakes a few times a second and never spins.
constexpr long kPauseMilliseconds = 100;
constexpr unsigned long kTriesPerSecond = 1000 / kPauseMilliseconds;

// The kernel's table of locks; a line for a held lock reads
//   "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
// (pid, device as hex major:minor, inode), one for a waiter has "->" after
// the number. Read at most this far, whatever the table holds.
constexpr const char* kLockTable = "/proc/locks";
constexpr std::size_t kMostTableBytes = 1 << 20;
constexpr std::size_t kLineRoom = 256;
constexpr std::size_t kBlockSize = 4096;
// The system gives the table a page at a time, and the locks taken and
// dropped between two reads move the lines after them: a line at a page's
// edge can be passed over. A holder not seen is looked for again, so that a
// busy host's table still names it.
constexpr int kTablePasses = 4;

// The words of a line, up to `size` of them; gives how many there are.
std::size_t wordsOf(std::string_view line, std::string_view* words,
                    std::size_t size) {
  std::size_t count = 0;
  while (count < size) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    words[count++] = line.substr(0, end);
    line.remove_prefix(end);
  }
  return count;
}

template <typename Number>
bool readNumber(std::string_view text, Number& number, int base) {
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), number, base);
  return error == std::errc() && end == text.data() + text.size();
}

// The pid on a table line for a flock held on `device` and `inode`, or 0.
pid_t holderOnLine(std::string_view line, dev_t device, ino_t inode) {
  constexpr std::size_t kKind = 1, kPid = 4, kFile = 5, kWords = 6;
  std::string_view words[kWords];
  if (wordsOf(line, words, kWords) != kWords || words[kKind] != "FLOCK") {
    return 0;  // a waiter's line, another kind of lock, or a cut line
  }
  const std::string_view file = words[kFile];
  const std::size_t first = file.find(':');
  const std::size_t second = file.find(':', first + 1);
  unsigned majorNumber = 0, minorNumber = 0;
  unsigned long long number = 0;
  pid_t pid = 0;
  if (first == std::string_view::npos || second == std::string_view::npos ||
      !readNumber(file.substr(0, first), majorNumber, 16) ||
      !readNumber(file.substr(first + 1, second - first - 1), minorNumber,
                  16) ||
      !readNumber(file.substr(second + 1), number, 10) ||
      !readNumber(words[kPid], pid, 10)) {
    return 0;
  }
  return makedev(majorNumber, minorNumber) == device && number == inode &&
                 pid > 0
             ? pid
             : 0;
}

// The pid on the lock table's line for a flock held on `device` and
// `inode`, read once through; 0 when no such line was read.
pid_t holderInTable(dev_t device, ino_t inode) {
  const int table = os::openFile(kLockTable, O_RDONLY | O_CLOEXEC);
  if (table < 0) return 0;
  pid_t holder = 0;
  char line[kLineRoom];
  std::size_t kept = 0;  // bytes of a line not yet ended
  bool cut = false;      // the line being read is longer than any lock's
  char block[kBlockSize];
  for (std::size_t total = 0; holder == 0 && total < kMostTableBytes;) {
    const ssize_t got = os::readFile(table, block, sizeof block);
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
    for (std::string_view rest(block, static_cast<std::size_t>(got));
         holder == 0 && !rest.empty();) {
      const std::size_t end = std::min(rest.find('\n'), rest.size());
      const std::size_t room = sizeof line - kept;
      if (end > room) cut = true;
      std::memcpy(line + kept, rest.data(), std::min(end, room));
      kept += std::min(end, room);
      if (end == rest.size()) break;  // the line goes on in the next block
      if (!cut) {
        holder = holderOnLine(std::string_view(line, kept), device, inode);
      }
      kept = 0;
      cut = false;
      rest.remove_prefix(end + 1);
    }
  }
  (void)os::closeFile(table);
  return holder;
}

// Who holds the lock on the lock file `descriptor` is open on, as the lock
// table tells it; 0 when it does not.
pid_t lockHolder(int descriptor) {
  struct stat status {};
  if (os::statDescriptor(descriptor, status) != 0) return 0;
  const dev_t device = makedev(major(status.st_dev), minor(status.st_dev));
  pid_t holder = 0;
  for (int pass = 0; holder == 0 && pass < kTablePasses; ++pass) {
    holder = holderInTable(device, status.st_ino);
  }
  return holder;
}

// The lock file is one name in the current directory, with no folder on
// the way. It is opened for reading only, which flock needs and nothing
// more; never through a link, never waiting for a FIFO's writer, never as a
// terminal of the process.
constexpr int kLockFileFlags =
    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
constexpr mode_t kLockFileMode = 0600;
// The permissions that let another user open the file, and so hold it.
constexpr mode_t kOthersAccess = S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
// A name that goes away between the creation that finds it and the opening
// is tried again, this often at most.
constexpr int kOpeningTries = 3;

// What `status` shows under the lock file's name, as the running user's
// lock file: kNo when it is that.
LockFileTaken takenBy(const struct stat& status, uid_t runningUser) {
  if (S_ISLNK(status.st_mode)) return LockFileTaken::kLink;
  if (S_ISDIR(status.st_mode)) return LockFileTaken::kFolder;
  if (!S_ISREG(status.st_mode)) return LockFileTaken::kSpecialFile;
  if (status.st_uid != runningUser) return LockFileTaken::kOtherOwner;
  if (status.st_nlink != 1) return LockFileTaken::kManyLinks;
  if ((status.st_mode & kOthersAccess) != 0) {
    return LockFileTaken::kOpenToOthers;
  }
  // Opened for reading to be locked: one the user may not read would leave
  // the run without its lock.
  if ((status.st_mode & S_IRUSR) == 0) return LockFileTaken::kUnreadable;
  return LockFileTaken::kNo;
}

// Records in `lock` what took the name, when `status` shows it taken.
bool recordTaken(DirectoryLock& lock, const struct stat& status) {
  lock.taken = takenBy(status, lock.runningUser);
  lock.takenBy = status.st_uid;
  lock.takenMode = status.st_mode & 07777;
  lock.takenLinks = status.st_nlink;
  return lock.taken != LockFileTaken::kNo;
}

// Opens the running user's lock file, made anew when it is missing, or
// gives -1 with errno set; sets `lock.taken` (errno EEXIST) when something
// else holds the name.
int openLockFile(DirectoryLock& lock) {
  for (int tried = 1;; ++tried) {
    int descriptor =
        os::openAt(AT_FDCWD, kLockFileName, kLockFileFlags | O_CREAT | O_EXCL,
                   kLockFileMode);
    if (descriptor >= 0) {
      // Made here: 0600 whatever the umask or a default ACL gave it, so that
      // the user's next run can open it and no one else can. Where that
      // fails, the look below judges the mode it has.
      (void)os::changeMode(descriptor, kLockFileMode);
    } else if (errno == EEXIST) {
      descriptor = os::openAt(AT_FDCWD, kLockFileName, kLockFileFlags);
      // Gone since: made anew on the next try.
      if (descriptor < 0 && errno == ENOENT && tried < kOpeningTries) continue;
    }
    if (descriptor < 0) return -1;
    struct stat status {};
    if (os::statDescriptor(descriptor, status) != 0 ||
        recordTaken(lock, status)) {
      const int error = lock.taken != LockFileTaken::kNo ? EEXIST : errno;
      (void)os::closeFile(descriptor);
      errno = error;
      return -1;
    }
    return descriptor;
  }
}

// The code for a lock file that could not be opened with `error`. A link
// (ELOOP) or a file that may not be read (EACCES) is looked at, not opened,
// to say what took the name; anything else is a lock that is not there.
ErrorCode lockFileError(int error, DirectoryLock& lock) {
  if (lock.taken == LockFileTaken::kNo && (error == ELOOP || error == EACCES)) {
    struct stat status {};
    if (os::statAt(AT_FDCWD, kLockFileName, status) == 0) {
      (void)recordTaken(lock, status);
    }
  }
  if (lock.taken != LockFileTaken::kNo) return ErrorCode::kPathFileAccessError;
  return errorCodeFor(error, FileAction::kOpeningForReading, kLockFileName);
}

}  // namespace

DirectoryLock::~DirectoryLock() { releaseDirectoryLock(*this); }

ErrorCode lockCurrentDirectory(DirectoryLock& lock, unsigned waitSeconds) {
  releaseDirectoryLock(lock);
  lock.gaveUp = false;
  lock.holder = 0;
  lock.taken = LockFileTaken::kNo;
  lock.runningUser = os::effectiveUser();
  const int descriptor = openLockFile(lock);
  if (descriptor < 0) return lockFileError(errno, lock);
  // Counted in tries, not read from a clock: a pause cut short, or one that
  // fails, only makes the wait shorter.
  const unsigned long lastTry = waitSeconds * kTriesPerSecond;
  int error = 0;
  for (unsigned long tried = 0;; ++tried) {
    if (os::lockFile(descriptor, LOCK_EX | LOCK_NB) == 0) {
      lock.descriptor = descriptor;
      return ErrorCode::kNone;
    }
    error = errno;
    if (error != EWOULDBLOCK || tried == lastTry) break;
    (void)os::sleepFor(kPauseMilliseconds);
  }
  const ErrorCode code = errorCodeFor(error, FileAction::kLocking);
  if (error == EWOULDBLOCK) {
    lock.gaveUp = true;
    lock.holder = lockHolder(descriptor);
  }
  (void)os::closeFile(descriptor);
  return code;
}

void releaseDirectoryLock(DirectoryLock& lock) {
  if (lock.descriptor < 0) return;
  // Closing releases the lock; a close that reports a failure has still
  // let the descriptor go.
  (void)os::closeFile(lock.descriptor);
  lock.descriptor = -1;
}

}  // namespace kestran
