/*
 * Turns a tool's arguments into a record of options and operands, and builds the usage and error
 * texts that go with it. Reading matches each argument against the caller's table and stores what
 * it finds at the same index as the matching row, so later lookups by name search the table again
 * and use that index. The record holds views, so the table and the argument characters must
 * outlive it. A problem ends the reading but keeps what was already read, so callers should check
 * the problem before using the rest.
 */
#include "tools/command_line.h"

namespace kestran {
namespace {

// Where the help text starts in a usage line.
constexpr std::size_t kHelpColumn = 14;

// An unused spelling in a row is empty, so without the first test an empty name would match every
// row that lacks a short or long form.
bool spells(const OptionRow& row, std::string_view argument) {
  return !argument.empty() &&
         (argument == row.shortName || argument == row.longName);
}

const OptionRow* rowSpelt(std::span<const OptionRow> table,
                          std::string_view name) {
  for (const OptionRow& row : table) {
    if (spells(row, name)) return &row;
  }
  return nullptr;
}

// The row of "--long=VALUE"; none when `argument` is not written so.
const OptionRow* rowWithAttachedValue(std::span<const OptionRow> table,
                                      std::string_view argument,
                                      std::string_view& value) {
  // The first equals sign splits the argument, so "--output=a=b" gives the value "a=b".
  const std::size_t equals = argument.find('=');
  if (!argument.starts_with("--") || equals == std::string_view::npos) {
    return nullptr;
  }
  const OptionRow* row = rowSpelt(table, argument.substr(0, equals));
  // An option that takes no value is not matched here, so "--help=yes" ends up as an unknown
  // option.
  if (row == nullptr || row->valueName.empty()) return nullptr;
  value = argument.substr(equals + 1);
  return row;
}

// Returns false so that take can record a problem and fail in one statement.
bool stop(CommandLine& line, CommandLineProblem problem,
          std::string_view offending) {
  line.problem = problem;
  line.offending = offending;
  return false;
}

// Takes the option `row`, given as `argument`; false at a problem.
bool take(CommandLine& line, const OptionRow& row, std::string_view argument,
          std::string_view value) {
  // The row's distance from the start of the table is its index in options, so `row` must be an
  // element of line.table itself, not a copy.
  GivenOption& given = line.options[&row - line.table.data()];
  if (!row.valueName.empty()) {
    if (value.empty()) {
      return stop(line, CommandLineProblem::kMissingValue, argument);
    }
    if (given.given) return stop(line, CommandLineProblem::kValueTwice, value);
  }
  // The search includes the row itself, so repeating an option of a kind above 0 is refused too,
  // while a valueless option of kind 0 may be repeated. It must run before the option is marked as
  // given, or the option would exclude itself.
  if (row.kind > 0) {
    for (std::size_t other = 0; other < line.table.size(); ++other) {
      if (line.table[other].kind == row.kind && line.options[other].given) {
        return stop(line, CommandLineProblem::kTwoOfOneKind, argument);
      }
    }
  }
  given.given = true;
  given.value = value;
  return true;
}

const GivenOption* given(const CommandLine& line, std::string_view name) {
  const OptionRow* row = rowSpelt(line.table, name);
  return row == nullptr ? nullptr : &line.options[row - line.table.data()];
}

// "  OPTION      help", the help's further lines below its first; an option
// too long for its column stands on a line of its own.
void appendOptionHelp(const OptionRow& row, std::string& out) {
  std::string line = "  ";
  line += row.shortName;
  if (!row.shortName.empty() && !row.longName.empty()) line += ", ";
  line += row.longName;
  if (!row.valueName.empty()) (line += ' ') += row.valueName;
  // "  -h, --help" is 12 wide and is padded to 14; "  -o, --output OUTPUT" is 21 wide and gets its
  // own line. Clearing the line also keeps the resize below from cutting an option short.
  if (line.size() >= kHelpColumn) {
    out += line + '\n';
    line.clear();
  }
  // The `<=` lets an empty help text still produce one line, so a short option without help is
  // printed.
  for (std::size_t start = 0; start <= row.help.size();) {
    std::size_t end = row.help.find('\n', start);
    if (end == std::string_view::npos) end = row.help.size();
    line.resize(kHelpColumn, ' ');
    out += line;
    out += row.help.substr(start, end - start);
    out += '\n';
    line.clear();
    start = end + 1;
  }
}

}  // namespace

CommandLine readCommandLine(std::span<const OptionRow> table,
                            const std::vector<std::string_view>& arguments,
                            std::size_t operandLimit) {
  CommandLine line;
  line.table = table;
  line.options.resize(table.size());
  bool optionsEnded = false;
  const OptionRow* valueNext = nullptr;  // the option before wants a value
  for (std::string_view argument : arguments) {
    // A waiting option takes the next argument whatever it looks like, even "--" or "--help".
    if (valueNext != nullptr) {
      if (!take(line, *valueNext, argument, argument)) return line;
      valueNext = nullptr;
      continue;
    }
    // A lone "-" is an operand, and so is a second "--".
    const bool isOption =
        !optionsEnded && argument.size() > 1 && argument.front() == '-';
    std::string_view value;
    const OptionRow* row = nullptr;
    if (!isOption) {
      if (line.operands.size() == operandLimit) {
        stop(line, CommandLineProblem::kTooManyOperands, argument);
        return line;
      }
      line.operands.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if ((row = rowSpelt(table, argument)) != nullptr) {
      if (!row->valueName.empty()) {
        valueNext = row;
      } else if (!take(line, *row, argument, {}) || row->endsReading) {
        return line;
      }
    } else if ((row = rowWithAttachedValue(table, argument, value)) !=
               nullptr) {
      if (!take(line, *row, argument, value)) return line;
    } else {
      stop(line, CommandLineProblem::kUnknownOption, argument);
      return line;
    }
  }
  // A waiting option can only be the last argument, so arguments.back() exists and names it.
  if (valueNext != nullptr) {
    stop(line, CommandLineProblem::kMissingValue, arguments.back());
  }
  return line;
}

bool isGiven(const CommandLine& line, std::string_view name) {
  const GivenOption* option = given(line, name);
  return option != nullptr && option->given;
}

// Because take refuses empty values, an empty result for an option with a value means it was not
// successfully given.
std::string_view givenValue(const CommandLine& line, std::string_view name) {
  const GivenOption* option = given(line, name);
  return option == nullptr ? std::string_view{} : option->value;
}

std::string usageText(std::string_view head, std::span<const OptionRow> table,
                      std::string_view tail) {
  std::string usage(head);
  for (const OptionRow& row : table) appendOptionHelp(row, usage);
  usage += tail;
  return usage;
}

// Each pointer must be non-null and NUL-terminated, so the span must leave out the null that ends
// argv.
std::vector<std::string_view> argumentTexts(std::span<char* const> arguments) {
  return {arguments.begin(), arguments.end()};
}

std::string quotedArgument(std::string_view argument) {
  std::string text = "\"";
  text += argument;
  text += '"';
  return text;
}

std::string commonProblemText(CommandLineProblem problem,
                              std::string_view offending) {
  if (problem == CommandLineProblem::kUnknownOption) {
    return "unknown option " + quotedArgument(offending);
  }
  return {};
}

ExitStatus reportWrongCommandLine(const ToolOutput& output,
                                  std::string_view what) {
  std::string line(what);
  line += " (";
  line += output.program;
  line += " --help shows the usage)";
  complain(output, line);
  return kExitWrongCommandLine;
}

ExitStatus showText(ToolOutput& output, std::string_view text) {
  output.pending += text;
  return flushOutput(output)
             ? kExitDone
             : outputFailed(output, "cannot write to standard output");
}

}  // namespace kestran
