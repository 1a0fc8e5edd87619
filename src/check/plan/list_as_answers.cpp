/*
 * Tells from an answer file's name, its directory and the check's own opening of it whether a run
 * would take its freshly made list for the answers.
 */
#include "check/plan/list_as_answers.h"

#include <sys/stat.h>

#include <algorithm>

#include "core/board_list.h"
#include "runtime/file_names.h"
#include "runtime/os_file.h"
#include "runtime/text_ops.h"

namespace kestran {
namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return lowerAscii(x) == lowerAscii(y);
  });
}

bool isCurrentDirectory(const std::string& directory) {
  struct stat here {};
  struct stat there {};
  // Device and inode are compared, so another path to the same place counts too; a failed stat
  // counts as elsewhere.
  return os::statPath(".", here) == 0 &&
         os::statPath(directory.c_str(), there) == 0 &&
         here.st_dev == there.st_dev && here.st_ino == there.st_ino;
}

}  // namespace

bool opensTheListItself(std::string_view name, const TextFile& opened) {
  const PathParts parts = splitPath(name);
  if (!sameIgnoringCase(parts.base, kListFileName) ||
      !isCurrentDirectory(parts.directory)) {
    return false;
  }
  if (parts.base == kListFileName) return true;
  if (!isOpen(opened)) return !opened.refusedLink.has_value();
  // Of the names that match, the byte-wise smallest is taken; the list is
  // among them when the run looks.
  const std::string found = splitPath(opened.name).base;
  // An exact match of the name beats the list; a case variant loses when the list's name sorts
  // before it.
  return found == kListFileName ||
         (found != parts.base && std::string_view(kListFileName) < found);
}

}  // namespace kestran
