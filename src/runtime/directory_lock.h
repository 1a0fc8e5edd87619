#pragma once

#include <sys/types.h>

#include "kestran_rt_export.h"
#include "runtime/error_code.h"

namespace kestran {

// The board directory's lock file. Only the user running the program can
// hold its lock: the file is that user's own, mode 0600, so no one else can
// open it, and a reader of the directory cannot keep a run waiting. It stays
// between runs; the lock goes with the descriptor, also when the process
// dies.
inline constexpr const char* kLockFileName = "kestran.lck";

// What is under the lock file's name when it is not the running user's own
// lock file: the run does not use it.
enum class LockFileTaken : unsigned char {
  kNo,
  kLink,  // a symbolic link, never followed
  kFolder,
  kSpecialFile,   // a FIFO, a socket or a device
  kOtherOwner,    // a regular file of another user's
  kManyLinks,     // the user's own file, with a hard link elsewhere
  kOpenToOthers,  // the user's own file, which others may open
  kUnreadable,    // the user's own file, which the user may not open
};

// An exclusive advisory lock (flock) on the lock file of the current
// directory, held through a descriptor of it.
struct KESTRAN_RT_EXPORT DirectoryLock {
  int descriptor = -1;  // -1 while not held
  // The wait ended with the lock still held by another process.
  bool gaveUp = false;
  pid_t holder = 0;  // that process, where the system tells it; else 0
  // The name was taken by something else; then what, whose, and its mode
  // and links.
  LockFileTaken taken = LockFileTaken::kNo;
  uid_t takenBy = 0;
  mode_t takenMode = 0;
  nlink_t takenLinks = 0;
  uid_t runningUser = 0;  // whose lock file it is to be: the effective uid

  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();
};

// Opens the lock file of the current directory, creating it (mode 0600)
// when it is missing, never through a link, and locks it, waiting at most
// `waitSeconds` while another process holds the lock (0: one try). Fails
// with the opening's code when the file cannot be opened or made (a folder
// that may not be written, kOutOfMemory, ...) and with kPathFileAccessError
// when it cannot be locked (a file system without locks), when the wait
// gives up, which sets `gaveUp`, or when the name holds anything but the
// running user's own regular file, with one link and no access for others,
// which sets `taken` at once, without a wait; `lock` is then not held.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode
lockCurrentDirectory(DirectoryLock& lock, unsigned waitSeconds);

// Releases the lock by closing its descriptor; nothing when it is not held.
// The file stays for the next run.
KESTRAN_RT_EXPORT void releaseDirectoryLock(DirectoryLock& lock);

}  // namespace kestran
