#pragma once

#include <sys/types.h>

#include "kestran_rt_export.h"
#include "runtime/error_code.h"

namespace kestran {

// An exclusive advisory lock (flock) on a directory itself, held through a
// descriptor of it: no lock file appears among the directory's files, and
// the lock goes with the descriptor, also when the process dies.
struct KESTRAN_RT_EXPORT DirectoryLock {
  int descriptor = -1;  // -1 while not held
  // The wait ended with the lock still held by another process.
  bool gaveUp = false;
  pid_t holder = 0;  // that process, where the system tells it; else 0

  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();
};

// Opens the current directory and locks it, waiting at most `waitSeconds`
// while another process holds the lock (0: one try). Fails with the
// opening's code when the directory cannot be opened (kPermissionDenied for
// one that may not be read, kOutOfMemory, ...) and with kPathFileAccessError
// when it cannot be locked (a file system without locks) or when the wait
// gives up, which sets `gaveUp`; `lock` is then not held.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode
lockCurrentDirectory(DirectoryLock& lock, unsigned waitSeconds);

// Releases the lock by closing its descriptor; nothing when it is not held.
KESTRAN_RT_EXPORT void releaseDirectoryLock(DirectoryLock& lock);

}  // namespace kestran
