#pragma once

#include <sys/types.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "runtime/directory_lock.h"
#include "runtime/front_end.h"

namespace kestran {

// The one setting that is not in the settings file: how long a run waits
// for the lock of the board directory, which another run of the board's
// user holds. A night that does not get it leaves the board as it was, and
// the next night runs.
inline constexpr const char* kLockWaitVariable = "KESTRAN_LOCK_WAIT";
inline constexpr unsigned kDefaultLockWait = 300;  // seconds
inline constexpr unsigned kLongestLockWait = 86400;

// The wait that `text` asks for: a whole number of seconds from 0 (one try)
// to kLongestLockWait, in plain digits. Anything else, or no text, gives
// the default, so that a typing error neither waits without end nor gives
// up at once.
inline unsigned lockWaitOf(const char* text) {
  if (text == nullptr) return kDefaultLockWait;
  const std::string_view digits(text);
  unsigned seconds = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
  if (digits.empty() || digits.front() < '0' || digits.front() > '9' ||
      error != std::errc() || end != digits.data() + digits.size() ||
      seconds > kLongestLockWait) {
    return kDefaultLockWait;
  }
  return seconds;
}

// Says on standard error that the run gave up waiting; `holder` is 0 when
// the system does not tell who holds the lock. Allocates nothing.
inline void reportLockNotGot(unsigned waitSeconds, pid_t holder) {
  char line[160];
  int size = 0;
  if (holder > 0) {
    size = std::snprintf(line, sizeof line,
                         "the board directory stayed locked by process %ld "
                         "for %u s (%s); nothing was changed",
                         static_cast<long>(holder), waitSeconds,
                         kLockWaitVariable);
  } else {
    size = std::snprintf(line, sizeof line,
                         "the board directory stayed locked by another "
                         "process for %u s (%s); nothing was changed",
                         waitSeconds, kLockWaitVariable);
  }
  if (size < 0) return;
  reportError(programName(Program::kKestran),
              std::string_view(line, std::min(static_cast<std::size_t>(size),
                                              sizeof line - 1)));
}

// Says on standard error what took the lock file's name, and the way out.
// Allocates nothing.
inline void reportLockFileTaken(const DirectoryLock& lock) {
  char line[200];
  int size = 0;
  const char* what = nullptr;
  switch (lock.taken) {
    case LockFileTaken::kNo:
      return;
    case LockFileTaken::kLink:
      what = "a symbolic link";
      break;
    case LockFileTaken::kFolder:
      what = "a folder";
      break;
    case LockFileTaken::kSpecialFile:
      what = "a special file";
      break;
    case LockFileTaken::kOtherOwner:
      what = "a file";
      break;
    case LockFileTaken::kManyLinks:
      size = std::snprintf(line, sizeof line,
                           "the lock file %s has %lu hard links, so others "
                           "may reach it: remove it; nothing was changed",
                           kLockFileName,
                           static_cast<unsigned long>(lock.takenLinks));
      break;
    case LockFileTaken::kOpenToOthers:
      size = std::snprintf(line, sizeof line,
                           "the lock file %s may be opened by others (mode "
                           "%04o): chmod 600 %s; nothing was changed",
                           kLockFileName, static_cast<unsigned>(lock.takenMode),
                           kLockFileName);
      break;
    case LockFileTaken::kUnreadable:
      size = std::snprintf(
          line, sizeof line,
          "the lock file %s may not be opened by the running "
          "user (mode %04o): chmod 600 %s; nothing was changed",
          kLockFileName, static_cast<unsigned>(lock.takenMode), kLockFileName);
      break;
  }
  if (what != nullptr) {
    size = std::snprintf(line, sizeof line,
                         "the lock file %s is %s of uid %lu, not the running "
                         "user's (uid %lu): remove it; nothing was changed",
                         kLockFileName, what,
                         static_cast<unsigned long>(lock.takenBy),
                         static_cast<unsigned long>(lock.runningUser));
  }
  if (size < 0) return;
  reportError(programName(Program::kKestran),
              std::string_view(line, std::min(static_cast<std::size_t>(size),
                                              sizeof line - 1)));
}

}  // namespace kestran
