#include "view/view_options.h"

#include <cstddef>
#include <string>

namespace kestran {
namespace {

constexpr std::string_view kHtmlOption = "--html";
// Where the help text starts in a usage line.
constexpr std::size_t kHelpColumn = 14;

bool isFormOption(std::string_view argument) {
  return argument == kHtmlOption || hostFormWithOption(argument) != nullptr;
}

void takeForm(std::string_view argument, ViewOptions& options) {
  options.mode = ViewMode::kHtml;
  if (const HostFormFacts* form = hostFormWithOption(argument)) {
    options.mode = ViewMode::kHostForm;
    options.dialect = form->dialect;
  }
}

// "  OPTION      help", the help's further lines below its first; an option
// too long for its column stands on a line of its own.
void appendOptionHelp(std::string_view option, std::string_view help,
                      std::string& out) {
  std::string line = "  ";
  line += option;
  if (line.size() >= kHelpColumn) {
    out += line + '\n';
    line.clear();
  }
  for (std::size_t start = 0; start <= help.size();) {
    std::size_t end = help.find('\n', start);
    if (end == std::string_view::npos) end = help.size();
    line.resize(kHelpColumn, ' ');
    out += line;
    out += help.substr(start, end - start);
    out += '\n';
    line.clear();
    start = end + 1;
  }
}

std::string buildUsageText() {
  std::string usage =
      "Usage: kestran-view [FORM] [-o OUTPUT] [FILE]\n"
      "Shows a Kestran board list as callers see it, or writes it for\n"
      "another board host.\n"
      "\n"
      "FILE is the list to show; kestran.lst in the current directory when\n"
      "left out. On a terminal the board host's colour, clear-screen and\n"
      "pause codes take effect (at a pause, any key goes on and Ctrl-C\n"
      "stops); elsewhere the list is written as plain UTF-8.\n"
      "\n"
      "FORM, at most one:\n";
  appendOptionHelp(kHtmlOption,
                   "write the list as one self-contained HTML page", usage);
  bool sauceTold = false;
  for (const HostFormFacts& form : kHostForms) {
    appendOptionHelp(form.option, form.help, usage);
    if (form.sauceMayFollow && !sauceTold) {
      appendOptionHelp("--sauce",
                       "with " + sauceFormOptions() +
                           ": end with a SAUCE record (title, 80 columns,\n"
                           "iCE colours) behind a Ctrl-Z",
                       usage);
      sauceTold = true;
    }
  }
  appendOptionHelp("-o, --output OUTPUT",
                   "write to the file OUTPUT instead of standard output:\n"
                   "it replaces OUTPUT whole, keeping its mode (0644\n"
                   "less the umask for a new file), or leaves it as it\n"
                   "was when anything fails; no part of OUTPUT's folder\n"
                   "may be a symbolic link",
                   usage);
  appendOptionHelp("-h, --help", "show this help", usage);
  usage +=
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
  return usage;
}

}  // namespace

std::string_view usageText() {
  static const std::string usage = buildUsageText();
  return usage;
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
                         hostForm(options.dialect).sauceMayFollow)) {
    options.problem = ArgumentProblem::kSauceWithoutAnsi;
    options.offending = "--sauce";
  }
  return options;
}

}  // namespace kestran
