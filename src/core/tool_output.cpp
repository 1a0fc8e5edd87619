/*
 * Writes collected output to standard output and complaints to standard error. The first failed
 * write stays in output.failure; from then on flushOutput writes nothing, drops the pending text
 * and returns false.
 */
#include "core/tool_output.h"

#include <unistd.h>

#include <cerrno>

#include "core/escaped_text.h"

namespace kestran {

bool flushOutput(ToolOutput& output) {
  std::size_t done = 0;
  while (output.failure == 0 && done < output.pending.size()) {
    const ssize_t wrote = ::write(STDOUT_FILENO, output.pending.data() + done,
                                  output.pending.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as EIO, or the loop could repeat it forever.
    if (wrote <= 0) {
      output.failure = wrote < 0 ? errno : EIO;
    } else {
      done += static_cast<std::size_t>(wrote);
    }
  }
  output.pending.clear();
  return output.failure == 0;
}

void flushWhenFull(ToolOutput& output, std::size_t block) {
  // The result can be dropped, since output.failure keeps it.
  if (output.pending.size() >= block) (void)flushOutput(output);
}

void complain(const ToolOutput& output, std::string_view message) {
  std::string line(output.program);
  line += ": ";
  line += escapedText(message, localeIsUtf8());
  line += '\n';
  // Nowhere to report a failure to report.
  [[maybe_unused]] const ssize_t ignored =
      ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace kestran
