/*
 * Gathers the report in memory and writes it to standard output in large blocks, while complaints
 * go straight to standard error. The first failed write is remembered, so callers need only look
 * at the last flushOutput.
 */
#include "check/check_output.h"

#include <unistd.h>

#include <cerrno>

#include "core/escaped_text.h"

namespace kestran {
namespace {

constexpr std::string_view kProgramName = "kestran-check";
constexpr std::size_t kOutputBlock = 65536;

}  // namespace

void put(CheckOutput& output, std::string_view text) {
  output.pending += text;
  if (output.pending.size() >= kOutputBlock) (void)flushOutput(output);
}

bool flushOutput(CheckOutput& output) {
  std::size_t done = 0;
  while (output.failure == 0 && done < output.pending.size()) {
    const ssize_t wrote = ::write(STDOUT_FILENO, output.pending.data() + done,
                                  output.pending.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A write of nothing counts as an I/O error, or the loop could go round for ever.
      output.failure = wrote < 0 ? errno : EIO;
    } else {
      done += static_cast<std::size_t>(wrote);
    }
  }
  // Cleared after a failure too, so that text does not pile up for a dead output.
  output.pending.clear();
  return output.failure == 0;
}

void complain(std::string_view message) {
  std::string line =
      std::string(kProgramName) + ": " + escapedText(message, localeIsUtf8());
  line += '\n';
  // Nowhere to report a failure to report.
  [[maybe_unused]] const ssize_t ignored =
      ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace kestran
