#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace kestran::testing {

inline constexpr std::string_view kWorkingLine =
    "Working ... Creating output file called KESTRAN.LST";
inline constexpr std::string_view kTextNotice = "Output is in TEXT";
inline constexpr std::string_view kAdsLine = "Adding BBS Advertisements";
inline constexpr std::string_view kFlagStop =
    "Your flag names are to long! Reduce them to 34 characters.";

inline std::string nodeMessage(int node) {
  return "Multi-Node System!  Adding Node # " + std::to_string(node);
}

// One board of the answer file: every tag the list uses, two information
// answers, and the closing tag.
inline std::vector<std::string> boardAnswers(const std::string& name) {
  return {"[Ref:001] Caller's own board",
          "[Ref:009] " + name,
          "[Ref:010] 555-201-3344",
          "[Ref:011] Host-A 1.0",
          "[Ref:012] 14400",
          "[Ref:013] Y",
          "[Ref:014] N",
          "[Ref:015] Y",
          "[Ref:016] N",
          "[Ref:024] About " + name,
          "[Ref:025] Open 24 hours",
          "[Ref:017] done"};
}

// A board directory of one whole run: a settings file of 21 lines, answer
// files and advertisement files, and the programs run in it.
class BoardTest : public ::testing::Test {
 protected:
  // Node 1's answer file; node 2's is "quest107.an2", and so on.
  static constexpr std::string_view kAnswers = "quest107.ans";

  // Writes the settings file: display codes, no advertisements, one node,
  // repeated headings and two information lines, except for `changes`
  // (line number to text).
  void writeSettings(const std::map<int, std::string>& changes = {}) {
    writeFile(dir_.file("vazuvo.cfg"), crlf(settingsLines(changes)));
  }

  void writeAnswers(const std::string& fileName,
                    const std::vector<std::string>& boardNames) {
    std::vector<std::string> lines;
    for (const std::string& name : boardNames) {
      const std::vector<std::string> board = boardAnswers(name);
      lines.insert(lines.end(), board.begin(), board.end());
    }
    writeFile(dir_.file(fileName), crlf(lines));
  }

  // Three nodes, two advertisement files, display codes.
  void writeMultiNodeBoardWithAds() {
    writeSettings({{10, "2"}, {15, "3"}});
    writeAnswers("quest107.ans", {"Lighthouse Point", "Cedar Hollow"});
    writeAnswers("quest107.an2", {"Night Owl"});
    writeAnswers("quest107.an3", {"Ridge Runner", "Bay Area Hub"});
    writeFile(dir_.file("ad#1.bbs"), crlf({"@0E@Visit Harbor Nights", "24h"}));
    writeFile(dir_.file("ad#2.bbs"), crlf({"Call 555-300-1200"}));
  }

  RunResult run(const std::string& program = kKestran,
                const RunOptions& options = {}) {
    return runProgram(program, dir_.path(), options);
  }

  std::string list() const { return readFile(dir_.file("kestran.lst")); }

  TempDir dir_;
};

}  // namespace kestran::testing
