#include "runtime/os_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "runtime/file_names.h"
#include "runtime/os_file.h"

namespace kestran {
namespace {

// Whether the directory part of `path` names an existing directory.
bool directoryOfExists(std::string_view path) {
  if (path.find('/') == std::string_view::npos) return true;  // the current
  const std::string directory = splitPath(path).directory;
  struct stat status {};
  return os::statPath(directory.c_str(), status) == 0 &&
         S_ISDIR(status.st_mode);
}

ErrorCode openingError(int osError, FileAction action, std::string_view path) {
  switch (osError) {
    case ENOENT:
      if (!directoryOfExists(path)) return ErrorCode::kPathNotFound;
      // With O_CREAT the directory is there, so the entry itself is refused.
      return action == FileAction::kOpeningForAppending
                 ? ErrorCode::kPathFileAccessError
                 : ErrorCode::kFileNotFound;
    case ENOTDIR:
      return ErrorCode::kPathNotFound;
    case EACCES:
    case EPERM:
      return ErrorCode::kPermissionDenied;
    case ELOOP:
      // Appending never goes through a link: one in the file's place is
      // refused as access is. Reading follows trusted links, so there it
      // means links that lead round in a circle.
      if (action == FileAction::kOpeningForAppending) {
        return ErrorCode::kPermissionDenied;
      }
      return ErrorCode::kBadFileName;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return ErrorCode::kBadFileName;
    case ENOMEM:
      return ErrorCode::kOutOfMemory;
    case EMFILE:
    case ENFILE:
      return ErrorCode::kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
      return action == FileAction::kOpeningForAppending
                 ? ErrorCode::kTooManyFiles
                 : ErrorCode::kPathFileAccessError;
    default:  // EISDIR, EROFS, ETXTBSY, ENXIO, EIO, EOVERFLOW, ...
      return ErrorCode::kPathFileAccessError;
  }
}

// Only a refusal of writing as well is a permission error; a file that is
// missing (it could not be created) or otherwise refused is an access error.
ErrorCode probingError(int osError) {
  return osError == EACCES || osError == EPERM
             ? ErrorCode::kPermissionDenied
             : ErrorCode::kPathFileAccessError;
}

// A file whose bytes cannot be read refuses access, whatever the cause: a
// kernel short of memory for the read has not used up the run's memory.
ErrorCode readingError(int) { return ErrorCode::kPathFileAccessError; }

ErrorCode writingError(int osError) {
  switch (osError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorCode::kDiskFull;
    case EACCES:
    case EPERM:
      return ErrorCode::kPermissionDenied;
    case ENOMEM:
      return ErrorCode::kOutOfMemory;
    default:  // EIO, EROFS, EBADF, ...
      return ErrorCode::kPathFileAccessError;
  }
}

ErrorCode deletingError(int osError) {
  switch (osError) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ErrorCode::kFileNotFound;  // nothing by that name to delete
    case ENOMEM:
      return ErrorCode::kOutOfMemory;
    default:  // EACCES, EPERM, EROFS, EBUSY, EISDIR, ...
      return ErrorCode::kPathFileAccessError;
  }
}

// A file system without locks (ENOLCK, EOPNOTSUPP), or a kernel short of
// lock records: the lock is not there, and that is all.
ErrorCode lockingError(int) { return ErrorCode::kPathFileAccessError; }

}  // namespace

ErrorCode errorCodeFor(int osError, FileAction action, std::string_view path) {
  switch (action) {
    case FileAction::kOpeningForReading:
    case FileAction::kOpeningForAppending:
      return openingError(osError, action, path);
    case FileAction::kProbingWriteAccess:
      return probingError(osError);
    case FileAction::kReading:
      return readingError(osError);
    case FileAction::kWriting:
    case FileAction::kClosing:
      return writingError(osError);
    case FileAction::kDeleting:
      return deletingError(osError);
    case FileAction::kLocking:
      return lockingError(osError);
  }
  return ErrorCode::kPathFileAccessError;
}

}  // namespace kestran
