#pragma once

#include <string_view>

#include "text/error_code.h"

namespace kestran {

// What the run-time was doing when the file system refused.
enum class FileAction {
  kOpeningForReading,
  kOpeningForAppending,  // open for reading and writing, creating if missing
  kWriting,
  kClosing,
  kDeleting,
};

// The one translation of an operating-system error (errno) into the code the
// caller sees. `path` is the name being opened or deleted; a missing file
// whose directory is missing too gives 76 rather than 53.
[[nodiscard]] ErrorCode errorCodeFor(int osError, FileAction action,
                                     std::string_view path = {});

}  // namespace kestran
