#pragma once

#include <sys/types.h>

#include <string>

// Boards keep their directory writable by the host's node processes, and
// often by other local users; the operator runs the list from the nightly
// event, often as root. A symbolic link that anyone else may have planted,
// as a file or as a folder on the way to one, must not make the run read a
// file they cannot.
namespace kestran {

// A link that an opening does not follow: where it is and whose it is.
struct RefusedLink {
  std::string path;
  uid_t owner = 0;
};

// Opens `path` with `flags` (without O_CREAT). A symbolic link in any part
// of it, a folder on the way or the last part, is followed only when it
// belongs to the user running the program or to root (the system's links,
// which no one else can make), and its target is opened by the same rule;
// any other link is refused with errno EACCES. The links are
// read, never followed by the system, so a link swapped in between the check
// and the opening cannot be followed unchecked. Gives the descriptor, or -1
// with errno set (ELOOP after too many links). When it refuses a link for
// its owner and `refused` is given, says there which link that was.
[[nodiscard]] int openFollowingTrustedLinks(const std::string& path, int flags,
                                            RefusedLink* refused = nullptr);

// The same for `path` taken from the directory open on `directory` (or
// AT_FDCWD), whose own path `directoryPath` is, for naming a refused link.
[[nodiscard]] int openFollowingTrustedLinksIn(int directory,
                                              const std::string& directoryPath,
                                              const std::string& path,
                                              int flags,
                                              RefusedLink* refused = nullptr);

// What the two above fall back on when a path holds a link, or where the
// kernel cannot refuse links in one call: a walk part by part, checking
// each link met. The same contract.
[[nodiscard]] int openWalkingTrustedLinks(int directory,
                                          const std::string& directoryPath,
                                          const std::string& path, int flags,
                                          RefusedLink* refused = nullptr);

}  // namespace kestran
