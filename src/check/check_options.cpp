#include "check/check_options.h"

namespace kestran {

std::string_view checkUsage() {
  return "Usage: kestran-check [-q] [--strict] [--json] [DIR]\n"
         "Says what Kestran understands of the settings file vazuvo.cfg in\n"
         "DIR (the current directory when left out) and what a run there\n"
         "would do, without writing, deleting or locking anything.\n"
         "\n"
         "  -q          print the findings (warnings and errors) only\n"
         "  --strict    count warnings as errors\n"
         "  --json      write the boards as the run would list them, and the\n"
         "              settings as understood, as JSON (UTF-8)\n"
         "  -h, --help  show this help\n"
         "\n"
         "Exit status: 0 when there is no error (warnings may be printed),\n"
         "1 when there are errors (with --strict: also warnings), 2 for a\n"
         "wrong command line, 77 when root could not take the rights of the\n"
         "board directory's owner (nothing was read).\n"
         "In a nightly job: kestran-check -q && kestran\n";
}

CheckOptions parseCheckArguments(
    const std::vector<std::string_view>& arguments) {
  CheckOptions options;
  bool optionsEnded = false;
  bool directoryGiven = false;
  for (std::string_view argument : arguments) {
    const bool isOption =
        !optionsEnded && argument.size() > 1 && argument.front() == '-';
    if (isOption && argument == "--") {
      optionsEnded = true;
    } else if (isOption && (argument == "--help" || argument == "-h")) {
      options.mode = CheckMode::kHelp;
      return options;
    } else if (isOption && argument == "-q") {
      options.quiet = true;
    } else if (isOption && argument == "--strict") {
      options.strict = true;
    } else if (isOption && argument == "--json") {
      options.json = true;
    } else if (isOption) {
      options.problem = CheckArgumentProblem::kUnknownOption;
      options.offending = argument;
      return options;
    } else if (directoryGiven) {
      options.problem = CheckArgumentProblem::kTooManyDirectories;
      options.offending = argument;
      return options;
    } else {
      options.directory = argument;
      directoryGiven = true;
    }
  }
  return options;
}

}  // namespace kestran
