#include "view/view_options.h"

namespace kestran {
namespace {

struct FormOption {
  std::string_view name;
  HostDialect dialect;
};

constexpr FormOption kFormOptions[] = {
    {"--ans", HostDialect::kAnsi},    {"--utf8-ans", HostDialect::kUtf8Ansi},
    {"--pipe", HostDialect::kPipe},   {"--ctrl-a", HostDialect::kCtrlA},
    {"--plain", HostDialect::kPlain},
};

bool isFormOption(std::string_view argument) {
  if (argument == "--html") return true;
  for (const FormOption& form : kFormOptions) {
    if (argument == form.name) return true;
  }
  return false;
}

void takeForm(std::string_view argument, ViewOptions& options) {
  options.mode = ViewMode::kHtml;
  for (const FormOption& form : kFormOptions) {
    if (argument == form.name) {
      options.mode = ViewMode::kHostForm;
      options.dialect = form.dialect;
    }
  }
}

}  // namespace

std::string_view usageText() {
  return "Usage: kestran-view [FORM] [-o OUTPUT] [FILE]\n"
         "Shows a Kestran board list as callers see it, or writes it for\n"
         "another board host.\n"
         "\n"
         "FILE is the list to show; kestran.lst in the current directory when\n"
         "left out. On a terminal the board host's colour, clear-screen and\n"
         "pause codes take effect (at a pause, any key goes on and Ctrl-C\n"
         "stops); elsewhere the list is written as plain UTF-8.\n"
         "\n"
         "FORM, at most one:\n"
         "  --html      write the list as one self-contained HTML page\n"
         "  --ans       write a CP437 display file with ANSI colours (.ans;\n"
         "              every host); a pause becomes nothing\n"
         "  --sauce     with --ans: end with a SAUCE record (title, 80 "
         "columns,\n"
         "              iCE colours) behind a Ctrl-Z\n"
         "  --utf8-ans  the same in UTF-8 (Synchronet .utf8, ENiGMA, Mystic)\n"
         "  --pipe      write pipe codes |00-|23, |CL, |PA (Mystic, ENiGMA,\n"
         "              Talisman, Maximus, WWIV)\n"
         "  --ctrl-a    write Ctrl-A codes (Synchronet .asc and .msg)\n"
         "  --plain     write the list without its display codes\n"
         "  -o, --output OUTPUT\n"
         "              write to the file OUTPUT instead of standard output:\n"
         "              it replaces OUTPUT whole, keeping its mode (0644\n"
         "              less the umask for a new file), or leaves it as it\n"
         "              was when anything fails; no part of OUTPUT's folder\n"
         "              may be a symbolic link\n"
         "  -h, --help  show this help\n"
         "\n"
         "The display files keep the list's CP437 bytes (UTF-8 for "
         "--utf8-ans)\n"
         "and CR LF line ends; a control byte in its text that a terminal\n"
         "acts on (ESC, BEL, BS...) becomes \"?\" (its glyph in UTF-8).\n"
         "Write them to a file:\n"
         "kestran-view --ans -o /bbs/text/bbslist.ans\n"
         "\n"
         "Exit status: 0 when the list was shown, 1 when it could not be read\n"
         "or written, 2 for a wrong command line, 130 when stopped at a "
         "pause,\n"
         "77 when root could not take the rights of the owner of the list's\n"
         "folder (nothing was read).\n";
}

ViewOptions parseArguments(const std::vector<std::string_view>& arguments) {
  ViewOptions options;
  bool optionsEnded = false;
  bool fileGiven = false;
  bool formGiven = false;
  bool outputNext = false;  // the argument before was -o or --output
  for (std::string_view argument : arguments) {
    bool isOption =
        !optionsEnded && argument.size() > 1 && argument.front() == '-';
    std::string_view output;
    bool outputGiven = false;
    if (outputNext) {
      output = argument;
      outputGiven = true;
      outputNext = false;
    } else if (isOption && (argument == "-o" || argument == "--output")) {
      outputNext = true;
      continue;
    } else if (isOption && argument.starts_with("--output=")) {
      output = argument.substr(std::string_view("--output=").size());
      outputGiven = true;
    }
    if (outputGiven && output.empty()) {
      options.problem = ArgumentProblem::kOutputWithoutName;
      options.offending = argument;
      return options;
    }
    if (outputGiven) {
      if (!options.outputName.empty()) {
        options.problem = ArgumentProblem::kTwoOutputs;
        options.offending = output;
        return options;
      }
      options.outputName = output;
    } else if (isOption && argument == "--") {
      optionsEnded = true;
    } else if (isOption && (argument == "--help" || argument == "-h")) {
      options.mode = ViewMode::kHelp;
      return options;
    } else if (isOption && argument == "--sauce") {
      options.sauce = true;
    } else if (isOption && isFormOption(argument)) {
      if (formGiven) {
        options.problem = ArgumentProblem::kTwoForms;
        options.offending = argument;
        return options;
      }
      takeForm(argument, options);
      formGiven = true;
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
  if (outputNext) {
    options.problem = ArgumentProblem::kOutputWithoutName;
    options.offending = arguments.back();
    return options;
  }
  if (options.sauce && !(options.mode == ViewMode::kHostForm &&
                         options.dialect == HostDialect::kAnsi)) {
    options.problem = ArgumentProblem::kSauceWithoutAnsi;
    options.offending = "--sauce";
  }
  return options;
}

}  // namespace kestran
