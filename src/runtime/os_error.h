#pragma once

#include <string_view>

#include "runtime/error_code.h"

namespace kestran {

// What the run-time was doing when the file system refused.
enum class FileAction {
  kOpeningForReading,
  kOpeningForAppending,  // open for reading and writing, creating if missing
  // Opening for writing alone a file whose opening for appending was refused
  // for access, to learn whether writing is refused too.
  kProbingWriteAccess,
  kReading,  // the last bytes of a file being opened for appending
  kWriting,
  kClosing,
  kDeleting,
  kLocking,  // an advisory lock on an open file or directory
};

// The one translation of an operating-system error (errno) into the code the
// caller sees. `path` is the name being opened; a missing file whose
// directory is missing too gives kPathNotFound rather than kFileNotFound.
[[nodiscard]] ErrorCode errorCodeFor(int osError, FileAction action,
                                     std::string_view path = {});

}  // namespace kestran
