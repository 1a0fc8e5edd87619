#pragma once

#include <dirent.h>

#include <cerrno>
#include <cstddef>

// The question each system-call wrapper asks before it calls the system:
// is this call to fail? The shipped run-time answers "no" where the compiler
// sees it, so the question costs nothing there. Only the fault-injection
// program of the tests is built with KESTRAN_FAULT_SEAM and links a seam
// that answers from a plan.
namespace kestran::os {

// One for each wrapper of os_file.h that asks the fault hook.
enum class OsCall : unsigned char {
  kOpenFile,
  kReadFile,
  kReadFileAt,
  kWriteFile,
  kStatDescriptor,
  kStatPath,
  kStatLink,
  kReadLink,
  kSeekFile,
  kTruncateFile,
  kLockFile,
  kCloseFile,
  kUnlinkFile,
  kOpenDirectory,
  kReadDirectory,
  kCloseDirectory,
  // Replacing a file in its folder.
  kOpenWithoutLinks,
  kOpenAt,
  kMakeFolderAt,
  kStatAt,
  kChangeMode,
  kSyncFile,
  kRenameAt,
  kUnlinkAt,
  kRandomBytes,
  // Giving up root.
  kOwnerOf,
  kSetGroups,
  kSetGroupIds,
  kSetUserIds,
  kUserIds,
  kGroupIds,
  kSetUserId,
  // Walking a path through checked links.
  kReadLinkAt,
  kListDirectory,
  // Waiting for a lock.
  kSleep,
  // The tools' terminal and working directory.
  kIsTerminal,
  kTerminalModes,
  kSetTerminalModes,
  kEffectiveAccess,
  kChangeDirectory,
  kCurrentDirectory,
  kDescriptorFlags,
  // The C library's tables: the user database, locales, character sets.
  kUserEntry,
  kOpenLocale,
  kOpenConverter,
};
inline constexpr std::size_t kOsCallCount =
    static_cast<std::size_t>(OsCall::kOpenConverter) + 1;

// A call about to be made, and what it works on.
struct CallSite {
  OsCall call;
  const char* path = nullptr;  // a call on a name
  int descriptor = -1;         // a call on an open file
  DIR* directory = nullptr;    // a call on a directory being listed
  long offset = -1;            // a positioned read: where it reads
};

struct InjectedFault {
  int error = 0;             // the errno to fail with; 0: go ahead
  bool halfWritten = false;  // a failing write puts half its bytes in first
};

#ifdef KESTRAN_FAULT_SEAM
[[nodiscard]] InjectedFault injectedFault(const CallSite& site);
#else
[[nodiscard]] constexpr InjectedFault injectedFault(const CallSite&) {
  return {};
}
#endif

// Whether the call is to fail on purpose; errno then says how.
inline bool failsOnPurpose(const CallSite& site) {
  const InjectedFault fault = injectedFault(site);
  if (fault.error == 0) return false;
  errno = fault.error;
  return true;
}

}  // namespace kestran::os
