#include "runtime/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "runtime/os_file.h"

namespace kestran {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// Names of the own folder tried before giving up: another user can take
// names in a folder it may write, but cannot guess them.
constexpr int kFolderNameTries = 100;
constexpr std::string_view kOwnFolderPrefix = ".kestran-";
constexpr std::size_t kRandomLetters = 12;
constexpr mode_t kNewFileMode = 0644;
// What is kept of the replaced file's mode: no set-id or sticky bit, and
// nobody but its owner may write the new file.
constexpr mode_t kKeptModeBits = 0755;
constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;
// An own folder this much older than the run was left by a run that was
// killed: none takes more than a moment.
constexpr std::time_t kLeftoverSeconds = 60 * 60;

// Falls back to EIO when errno is 0, because callers take a result of 0 as success.
int failure() { return errno != 0 ? errno : EIO; }

void closeQuietly(int& descriptor) {
  if (descriptor >= 0) (void)os::closeFile(descriptor);
  descriptor = -1;
}

// Whether the part that `folder` could not open as a folder is a link.
bool isLink(int folder, const std::string& part) {
  struct stat status {};
  return os::statAt(folder, part.c_str(), status) == 0 &&
         S_ISLNK(status.st_mode);
}

// Where openat2 is missing: one part at a time, none of them a link.
int walkWithoutLinks(std::string_view path) {
  // An absolute path starts at the root, any other at the current folder. For "/a//b" the empty
  // parts are skipped and "a", then "b", are opened, each relative to the one before.
  int folder = os::openFile(path.starts_with('/') ? "/" : ".", kFolderFlags);
  while (folder >= 0 && !path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string part(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view()
                                           : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const int next =
        os::openAt(folder, part.c_str(), kFolderFlags | O_NOFOLLOW);
    // Saved here because isLink and closeQuietly may change errno, which the caller reads once the
    // loop ends.
    int error = errno;
    // With O_DIRECTORY and O_NOFOLLOW together, Linux reports a link as ENOTDIR, so the part is
    // looked at again to tell a link from an ordinary file.
    if (next < 0 && error == ENOTDIR && isLink(folder, part)) error = ELOOP;
    closeQuietly(folder);
    folder = next;
    errno = error;
  }
  return folder;
}

std::string randomFolderName() {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[kRandomLetters];
  if (os::randomBytes(bytes, sizeof bytes) != 0) return {};
  std::string name(kOwnFolderPrefix);
  // Maps each byte onto the 62 letters: 70 gives 70 % 62 = 8, the letter 'i'.
  for (unsigned char byte : bytes) name += kLetters[byte % kLetters.size()];
  return name;
}

// Makes the own folder under a fresh name, and makes sure that what was
// opened is that folder: ours, and closed to everyone else.
int makeOwnFolder(ReplacementFile& file) {
  for (int tries = 0; tries < kFolderNameTries; ++tries) {
    std::string name = randomFolderName();
    if (name.empty()) return failure();
    if (os::makeFolderAt(file.folder, name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return failure();
    }
    const int opened =
        os::openAt(file.folder, name.c_str(), kFolderFlags | O_NOFOLLOW);
    if (opened < 0 && errno != ENOENT && errno != ENOTDIR && errno != ELOOP) {
      const int error = failure();
      (void)os::unlinkAt(file.folder, name.c_str(), AT_REMOVEDIR);
      return error;
    }
    struct stat status {};
    if (opened >= 0 && os::statDescriptor(opened, status) != 0) {
      int error = failure();
      int descriptor = opened;
      closeQuietly(descriptor);
      (void)os::unlinkAt(file.folder, name.c_str(), AT_REMOVEDIR);
      return error;
    }
    if (opened >= 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == os::effectiveUser() && (status.st_mode & 0077) == 0) {
      file.ownFolder = opened;
      file.ownName = std::move(name);
      return 0;
    }
    // Another user put something else under the name: not ours to remove.
    int descriptor = opened;
    closeQuietly(descriptor);
  }
  return EEXIST;
}

// Refuses a folder that others may write, but for a sticky one where the
// name is free or the running user's; then chooses the new file's mode.
int chooseMode(ReplacementFile& file) {
  struct stat folder {};
  if (os::statDescriptor(file.folder, folder) != 0) return failure();
  struct stat status {};
  const bool taken = os::statAt(file.folder, file.name.c_str(), status) == 0;
  if (!taken && errno != ENOENT) return failure();
  const bool ours = taken && status.st_uid == os::effectiveUser();
  if ((folder.st_mode & kOthersWrite) != 0 &&
      ((folder.st_mode & S_ISVTX) == 0 || (taken && !ours))) {
    file.sharedFolder = true;
    file.othersFile = taken && !ours;
    file.othersUser = status.st_uid;
    return EACCES;
  }
  if (taken && S_ISDIR(status.st_mode)) return EISDIR;
  file.mode = taken && ours && S_ISREG(status.st_mode)
                  ? status.st_mode & kKeptModeBits
                  : kNewFileMode & ~os::creationMask();
  return 0;
}

// ".kestran-" and the random letters, as randomFolderName makes them.
bool isOwnFolderName(std::string_view name) {
  if (!name.starts_with(kOwnFolderPrefix)) return false;
  name.remove_prefix(kOwnFolderPrefix.size());
  if (name.size() != kRandomLetters) return false;
  for (char letter : name) {
    const bool alphanumeric = (letter >= 'a' && letter <= 'z') ||
                              (letter >= 'A' && letter <= 'Z') ||
                              (letter >= '0' && letter <= '9');
    if (!alphanumeric) return false;
  }
  return true;
}

bool isOld(const struct stat& status, std::time_t now) {
  return now - status.st_mtime >= kLeftoverSeconds;
}

// Removes the old files in a leftover; anything else stays, and with it the
// folder.
void emptyLeftover(int leftover, std::time_t now) {
  DIR* listing = os::listDirectory(leftover);
  if (listing == nullptr) return;
  while (const dirent* entry = os::readDirectory(listing)) {
    struct stat status {};
    if (os::statAt(leftover, entry->d_name, status) == 0 &&
        S_ISREG(status.st_mode) && isOld(status, now)) {
      (void)os::unlinkAt(leftover, entry->d_name, 0);
    }
  }
  (void)os::closeDirectory(listing);
}

// Removes the own folders of runs that were killed before they could: the
// running user's folders under the own folders' names, mode 0700, an hour
// old or more. Nothing else is touched, and a failure only leaves them.
void removeLeftovers(const ReplacementFile& file) {
  DIR* listing = os::listDirectory(file.folder);
  if (listing == nullptr) return;
  const std::time_t now = os::currentTime();
  while (const dirent* entry = os::readDirectory(listing)) {
    if (!isOwnFolderName(entry->d_name)) continue;
    int leftover =
        os::openAt(file.folder, entry->d_name, kFolderFlags | O_NOFOLLOW);
    if (leftover < 0) continue;
    struct stat status {};
    const bool ours = os::statDescriptor(leftover, status) == 0 &&
                      S_ISDIR(status.st_mode) &&
                      status.st_uid == os::effectiveUser() &&
                      (status.st_mode & 07777) == 0700 && isOld(status, now);
    if (ours) emptyLeftover(leftover, now);
    closeQuietly(leftover);
    if (ours) (void)os::unlinkAt(file.folder, entry->d_name, AT_REMOVEDIR);
  }
  (void)os::closeDirectory(listing);
}

// Removes the own folder, once empty, and closes the folders.
void closeFolders(ReplacementFile& file) {
  // The removal needs `folder` still open, so it comes before both closes.
  if (file.ownFolder >= 0 &&
      os::unlinkAt(file.folder, file.ownName.c_str(), AT_REMOVEDIR) != 0) {
    file.ownFolderLeft = true;
  }
  closeQuietly(file.ownFolder);
  closeQuietly(file.folder);
}

}  // namespace

int openFolderWithoutLinks(std::string_view path) {
  const std::string name(path);
  const int folder = os::openWithoutLinks(AT_FDCWD, name.c_str(), kFolderFlags);
  // Only a missing system call leads to the slower walk; other errors, ELOOP among them, are
  // final.
  if (folder >= 0 || errno != ENOSYS) return folder;
  return walkWithoutLinks(path);
}

std::string_view replacedFolderOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? "."
         : slash == 0                    ? "/"
                                         : path.substr(0, slash);
}

int beginReplacement(ReplacementFile& file, std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  file.name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (file.name.empty() || file.name == "." || file.name == "..") {
    return EISDIR;
  }
  file.folderName = replacedFolderOf(path);
  file.folder = openFolderWithoutLinks(file.folderName);
  if (file.folder < 0) return failure();
  int error = chooseMode(file);
  if (error == 0) {
    removeLeftovers(file);
    error = makeOwnFolder(file);
  }
  if (error == 0) {
    file.descriptor =
        os::openAt(file.ownFolder, file.name.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.descriptor < 0) error = failure();
  }
  if (error != 0) abandonReplacement(file);
  return error;
}

// Does not clean up on failure: the new file and folders stay open until abandonReplacement is
// called.
int writeReplacement(ReplacementFile& file, std::string_view bytes) {
  std::size_t written = 0;
  if (os::writeFile(file.descriptor, bytes.data(), bytes.size(), written) !=
      0) {
    return failure();
  }
  return 0;
}

int commitReplacement(ReplacementFile& file) {
  int error = 0;
  // Mode and contents reach the disk before the rename, so the final name is not given to a file
  // still unwritten.
  if (os::changeMode(file.descriptor, file.mode) != 0 ||
      os::syncFile(file.descriptor) != 0) {
    error = failure();
  }
  if (os::closeFile(file.descriptor) != 0 && error == 0) error = failure();
  // Cleared even when the close failed, so that abandonReplacement does not close the same number
  // again.
  file.descriptor = -1;
  if (error == 0 && os::renameAt(file.ownFolder, file.name.c_str(), file.folder,
                                 file.name.c_str()) != 0) {
    error = failure();
  }
  if (error != 0) {
    abandonReplacement(file);
    return error;
  }
  closeFolders(file);
  return 0;
}

// The file goes first, since only an empty folder can be removed. Calling it again does nothing,
// as the descriptors are then -1.
void abandonReplacement(ReplacementFile& file) {
  closeQuietly(file.descriptor);
  if (file.ownFolder >= 0) {
    (void)os::unlinkAt(file.ownFolder, file.name.c_str(), 0);
  }
  closeFolders(file);
}

}  // namespace kestran
