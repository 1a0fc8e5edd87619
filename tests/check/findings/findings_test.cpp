#include "check/findings/findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/cp437_table.h"
#include "support/test_support.h"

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
          planFindings(report, plan, std::nullopt, testing::cp437Table());
      int warnings = 0;
      for (const Finding& finding : found) {
        if (finding.file != kHardLinkProtectionFile) continue;
        ++warnings;
        EXPECT_EQ(severityOf(finding), Severity::kWarning);
        EXPECT_NE(finding.message.find("fs.protected_hardlinks = 1"),
                  std::string::npos);
      }
      EXPECT_EQ(warnings, c.warned ? 1 : 0) << c.hardLinksProtected.value_or(-1)
                                            << c.boardWritableByOthers << stops;
    }
  }
}

// A row of one of docs/checking.md's tables of findings, for each id it
// names.
struct DocumentedFinding {
  std::string id;
  std::string file;  // the file column; "vazuvo.cfg" in the table of lines
  std::string severity;
};

// The cells of a table row "| a | b |".
std::vector<std::string> cellsOf(const std::string& row) {
  const std::string inner = row.substr(2, row.size() - 4);
  std::vector<std::string> cells;
  std::size_t at = 0;
  for (std::size_t bar; (bar = inner.find(" | ", at)) != std::string::npos;
       at = bar + 3) {
    cells.push_back(inner.substr(at, bar - at));
  }
  cells.push_back(inner.substr(at));
  return cells;
}

std::vector<DocumentedFinding> documentedFindings(const std::string& docs) {
  std::vector<DocumentedFinding> found;
  bool inTable = false;
  bool ofLines = false;
  for (const std::string& line : testing::splitLines(docs, "\n")) {
    if (line.starts_with("| id | ")) {
      inTable = true;
      ofLines = line.starts_with("| id | line | ");
      continue;
    }
    if (line.starts_with("|---")) continue;
    if (!line.starts_with("| ")) inTable = false;
    if (!inTable) continue;
    const std::vector<std::string> cells = cellsOf(line);
    for (std::size_t at = 0;
         (at = cells.front().find('`', at)) != std::string::npos;) {
      const std::size_t end = cells.front().find('`', at + 1);
      found.push_back({cells.front().substr(at + 1, end - at - 1),
                       ofLines ? "vazuvo.cfg" : cells[1], cells.back()});
      at = end + 1;
    }
  }
  return found;
}

// The docs' tables of findings and the check's table say the same: each id
// there is a row here with that severity and file, and each row stands
// there.
TEST(FindingsTest, TheDocsTablesOfFindingsAreTheChecksTable) {
  const std::map<FindingFile, std::string> files = {
      {FindingFile::kSettings, "vazuvo.cfg"},
      {FindingFile::kAnswerFile, "an answer file"},
      {FindingFile::kAdvertisement, "an advertisement file"},
      {FindingFile::kList, "`kestran.lst`"},
      {FindingFile::kHardLinks, "`/proc/sys/fs/protected_hardlinks`"}};
  const std::map<Severity, std::string> severities = {
      {Severity::kNote, "note"},
      {Severity::kWarning, "warning"},
      {Severity::kError, "error"}};
  const std::vector<DocumentedFinding> documented = documentedFindings(
      testing::readFile(testing::kSourceDir + "/docs/checking.md"));
  ASSERT_FALSE(documented.empty());
  for (const DocumentedFinding& doc : documented) {
    const FindingRow* row = nullptr;
    for (const FindingRow& each : findingRows()) {
      if (each.id == doc.id) row = &each;
    }
    ASSERT_NE(row, nullptr) << doc.id << " is in the docs alone";
    EXPECT_EQ(files.at(row->file), doc.file) << doc.id;
    EXPECT_EQ(severities.at(row->severity), doc.severity) << doc.id;
  }
  for (const FindingRow& row : findingRows()) {
    EXPECT_TRUE(std::any_of(
        documented.begin(), documented.end(),
        [&row](const DocumentedFinding& doc) { return doc.id == row.id; }))
        << row.id << " is not in the docs";
  }
}

}  // namespace
}  // namespace kestran
