/*
 * Gathers a tool's standard output and writes it in blocks, remembering the first error, which
 * later flushes and the closing complaint both go by. Complaints go out at once, past the gathered
 * output.
 */
#include "tools/tool_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "runtime/front_end.h"
#include "runtime/os_file.h"
#include "tools/escaped_text.h"

namespace kestran {

bool flushOutput(ToolOutput& output) {
  std::size_t written = 0;
  if (output.failure == 0 && !output.pending.empty() &&
      os::writeFile(STDOUT_FILENO, output.pending.data(), output.pending.size(),
                    written) != 0) {
    output.failure = errno;
  }
  // Cleared after a failure too, so a tool that keeps adding output does not pile it up in memory.
  output.pending.clear();
  return output.failure == 0;
}

void flushWhenFull(ToolOutput& output, std::size_t block) {
  if (output.pending.size() >= block) (void)flushOutput(output);
}

ExitStatus outputFailed(const ToolOutput& output, std::string_view what) {
  if (output.failure != EPIPE) {
    std::string line(what);
    line += ": ";
    line += std::strerror(output.failure);
    complain(output, line);
  }
  // A broken pipe is silent but still ends in failure.
  return kExitFailed;
}

void complain(const ToolOutput& output, std::string_view message) {
  try {
    reportError(output.program, escapedText(message, localeIsUtf8()));
  } catch (const std::bad_alloc&) {
    // No memory left to escape the line: say what stopped the tool.
    reportError(output.program, "out of memory");
  }
}

}  // namespace kestran
