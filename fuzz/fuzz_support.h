#pragma once
// Small helpers shared by the fuzz harnesses. A harness process runs millions
// of inputs, so the scratch directory is made once and reused.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace kestran::fuzz {

// A property that does not hold: say which and abort, so that libFuzzer
// keeps the input as a crash artifact.
inline void require(bool holds, const char* property) {
  if (!holds) {
    std::fprintf(stderr, "\nproperty violated: %s\n", property);
    std::abort();
  }
}

// The process's own scratch directory, removed when the process exits
// normally (a crash leaves it behind for a look).
inline const std::string& scratchDir() {
  // Kept on the heap for good: the exit handler needs it after the statics
  // are gone.
  static const std::string* path = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kestran-fuzz-XXXXXX")
            .string();
    require(mkdtemp(pattern.data()) != nullptr, "scratch dir can be made");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratchDir(), ignored);
    });
    return new std::string(pattern);
  }();
  return *path;
}

// Writes `bytes` over the open file `fd` from its start and cuts it to
// their length, which keeps the memory file system from freeing its pages
// and taking them again for every input.
inline void writeOver(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done,
                             static_cast<off_t>(done));
    require(n > 0, "scratch file can be written");
    done += static_cast<std::size_t>(n);
  }
  require(ftruncate(fd, static_cast<off_t>(bytes.size())) == 0,
          "scratch file can be cut to its length");
}

// Writes `bytes` to `path` exactly, as writeOver does; false when the name
// cannot be created (too long, taken by a directory).
inline bool writeBytes(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) return false;
  writeOver(fd, bytes);
  require(close(fd) == 0, "scratch file closes");
  return true;
}

// The file's bytes; false when it cannot be opened.
inline bool readBytes(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  bytes.clear();
  char block[4096];
  ssize_t n = 0;
  while ((n = read(fd, block, sizeof block)) > 0) {
    bytes.append(block, static_cast<std::size_t>(n));
  }
  require(n == 0, "file can be read back");
  require(close(fd) == 0, "file closes");
  return true;
}

// The lowest descriptor the process has free: the same before and after an
// operation that must close every file it opened, since a file left open
// takes the lowest free descriptor (as one closed that was open before
// frees a lower one). Two system calls, where listing /proc/self/fd costs a
// directory opening and the reads of its entries.
inline int lowestFreeDescriptor() {
  const int probe = dup(STDERR_FILENO);
  require(probe >= 0 && close(probe) == 0, "a descriptor can be probed");
  return probe;
}

}  // namespace kestran::fuzz
