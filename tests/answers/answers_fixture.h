#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "answers/answer_scanner.h"
#include "answers/node_sequence.h"
#include "list/board_entry.h"
#include "list/list_file.h"
#include "runtime/text_console.h"
#include "runtime/text_file.h"
#include "settings/list_settings.h"
#include "support/screen_file.h"
#include "support/test_support.h"

namespace kestran::testing {

// A board's fields as the list shows them; any left out are empty.
struct Listed {
  std::string name = {}, phone = {}, software = {}, baud = {};
  std::string flag1 = {}, flag2 = {}, flag3 = {}, flag4 = {};
};

// The text-only entry line the list writer gives for `entry`.
inline std::string entryLine(const Listed& entry) {
  auto padded = [](const std::string& field, std::size_t width) {
    return field + std::string(width - field.size(), ' ');
  };
  return padded(entry.name, 24) + "  " + entry.phone + "  " +
         padded(entry.software, 18) + "  " + padded(entry.baud, 5) + "  " +
         entry.flag1 + "  " + entry.flag2 + "  " + entry.flag3 + "  " +
         entry.flag4;
}

// The scanner's world in a temporary directory made current: a text-only
// list file open for appending, a plain console writing to a file, and
// node 1's answer file "answers.txt".
class AnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    for (const auto& item : std::filesystem::directory_iterator(dir_.path())) {
      std::filesystem::remove_all(item.path());
    }
    settings_ = ListSettings{};
    counters_ = ListCounters{};
    scan_.entry = BoardEntry{};
    screen_.emplace(dir_.file("screen.out"));
    settings_.textOnly = true;
    settings_.answerFileName = "answers.txt";
    settings_.nodeCount = 1;
    ASSERT_EQ(openForAppending(list_.file, kListFileName), ErrorCode::kNone);
  }

  void TearDown() override {
    (void)closeAllFiles({&list_.file, &scan_.file});
    screen_.reset();
    std::filesystem::current_path(previous_);
  }

  // A clean directory and fresh records, for the next case of a table.
  void startOver() {
    TearDown();
    SetUp();
  }

  void write(const std::string& name, const std::vector<std::string>& lines) {
    writeFile(dir_.file(name), crlf(lines));
  }

  // Runs the whole scan as the run does, the list writer writing what the
  // scanner finds, and gives the lines written to the list.
  std::vector<std::string> scan() {
    startAnswerScan(scan_, settings_);
    ListEvent event{};
    while (nextListEvent(scan_, settings_, screen_->console(), event)) {
      switch (event) {
        case ListEvent::kEntryLine:
          writeEntryLine(list_, settings_, counters_, scan_.entry);
          break;
        case ListEvent::kInfoLine:
          writeInfoLine(list_, settings_, counters_, scan_.answer.infoText);
          break;
      }
    }
    return listLines();
  }

  // Examines one line, as the scan does with a line it has read.
  Answer examine(std::string line) {
    Answer answer;
    examineAnswerLine(line, settings_, scan_.entry, answer);
    return answer;
  }

  std::vector<std::string> listLines() {
    EXPECT_EQ(closeFile(list_.file), ErrorCode::kNone);
    return splitLines(readFile(dir_.file(kListFileName)));
  }

  // The screen lines that hold anything, in the order written.
  std::vector<std::string> screenLines() {
    std::vector<std::string> shown;
    for (const std::string& line : screen_->lines()) {
      if (!line.empty()) shown.push_back(line);
    }
    return shown;
  }

  TempDir dir_;
  std::filesystem::path previous_;
  std::optional<ScreenFile> screen_;
  ListSettings settings_;
  ListCounters counters_;
  AnswerScan scan_;
  ListFile list_;
};

}  // namespace kestran::testing
