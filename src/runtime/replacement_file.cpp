#include "runtime/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
  int folder = os::openFile(path.starts_with('/') ? "/" : ".", kFolderFlags);
  while (folder >= 0 && !path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string part(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view()
                                           : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const int next =
        os::openAt(folder, part.c_str(), kFolderFlags | O_NOFOLLOW);
    int error = errno;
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
        status.st_uid == ::geteuid() && (status.st_mode & 0077) == 0) {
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

// The replaced file's mode, or the one of a new file.
int chooseMode(ReplacementFile& file) {
  struct stat status {};
  if (os::statAt(file.folder, file.name.c_str(), status) == 0) {
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (S_ISREG(status.st_mode)) {
      file.mode = status.st_mode & 0777;
      return 0;
    }
  } else if (errno != ENOENT) {
    return failure();
  }
  file.mode = kNewFileMode & ~os::creationMask();
  return 0;
}

// Removes the own folder, once empty, and closes the folders.
void closeFolders(ReplacementFile& file) {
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
  file.folder = openFolderWithoutLinks(replacedFolderOf(path));
  if (file.folder < 0) return failure();
  int error = chooseMode(file);
  if (error == 0) error = makeOwnFolder(file);
  if (error == 0) {
    file.descriptor =
        os::openAt(file.ownFolder, file.name.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.descriptor < 0) error = failure();
  }
  if (error != 0) abandonReplacement(file);
  return error;
}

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
  if (os::changeMode(file.descriptor, file.mode) != 0 ||
      os::syncFile(file.descriptor) != 0) {
    error = failure();
  }
  if (os::closeFile(file.descriptor) != 0 && error == 0) error = failure();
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

void abandonReplacement(ReplacementFile& file) {
  closeQuietly(file.descriptor);
  if (file.ownFolder >= 0) {
    (void)os::unlinkAt(file.ownFolder, file.name.c_str(), 0);
  }
  closeFolders(file);
}

}  // namespace kestran
