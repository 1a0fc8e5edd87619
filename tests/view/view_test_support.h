#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/cp437_table.h"
#include "support/test_support.h"
#include "tools/cp437.h"

namespace kestran::testing {

inline const std::string kKestranView = KESTRAN_VIEW_BIN;
inline const std::string kViewFixtures = kSourceDir + "/tests/view";
// The worked example board's list with display codes, and text-only.
inline const std::string kDisplayCodeList =
    kSourceDir + "/tests/list/golden/river.lst";
inline const std::string kTextOnlyList =
    kSourceDir + "/tests/list/golden/rivertxt.lst";

using ViewRun = RunResult;

// Runs kestran-view with `arguments` in `directory`, standard input from
// /dev/null and standard output to `outputPath` (captured when empty).
inline ViewRun runView(const std::vector<std::string>& arguments,
                       const std::string& directory,
                       const std::string& outputPath = "") {
  RunOptions options;
  options.arguments = arguments;
  options.captureStderr = true;
  options.outputPath = outputPath;
  return runProgram(kKestranView, directory, options);
}

// Whether `command` is found on the PATH.
inline bool haveCommand(const std::string& command) {
  std::string probe = "command -v " + command + " >/dev/null 2>&1";
  return std::system(probe.c_str()) == 0;
}

// `text` repeated `count` times.
inline std::string repeated(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

}  // namespace kestran::testing
