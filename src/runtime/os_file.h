#pragma once

#include <dirent.h>
#include <iconv.h>
#include <locale.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <ctime>

#include "kestran_rt_export.h"

// The only place where the programs talk to the system: the file system, the
// screen, the environment, the user database, signals, the clock and the C
// library's locales and character sets. Each call returns what the system
// call returns (-1 with errno set on failure) after retrying interruptions.
// Each first asks the fault hook (fault_hook.h) whether to fail, so that the
// tests can fail any of them; a call that cannot fail says so and asks none.
// The one exception is the viewer's signal handler (terminal_restore.cpp),
// which may only make async-signal-safe calls, and makes them itself.
namespace kestran::os {

[[nodiscard]] int openFile(const char* path, int flags, mode_t mode = 0);
// Up to `size` bytes; 0 at the end of the file.
[[nodiscard]] ssize_t readFile(int descriptor, void* data, std::size_t size);
[[nodiscard]] ssize_t readFileAt(int descriptor, void* data, std::size_t size,
                                 off_t offset);
// Writes all `size` bytes, going on after partial writes. `written` tells how
// many reached the file, also when it fails.
[[nodiscard]] KESTRAN_RT_EXPORT int writeFile(int descriptor, const void* data,
                                              std::size_t size,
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
[[nodiscard]] KESTRAN_RT_EXPORT uid_t effectiveUser();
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
// getcwd(3): `name` holds the current directory's path, or nullptr.
[[nodiscard]] char* currentDirectory(char* name, std::size_t size);
// fcntl(F_GETFD): the descriptor's flags; -1 with EBADF when it is closed.
[[nodiscard]] int descriptorFlags(int descriptor);

// The line that says what went wrong, written whole to standard error past
// the fault hook: it must not be lost to the fault it reports. A failure is
// ignored, as there is nowhere left to say it.
void writeErrorLine(const char* data, std::size_t size);

// The process's own state. None of these can fail, so no fault hook is
// asked.
// getenv(3): the variable's value, or nullptr when it is not set.
[[nodiscard]] KESTRAN_RT_EXPORT const char* environmentValue(const char* name);
// Makes `signal` ignored, as signal(signal, SIG_IGN).
void ignoreSignal(int signal);
// sigaction(2): `before`, when given, gets the signal's action; `action`,
// when given, becomes it.
int signalAction(int signal, const struct sigaction* action,
                 struct sigaction* before);
// The time now, as time(2).
[[nodiscard]] std::time_t currentTime();

// The C library's tables, which it loads from the system's files; only the
// tools use them (os_library.cpp).
// localtime_r(3): `date` in the local time zone; false when it is out of
// the calendar's range. No fault hook is asked: a zone that cannot be read
// is taken as UTC.
bool localTime(std::time_t date, std::tm& local);
// getpwuid_r(3): 0 with `found` at `entry` (or nullptr when there is no such
// user), else an error number; `buffer` holds the entry's texts.
[[nodiscard]] int userEntry(uid_t user, passwd& entry, char* buffer,
                            std::size_t size, passwd*& found);
// newlocale(3) of `categories` for `name` ("" for the environment's);
// closed with closeLocale. (locale_t)0 with errno set on failure.
[[nodiscard]] locale_t openLocale(int categories, const char* name);
void closeLocale(locale_t locale);
// iconv_open(3) from the character set `from` to `to`; (iconv_t)-1 with
// errno set on failure. Converting (iconv(3)) works in memory and closing
// frees it: neither asks the fault hook.
[[nodiscard]] iconv_t openConverter(const char* to, const char* from);
[[nodiscard]] std::size_t convert(iconv_t converter, char** in,
                                  std::size_t* inLeft, char** out,
                                  std::size_t* outLeft);
void closeConverter(iconv_t converter);

}  // namespace kestran::os
