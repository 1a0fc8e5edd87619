#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/front_end.h"

// What the tools beside the run write: their report or view on standard
// output, their complaints on standard error.
namespace kestran {

// Standard output, gathered and written in blocks; the first failure stops
// all writing.
struct ToolOutput {
  std::string_view program = {};  // the tool's name, that begins its complaints
  std::string pending = {};
  int failure = 0;  // errno of the first failed write, 0 while none
};

// Writes out what waits; gives false once any write has failed.
bool flushOutput(ToolOutput& output);

// Writes out what waits once it holds `block` bytes or more.
void flushWhenFull(ToolOutput& output, std::size_t block);

// One line on standard error: the program's name, ": " and `message`, which
// may carry a file name or an option as given: its control bytes are shown
// escaped, never sent to the terminal.
void complain(const ToolOutput& output, std::string_view message);

// The end of a tool whose output could not be written: one line, `what`
// and the system's reason, unless the reader went away (EPIPE: `| head`),
// which needs no word. Gives kExitFailed.
ExitStatus outputFailed(const ToolOutput& output, std::string_view what);

}  // namespace kestran
