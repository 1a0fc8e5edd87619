#pragma once

#include <string>
#include <string_view>

namespace kestran {

// Standard output, written in blocks; the first failure stops all writing.
struct CheckOutput {
  std::string pending;
  int failure = 0;  // errno of the first failed write, 0 while none
};

void put(CheckOutput& output, std::string_view text);
// Writes out what waits; gives false once any write has failed.
bool flushOutput(CheckOutput& output);

// One line on standard error: "kestran-check: " + message, which may carry
// a directory or an option as given: its control bytes are shown escaped.
void complain(std::string_view message);

}  // namespace kestran
