/*
 * Reads the list file in the current directory line by line into a ListReader, in steps or all at
 * once. The start opens the file and sets `reading`, the middle step feeds lines while that flag
 * holds, and the finish drains the rest, closes the file and settles the list. An open or read
 * failure becomes a verdict with its reason, once the failure policy has seen the error code.
 */
#include "check/lists/current_list.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/board_list.h"
#include "core/failure_policy.h"
#include "list/list_file.h"
#include "runtime/os_file.h"
#include "runtime/text_file.h"

namespace kestran {
namespace {

// A list is read whole, in large blocks: the lines are the same.
constexpr std::size_t kListReadBlock = 65536;

ReadList unreadable(std::string why) {
  ReadList list;
  list.verdict = ListVerdict::kUnreadable;
  list.why = std::move(why);
  return list;
}

// Why the list file did not open; none when there is no list to open.
std::optional<std::string> openingProblem(ErrorCode code,
                                          const TextFile& file) {
  if (code == ErrorCode::kFileNotFound || code == ErrorCode::kPathNotFound) {
    return std::nullopt;
  }
  // Asked before the other causes, so a directory under the list's name counts as no list,
  // whatever error the open gave.
  struct stat status {};
  const Text name(kListFileName);
  if (os::statLink(name.c_str(), status) == 0 && S_ISDIR(status.st_mode)) {
    return std::nullopt;
  }
  if (file.refusedLink) return "it is a symbolic link Kestran does not follow";
  if (code == ErrorCode::kPermissionDenied) return "permission denied";
  return "it does not open (error " + std::to_string(static_cast<int>(code)) +
         ")";
}

}  // namespace

void startCurrentList(CurrentList& current, BoardKeeping keeping) {
  startListReading(current.reader, keeping);
  const ErrorCode opened =
      openForReading(current.file, kListFileName, kListReadBlock);
  applyFailurePolicy(opened);
  if (opened != ErrorCode::kNone) {
    const std::optional<std::string> problem =
        openingProblem(opened, current.file);
    // With `reading` still false and the file not open, the later steps leave this result as it
    // is.
    current.reader.list = problem ? unreadable(*problem) : ReadList{};
    return;
  }
  current.reading = true;
}

void readCurrentListPast(CurrentList& current, std::int64_t boards) {
  ListReader& reader = current.reader;
  Text& line = current.line;
  // With `boards` 0 this stops once the count reaches 1; a later call with a higher number goes on
  // from there.
  while (current.reading && reader.list.boardCount <= boards) {
    bool ended = false;
    ErrorCode code = atEnd(current.file, ended);
    if (code == ErrorCode::kNone && !ended) {
      code = readLineUpTo(current.file, line, kLongestListLine);
    }
    applyFailurePolicy(code);
    if (code == ErrorCode::kIllegalFunctionCall) {
      reader.list.verdict = ListVerdict::kNotKestran;
      reader.list.why = "line " + std::to_string(reader.lineNumber + 1) +
                        " is longer than any line Kestran writes";
    }
    if (code == ErrorCode::kNone && !ended) readListFileLine(reader, line);
    current.reading = code == ErrorCode::kNone && !ended &&
                      reader.list.verdict == ListVerdict::kKestran;
  }
}

void finishCurrentList(CurrentList& current) {
  if (!isOpen(current.file)) return;
  readCurrentListPast(current, std::numeric_limits<std::int64_t>::max());
  // Taken before the close, so the verdict rests on the reading alone.
  const bool readFailed = current.file.readFailed;
  applyFailurePolicy(closeFile(current.file));
  if (readFailed) {
    current.reader.list = unreadable("a read error");
    return;
  }
  finishListFile(current.reader);
}

ReadList readCurrentList(BoardKeeping keeping) {
  CurrentList current;
  startCurrentList(current, keeping);
  finishCurrentList(current);
  return std::move(current.reader.list);
}

}  // namespace kestran
