#include "runtime/link_trust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/file_names.h"
#include "runtime/os_file.h"

namespace kestran {
namespace {

// Links followed on the way, in all parts together, before the opening
// gives up.
constexpr int kMostLinks = 8;
constexpr uid_t kRootUser = 0;
// A folder on the way is only passed through, never read.
constexpr int kPassingFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr std::size_t kLongestTarget = 4096;

// The directory the walk stands in, closed when the walk moves on or ends.
struct HeldDirectory {
  int descriptor = -1;
  HeldDirectory() = default;
  HeldDirectory(const HeldDirectory&) = delete;
  HeldDirectory& operator=(const HeldDirectory&) = delete;
  ~HeldDirectory() { take(-1); }
  // Keeps errno: a walk that fails says why after it let go.
  void take(int opened) {
    const int error = errno;
    if (descriptor >= 0) (void)os::closeFile(descriptor);
    descriptor = opened;
    errno = error;
  }
};

bool sameLink(const struct stat& a, const struct stat& b) {
  return S_ISLNK(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
         a.st_uid == b.st_uid && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Adds the parts of `path` to the parts still to go, which are kept last
// one first, so that they are the next ones. Empty parts and "." go.
void putPartsFirst(std::string_view path, std::vector<std::string>& rest) {
  std::vector<std::string> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") parts.emplace_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  rest.insert(rest.end(), std::make_move_iterator(parts.rbegin()),
              std::make_move_iterator(parts.rend()));
}

// Where the checked link `name` points, read from that link: false, with
// errno set, when it is not that link any more.
bool readTrustedTarget(int directory, const std::string& name,
                       const struct stat& checked, std::string& target) {
  std::array<char, kLongestTarget> buffer;
  const ssize_t size =
      os::readLinkAt(directory, name.c_str(), buffer.data(), buffer.size());
  if (size < 0) return false;
  if (static_cast<std::size_t>(size) == buffer.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  // The name could have been given to another link between the check and
  // the reading; a link's own target never changes.
  struct stat after {};
  if (os::statAt(directory, name.c_str(), after) != 0) return false;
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
  return openFollowingTrustedLinksIn(AT_FDCWD, ".", path, flags, refused);
}

int openFollowingTrustedLinksIn(int directory, const std::string& directoryPath,
                                const std::string& path, int flags,
                                RefusedLink* refused) {
  // Most paths hold no link at all: one call opens them.
  const int descriptor = os::openWithoutLinks(directory, path.c_str(), flags);
  if (descriptor >= 0 || (errno != ELOOP && errno != ENOSYS)) {
    return descriptor;
  }
  return openWalkingTrustedLinks(directory, directoryPath, path, flags,
                                 refused);
}

int openWalkingTrustedLinks(int directory, const std::string& directoryPath,
                            const std::string& path, int flags,
                            RefusedLink* refused) {
  HeldDirectory held;
  int current = directory;
  std::string where = directoryPath;  // the path walked so far
  const auto startAtRoot = [&] {
    held.take(os::openAt(AT_FDCWD, "/", kPassingFlags));
    current = held.descriptor;
    where.assign(1, '/');  // not = "/": GCC 12 at -O3 warns of a false overlap
    return current >= 0;
  };
  std::vector<std::string> rest;
  putPartsFirst(path, rest);
  if (path.starts_with('/') && !startAtRoot()) return -1;
  int links = 0;
  while (!rest.empty()) {
    const std::string part = std::move(rest.back());
    rest.pop_back();
    const bool last = rest.empty();
    const int opened = os::openAt(current, part.c_str(),
                                  last ? flags | O_NOFOLLOW : kPassingFlags);
    if (opened >= 0) {
      if (last) return opened;
      held.take(opened);
      current = opened;
      where = joinPath(where, part);
      continue;
    }
    // A link gives ELOOP as the last part, ENOTDIR as a folder.
    const int error = errno;
    if (error != ELOOP && error != ENOTDIR) return -1;
    struct stat link {};
    if (os::statAt(current, part.c_str(), link) != 0) return -1;
    if (!S_ISLNK(link.st_mode)) {
      // Not a folder after all; or swapped for a file meanwhile: refused,
      // not retried.
      errno = error == ENOTDIR ? ENOTDIR : EACCES;
      return -1;
    }
    // Anyone else's link may have been planted, also by the owner of the
    // directory it stands in. Root's are the system's own (/var/run, say),
    // which no one else can make.
    if (link.st_uid != os::effectiveUser() && link.st_uid != kRootUser) {
      if (refused != nullptr) *refused = {joinPath(where, part), link.st_uid};
      errno = EACCES;
      return -1;
    }
    if (++links > kMostLinks) {
      errno = ELOOP;
      return -1;
    }
    std::string target;
    if (!readTrustedTarget(current, part, link, target)) return -1;
    if (target.empty()) {
      errno = ENOENT;
      return -1;
    }
    putPartsFirst(target, rest);
    if (target.front() == '/' && !startAtRoot()) return -1;
  }
  // Nothing but the start, the root or "." was named.
  return os::openAt(current, ".", flags | O_NOFOLLOW);
}

}  // namespace kestran
