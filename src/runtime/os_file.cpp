/*
 * Passes requests on to the kernel and the C library one call at a time, keeping no state of its
 * own beyond errno, which carries the cause of a failure to the caller. A wrapper that takes part
 * in fault injection describes itself in a CallSite and asks the hook before touching the system;
 * a positive answer becomes its failure value. Closing differs, since the real close must still
 * happen, and so does writing, which can also leave half a block behind. Calls that a signal may
 * cut short go through retryInterrupted or a loop of their own. Descriptors and listings handed
 * out belong to the caller.
 */
#include "runtime/os_file.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/openat2.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "runtime/fault_hook.h"

namespace kestran::os {
namespace {

// A signal that arrives in the middle of a call is no failure of the file.
template <typename Call>
auto retryInterrupted(Call call) {
  // Takes the call's own type, so the same loop serves int and ssize_t results; both report
  // failure as -1.
  decltype(call()) result;
  do {
    // errno counts only after a -1: a successful call may leave an old EINTR standing, and testing
    // that alone would repeat work already done.
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

// Closes even when the close is to fail: the descriptor is gone either way.
template <typename Close>
int closeAnyway(const CallSite& site, Close close) {
  const bool fails = failsOnPurpose(site);
  // Saved before the real close, which may overwrite the errno that the hook left.
  const int error = errno;
  const int closed = close();
  // The real result goes out unretried, even on EINTR: Linux has released the number by then, and
  // a second close could hit a file another thread has just opened under it.
  if (!fails) return closed;
  errno = error;
  return -1;
}

}  // namespace

int openFile(const char* path, int flags, mode_t mode) {
  if (failsOnPurpose({OsCall::kOpenFile, path})) return -1;
  // The system looks at `mode` only when `flags` can create a file, and takes the umask's bits out
  // of it.
  return retryInterrupted([&] { return ::open(path, flags, mode); });
}

ssize_t readFile(int descriptor, void* data, std::size_t size) {
  if (failsOnPurpose({OsCall::kReadFile, nullptr, descriptor})) return -1;
  return retryInterrupted([&] { return ::read(descriptor, data, size); });
}

ssize_t readFileAt(int descriptor, void* data, std::size_t size, off_t offset) {
  // The offset goes to the hook too, so a fault can be tied to one place in the file.
  if (failsOnPurpose(
          {OsCall::kReadFileAt, nullptr, descriptor, nullptr, offset})) {
    return -1;
  }
  // pread leaves the descriptor's own position alone, so this can be mixed with readFile without a
  // seek.
  return retryInterrupted(
      [&] { return ::pread(descriptor, data, size, offset); });
}

int writeFile(int descriptor, const void* data, std::size_t size,
              std::size_t& written) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Set before the hook is asked, so the count is valid on each way out, failures included.
  written = 0;
  if (const InjectedFault fault =
          injectedFault({OsCall::kWriteFile, nullptr, descriptor});
      fault.error != 0) {
    // A disk that fills part-way takes the first bytes of the block.
    if (fault.halfWritten) {
      // Half is rounded down: of 5 bytes 2 are offered, of 1 byte none. `written` reports what was
      // really taken.
      ssize_t done = ::write(descriptor, bytes, size / 2);
      if (done > 0) written = static_cast<std::size_t>(done);
    }
    // Set after the partial write, whose own errno must not replace the injected one.
    errno = fault.error;
    return -1;
  }
  // With `size` 0 the loop is skipped and the call succeeds without a write. If 4 of 10 bytes are
  // taken, the next round offers the 6 that start at bytes + 4.
  while (written < size) {
    ssize_t done = retryInterrupted(
        [&] { return ::write(descriptor, bytes + written, size - written); });
    if (done < 0) return -1;
    if (done == 0) {
      // A write that takes nothing and says nothing: treat it as a full disk.
      errno = ENOSPC;
      return -1;
    }
    written += static_cast<std::size_t>(done);
  }
  return 0;
}

int statDescriptor(int descriptor, struct stat& status) {
  if (failsOnPurpose({OsCall::kStatDescriptor, nullptr, descriptor})) {
    return -1;
  }
  return retryInterrupted([&] { return ::fstat(descriptor, &status); });
}

int identifyDescriptor(int descriptor, dev_t& device, ino_t& inode) {
  if (failsOnPurpose({OsCall::kStatDescriptor, nullptr, descriptor})) {
    return -1;
  }
  struct statx identity {};
  const int result = retryInterrupted([&] {
    // The empty name with AT_EMPTY_PATH means the descriptor itself. Only the inode is asked for,
    // as statx fills in the device numbers whatever the mask.
    return ::statx(descriptor, "", AT_EMPTY_PATH, STATX_INO, &identity);
  });
  // The returned mask says what the file system really supplied; without the inode bit the answer
  // is not used and fstat is asked instead.
  if (result == 0 && (identity.stx_mask & STATX_INO) != 0) {
    // Joined into one dev_t, so that the result compares equal with the st_dev the fallback gives.
    device = makedev(identity.stx_dev_major, identity.stx_dev_minor);
    inode = identity.stx_ino;
    return 0;
  }
  // Errors other than ENOSYS concern the descriptor and are final.
  if (result != 0 && errno != ENOSYS) return -1;
  // A kernel without statx.
  struct stat status {};
  if (retryInterrupted([&] { return ::fstat(descriptor, &status); }) != 0) {
    return -1;
  }
  device = status.st_dev;
  inode = status.st_ino;
  return 0;
}

int statPath(const char* path, struct stat& status) {
  if (failsOnPurpose({OsCall::kStatPath, path})) return -1;
  return retryInterrupted([&] { return ::stat(path, &status); });
}

int statLink(const char* path, struct stat& status) {
  if (failsOnPurpose({OsCall::kStatLink, path})) return -1;
  return retryInterrupted([&] { return ::lstat(path, &status); });
}

ssize_t readLink(const char* path, char* target, std::size_t size) {
  if (failsOnPurpose({OsCall::kReadLink, path})) return -1;
  return retryInterrupted([&] { return ::readlink(path, target, size); });
}

off_t seekFile(int descriptor, off_t offset, int whence) {
  if (failsOnPurpose({OsCall::kSeekFile, nullptr, descriptor})) return -1;
  return ::lseek(descriptor, offset, whence);
}

int truncateFile(int descriptor, off_t length) {
  if (failsOnPurpose({OsCall::kTruncateFile, nullptr, descriptor})) return -1;
  // Growing a file this way fills the new part with zeros; the descriptor's position does not move
  // in either case.
  return retryInterrupted([&] { return ::ftruncate(descriptor, length); });
}

int lockFile(int descriptor, int operation) {
  if (failsOnPurpose({OsCall::kLockFile, nullptr, descriptor})) return -1;
  // A signal during the wait for a lock starts the wait again. With LOCK_NB a held lock gives
  // EWOULDBLOCK, which is not retried.
  return retryInterrupted([&] { return ::flock(descriptor, operation); });
}

int closeFile(int descriptor) {
  return closeAnyway({OsCall::kCloseFile, nullptr, descriptor},
                     [&] { return ::close(descriptor); });
}

int unlinkFile(const char* path) {
  if (failsOnPurpose({OsCall::kUnlinkFile, path})) return -1;
  return retryInterrupted([&] { return ::unlink(path); });
}

DIR* openDirectory(const char* path) {
  if (failsOnPurpose({OsCall::kOpenDirectory, path})) return nullptr;
  // A loop of its own, because opendir reports failure as a null pointer and retryInterrupted
  // looks for -1.
  DIR* directory;
  do {
    directory = ::opendir(path);
  } while (directory == nullptr && errno == EINTR);
  return directory;
}

dirent* readDirectory(DIR* directory) {
  if (failsOnPurpose({OsCall::kReadDirectory, nullptr, -1, directory})) {
    return nullptr;
  }
  // readdir returns nullptr both at the end and on failure, and leaves errno alone at the end.
  // Cleared here, a 0 afterwards means the end.
  errno = 0;
  return ::readdir(directory);
}

int closeDirectory(DIR* directory) {
  return closeAnyway({OsCall::kCloseDirectory, nullptr, -1, directory},
                     [&] { return ::closedir(directory); });
}

int openWithoutLinks(int folder, const char* path, int flags) {
  if (failsOnPurpose({OsCall::kOpenWithoutLinks, path, folder})) return -1;
#ifdef SYS_openat2
  // The fields not set below must be zero: openat2 rejects a mode when `flags` create nothing.
  open_how how{};
  how.flags = static_cast<unsigned long long>(flags);
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  return retryInterrupted([&] {
    // Called by number through syscall, whose long result is narrowed to the int a descriptor is.
    return static_cast<int>(
        ::syscall(SYS_openat2, folder, path, &how, sizeof how));
  });
#else
  (void)folder;
  (void)path;
  (void)flags;
  // Built without the call's number, this answers as an old kernel does, so callers have one case
  // to handle.
  errno = ENOSYS;
  return -1;
#endif
}

int openAt(int folder, const char* name, int flags, mode_t mode) {
  if (failsOnPurpose({OsCall::kOpenAt, name, folder})) return -1;
  return retryInterrupted([&] { return ::openat(folder, name, flags, mode); });
}

int makeFolderAt(int folder, const char* name, mode_t mode) {
  if (failsOnPurpose({OsCall::kMakeFolderAt, name, folder})) return -1;
  return retryInterrupted([&] { return ::mkdirat(folder, name, mode); });
}

int statAt(int folder, const char* name, struct stat& status) {
  if (failsOnPurpose({OsCall::kStatAt, name, folder})) return -1;
  return retryInterrupted(
      [&] { return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW); });
}

int changeMode(int descriptor, mode_t mode) {
  if (failsOnPurpose({OsCall::kChangeMode, nullptr, descriptor})) return -1;
  // Sets exactly `mode`: the umask, which trims the modes given to openAt and makeFolderAt, does
  // not apply.
  return retryInterrupted([&] { return ::fchmod(descriptor, mode); });
}

int syncFile(int descriptor) {
  if (failsOnPurpose({OsCall::kSyncFile, nullptr, descriptor})) return -1;
  return retryInterrupted([&] { return ::fsync(descriptor); });
}

int renameAt(int fromFolder, const char* from, int toFolder, const char* to) {
  if (failsOnPurpose({OsCall::kRenameAt, from, fromFolder})) return -1;
  // An existing `to` is replaced in one step, so others see either the old file or the new one.
  // Both folders must be on the same file system, else it fails with EXDEV.
  return retryInterrupted(
      [&] { return ::renameat(fromFolder, from, toFolder, to); });
}

int unlinkAt(int folder, const char* name, int flags) {
  if (failsOnPurpose({OsCall::kUnlinkAt, name, folder})) return -1;
  return retryInterrupted([&] { return ::unlinkat(folder, name, flags); });
}

int randomBytes(void* data, std::size_t size) {
  if (failsOnPurpose({OsCall::kRandomBytes})) return -1;
  auto* bytes = static_cast<unsigned char*>(data);
  std::size_t filled = 0;
  while (filled < size) {
    // getrandom may give fewer bytes than asked, so each round requests the rest.
    const ssize_t got = retryInterrupted(
        [&] { return ::getrandom(bytes + filled, size - filled, 0); });
    if (got < 0) return -1;
    filled += static_cast<std::size_t>(got);
  }
  return 0;
}

mode_t creationMask() {
  // The mask can be read only by setting another; the next call puts the old one back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

uid_t effectiveUser() { return ::geteuid(); }

int ownerOf(const char* path, uid_t& user, gid_t& group, mode_t& mode) {
  if (failsOnPurpose({OsCall::kOwnerOf, path})) return -1;
  struct stat status {};
  if (retryInterrupted([&] { return ::stat(path, &status); }) != 0) return -1;
  user = status.st_uid;
  group = status.st_gid;
  mode = status.st_mode;
  return 0;
}

// When root is given up, this and setGroupIds must come before setUserIds: once the user ids have
// changed, the process lacks the right to change its groups.
int setGroups(std::size_t count, const gid_t* groups) {
  if (failsOnPurpose({OsCall::kSetGroups})) return -1;
  return ::setgroups(count, groups);
}

int setGroupIds(gid_t real, gid_t effective, gid_t saved) {
  if (failsOnPurpose({OsCall::kSetGroupIds})) return -1;
  return ::setresgid(real, effective, saved);
}

int setUserIds(uid_t real, uid_t effective, uid_t saved) {
  if (failsOnPurpose({OsCall::kSetUserIds})) return -1;
  // An id of -1 leaves that one as it is. The saved id counts as well, since a process can return
  // to it.
  return ::setresuid(real, effective, saved);
}

int userIds(uid_t& real, uid_t& effective, uid_t& saved) {
  if (failsOnPurpose({OsCall::kUserIds})) return -1;
  return ::getresuid(&real, &effective, &saved);
}

int groupIds(gid_t& real, gid_t& effective, gid_t& saved) {
  if (failsOnPurpose({OsCall::kGroupIds})) return -1;
  return ::getresgid(&real, &effective, &saved);
}

int setUserId(uid_t user) {
  if (failsOnPurpose({OsCall::kSetUserId})) return -1;
  return ::setuid(user);
}

ssize_t readLinkAt(int directory, const char* name, char* target,
                   std::size_t size) {
  if (failsOnPurpose({OsCall::kReadLinkAt, name})) return -1;
  return retryInterrupted(
      [&] { return ::readlinkat(directory, name, target, size); });
}

DIR* listDirectory(int descriptor) {
  if (failsOnPurpose({OsCall::kListDirectory, nullptr, descriptor})) {
    return nullptr;
  }
  // A descriptor of its own: the listing closes it.
  const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return nullptr;
  DIR* listing = ::fdopendir(copy);
  if (listing == nullptr) {
    // A failed fdopendir has not taken over the copy, so it is closed here, with errno kept across
    // that close.
    const int error = errno;
    ::close(copy);
    errno = error;
    return nullptr;
  }
  // The copy shares the reading position: a listing starts at the start.
  ::rewinddir(listing);
  return listing;
}

int sleepFor(long milliseconds) {
  if (failsOnPurpose({OsCall::kSleep})) return -1;
  constexpr long kPerSecond = 1000;
  constexpr long kNanosecondsPerMillisecond = 1000000;
  // 1500 ms becomes 1 s and 500000000 ns; the remainder keeps the nanoseconds below one second, as
  // nanosleep demands.
  timespec left{milliseconds / kPerSecond,
                milliseconds % kPerSecond * kNanosecondsPerMillisecond};
  int result;
  while ((result = ::nanosleep(&left, &left)) == -1 && errno == EINTR) {
  }
  return result;
}

int isTerminal(int descriptor) {
  // An injected fault reads as "no terminal": isatty says no with 0, not -1.
  if (failsOnPurpose({OsCall::kIsTerminal, nullptr, descriptor})) return 0;
  return ::isatty(descriptor);
}

int terminalModes(int descriptor, termios& modes) {
  if (failsOnPurpose({OsCall::kTerminalModes, nullptr, descriptor})) {
    return -1;
  }
  return ::tcgetattr(descriptor, &modes);
}

int setTerminalModes(int descriptor, const termios& modes) {
  if (failsOnPurpose({OsCall::kSetTerminalModes, nullptr, descriptor})) {
    return -1;
  }
  // tcsetattr succeeds when it could make even one of the changes; a caller that needs them all
  // must read the modes back.
  return retryInterrupted(
      [&] { return ::tcsetattr(descriptor, TCSANOW, &modes); });
}

int effectiveAccess(const char* path, int mode) {
  if (failsOnPurpose({OsCall::kEffectiveAccess, path})) return -1;
  return retryInterrupted(
      [&] { return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS); });
}

int changeDirectory(const char* path) {
  if (failsOnPurpose({OsCall::kChangeDirectory, path})) return -1;
  return retryInterrupted([&] { return ::chdir(path); });
}

char* currentDirectory(char* name, std::size_t size) {
  if (failsOnPurpose({OsCall::kCurrentDirectory})) return nullptr;
  // A buffer too small for the path and its NUL gives nullptr with ERANGE.
  return ::getcwd(name, size);
}

int descriptorFlags(int descriptor) {
  if (failsOnPurpose({OsCall::kDescriptorFlags, nullptr, descriptor})) {
    return -1;
  }
  return ::fcntl(descriptor, F_GETFD);
}

void writeErrorLine(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(STDERR_FILENO, data, size);
    if (done < 0 && errno == EINTR) continue;
    // Stops on 0 as well, or a write that takes nothing would loop for ever.
    if (done <= 0) return;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
}

// The text belongs to the environment: it must not be freed, and a later setenv or unsetenv may
// invalidate it.
const char* environmentValue(const char* name) { return std::getenv(name); }

// An ignored signal stays ignored across exec, so programs started afterwards inherit this.
void ignoreSignal(int signal) { std::signal(signal, SIG_IGN); }

int signalAction(int signal, const struct sigaction* action,
                 struct sigaction* before) {
  return ::sigaction(signal, action, before);
}

std::time_t currentTime() { return std::time(nullptr); }

}  // namespace kestran::os
