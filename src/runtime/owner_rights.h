#pragma once

#include <sys/types.h>

#include <string_view>
#include <vector>

#include "kestran_rt_export.h"
#include "runtime/error_code.h"
#include "runtime/front_end.h"

// Root runs the nightly job in board directories that belong to the board's
// account, which the host's node processes and whoever can run them write.
// Root then works with that account's rights, so that it reads and writes
// only what the account itself could.
namespace kestran {

// The primary group of an owner with no entry in the user database: the
// kernel's overflow group, which owns nothing.
inline constexpr gid_t kOverflowGroup = 65534;

// Whom root becomes: the folder's owner with its groups.
struct OwnerAccount {
  uid_t user = 0;
  gid_t group = 0;            // the primary group
  std::vector<gid_t> groups;  // the primary group first, then the others
};

// Fills in `account.user`'s groups from the texts of /etc/passwd (`users`)
// and /etc/group (`groups`): the primary group of the user's first entry and
// every group that names the user among its members, each once; where the
// uid has no entry, kOverflowGroup as the primary group and no groups at
// all, never the folder's group. Throws std::bad_alloc.
KESTRAN_RT_EXPORT void accountGroups(std::string_view users,
                                     std::string_view groups,
                                     OwnerAccount& account);

// When the process runs with effective uid 0 and `folder` belongs to another
// user, becomes that user for good before anything else is done: the user's
// primary and supplementary groups from the user database (/etc/passwd and
// /etc/group), or kOverflowGroup alone where the uid has no entry there,
// then its uid; and checks that root cannot be taken back. Gives kNone when
// that worked or nothing had to change (not root, a folder of root's that
// no one but root and root's group may write, or a folder that does not
// exist, whose openings will fail). Gives kPathFileAccessError for a folder of
// root's that others may write (see refuseRootInSharedFolder), and
// kPermissionDenied, or kOutOfMemory, when the switch could not be made or
// checked. On any of those the caller must touch nothing and end with
// kExitOwnerRightsRefused.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode takeOwnerRights(const char* folder);

// Root does not work in a folder of its own that others than root may write
// (its mode lets others write, sticky or not, or a group other than root's):
// whoever may write there can put files under the names root opens, or
// rename them away, between any two steps. Gives kPathFileAccessError when
// the process runs with effective uid 0 and `folder` is such a folder;
// kPermissionDenied when root cannot tell; kNone otherwise (a folder that
// does not exist, whose openings will fail, too).
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode
refuseRootInSharedFolder(const char* folder);

// The one line on standard error of a run that refused for `why` (what
// takeOwnerRights or refuseRootInSharedFolder gave) in `folder`,
// "`program`: ..." ending in a line feed.
KESTRAN_RT_EXPORT void reportOwnerRightsRefused(std::string_view program,
                                                ErrorCode why,
                                                const char* folder);

}  // namespace kestran
