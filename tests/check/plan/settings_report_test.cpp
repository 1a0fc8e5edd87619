#include "check/plan/settings_report.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"

namespace kestran::testing {
namespace {

// The checker shows the settings the run itself would load, whatever it
// reads beyond them.
TEST(SettingsReportTest, UnderstandsTheSettingsAsTheRunLoadsThem) {
  int boards = 0;
  for (const char* folder : {"/examples", "/tests/check/boards"}) {
    for (const auto& board :
         std::filesystem::directory_iterator(kSourceDir + folder)) {
      InDirectory in(board.path().string());
      SettingsReport report;
      TextFile reported;
      readSettingsReport(report, reported);
      ListSettings loaded;
      TextFile settingsFile;
      loadSettings(loaded, settingsFile);
      EXPECT_TRUE(report.settings == loaded) << board.path();
      EXPECT_EQ(closeAllFiles({&reported, &settingsFile}), ErrorCode::kNone);
      ++boards;
    }
  }
  EXPECT_GE(boards, 12);
}

}  // namespace
}  // namespace kestran::testing
