#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "list/board_entry.h"
#include "list/list_file.h"
#include "runtime/text_console.h"
#include "runtime/text_file.h"
#include "settings/list_settings.h"
#include "support/screen_file.h"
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
  ~ListTest() override { (void)closeAllFiles({&list.file, &adFile}); }

  // Closes the list and gives its lines.
  std::vector<std::string> listLines() {
    EXPECT_EQ(closeFile(list.file), ErrorCode::kNone);
    return splitCrlf(readFile(dir.file(kListFileName)));
  }

  // The screen's lines (the plain form ends each with LF).
  std::vector<std::string> screenLines() const { return screen.lines(); }

  TempDir dir;
  InDirectory in{dir.path()};
  ListSettings settings;
  ListCounters counters;
  BoardEntry entry;
  ListFile list;
  TextFile adFile;
  ScreenFile screen{dir.file("screen.txt")};
  TextConsole& console = screen.console();
};

}  // namespace kestran::testing
