#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "list/board_entry.h"
#include "list/list_file.h"
#include "runtime/text_console.h"
#include "runtime/text_file.h"
#include "settings/list_settings.h"
#include "support/test_support.h"

namespace kestran::testing {

// The lines of `bytes`, each of which must end in CR LF.
inline std::vector<std::string> splitCrlf(const std::string& bytes) {
  EXPECT_TRUE(bytes.empty() || bytes.ends_with("\r\n"))
      << "no line end after the last line";
  return splitLines(bytes);
}

// The run's records, a list file and a screen written to a file, in a fresh
// directory.
class ListTest : public ::testing::Test {
 protected:
  ListTest() {
    screenFd_ = ::open(dir.file("screen.txt").c_str(),
                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    console = openConsole(screenFd_);
  }
  ~ListTest() override {
    (void)closeAllFiles({&list.file, &adFile});
    if (screenFd_ >= 0) ::close(screenFd_);
  }

  // Closes the list and gives its lines.
  std::vector<std::string> listLines() {
    EXPECT_EQ(closeFile(list.file), ErrorCode::kNone);
    return splitCrlf(readFile(dir.file(kListFileName)));
  }

  // The screen's lines (the plain form ends each with LF).
  std::vector<std::string> screenLines() const {
    return splitLines(readFile(dir.file("screen.txt")), "\n");
  }

  TempDir dir;
  InDirectory in{dir.path()};
  ListSettings settings;
  ListCounters counters;
  BoardEntry entry;
  ListFile list;
  TextFile adFile;
  TextConsole console;

 private:
  int screenFd_ = -1;
};

}  // namespace kestran::testing
