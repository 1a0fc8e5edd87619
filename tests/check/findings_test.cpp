#include "check/findings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/cp437_table.h"

namespace kestran {
namespace {

// The kernel alone can refuse a hard link to someone else's file: the check
// warns when it does not and others can write the board directory.
TEST(FindingsTest, UnprotectedHardLinksInADirectoryOthersCanWrite) {
  struct Case {
    std::optional<bool> hardLinksProtected;
    bool boardWritableByOthers;
    bool warned;
  };
  const Case cases[] = {
      {false, true, true},
      {false, false, false},
      {true, true, false},
      {std::nullopt, true, false},  // the setting cannot be read
  };
  const SettingsReport report;
  for (const Case& c : cases) {
    RunPlan plan;
    plan.hardLinksProtected = c.hardLinksProtected;
    plan.boardWritableByOthers = c.boardWritableByOthers;
    // Also when the run would stop at the flag names.
    for (bool stops : {false, true}) {
      plan.flagNamesStop = stops;
      const std::vector<Finding> found =
          planFindings(report, plan, testing::cp437Table());
      int warnings = 0;
      for (const Finding& finding : found) {
        if (finding.file != kHardLinkProtectionFile) continue;
        ++warnings;
        EXPECT_EQ(finding.severity, Severity::kWarning);
        EXPECT_NE(finding.message.find("fs.protected_hardlinks = 1"),
                  std::string::npos);
      }
      EXPECT_EQ(warnings, c.warned ? 1 : 0) << c.hardLinksProtected.value_or(-1)
                                            << c.boardWritableByOthers << stops;
    }
  }
}

}  // namespace
}  // namespace kestran
