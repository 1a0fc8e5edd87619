/*
 * Defines the viewer's command line: its option table, its usage text and the reading of arguments
 * into ViewOptions. The table is built once from kHostForms and serves both the parser and the
 * usage text, so a new host form appears in both without a change here. parseArguments takes the
 * generic result of readCommandLine, turns it into a mode and a dialect, and then checks the one
 * rule that the table's kinds do not express: which forms --sauce may follow.
 */
#include "view/view_options.h"

#include <string>

namespace kestran {
namespace {

constexpr std::string_view kHtmlOption = "--html";
constexpr std::string_view kSauceOption = "--sauce";
constexpr std::string_view kOutputOption = "--output";
// The rows of the output forms exclude each other.
constexpr int kFormKind = 1;

std::vector<OptionRow> buildOptionTable() {
  // Static, so that the text outlives this call for a row that only views it.
  static const std::string sauceHelp =
      "with " + sauceFormOptions() +
      ": end with a SAUCE record (title, 80 columns,\n"
      "iCE colours) behind a Ctrl-Z";
  std::vector<OptionRow> table;
  table.push_back({.longName = kHtmlOption,
                   .help = "write the list as one self-contained HTML page",
                   .kind = kFormKind});
  bool sauceTold = false;
  for (const HostFormFacts& form : kHostForms) {
    table.push_back(
        {.longName = form.option, .help = form.help, .kind = kFormKind});
    // --sauce is listed once, behind the first form that allows it. Its row has no form kind, so
    // it can be given together with a form.
    if (form.sauceMayFollow && !sauceTold) {
      table.push_back({.longName = kSauceOption, .help = sauceHelp});
      sauceTold = true;
    }
  }
  table.push_back({.shortName = "-o",
                   .longName = kOutputOption,
                   .valueName = "OUTPUT",
                   .help = "write to the file OUTPUT instead of standard "
                           "output:\n"
                           "it replaces OUTPUT whole, keeping its mode (0644\n"
                           "less the umask for a new file), or leaves it as "
                           "it\n"
                           "was when anything fails; no part of OUTPUT's "
                           "folder\n"
                           "may be a symbolic link"});
  table.push_back(kHelpRow);
  table.push_back(kVersionRow);
  return table;
}

// Built on first use and kept until the program ends, so the reference stays valid.
const std::vector<OptionRow>& optionTable() {
  static const std::vector<OptionRow> table = buildOptionTable();
  return table;
}

std::string buildUsageText() {
  return kestran::usageText(
      "Usage: kestran-view [FORM] [-o OUTPUT] [FILE]\n"
      "Shows a Kestran board list as callers see it, or writes it for\n"
      "another board host.\n"
      "\n"
      "FILE is the list to show; kestran.lst in the current directory when\n"
      "left out. On a terminal the board host's colour, clear-screen and\n"
      "pause codes take effect (at a pause, any key goes on and Ctrl-C\n"
      "stops); elsewhere the list is written as plain UTF-8.\n"
      "\n"
      "FORM, at most one:\n",
      optionTable(),
      "\n"
      "The display files keep the list's CP437 bytes (UTF-8 for "
      "--utf8-ans)\n"
      "and CR LF line ends; a control byte in its text that a terminal\n"
      "acts on (ESC, BEL, BS...) becomes \"?\" (its glyph in UTF-8).\n"
      "Write them to a file:\n"
      "mkdir -p /bbs/text && kestran-view --ans -o /bbs/text/bbslist.ans\n"
      "\n" +
          exitStatusText(Program::kView));
}

}  // namespace

std::string_view usageText() {
  // The returned view needs a string that outlives the call, hence the static.
  static const std::string usage = buildUsageText();
  return usage;
}

ViewOptions parseArguments(const std::vector<std::string_view>& arguments) {
  ViewOptions options;
  const CommandLine line = readCommandLine(optionTable(), arguments, 1);
  // Without an operand, fileName keeps the default list name.
  if (!line.operands.empty()) options.fileName = line.operands.front();
  options.outputName = givenValue(line, kOutputOption);
  options.sauce = isGiven(line, kSauceOption);
  if (isGiven(line, kHtmlOption)) options.mode = ViewMode::kHtml;
  // The loop matches against the same rows that built the table, so each form's option leads to
  // its own dialect.
  for (const HostFormFacts& form : kHostForms) {
    if (isGiven(line, form.option)) {
      options.mode = ViewMode::kHostForm;
      options.dialect = form.dialect;
    }
  }
  options.problem = line.problem;
  options.offending = line.offending;
  // A problem comes before --help and --version; the caller gets it along with whatever was read.
  if (line.problem != CommandLineProblem::kNone) return options;
  // Help and version replace the mode that a form set, and they return before the --sauce check,
  // so a misplaced --sauce does not keep the help from showing.
  if (isGiven(line, kHelpRow.longName)) {
    options.mode = ViewMode::kHelp;
    return options;
  }
  if (isGiven(line, kVersionRow.longName)) {
    options.mode = ViewMode::kVersion;
    return options;
  }
  // The mode must be tested as well as the dialect: dialect starts as kAnsi, whose row allows
  // SAUCE, so --sauce alone or with --html would otherwise pass. --ans --sauce is accepted, --pipe
  // --sauce is not.
  if (options.sauce && !(options.mode == ViewMode::kHostForm &&
                         hostForm(options.dialect).sauceMayFollow)) {
    options.problem = CommandLineProblem::kNotApplicable;
    options.offending = kSauceOption;
  }
  return options;
}

}  // namespace kestran
