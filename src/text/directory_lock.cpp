/*
 * Holds an exclusive lock on the current directory through an open descriptor kept in
 * DirectoryLock, where a negative value means nothing is held. The destructor releases whatever is
 * still held.
 */
#include "text/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "text/os_error.h"
#include "text/os_file.h"

namespace kestran {
namespace {

constexpr const char* kCurrentDirectory = ".";

}  // namespace

DirectoryLock::~DirectoryLock() { releaseDirectoryLock(*this); }

ErrorCode lockCurrentDirectory(DirectoryLock& lock) {
  // A second lock through a new descriptor would conflict with the one this object still holds.
  releaseDirectoryLock(lock);
  const int descriptor = os::openFile(
      kCurrentDirectory, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    return errorCodeFor(errno, FileAction::kOpeningForReading,
                        kCurrentDirectory);
  }
  if (os::lockFile(descriptor, LOCK_EX) != 0) {
    // The error is translated before closing, which may change errno.
    const ErrorCode code = errorCodeFor(errno, FileAction::kLocking);
    (void)os::closeFile(descriptor);
    return code;
  }
  lock.descriptor = descriptor;
  return ErrorCode::kNone;
}

void releaseDirectoryLock(DirectoryLock& lock) {
  if (lock.descriptor < 0) return;
  // Closing releases the lock; a close that reports a failure has still
  // let the descriptor go.
  (void)os::closeFile(lock.descriptor);
  lock.descriptor = -1;
}

}  // namespace kestran
