#include "text/os_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kestran::os {
namespace {

// A signal that arrives in the middle of a call is no failure of the file.
template <typename Call>
auto retryInterrupted(Call call) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

}  // namespace

int openFile(const char* path, int flags, mode_t mode) {
  return retryInterrupted([&] { return ::open(path, flags, mode); });
}

ssize_t readFile(int descriptor, void* data, std::size_t size) {
  return retryInterrupted([&] { return ::read(descriptor, data, size); });
}

ssize_t readFileAt(int descriptor, void* data, std::size_t size, off_t offset) {
  return retryInterrupted(
      [&] { return ::pread(descriptor, data, size, offset); });
}

int writeFile(int descriptor, const void* data, std::size_t size,
              std::size_t& written) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  written = 0;
  while (written < size) {
    ssize_t done = retryInterrupted(
        [&] { return ::write(descriptor, bytes + written, size - written); });
    if (done < 0) return -1;
    if (done == 0) {
      // A write that takes nothing and says nothing: treat it as a full disk.
      errno = ENOSPC;
      return -1;
    }
    written += static_cast<std::size_t>(done);
  }
  return 0;
}

int statDescriptor(int descriptor, struct stat& status) {
  return retryInterrupted([&] { return ::fstat(descriptor, &status); });
}

int statPath(const char* path, struct stat& status) {
  return retryInterrupted([&] { return ::stat(path, &status); });
}

int statLink(const char* path, struct stat& status) {
  return retryInterrupted([&] { return ::lstat(path, &status); });
}

off_t seekFile(int descriptor, off_t offset, int whence) {
  return ::lseek(descriptor, offset, whence);
}

int truncateFile(int descriptor, off_t length) {
  return retryInterrupted([&] { return ::ftruncate(descriptor, length); });
}

int closeFile(int descriptor) { return ::close(descriptor); }

int unlinkFile(const char* path) {
  return retryInterrupted([&] { return ::unlink(path); });
}

DIR* openDirectory(const char* path) {
  DIR* directory;
  do {
    directory = ::opendir(path);
  } while (directory == nullptr && errno == EINTR);
  return directory;
}

dirent* readDirectory(DIR* directory) {
  errno = 0;
  return ::readdir(directory);
}

int closeDirectory(DIR* directory) { return ::closedir(directory); }

}  // namespace kestran::os
