#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/command_line.h"

namespace kestran {

enum class CheckMode { kCheck, kHelp, kVersion };

struct CheckOptions {
  CheckMode mode = CheckMode::kCheck;
  bool quiet = false;    // findings only
  bool summary = false;  // findings, then one line that sums tonight up
  bool strict = false;   // warnings count as errors
  bool json = false;     // the boards and settings as JSON
  bool diff = false;     // tonight's list against the list there now
  std::string directory = ".";
  // kUnknownOption, kTooManyOperands (a second directory) or
  // kNotApplicable (--diff with another option).
  CommandLineProblem problem = CommandLineProblem::kNone;
  std::string offending;  // the argument that caused `problem`
};

// Reads `kestran-check [-q | --summary] [--strict] [--json] [DIR]`,
// `kestran-check
// --diff [DIR]`, `--help` (`-h`) or `--version`; "--" ends the options, so
// that a directory named "-q" can be checked. Stops at the first problem
// and at --help or --version.
CheckOptions parseCheckArguments(
    const std::vector<std::string_view>& arguments);

// The usage text that --help prints.
std::string_view checkUsage();

}  // namespace kestran
