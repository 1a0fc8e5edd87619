/*
 * Compares the two programs as built: what they write for the same board, and what their binaries
 * hold. For the byte comparison each program gets its own copy of the board, so neither run sees
 * files the other left behind, and both the list and the captured output must match. The remaining
 * tests do not run the programs but inspect them, through readelf or as raw bytes.
 */
#include <cstdio>
#include <filesystem>

#include "app/board_fixture.h"
#include "support/fault_support.h"
#include "support/os_calls.h"

namespace kestran::testing {
namespace {

namespace fs = std::filesystem;

struct Produced {
  RunResult result;
  std::string list;
};

// Runs `program` on a fresh copy of `board`.
Produced runOnCopy(const std::string& program, const fs::path& board) {
  TempDir dir;
  fs::copy(board, dir.path(), fs::copy_options::recursive);
  Produced produced{runProgram(program, dir.path()), ""};
  produced.list = readFile(dir.file("kestran.lst"));
  return produced;
}

void expectSameBytes(const fs::path& board) {
  SCOPED_TRACE(board.string());
  const Produced kestran = runOnCopy(kKestran, board);
  const Produced rtm = runOnCopy(kKestranRtm, board);
  EXPECT_EQ(kestran.result.exitCode, 0);
  EXPECT_EQ(rtm.result.exitCode, 0);
  // An absent list reads as "<missing>", so two absent lists would compare equal. Ruling it out
  // for one program is enough, since the other must match it.
  EXPECT_NE(kestran.list, "<missing>");
  EXPECT_TRUE(kestran.list == rtm.list) << "the lists differ";
  EXPECT_EQ(kestran.result.output, rtm.result.output);
}

TEST(DeliverablesTest, BothProgramsGiveTheSameBytesForEveryExampleBoard) {
  int boards = 0;
  for (const fs::directory_entry& board :
       fs::directory_iterator(kSourceDir + "/examples")) {
    if (!board.is_directory()) continue;
    ++boards;
    expectSameBytes(board.path());
  }
  // With no board directory found, the loop would pass without comparing anything.
  EXPECT_GT(boards, 0);
}

using DeliverablesBoardTest = BoardTest;

TEST_F(DeliverablesBoardTest, BothProgramsAgreeOnAMultiNodeBoardWithAds) {
  writeMultiNodeBoardWithAds();
  expectSameBytes(dir_.path());
}

TEST(DeliverablesTest, OnlyTheRuntimeProgramNeedsTheSharedLibrary) {
  const std::string rtm = commandOutput("readelf -d '" + kKestranRtm + "'");
  EXPECT_NE(rtm.find("(NEEDED)"), std::string::npos) << rtm;
  EXPECT_NE(rtm.find("Shared library: [libkestran-rt.so"), std::string::npos)
      << rtm;
  // The checks on the runtime program have already run by here, so a sanitized build skips only
  // the static-linking half.
  if (KESTRAN_SANITIZED) GTEST_SKIP() << "sanitized builds link dynamically";
  const std::string kestran = commandOutput("readelf -d '" + kKestran + "'");
  EXPECT_NE(kestran.find("There is no dynamic section"), std::string::npos)
      << kestran;
  EXPECT_EQ(kestran.find("(NEEDED)"), std::string::npos) << kestran;
}

TEST(DeliverablesTest, OnlyTheFaultyProgramCarriesTheFaultSeam) {
  // The seam's environment variable and the name it reports allocations by.
  const std::string_view marks[] = {"KESTRAN_FAULT", kAllocationName};
  const fs::path library = KESTRAN_RT_LIBRARY;
  ASSERT_TRUE(fs::exists(library)) << library;
  for (const std::string& shipped :
       {kKestran, kKestranRtm, fs::canonical(library).string()}) {
    const std::string bytes = readFile(shipped);
    // A file that could not be read would hold no mark and so pass the search below.
    ASSERT_NE(bytes, "<missing>") << shipped;
    for (const std::string_view mark : marks) {
      EXPECT_EQ(bytes.find(mark), std::string::npos)
          << mark << " in " << shipped;
    }
  }
  // The same search must succeed here, which shows that a miss above means an absent mark and not
  // a misspelt one.
  const std::string faulty = readFile(kKestranFaulty);
  for (const std::string_view mark : marks) {
    EXPECT_NE(faulty.find(mark), std::string::npos) << mark;
  }
}

}  // namespace
}  // namespace kestran::testing
