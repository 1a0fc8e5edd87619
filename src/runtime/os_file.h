#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>

// Where the run-time talks to the file system and the screen. Each call
// returns what the system call returns (-1 with errno set on failure) after
// retrying interruptions. Each first asks the fault hook (fault_hook.h)
// whether to fail, so that the tests can fail any of them. A few calls do not
// come through here and so cannot be failed: geteuid where a file's owner is
// compared with the running user, and the text console's fcntl(F_GETFD) and
// getenv("TERM"); the layers above make calls of their own as well (the
// environment, signals, standard streams, iconv, locales, the user database).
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

// Calls on names inside an open folder, for replacing a file there.
// openat2(2) with RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS: no part of
// `path` may be a link; -1 with ENOSYS on a kernel without openat2.
[[nodiscard]] int openWithoutLinks(int folder, const char* path, int flags);
[[nodiscard]] int openAt(int folder, const char* name, int flags,
                         mode_t mode = 0);
[[nodiscard]] int makeFolderAt(int folder, const char* name, mode_t mode);
// fstatat(2) of the name itself: a link is not followed.
[[nodiscard]] int statAt(int folder, const char* name, struct stat& status);
[[nodiscard]] int changeMode(int descriptor, mode_t mode);
[[nodiscard]] int syncFile(int descriptor);
[[nodiscard]] int renameAt(int fromFolder, const char* from, int toFolder,
                           const char* to);
// unlinkat(2); AT_REMOVEDIR in `flags` removes an empty folder.
[[nodiscard]] int unlinkAt(int folder, const char* name, int flags);
// Fills `data` from the system's random source.
[[nodiscard]] int randomBytes(void* data, std::size_t size);
// The process's umask. It cannot fail, so no fault hook is asked.
[[nodiscard]] mode_t creationMask();
// The process's effective uid. It cannot fail, so no fault hook is asked.
[[nodiscard]] uid_t effectiveUser();
// Giving up root for another user's rights, for good.
// Who owns `path` (followed if a link) and who may use it: stat(2)'s uid,
// gid and mode.
[[nodiscard]] int ownerOf(const char* path, uid_t& user, gid_t& group,
                          mode_t& mode);
[[nodiscard]] int setGroups(std::size_t count, const gid_t* groups);
// setresgid(2) and setresuid(2).
[[nodiscard]] int setGroupIds(gid_t real, gid_t effective, gid_t saved);
[[nodiscard]] int setUserIds(uid_t real, uid_t effective, uid_t saved);
// getresuid(2) and getresgid(2).
[[nodiscard]] int userIds(uid_t& real, uid_t& effective, uid_t& saved);
[[nodiscard]] int groupIds(gid_t& real, gid_t& effective, gid_t& saved);
// setuid(2): 0 when the process could become `user`.
[[nodiscard]] int setUserId(uid_t user);
// Finding names through links the caller checks.
// As readLink, for the link `name` in `directory`.
[[nodiscard]] ssize_t readLinkAt(int directory, const char* name, char* target,
                                 std::size_t size);
// A listing of the directory open on `descriptor`, which stays open and the
// caller's; closed with closeDirectory.
[[nodiscard]] DIR* listDirectory(int descriptor);

// Sleeps `milliseconds`, going on with the time left after an interruption:
// a pause while another process holds a lock.
[[nodiscard]] int sleepFor(long milliseconds);

// The tools' calls: the terminal, and where they work.
// isatty(3): 1 for a terminal, else 0 with errno set.
[[nodiscard]] int isTerminal(int descriptor);
// tcgetattr(3) and tcsetattr(3), the latter at once (TCSANOW).
[[nodiscard]] int terminalModes(int descriptor, termios& modes);
int setTerminalModes(int descriptor, const termios& modes);
// faccessat(2) by the effective ids: may this process do `mode` to `path`?
[[nodiscard]] int effectiveAccess(const char* path, int mode);
[[nodiscard]] int changeDirectory(const char* path);

}  // namespace kestran::os
