/*
 * Gathers a tool's standard output in memory and writes it in blocks, while complaints go straight
 * to standard error. flushWhenFull leaves a remainder smaller than a block, so a last flushOutput
 * must follow the final text.
 */
#include "tools/tool_output.h"

#include <unistd.h>

#include <new>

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
  // Emptied after a failure too, so a tool that keeps adding text does not pile up what can no
  // longer be written.
  output.pending.clear();
  return output.failure == 0;
}

void flushWhenFull(ToolOutput& output, std::size_t block) {
  if (output.pending.size() >= block) (void)flushOutput(output);
}

void complain(const ToolOutput& output, std::string_view message) {
  // Nowhere to report a failure to report.
  std::size_t written = 0;
  // Building the line allocates; the handler below writes from existing storage only.
  try {
    std::string line(output.program);
    line += ": ";
    line += escapedText(message, localeIsUtf8());
    line += '\n';
    (void)os::writeFile(STDERR_FILENO, line.data(), line.size(), written);
  } catch (const std::bad_alloc&) {
    // No memory left to build the line: say what stopped the tool.
    (void)os::writeFile(STDERR_FILENO, output.program.data(),
                        output.program.size(), written);
    constexpr std::string_view kOutOfMemory = ": out of memory\n";
    (void)os::writeFile(STDERR_FILENO, kOutOfMemory.data(), kOutOfMemory.size(),
                        written);
  }
}

}  // namespace kestran
