#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

// The only place where the run-time talks to the file system and the
// screen. Each call returns what the system call returns (-1 with errno set
// on failure) after retrying interruptions. Each first asks the fault hook
// (fault_hook.h) whether to fail, so that the tests can fail any of them.
namespace kestran::os {

[[nodiscard]] int openFile(const char* path, int flags, mode_t mode = 0);
// Up to `size` bytes; 0 at the end of the file.
[[nodiscard]] ssize_t readFile(int descriptor, void* data, std::size_t size);
[[nodiscard]] ssize_t readFileAt(int descriptor, void* data, std::size_t size,
                                 off_t offset);
// Writes all `size` bytes, going on after partial writes. `written` tells how
// many reached the file, also when it fails.
[[nodiscard]] int writeFile(int descriptor, const void* data, std::size_t size,
                            std::size_t& written);
[[nodiscard]] int statDescriptor(int descriptor, struct stat& status);
// Which file `descriptor` is open on: its device and inode number, and
// nothing else, which the system gives at a fraction of statDescriptor's
// cost. A fault hook asks about it as about statDescriptor.
[[nodiscard]] int identifyDescriptor(int descriptor, dev_t& device,
                                     ino_t& inode);
[[nodiscard]] int statPath(const char* path, struct stat& status);
[[nodiscard]] int statLink(const char* path, struct stat& status);
// The target of the symbolic link `path`, not NUL-terminated: its length, or
// -1. A target of `size` bytes or more may have been cut.
[[nodiscard]] ssize_t readLink(const char* path, char* target,
                               std::size_t size);
[[nodiscard]] off_t seekFile(int descriptor, off_t offset, int whence);
[[nodiscard]] int truncateFile(int descriptor, off_t length);
// flock(2): LOCK_EX waits while another open file description holds a lock.
[[nodiscard]] int lockFile(int descriptor, int operation);
// Not retried: the descriptor is gone even when close reports a failure.
[[nodiscard]] int closeFile(int descriptor);
[[nodiscard]] int unlinkFile(const char* path);
[[nodiscard]] DIR* openDirectory(const char* path);
// The next entry, or nullptr at the end (errno tells an end from a failure).
[[nodiscard]] dirent* readDirectory(DIR* directory);
int closeDirectory(DIR* directory);

// Opening a path one part at a time, never through a link the caller has
// not checked. `directory` is a descriptor of a directory, or AT_FDCWD.
// openat2 with RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS: fails with ELOOP
// at a link in any part of `path`, with ENOSYS where the kernel lacks it.
[[nodiscard]] int openWithoutLinks(int directory, const char* path, int flags);
[[nodiscard]] int openFileAt(int directory, const char* name, int flags);
// The entry `name` itself: a link is described, not followed.
[[nodiscard]] int statLinkAt(int directory, const char* name,
                             struct stat& status);
// As readLink, for the link `name` in `directory`.
[[nodiscard]] ssize_t readLinkAt(int directory, const char* name, char* target,
                                 std::size_t size);
// A listing of the directory open on `descriptor`, which stays open and the
// caller's; closed with closeDirectory.
[[nodiscard]] DIR* listDirectory(int descriptor);

}  // namespace kestran::os
