#pragma once

#include <sys/types.h>

#include <string>

// Boards keep their directory writable by the host's node processes, and
// often by other local users; the operator runs the list from the nightly
// event, often as root. A symbolic link that anyone who can write the
// directory may have planted must not make the run read a file they cannot.
namespace kestran {

// A link that an opening does not follow: where it is and whose it is.
struct RefusedLink {
  std::string path;
  uid_t owner = 0;
};

// Opens `path` with `flags` (without O_CREAT). A symbolic link as its last
// part is followed only when it belongs to the user running the program or
// to the owner of the directory that holds it (the rule the kernel applies
// in sticky directories, applied everywhere), and so on for each link it
// leads to; any other link is refused with errno EACCES. The links are read,
// never followed by the system, so a link swapped in between the check and
// the opening cannot be followed unchecked. Gives the descriptor, or -1 with
// errno set (ELOOP after too many links).
// When it refuses a link for its owner and `refused` is given, says there
// which link that was.
[[nodiscard]] int openFollowingTrustedLinks(const std::string& path, int flags,
                                            RefusedLink* refused = nullptr);

}  // namespace kestran
