#include "text/link_trust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "text/file_names.h"
#include "text/os_file.h"

namespace kestran {
namespace {

// Links followed one after the other before the opening gives up.
constexpr int kMostLinks = 8;

bool sameLink(const struct stat& a, const struct stat& b) {
  return S_ISLNK(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
         a.st_uid == b.st_uid && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The user running the program may follow their own links; the owner of a
// directory could put any file there anyway.
bool mayFollow(const struct stat& link, const std::string& directory) {
  if (link.st_uid == geteuid()) return true;
  struct stat holder {};
  return os::statPath(directory.c_str(), holder) == 0 &&
         link.st_uid == holder.st_uid;
}

// Where the trusted link `path` points, read from the link that was checked:
// false, with errno set, when it is not that link any more.
bool readTrustedTarget(const std::string& path, const struct stat& checked,
                       std::string& target) {
  std::array<char, 4096> buffer;
  const ssize_t size = os::readLink(path.c_str(), buffer.data(), buffer.size());
  if (size < 0) return false;
  if (static_cast<std::size_t>(size) == buffer.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  // The name could have been given to another link between the check and
  // the reading; a link's own target never changes.
  struct stat after {};
  if (os::statLink(path.c_str(), after) != 0) return false;
  if (!sameLink(checked, after)) {
    errno = EACCES;
    return false;
  }
  target.assign(buffer.data(), static_cast<std::size_t>(size));
  return true;
}

}  // namespace

int openFollowingTrustedLinks(const std::string& path, int flags,
                              RefusedLink* refused) {
  std::string name = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    const int descriptor = os::openFile(name.c_str(), flags | O_NOFOLLOW);
    if (descriptor >= 0 || errno != ELOOP) return descriptor;
    // ELOOP: the last part is a link (or a directory of the path loops).
    struct stat link {};
    if (os::statLink(name.c_str(), link) != 0) return -1;
    if (!S_ISLNK(link.st_mode)) {
      errno = EACCES;  // swapped for a file meanwhile: refused, not retried
      return -1;
    }
    const std::string directory = splitPath(name).directory;
    if (!mayFollow(link, directory)) {
      if (refused != nullptr) *refused = {name, link.st_uid};
      errno = EACCES;
      return -1;
    }
    std::string target;
    if (!readTrustedTarget(name, link, target)) return -1;
    if (target.empty()) {
      errno = ENOENT;
      return -1;
    }
    name = target.front() == '/' ? target : joinPath(directory, target);
  }
  errno = ELOOP;
  return -1;
}

}  // namespace kestran
