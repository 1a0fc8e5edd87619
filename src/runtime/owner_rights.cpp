#include "runtime/owner_rights.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <new>
#include <string>
#include <vector>

#include "runtime/os_file.h"

namespace kestran {
namespace {

// Read through the run-time's own calls, not the C library's user database
// functions: those load shared libraries at run time, also into the static
// program, and from wherever LD_LIBRARY_PATH says.
constexpr const char* kUserDatabase = "/etc/passwd";
constexpr const char* kGroupDatabase = "/etc/group";
// A bound on what is read: no user database comes near it.
constexpr std::size_t kMostDatabaseBytes = std::size_t{64} << 20;
constexpr std::size_t kReadBlock = 8192;
constexpr uid_t kRoot = 0;
constexpr gid_t kRootGroup = 0;
constexpr std::string_view kRefusal =
    "cannot give up root for the rights of the board directory's owner; "
    "nothing was touched";
// The shared folder's line: the folder's name goes between the parts.
constexpr std::string_view kSharedFolderStart = "refusing to work as root in ";
constexpr std::string_view kSharedFolderMiddle =
    ": it belongs to root and others may write it; run as the board's "
    "account, or chmod go-w ";
constexpr std::string_view kSharedFolderEnd = "; nothing was touched";
constexpr std::size_t kLongestProgramName = 64;
constexpr std::size_t kLongestFolderName = PATH_MAX;

// The whole file in `bytes`; false when any part of it cannot be read. (A
// link in /etc is root's own, and some systems make the databases links.)
bool readDatabase(const char* path, std::string& bytes) {
  const int descriptor = os::openFile(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) return false;
  char block[kReadBlock];
  bool whole = false;
  try {
    for (;;) {
      const ssize_t got = os::readFile(descriptor, block, sizeof block);
      if (got < 0 ||
          bytes.size() + static_cast<std::size_t>(got) > kMostDatabaseBytes) {
        break;
      }
      if (got == 0) {
        whole = true;
        break;
      }
      bytes.append(block, static_cast<std::size_t>(got));
    }
  } catch (const std::bad_alloc&) {
    (void)os::closeFile(descriptor);
    throw;
  }
  // Only read: a close that reports a failure has lost nothing.
  (void)os::closeFile(descriptor);
  return whole;
}

// Field `index` (from 0) of a database line of fields separated by ':'.
std::string_view fieldOf(std::string_view line, int index) {
  for (; index > 0; --index) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    line.remove_prefix(colon + 1);
  }
  return line.substr(0, line.find(':'));
}

template <typename Id>
bool readId(std::string_view text, Id& id) {
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), id);
  return !text.empty() && result.ec == std::errc() &&
         result.ptr == text.data() + text.size();
}

// Takes the first line off `bytes` into `line`; false when none is left.
bool takeLine(std::string_view& bytes, std::string_view& line) {
  if (bytes.empty()) return false;
  const std::size_t end = bytes.find('\n');
  line = bytes.substr(0, end);
  bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  return true;
}

// The account's groups from the databases; false when one cannot be read.
bool findGroups(OwnerAccount& account) {
  std::string users;
  std::string groups;
  if (!readDatabase(kUserDatabase, users) ||
      !readDatabase(kGroupDatabase, groups)) {
    return false;
  }
  accountGroups(users, groups, account);
  return true;
}

// Takes the account's groups, then its uid, and makes sure nothing of
// root is left.
bool becomeAccount(const OwnerAccount& account) {
  const uid_t user = account.user;
  const gid_t group = account.group;
  if (os::setGroups(account.groups.size(), account.groups.data()) != 0 ||
      os::setGroupIds(group, group, group) != 0 ||
      os::setUserIds(user, user, user) != 0) {
    return false;
  }
  uid_t users[3] = {kRoot, kRoot, kRoot};
  gid_t groups[3] = {0, 0, 0};
  if (os::userIds(users[0], users[1], users[2]) != 0 ||
      os::groupIds(groups[0], groups[1], groups[2]) != 0) {
    return false;
  }
  for (int at = 0; at < 3; ++at) {
    if (users[at] != user || groups[at] != group) return false;
  }
  return os::setUserId(kRoot) != 0;
}

// Whether someone other than root may write a folder of root's with this
// mode and group.
bool othersMayWrite(gid_t group, mode_t mode) {
  return (mode & S_IWOTH) != 0 ||
         ((mode & S_IWGRP) != 0 && group != kRootGroup);
}

