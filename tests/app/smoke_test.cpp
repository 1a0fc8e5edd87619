/*
 * Checks that kestran started in an empty directory, with no settings or answers, exits with 0.
 */
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace kestran::testing {
namespace {

TEST(RunTest, EndsWithExitCodeZeroInAnEmptyDirectory) {
  TempDir dir;
  RunResult result = runProgram(kKestran, dir.path());
  EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
}  // namespace kestran::testing
