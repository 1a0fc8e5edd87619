/*
 * Finds and deletes files by name, working on a path split into directory and last part.
 * deleteFiles sends a last part with * or ? to deleteMatching and other names to deleteOne;
 * openCaseVariant looks for a file whose last part differs at most in letter case. Both searches
 * collect names through listEntries first and act on them afterwards.
 */
#include "text/file_names.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

#include "text/os_error.h"
#include "text/os_file.h"

namespace kestran {
namespace {

constexpr char kAnyRun = '*';
constexpr char kAnyOne = '?';

bool hasPattern(std::string_view name) {
  return std::any_of(name.begin(), name.end(), isPatternCharacter);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) {
    // Only A to Z are folded, whatever the locale; other bytes must be equal.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

// Adds to `found` the names of the directory's entries that `matches`
// accepts, in the order the file system lists them. False, with errno set,
// when the directory cannot be opened.
template <typename Matches>
bool listEntries(const std::string& directory, Matches matches,
                 std::vector<std::string>& found) {
  // Closed also when memory for a name runs out.
  struct Listing {
    DIR* stream;
    ~Listing() {
      if (stream != nullptr) (void)os::closeDirectory(stream);
    }
  } listing{os::openDirectory(directory.c_str())};
  if (listing.stream == nullptr) return false;
  while (dirent* entry = os::readDirectory(listing.stream)) {
    if (matches(entry->d_name)) found.emplace_back(entry->d_name);
  }
  return true;
}

ErrorCode deleteOne(const std::string& path) {
  struct stat status {};
  // The link itself is examined, not its target, so a link to a directory can be deleted while a
  // directory is reported as not found.
  if (os::statLink(path.c_str(), status) != 0) {
    return errorCodeFor(errno, FileAction::kDeleting);
  }
  if (S_ISDIR(status.st_mode)) return ErrorCode::kFileNotFound;
  if (os::unlinkFile(path.c_str()) != 0) {
    return errorCodeFor(errno, FileAction::kDeleting);
  }
  return ErrorCode::kNone;
}

ErrorCode deleteMatching(const PathParts& parts) {
  // Only * and ? are pattern characters: a [ or \ in the name is itself.
  std::string pattern;
  // For example, a[1]* becomes a\[1]*, so the bracket matches only itself.
  for (char c : parts.base) {
    if (c == '[' || c == '\\') pattern.push_back('\\');
    pattern.push_back(c);
  }
  std::vector<std::string> matches;
  const auto matchesPattern = [&](const char* entry) {
    // Hidden entries (and . and ..) never match.
    return entry[0] != '.' && fnmatch(pattern.c_str(), entry, 0) == 0;
  };
  if (!listEntries(parts.directory, matchesPattern, matches)) {
    return errorCodeFor(errno, FileAction::kDeleting);
  }
  bool deletedAny = false;
  for (const std::string& match : matches) {
    std::string path = joinPath(parts.directory, match);
    struct stat status {};
    // Anything but a regular file is passed over, symbolic links included, as is an entry that has
    // vanished since the listing.
    if (os::statLink(path.c_str(), status) != 0 || !S_ISREG(status.st_mode)) {
      continue;
    }
    // The first failure ends the work; files deleted before it stay deleted.
    if (os::unlinkFile(path.c_str()) != 0) {
      return errorCodeFor(errno, FileAction::kDeleting);
    }
    deletedAny = true;
  }
  return deletedAny ? ErrorCode::kNone : ErrorCode::kFileNotFound;
}

}  // namespace

PathParts splitPath(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {".", std::string(path)};
  // For "/a" the slash itself is kept as the directory, since an empty one would name nothing;
  // "x/y" gives "x" and "y".
  return {std::string(path.substr(0, slash == 0 ? 1 : slash)),
          std::string(path.substr(slash + 1))};
}

std::string joinPath(const std::string& directory, const std::string& base) {
  return directory == "/" ? directory + base : directory + "/" + base;
}

bool isPatternCharacter(char c) { return c == kAnyRun || c == kAnyOne; }

int openCaseVariant(const std::string& path, int flags) {
  // Each lookup lists the directory afresh.
  PathParts parts = splitPath(path);
  std::vector<std::string> candidates;
  (void)listEntries(
      parts.directory,
      [&](const char* entry) { return sameIgnoringCase(entry, parts.base); },
      candidates);
  // Sorting makes the choice independent of the listing order: of "List" and "LIST", the capitals
  // come first and are tried first.
  std::sort(candidates.begin(), candidates.end());
  for (const std::string& candidate : candidates) {
    std::string candidatePath = joinPath(parts.directory, candidate);
    struct stat status {};
    if (os::statPath(candidatePath.c_str(), status) == 0 &&
        S_ISREG(status.st_mode)) {
      // Only the first regular file is tried; if it cannot be opened, that failure is the result.
      return os::openFile(candidatePath.c_str(), flags);
    }
  }
  errno = ENOENT;
  return -1;
}

ErrorCode deleteFiles(std::string_view name) {
  // A NUL inside the name would end it early at c_str(), and another file could be deleted.
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    return ErrorCode::kFileNotFound;
  }
  try {
    PathParts parts = splitPath(name);
    return hasPattern(parts.base) ? deleteMatching(parts)
                                  : deleteOne(std::string(name));
  } catch (const std::bad_alloc&) {
    return ErrorCode::kOutOfMemory;
  }
}

}  // namespace kestran
