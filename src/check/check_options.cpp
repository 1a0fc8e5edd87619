/*
 * Turns the command line of kestran-check into CheckOptions and builds its help text. One option
 * table feeds both, so the names that are read and the names that the help shows stay the same.
 * What readCommandLine gives is copied into the options, and then the rule that --diff goes alone
 * is applied. A wrong command line is handed back in the options, for the caller to report.
 */
#include "check/check_options.h"

namespace kestran {
namespace {

constexpr std::string_view kQuietOption = "-q";
constexpr std::string_view kStrictOption = "--strict";
constexpr std::string_view kJsonOption = "--json";
constexpr std::string_view kDiffOption = "--diff";
constexpr std::string_view kSummaryOption = "--summary";

constexpr OptionRow kOptionTable[] = {
    {.shortName = kQuietOption,
     .help = "print the findings (warnings and errors) only"},
    {.longName = kStrictOption, .help = "count warnings as errors"},
    {.longName = kJsonOption,
     .help = "write the boards as the run would list them, and the\n"
             "settings as understood, as JSON (UTF-8)"},
    {.longName = kSummaryOption,
     .help = "as -q, then one line for the journal: the board's\n"
             "name and tonight's list beside the list there now"},
    {.longName = kDiffOption,
     .help = "compare tonight's list with the list there now, board\n"
             "by board, and say what changes (alone: no other option)"},
    kHelpRow,
    kVersionRow,
};

// Appended, not joined with +: GCC 12 warns of a false overlap there.
std::string usageEnd() {
  std::string end(1, '\n');
  end.append(exitStatusText(Program::kCheck))
      .append("\nIn a nightly job: kestran-check -q && kestran\n");
  return end;
}

}  // namespace

std::string_view checkUsage() {
  // Built on the first call and kept until the program ends, so the view given back stays valid.
  static const std::string usage = usageText(
      "Usage: kestran-check [-q | --summary] [--strict] [--json] [DIR]\n"
      "   or: kestran-check --diff [DIR]\n"
      "Says what Kestran understands of the settings file vazuvo.cfg in\n"
      "DIR (the current directory when left out) and what a run there\n"
      "would do, without writing, deleting or locking anything.\n"
      "\n",
      kOptionTable, usageEnd());
  return usage;
}

CheckOptions parseCheckArguments(
    const std::vector<std::string_view>& arguments) {
  const CommandLine line = readCommandLine(kOptionTable, arguments, 1);
  CheckOptions options;
  options.quiet = isGiven(line, kQuietOption);
  options.strict = isGiven(line, kStrictOption);
  options.json = isGiven(line, kJsonOption);
  options.diff = isGiven(line, kDiffOption);
  options.summary = isGiven(line, kSummaryOption);
  // Must follow the copy of -q above, which would set quiet back to false.
  if (options.summary) options.quiet = true;
  if (!line.operands.empty()) options.directory = line.operands.front();
  if (isGiven(line, kHelpRow.longName)) options.mode = CheckMode::kHelp;
  if (isGiven(line, kVersionRow.longName)) options.mode = CheckMode::kVersion;
  options.problem = line.problem;
  options.offending = line.offending;
  // A problem met in reading is kept as it is, and help or version win over the --diff rule:
  // "--diff --json --help" shows the help.
  if (options.problem != CommandLineProblem::kNone ||
      options.mode != CheckMode::kCheck || !options.diff) {
    return options;
  }
  // The comparison is for a person: it has no findings to keep quiet
  // about, none to count strictly, and no JSON form.
  for (const std::string_view other :
       {kQuietOption, kSummaryOption, kStrictOption, kJsonOption}) {
    // The order of the list above, not that of the command line, picks the option named: "--diff
    // --json -q" names -q. The line is asked, not the options, since --summary has set quiet too
    // and would be reported as -q.
    if (isGiven(line, other)) {
      options.problem = CommandLineProblem::kNotApplicable;
      options.offending = other;
      break;
    }
  }
  return options;
}

}  // namespace kestran
