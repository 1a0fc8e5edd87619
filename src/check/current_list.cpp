/*
 * Reads the list file line by line into a ListReader and gives its boards with a verdict on the
 * file. No list gives a default ReadList, a file that cannot be opened or read is unreadable with
 * a reason, and a line that is too long makes the list not Kestran's.
 */
#include "check/current_list.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "core/board_list.h"
#include "core/failure_policy.h"
#include "list/list_file.h"
#include "runtime/os_file.h"
#include "runtime/text_file.h"

namespace kestran {
namespace {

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
  struct stat status {};
  const Text name(kListFileName);
  // Looked at before the reasons below, or a directory would be reported as a list that cannot be
  // read.
  if (os::statLink(name.c_str(), status) == 0 && S_ISDIR(status.st_mode)) {
    return std::nullopt;
  }
  if (file.refusedLink) return "it is a symbolic link Kestran does not follow";
  if (code == ErrorCode::kPermissionDenied) return "permission denied";
  return "it does not open (error " + std::to_string(static_cast<int>(code)) +
         ")";
}

}  // namespace

ReadList readCurrentList(BoardKeeping keeping) {
  TextFile file;
  const ErrorCode opened = openForReading(file, kListFileName);
  applyFailurePolicy(opened);
  if (opened != ErrorCode::kNone) {
    const std::optional<std::string> problem = openingProblem(opened, file);
    return problem ? unreadable(*problem) : ReadList{};
  }
  ListReader reader;
  startListReading(reader, keeping);
  Text line;
  for (;;) {
    bool ended = false;
    ErrorCode code = atEnd(file, ended);
    if (code == ErrorCode::kNone && ended) break;
    if (code == ErrorCode::kNone) {
      code = readLineUpTo(file, line, kLongestListLine);
    }
    applyFailurePolicy(code);
    if (code == ErrorCode::kIllegalFunctionCall) {
      reader.list.verdict = ListVerdict::kNotKestran;
      reader.list.why = "line " + std::to_string(reader.lineNumber + 1) +
                        " is longer than any line Kestran writes";
      break;
    }
    if (code != ErrorCode::kNone) break;
    readListFileLine(reader, line);
    if (reader.list.verdict != ListVerdict::kKestran) break;
  }
  const bool readFailed = file.readFailed;
  applyFailurePolicy(closeFile(file));
  // What was read before the error is thrown away, as part of a list would pass for the whole.
  if (readFailed) return unreadable("a read error");
  finishListFile(reader);
  return std::move(reader.list);
}

}  // namespace kestran
