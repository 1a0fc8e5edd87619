#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/board_list.h"
#include "tools/command_line.h"
#include "view/host_form.h"

namespace kestran {

inline constexpr std::string_view kDefaultListName = kListFileName;

// kHostForm: one of the display-file forms of `dialect`.
enum class ViewMode { kTerminal, kHtml, kHostForm, kHelp, kVersion };

struct ViewOptions {
  ViewMode mode = ViewMode::kTerminal;
  HostDialect dialect = HostDialect::kAnsi;  // kHostForm only
  bool sauce = false;  // a SAUCE record after the ANSI form
  std::string fileName{kDefaultListName};
  std::string outputName;  // -o: the file to replace; standard output if empty
  // kTwoOfOneKind: two forms; kNotApplicable: --sauce without a form it
  // may follow.
  CommandLineProblem problem = CommandLineProblem::kNone;
  std::string offending;  // the argument that caused `problem`
};

// Reads `kestran-view [FORM] [-o OUTPUT] [FILE]`, FORM --html or the option
// of one of kHostForms (with --sauce where it may follow), OUTPUT given as
// `-o OUTPUT`, `--output OUTPUT` or `--output=OUTPUT`, or `--help` (or
// `-h`) or `--version`; "--" ends the options, so that a list named
// "--html" can be shown. Stops at the first problem and at --help or
// --version.
ViewOptions parseArguments(const std::vector<std::string_view>& arguments);

// The usage text that --help prints.
std::string_view usageText();

}  // namespace kestran
