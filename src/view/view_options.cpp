#include "view/view_options.h"

namespace kestran {

std::string_view usageText() {
  return "Usage: kestran-view [--html] [FILE]\n"
         "Shows a Kestran board list as callers see it.\n"
         "\n"
         "FILE is the list to show; kestran.lst in the current directory when\n"
         "left out. On a terminal the board host's colour, clear-screen and\n"
         "pause codes take effect (at a pause, any key goes on and Ctrl-C\n"
         "stops); elsewhere the list is written as plain UTF-8.\n"
         "\n"
         "  --html    write the list as one self-contained HTML page\n"
         "  -h, --help  show this help\n"
         "\n"
         "Exit status: 0 when the list was shown, 1 when it could not be read\n"
         "or written, 2 for a wrong command line, 130 when stopped at a "
         "pause.\n";
}

ViewOptions parseArguments(const std::vector<std::string_view>& arguments) {
  ViewOptions options;
  bool optionsEnded = false;
  bool fileGiven = false;
  for (std::string_view argument : arguments) {
    bool isOption =
        !optionsEnded && argument.size() > 1 && argument.front() == '-';
    if (isOption && argument == "--") {
      optionsEnded = true;
    } else if (isOption && (argument == "--help" || argument == "-h")) {
      options.mode = ViewMode::kHelp;
      return options;
    } else if (isOption && argument == "--html") {
      options.mode = ViewMode::kHtml;
    } else if (isOption) {
      options.problem = ArgumentProblem::kUnknownOption;
      options.offending = argument;
      return options;
    } else if (fileGiven) {
      options.problem = ArgumentProblem::kTooManyFiles;
      options.offending = argument;
      return options;
    } else {
      options.fileName = argument;
      fileGiven = true;
    }
  }
  return options;
}

}  // namespace kestran
