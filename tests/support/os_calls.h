/*
 * Ties each system-call wrapper's number to the name used in fault reports and to the kind used in
 * fault plans. One table holds all three, and the lookups go both ways: namesOf indexes it by
 * number, while osCallNamed searches it by name. The index is right only while the rows stand in
 * the order of the enumeration, which a static_assert checks at compile time.
 */
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "runtime/fault_hook.h"

namespace kestran::testing {

// The names of the run-time's system-call wrappers, as the fault seam
// reports them, and the kind of call by which a fault plan picks them.
struct OsCallName {
  // The row's own number, which repeats its position so that inCallOrder can compare the two.
  os::OsCall call;
  std::string_view name;
  // Shared by several wrappers, so a plan for the second "lock" call may hit lockFile or sleepFor,
  // whichever comes second.
  std::string_view kind;
};

// A new OsCall needs its row at the same position as its enumerator. The array's size is
// os::kOsCallCount, so a row too many does not compile, and a row left out at the end becomes a
// zeroed one that inCallOrder rejects.
inline constexpr std::array<OsCallName, os::kOsCallCount> kOsCallNames = {{
    {os::OsCall::kOpenFile, "openFile", "open"},
    {os::OsCall::kReadFile, "readFile", "read"},
    {os::OsCall::kReadFileAt, "readFileAt", "read"},
    {os::OsCall::kWriteFile, "writeFile", "write"},
    {os::OsCall::kStatDescriptor, "statDescriptor", "stat"},
    {os::OsCall::kStatPath, "statPath", "stat"},
    {os::OsCall::kStatLink, "statLink", "stat"},
    {os::OsCall::kReadLink, "readLink", "stat"},
    {os::OsCall::kSeekFile, "seekFile", "seek"},
    {os::OsCall::kTruncateFile, "truncateFile", "write"},
    {os::OsCall::kLockFile, "lockFile", "lock"},
    {os::OsCall::kCloseFile, "closeFile", "close"},
    {os::OsCall::kUnlinkFile, "unlinkFile", "delete"},
    {os::OsCall::kOpenDirectory, "openDirectory", "open"},
    {os::OsCall::kReadDirectory, "readDirectory", "read"},
    {os::OsCall::kCloseDirectory, "closeDirectory", "close"},
    {os::OsCall::kOpenWithoutLinks, "openWithoutLinks", "open"},
    {os::OsCall::kOpenAt, "openAt", "open"},
    {os::OsCall::kMakeFolderAt, "makeFolderAt", "open"},
    {os::OsCall::kStatAt, "statAt", "stat"},
    {os::OsCall::kChangeMode, "changeMode", "write"},
    {os::OsCall::kSyncFile, "syncFile", "write"},
    {os::OsCall::kRenameAt, "renameAt", "write"},
    {os::OsCall::kUnlinkAt, "unlinkAt", "delete"},
    {os::OsCall::kRandomBytes, "randomBytes", "read"},
    {os::OsCall::kOwnerOf, "ownerOf", "owner"},
    {os::OsCall::kSetGroups, "setGroups", "owner"},
    {os::OsCall::kSetGroupIds, "setGroupIds", "owner"},
    {os::OsCall::kSetUserIds, "setUserIds", "owner"},
    {os::OsCall::kUserIds, "userIds", "owner"},
    {os::OsCall::kGroupIds, "groupIds", "owner"},
    {os::OsCall::kSetUserId, "setUserId", "owner"},
    {os::OsCall::kReadLinkAt, "readLinkAt", "stat"},
    {os::OsCall::kListDirectory, "listDirectory", "open"},
    // Counted with the lock it waits for.
    {os::OsCall::kSleep, "sleepFor", "lock"},
    {os::OsCall::kIsTerminal, "isTerminal", "terminal"},
    {os::OsCall::kTerminalModes, "terminalModes", "terminal"},
    {os::OsCall::kSetTerminalModes, "setTerminalModes", "terminal"},
    {os::OsCall::kEffectiveAccess, "effectiveAccess", "stat"},
    {os::OsCall::kChangeDirectory, "changeDirectory", "open"},
    {os::OsCall::kCurrentDirectory, "currentDirectory", "stat"},
    {os::OsCall::kDescriptorFlags, "descriptorFlags", "stat"},
    {os::OsCall::kUserEntry, "userEntry", "read"},
    {os::OsCall::kOpenLocale, "openLocale", "open"},
    {os::OsCall::kOpenConverter, "openConverter", "open"},
}};

// The name the seam reports for a failed allocation.
inline constexpr std::string_view kAllocationName = "operator-new";

// The reference points into the constant table and stays valid for the whole run.
constexpr const OsCallName& namesOf(os::OsCall call) {
  return kOsCallNames[static_cast<std::size_t>(call)];
}

// The wrapper a report names; nothing for an allocation.
constexpr std::optional<os::OsCall> osCallNamed(std::string_view name) {
  // Names are matched exactly, case included, and the first match wins. kAllocationName has no
  // row, so it falls through to nullopt.
  for (const OsCallName& entry : kOsCallNames) {
    if (entry.name == name) return entry.call;
  }
  return std::nullopt;
}

// True when row 0 holds call 0, row 1 holds call 1 and so on. Two rows swapped would make namesOf
// give the wrong name without any other sign.
constexpr bool inCallOrder() {
  for (std::size_t at = 0; at < kOsCallNames.size(); ++at) {
    if (static_cast<std::size_t>(kOsCallNames[at].call) != at) return false;
  }
  return true;
}
static_assert(inCallOrder(), "namesOf looks a call up by its number");

}  // namespace kestran::testing
