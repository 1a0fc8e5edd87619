#include "runtime/file_names.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/link_trust.h"
#include "runtime/os_error.h"
#include "runtime/os_file.h"
#include "runtime/text_ops.h"

namespace kestran {
namespace {

constexpr char kAnyRun = '*';
constexpr char kAnyOne = '?';

bool hasPattern(std::string_view name) {
  return std::any_of(name.begin(), name.end(), isPatternCharacter);
}

// Adds to `found` the names of the entries of the listing `stream` (which
// it closes; nullptr: none could be made) that `matches` accepts, in the
// order the file system lists them. False, with errno set, without a
// listing. `complete`, when given, tells whether the reading got to the end.
template <typename Matches>
bool listEntries(DIR* stream, Matches matches, std::vector<std::string>& found,
                 bool* complete = nullptr) {
  // Closed also when memory for a name runs out.
  struct Listing {
    DIR* stream;
    ~Listing() {
      if (stream != nullptr) (void)os::closeDirectory(stream);
    }
  } listing{stream};
  if (listing.stream == nullptr) return false;
  while (dirent* entry = os::readDirectory(listing.stream)) {
    if (matches(entry->d_name)) found.emplace_back(entry->d_name);
  }
  if (complete != nullptr) *complete = errno == 0;
  return true;
}

// A directory opened for a name lookup, closed with the lookup.
struct OpenedDirectory {
  int descriptor;
  explicit OpenedDirectory(int opened) : descriptor(opened) {}
  OpenedDirectory(const OpenedDirectory&) = delete;
  OpenedDirectory& operator=(const OpenedDirectory&) = delete;
  // Keeps errno: a lookup that fails says why after it let go.
  ~OpenedDirectory() {
    const int error = errno;
    if (descriptor >= 0) (void)os::closeFile(descriptor);
    errno = error;
  }
};

// The names of one directory, read once and kept for the run: a board
// directory of thousands of files is not read again for each of thousands
// of missing node files.
struct DirectoryListing {
  dev_t device = 0;
  ino_t inode = 0;
  // Every name, under its ASCII lower-case form.
  std::unordered_map<std::string, std::vector<std::string>> namesByFoldedName;
};

// The listings this run has read, one for each directory looked in. The
// run-time's own state, like its open files: the process is one run.
std::vector<DirectoryListing>& keptListings() {
  static std::vector<DirectoryListing> listings;
  return listings;
}

std::string folded(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = lowerAscii(c);
  return lower;
}

// The kept listing of the directory `status` describes, or nullptr.
DirectoryListing* keptListingOf(const struct stat& status) {
  for (DirectoryListing& listing : keptListings()) {
    if (listing.device == status.st_dev && listing.inode == status.st_ino) {
      return &listing;
    }
  }
  return nullptr;
}

// The listing of the directory open on `directory`, read now unless it is
// kept; nullptr when it cannot be read (it is tried again next time, at the
// cost of one failing call). Kept only when read to its end.
const DirectoryListing* listingOf(int directory) {
  struct stat status {};
  if (os::statDescriptor(directory, status) != 0) return nullptr;
  if (const DirectoryListing* kept = keptListingOf(status)) return kept;
  std::vector<std::string> names;
  bool complete = false;
  if (!listEntries(
          os::listDirectory(directory), [](const char*) { return true; }, names,
          &complete) ||
      !complete) {
    return nullptr;
  }
  DirectoryListing listing{status.st_dev, status.st_ino, {}};
  for (std::string& name : names) {
    listing.namesByFoldedName[folded(name)].push_back(std::move(name));
  }
  keptListings().push_back(std::move(listing));
  return &keptListings().back();
}

ErrorCode deleteOne(const std::string& path) {
  struct stat status {};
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
  for (char c : parts.base) {
    if (c == '[' || c == '\\') pattern.push_back('\\');
    pattern.push_back(c);
  }
  std::vector<std::string> matches;
  const auto matchesPattern = [&](const char* entry) {
    // Hidden entries (and . and ..) never match.
    return entry[0] != '.' && fnmatch(pattern.c_str(), entry, 0) == 0;
  };
  if (!listEntries(os::openDirectory(parts.directory.c_str()), matchesPattern,
                   matches)) {
    return errorCodeFor(errno, FileAction::kDeleting);
  }
  bool deletedAny = false;
  for (const std::string& match : matches) {
    std::string path = joinPath(parts.directory, match);
    struct stat status {};
    if (os::statLink(path.c_str(), status) != 0 || !S_ISREG(status.st_mode)) {
      continue;
    }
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
  return {std::string(path.substr(0, slash == 0 ? 1 : slash)),
          std::string(path.substr(slash + 1))};
}

std::string joinPath(const std::string& directory, const std::string& base) {
  return directory == "/" ? directory + base : directory + "/" + base;
}

bool isPatternCharacter(char c) { return c == kAnyRun || c == kAnyOne; }

int openCaseVariant(std::string& path, int flags, RefusedLink* refused) {
  const PathParts parts = splitPath(path);
  // The folder is opened by the rule for links too, and its names are
  // opened from it: it is the folder that was listed.
  const OpenedDirectory directory(openFollowingTrustedLinks(
      parts.directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC, refused));
  if (directory.descriptor < 0) return -1;
  if (const DirectoryListing* listing = listingOf(directory.descriptor)) {
    const auto found = listing->namesByFoldedName.find(folded(parts.base));
    if (found != listing->namesByFoldedName.end()) {
      std::vector<std::string> candidates = found->second;
      std::sort(candidates.begin(), candidates.end());
      for (const std::string& candidate : candidates) {
        const int opened = openFollowingTrustedLinksIn(
            directory.descriptor, parts.directory, candidate, flags, refused);
        if (opened < 0) {
          if (errno == ENOENT) continue;  // gone, or a link to nothing
          return -1;
        }
        // Directories, devices and FIFOs are passed over.
        struct stat status {};
        if (os::statDescriptor(opened, status) == 0 &&
            S_ISREG(status.st_mode)) {
          path.replace(path.size() - parts.base.size(), parts.base.size(),
                       candidate);
          return opened;
        }
        (void)os::closeFile(opened);
      }
    }
  }
  errno = ENOENT;
  return -1;
}

void noteCreatedFile(const std::string& path) {
  if (keptListings().empty()) return;
  const PathParts parts = splitPath(path);
  struct stat status {};
  if (os::statPath(parts.directory.c_str(), status) != 0) return;
  DirectoryListing* listing = keptListingOf(status);
  if (listing == nullptr) return;
  std::vector<std::string>& names =
      listing->namesByFoldedName[folded(parts.base)];
  if (std::find(names.begin(), names.end(), parts.base) == names.end()) {
    names.push_back(parts.base);
  }
}

void forgetDirectoryListings() { keptListings().clear(); }

ErrorCode deleteFiles(std::string_view name) {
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
