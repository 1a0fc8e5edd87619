/*
 * Finds the name an open file goes by, comparing the device and inode of its descriptor with those
 * of names on disk. The requested name is tried first, and its directory is searched only when
 * that name leads elsewhere or nowhere. When the descriptor's stat or the listing fails, or no
 * entry matches, the requested name is the answer.
 */
#include "check/opened_name.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>

#include "text/os_file.h"

namespace kestran {
namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

Text openedName(const TextFile& file, std::string_view requested) {
  if (!isOpen(file)) return {};
  const Text name(requested);
  struct stat opened {};
  struct stat named {};
  if (os::statDescriptor(file.descriptor, opened) != 0) return name;
  if (os::statPath(name.c_str(), named) == 0 && sameFile(opened, named)) {
    return name;
  }
  // Looked for the way the reader looks: an entry of the same directory,
  // followed when it is a link, whose name differs only in letter case.
  const std::size_t slash = name.rfind('/');
  // For "ans/N1.TXT" the directory is "ans/" and the base "N1.TXT"; with no slash "." is listed
  // but the prefix stays empty, so the result gains no "./".
  const Text directory = slash == Text::npos ? "." : name.substr(0, slash + 1);
  const Text prefix = slash == Text::npos ? "" : directory;
  const std::string_view base =
      std::string_view(name).substr(slash == Text::npos ? 0 : slash + 1);
  DIR* listing = os::openDirectory(directory.c_str());
  if (listing == nullptr) return name;
  Text found = name;
  while (const dirent* entry = os::readDirectory(listing)) {
    if (!sameIgnoringCase(entry->d_name, base)) continue;
    const Text candidate = prefix + entry->d_name;
    struct stat status {};
    // Two entries may differ only in case, so the name alone does not settle which one is open.
    if (os::statPath(candidate.c_str(), status) == 0 &&
        sameFile(opened, status)) {
      found = candidate;
      break;
    }
  }
  (void)os::closeDirectory(listing);
  return found;
}

}  // namespace kestran