// Who owns `folder`, and whether root may work in it: kNone, or the
// refusal. A folder that does not exist refuses nothing.
ErrorCode lookAtFolder(const char* folder, uid_t& user, gid_t& group) {
  mode_t mode = 0;
  if (os::ownerOf(folder, user, group, mode) != 0) {
    user = kRoot;
    return errno == ENOENT || errno == ENOTDIR ? ErrorCode::kNone
                                               : ErrorCode::kPermissionDenied;
  }
  return user == kRoot && othersMayWrite(group, mode)
             ? ErrorCode::kPathFileAccessError
             : ErrorCode::kNone;
}

// Appends `text` to the line being built in `line`, as far as it fits; a
// control byte becomes '?', so that no name acts on the terminal.
void appendShown(std::string_view text, char* line, std::size_t room,
                 std::size_t& size) {
  for (const char byte : text) {
    if (size + 1 >= room) return;  // room is kept for the line feed
    const auto code = static_cast<unsigned char>(byte);
    line[size++] = code < 0x20 || code == 0x7f ? '?' : byte;
  }
}

}  // namespace

void accountGroups(std::string_view users, std::string_view groups,
                   OwnerAccount& account) {
  std::string_view name;
  bool found = false;
  std::string_view line;
  for (std::string_view rest = users; !found && takeLine(rest, line);) {
    uid_t user = kRoot;
    if (!readId(fieldOf(line, 2), user) || user != account.user) continue;
    found = readId(fieldOf(line, 3), account.group);
    if (found) name = fieldOf(line, 0);
  }
  if (!found || name.empty()) {
    // The folder's group may be root's, or one that guards system files.
    account.group = kOverflowGroup;
    account.groups.clear();
    return;
  }
  account.groups = {account.group};
  for (std::string_view rest = groups; takeLine(rest, line);) {
    gid_t group = 0;
    if (!readId(fieldOf(line, 2), group)) continue;
    bool member = false;
    std::string_view members = fieldOf(line, 3);
    while (!member && !members.empty()) {
      const std::size_t comma = members.find(',');
      member = members.substr(0, comma) == name;
      members.remove_prefix(comma == std::string_view::npos ? members.size()
                                                            : comma + 1);
    }
    if (member && std::find(account.groups.begin(), account.groups.end(),
                            group) == account.groups.end()) {
      account.groups.push_back(group);
    }
  }
}

ErrorCode takeOwnerRights(const char* folder) {
  if (os::effectiveUser() != kRoot) return ErrorCode::kNone;
  OwnerAccount account;
  gid_t folderGroup = 0;
  const ErrorCode seen = lookAtFolder(folder, account.user, folderGroup);
  if (seen != ErrorCode::kNone || account.user == kRoot) return seen;
  try {
    if (!findGroups(account) || !becomeAccount(account)) {
      return ErrorCode::kPermissionDenied;
    }
  } catch (const std::bad_alloc&) {
    return ErrorCode::kOutOfMemory;
  }
  return ErrorCode::kNone;
}

ErrorCode refuseRootInSharedFolder(const char* folder) {
  if (os::effectiveUser() != kRoot) return ErrorCode::kNone;
  uid_t user = kRoot;
  gid_t group = kRootGroup;
  return lookAtFolder(folder, user, group);
}

void reportOwnerRightsRefused(std::string_view program, ErrorCode why,
                              const char* folder) {
  // Built without allocating: memory may be what ran out.
  char line[kSharedFolderStart.size() + 2 * kLongestFolderName +
            kSharedFolderMiddle.size() + kSharedFolderEnd.size() + 1];
  std::size_t size = 0;
  if (why != ErrorCode::kPathFileAccessError) {
    appendShown(kRefusal, line, sizeof line, size);
  } else {
    // The current directory by its name, which tells which board it is.
    char current[kLongestFolderName];
    std::string_view name = folder;
    if (name == "." &&
        os::currentDirectory(current, sizeof current) != nullptr) {
      name = current;
    }
    name = name.substr(0, kLongestFolderName);
    appendShown(kSharedFolderStart, line, sizeof line, size);
    appendShown(name, line, sizeof line, size);
    appendShown(kSharedFolderMiddle, line, sizeof line, size);
    appendShown(name, line, sizeof line, size);
    appendShown(kSharedFolderEnd, line, sizeof line, size);
  }
  char shownProgram[kLongestProgramName + 1];
  std::size_t programSize = 0;
  appendShown(program.substr(0, kLongestProgramName), shownProgram,
              sizeof shownProgram, programSize);
  reportError(std::string_view(shownProgram, programSize),
              std::string_view(line, size));
}

}  // namespace kestran
