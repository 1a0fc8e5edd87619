// Tonight's list as kestran-check makes it, with the run's own list writer
// holding its lines in memory: byte for byte the list the real kestran then
// writes, and read back from that file into the same boards and lines.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "check/check_fixture.h"
#include "check/lists/current_list.h"
#include "check/lists/list_reader.h"
#include "check/plan/run_plan.h"
#include "check/plan/settings_report.h"
#include "runtime/file_names.h"

namespace kestran::testing {
namespace {

struct TonightCase {
  const char* name;
  const char* example;  // under examples/; empty: a generated board
  std::map<int, std::string> settings;  // settings lines changed
  std::function<void(const TempDir&)> change;
  // The file reads back as a list of Kestran's; one without its rule lines
  // is no layout the reading knows, and it says so.
  bool readsBack = true;
};

void PrintTo(const TonightCase& c, std::ostream* out) { *out << c.name; }

const TonightCase kTonightCases[] = {
    {"riverside: display codes, a repeated heading, information lines",
     "riverside",
     {},
     nullptr},
    {"riverside text-only", "riverside", {{3, "t"}}, nullptr},
    // Both page rules fire before the first entry line.
    {"two heading blocks in a row",
     "riverside",
     {{18, "1"}, {19, "1"}},
     nullptr},
    {"harbor: two nodes, an advertisement and a missing one",
     "harbor",
     {},
     nullptr},
    {"harbor text-only: no advertisements", "harbor", {{3, "t"}}, nullptr},
    {"advertisements asked for with no count: a pause alone",
     "harbor",
     {{10, "x"}},
     nullptr},
    // The colour code and the rule together are too long to write.
    {"rule lines too long to compose",
     "riverside",
     {{4, std::string(32700, 'B')}},
     nullptr,
     false},
    {"information lines above the first board",
     "riverside",
     {},
     [](const TempDir& dir) {
       writeFile(dir.file("quest105.ans"),
                 "[Ref:024] Before any board\r\n" +
                     readFile(dir.file("quest105.ans")));
     }},
    {"a thousand generated boards on four nodes", "", {}, nullptr},
};

// The board of `c` in `dir`.
void makeBoard(const TonightCase& c, const TempDir& dir) {
  if (*c.example == '\0') {
    RunOptions generate;
    generate.arguments = {dir.path(), "1000", "4"};
    ASSERT_EQ(runProgram(kBoardgen, dir.path(), generate).exitCode, 0);
  } else {
    copyBoard(kSourceDir + "/examples/" + c.example, dir.path());
  }
  if (!c.settings.empty()) {
    std::vector<std::string> lines =
        splitLines(readFile(dir.file("vazuvo.cfg")));
    for (const auto& [line, text] : c.settings) {
      lines.at(static_cast<std::size_t>(line - 1)) = text;
    }
    writeFile(dir.file("vazuvo.cfg"), crlf(lines));
  }
  if (c.change) c.change(dir);
}

// The check's scan of the board in the current directory, with each line
// of tonight's list given to `take` as the writer holds it.
void scanTonight(const std::function<void(const ListLine&)>& take) {
  forgetDirectoryListings();
  SettingsReport report;
  TextFile settingsFile;
  readSettingsReport(report, settingsFile);
  ASSERT_EQ(closeFile(settingsFile), ErrorCode::kNone);
  RunPlan plan;
  PlanScan scan;
  const auto takeHeld = [&] {
    for (const ListLine& line : scan.list.held) take(line);
    scan.list.held.clear();
  };
  startPlanScan(scan, report.settings);
  takeHeld();
  while (nextPlanEvent(scan, plan, report.settings) != PlanEvent::kDone) {
    takeHeld();
  }
  takeHeld();
  EXPECT_FALSE(isOpen(scan.adFile));
  ASSERT_EQ(closeFile(scan.scan.file), ErrorCode::kNone);
}

// A list read into boards, as text, so that two readings can be compared
// and a difference shown.
std::string shown(const ReadList& list) {
  std::string out = "verdict " +
                    std::to_string(static_cast<int>(list.verdict)) + " " +
                    list.why + (list.textOnly ? ", text only\n" : "\n");
  for (const Text& line : list.opening) out += "opening: " + line + "\n";
  for (const Text& line : list.infoBeforeFirstBoard) {
    out += "above the boards: " + line + "\n";
  }
  out += std::to_string(list.boardCount) + " boards\n";
  for (const ListBoard& board : list.boards) {
    out += "board: [" + board.code + "] " + board.entry + "\n";
    for (const Text& info : board.info) out += "  info: " + info + "\n";
  }
  out += "information code: [" + list.infoCode + "]\nheadings before:";
  for (const std::int64_t place : list.headingsBefore) {
    out += " " + std::to_string(place);
  }
  out += "\n";
  for (const Text& line : list.ads) out += "ads: " + line + "\n";
  for (const Text& line : list.closing) out += "closing: " + line + "\n";
  return out;
}

class TonightsListTest : public ::testing::TestWithParam<TonightCase> {
 protected:
  void SetUp() override { makeBoard(GetParam(), dir_); }
  TempDir dir_;
};

TEST_P(TonightsListTest, TheHeldLinesAreTheBytesOfTheListTheRunWrites) {
  std::string held;
  {
    InDirectory in(dir_.path());
    scanTonight([&](const ListLine& line) { held += line.text + "\r\n"; });
  }
  ASSERT_EQ(runProgram(kKestran, dir_.path()).exitCode, 0);
  const std::string written = readFile(dir_.file("kestran.lst"));
  // Compared line by line first, so that a failure shows where.
  EXPECT_EQ(splitLines(held), splitLines(written));
  EXPECT_EQ(held, written);
}

// The kinds the file reading infers from the layout are those the writer
// held the lines with: the same boards, information lines, headings,
// advertisements and closing block.
TEST_P(TonightsListTest, TheWrittenListReadsBackAsTheWriterHeldIt) {
  ListReader fromHeld;
  startListReading(fromHeld, BoardKeeping::kKeep);
  {
    InDirectory in(dir_.path());
    scanTonight([&](const ListLine& line) { readHeldLine(fromHeld, line); });
  }
  ASSERT_EQ(runProgram(kKestran, dir_.path()).exitCode, 0);
  InDirectory in(dir_.path());
  forgetDirectoryListings();
  const ReadList fromFile = readCurrentList(BoardKeeping::kKeep);
  if (!GetParam().readsBack) {
    EXPECT_EQ(fromFile.verdict, ListVerdict::kNotKestran);
    EXPECT_EQ(fromFile.why, "its first lines are not the opening block of one");
    return;
  }
  EXPECT_EQ(fromFile.verdict, ListVerdict::kKestran) << fromFile.why;
  EXPECT_EQ(shown(fromFile), shown(fromHeld.list));
  EXPECT_EQ(readCurrentList(BoardKeeping::kCount).boardCount,
            fromHeld.list.boardCount);
}

INSTANTIATE_TEST_SUITE_P(Boards, TonightsListTest,
                         ::testing::ValuesIn(kTonightCases),
                         [](const ::testing::TestParamInfo<TonightCase>& info) {
                           return "case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace kestran::testing
