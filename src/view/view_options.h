#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/board_list.h"

namespace kestran {

inline constexpr std::string_view kDefaultListName = kListFileName;

enum class ViewMode { kTerminal, kHtml, kHelp };

// What is wrong with a command line; kNone when nothing is.
enum class ArgumentProblem { kNone, kUnknownOption, kTooManyFiles };

struct ViewOptions {
  ViewMode mode = ViewMode::kTerminal;
  std::string fileName{kDefaultListName};
  ArgumentProblem problem = ArgumentProblem::kNone;
  std::string offending;  // the argument that caused `problem`
};

// Reads `kestran-view [--html] [FILE]`, `--help` (or `-h`); "--" ends the
// options, so that a list named "--html" can be shown. Stops at the first
// problem and at --help.
ViewOptions parseArguments(const std::vector<std::string_view>& arguments);

// The usage text that --help prints.
std::string_view usageText();

}  // namespace kestran
