#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/front_end.h"
#include "tools/tool_output.h"

namespace kestran {

// One option of a tool: how it is written, what it takes, its usage lines.
struct OptionRow {
  std::string_view shortName = {};  // "-o"; empty when there is none
  std::string_view longName = {};   // "--output"; empty when there is none
  std::string_view valueName = {};  // "OUTPUT" when the option takes a value
  std::string_view help = {};       // its lines in the usage, "\n" between them
  int kind = 0;              // two rows of one kind > 0 exclude each other
  bool endsReading = false;  // --help: what follows is not read
};

// The two rows every tool has, in every tool's words.
inline constexpr OptionRow kHelpRow = {.shortName = "-h",
                                       .longName = "--help",
                                       .help = "show this help",
                                       .endsReading = true};
inline constexpr OptionRow kVersionRow = {
    .longName = "--version", .help = "show the version", .endsReading = true};

// What is wrong with a command line; kNone when nothing is.
enum class CommandLineProblem {
  kNone,
  kUnknownOption,
  kTooManyOperands,
  kTwoOfOneKind,  // two options of one kind, or one of them twice
  kMissingValue,  // an option with a value as the last argument, or "--output="
  kValueTwice,    // an option with a value given twice
  kNotApplicable,  // an option without another that it goes with
};

struct GivenOption {
  bool given = false;
  std::string_view value;
};

// A command line as read against a table of options: for each row whether
// it was given and with what value, then the operands.
struct CommandLine {
  std::span<const OptionRow> table;
  std::vector<GivenOption> options;  // one for each row of `table`
  std::vector<std::string_view> operands;
  CommandLineProblem problem = CommandLineProblem::kNone;
  std::string offending;  // the argument that caused `problem`
};

// Reads `arguments` as options of `table` and at most `operandLimit`
// operands. A value follows its option as the next argument, or as
// "--long=VALUE"; "--" ends the options, so that an operand may start with
// "-". Stops at the first problem and at a row that ends the reading.
CommandLine readCommandLine(std::span<const OptionRow> table,
                            const std::vector<std::string_view>& arguments,
                            std::size_t operandLimit);

// Whether the option spelt `name` (either spelling) was given.
bool isGiven(const CommandLine& line, std::string_view name);

// The value given to the option spelt `name`; empty when none was.
std::string_view givenValue(const CommandLine& line, std::string_view name);

// `head`, then a line for each row ("  -o, --output OUTPUT  help", the
// help's further lines below its first), then `tail`.
std::string usageText(std::string_view head, std::span<const OptionRow> table,
                      std::string_view tail);

// The arguments after the program's name (startProgram) as text.
std::vector<std::string_view> argumentTexts(std::span<char* const> arguments);

// An argument as every complaint shows it: in double quotes.
std::string quotedArgument(std::string_view argument);

// The complaint for `problem` that reads alike in every tool (an unknown
// option); empty for the problems each tool words its own way.
std::string commonProblemText(CommandLineProblem problem,
                              std::string_view offending);

// One line on standard error, "PROGRAM: WHAT (PROGRAM --help shows the
// usage)". Gives kExitWrongCommandLine.
ExitStatus reportWrongCommandLine(const ToolOutput& output,
                                  std::string_view what);

// Writes `text` (the usage, or the version line) to standard output:
// kExitDone, or what outputFailed gives when it could not be written.
ExitStatus showText(ToolOutput& output, std::string_view text);

}  // namespace kestran
