#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/text_console.h"
#include "support/test_support.h"

namespace kestran::testing {

// A console whose screen is a file: the plain form a log gets, read back.
class ScreenFile {
 public:
  explicit ScreenFile(std::string path) : path_(std::move(path)) {
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor_ < 0) throw std::runtime_error("cannot open " + path_);
    console_ = openConsole(descriptor_);
  }
  ~ScreenFile() { ::close(descriptor_); }
  ScreenFile(const ScreenFile&) = delete;
  ScreenFile& operator=(const ScreenFile&) = delete;

  TextConsole& console() { return console_; }
  // What the console wrote.
  std::string bytes() const { return readFile(path_); }
  // Its lines, each of which the plain form ends with LF.
  std::vector<std::string> lines() const { return splitLines(bytes(), "\n"); }

 private:
  std::string path_;
  int descriptor_ = -1;
  TextConsole console_;
};

}  // namespace kestran::testing
