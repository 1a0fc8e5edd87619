#pragma once

#include <string>
#include <string_view>

#include "kestran_rt_export.h"
#include "runtime/error_code.h"
#include "runtime/link_trust.h"

// Names in a directory as operators' DOS habits expect them: a name matches
// a file whose name differs only in letter case, and * and ? in the last
// part of a name to delete match many.
namespace kestran {

struct PathParts {
  std::string directory;  // "." for a bare name
  std::string base;
};

PathParts splitPath(std::string_view path);
std::string joinPath(const std::string& directory, const std::string& base);

// * matches any run of characters, ? any one character.
bool isPatternCharacter(char c);

// Opens, with `flags`, the ordinary file of the directory of `path` whose
// name differs from its last part only in ASCII case; the byte-wise smallest
// of them when there are several. The directory, and a link among them,
// are opened only as openFollowingTrustedLinks allows. Gives -1 with errno
// ENOENT when there is none, or as the opening of the directory or of the
// one it takes failed. Operators copy their directories from DOS, where
// VAZUVO.CFG and vazuvo.cfg are one name. Each directory is read once and its
// names kept for the rest of the run: a file that others add later under
// another case is not found (its exact name always is). On success, the
// last part of `path` becomes the name found.
[[nodiscard]] int openCaseVariant(std::string& path, int flags,
                                  RefusedLink* refused = nullptr);

// Adds a file the run has just created to the kept names of its directory,
// so that looking it up needs no new reading.
void noteCreatedFile(const std::string& path);

// Drops the kept directory names: a run starts with none.
KESTRAN_RT_EXPORT void forgetDirectoryListings();

// Deletes the ordinary files that `name` matches; its last part may hold *
// and ?. A name without them deletes at most that one file. Fails with
// kFileNotFound when nothing matches (also when the directory is missing),
// kPathFileAccessError when a matching file cannot be deleted (the rest then
// stay), kOutOfMemory without memory for the names.
[[nodiscard]] KESTRAN_RT_EXPORT ErrorCode deleteFiles(std::string_view name);

}  // namespace kestran
