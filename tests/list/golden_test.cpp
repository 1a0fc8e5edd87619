/*
 * Runs the built programs on copies of the example boards and compares the list each run writes
 * with a stored one, byte for byte. A second test holds the example files to CR LF line ends,
 * which the settings edit in the first test also expects.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "list/list_fixture.h"
#include "support/fault_support.h"

namespace kestran::testing {
namespace {

const std::string kExamples = kSourceDir + "/examples/";
const std::string kGolden = kSourceDir + "/tests/list/golden/";

struct GoldenCase {
  const char* board;
  bool textOnly;  // settings line 3 switched to "t"
  const char* golden;
};

TEST(GoldenListTest, ExampleBoardsGiveTheirListsByteForByte) {
  const GoldenCase cases[] = {
      {"riverside", false, "river.lst"},
      {"riverside", true, "rivertxt.lst"},
      {"harbor", false, "harbor.lst"},
  };
  for (const GoldenCase& c : cases) {
    // Both programs are held to the same golden list; the failure text names the one that differs.
    for (const std::string& program : {kKestran, kKestranRtm}) {
      TempDir dir;
      // A copy, so that the run's list lands outside the tree.
      copyExampleBoard(c.board, dir);
      if (c.textOnly) {
        auto lines = splitCrlf(readFile(dir.file(kSettingsFileName)));
        // The whole line becomes a single t, whatever it held, and at() throws if the file has
        // fewer than three lines.
        lines.at(2).assign(1, 't');
        writeFile(dir.file(kSettingsFileName), crlf(lines));
      }
      RunResult result = runProgram(program, dir.path());
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_EQ(readFile(dir.file(kListFileName)), readFile(kGolden + c.golden))
          << c.golden << " from " << program;
      const bool adsShown =
          result.output.find("Adding BBS Advertisements") != std::string::npos;
      EXPECT_EQ(adsShown, std::string(c.board) == "harbor") << c.golden;
      EXPECT_EQ(result.output.find("No Ads found"), std::string::npos);
    }
  }
}

TEST(GoldenListTest, ExampleFilesEndTheirLinesInCrLf) {
  for (const auto& board : {"riverside", "harbor"}) {
    for (const auto& file :
         std::filesystem::directory_iterator(kExamples + board)) {
      const std::string bytes = readFile(file.path().string());
      // Once the CR LF pairs are gone, a CR or LF still in the copy was a bare one and fails the
      // test.
      std::string bare = bytes;
      std::size_t at = 0;
      while ((at = bare.find("\r\n")) != std::string::npos) bare.erase(at, 2);
      EXPECT_EQ(bare.find_first_of("\r\n"), std::string::npos) << file.path();
      EXPECT_TRUE(bytes.ends_with("\r\n")) << file.path();
    }
  }
}

}  // namespace
}  // namespace kestran::testing
