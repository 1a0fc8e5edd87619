#include "runtime/text_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "runtime/os_file.h"

namespace kestran {
namespace {

constexpr std::string_view kSmartLineEnd = "\r\n";
constexpr std::string_view kPlainLineEnd = "\n";
constexpr std::string_view kDumbTerminal = "dumb";
// "\x1b[" row ";" column "H" with two numbers of at most 11 characters each.
constexpr std::size_t kMoveSequenceRoom = 32;
// Screen lines up to this size, line end included, take a single write.
constexpr std::size_t kOneWriteRoom = 256;

// Straight to the descriptor, no buffering; a closed, full or vanished
// output only loses the bytes.
void writeBytes(const TextConsole& console, std::string_view bytes) {
  if (console.descriptor < 0) return;  // a console with no screen
  std::size_t written = 0;
  (void)os::writeFile(console.descriptor, bytes.data(), bytes.size(), written);
}

// A closed output must stay taken: the next file the run opens would get its
// number, and the screen lines would be written into that file.
void keepTaken(int descriptor) {
  if (os::descriptorFlags(descriptor) != -1 || errno != EBADF) return;
  int sink;
  do {
    sink = os::openFile("/dev/null", O_WRONLY | O_CLOEXEC);
  } while (sink >= 0 && sink < descriptor);
  if (sink > descriptor) (void)os::closeFile(sink);
}

}  // namespace

bool isSmartTerminal(int descriptor) {
  if (os::isTerminal(descriptor) != 1) return false;
  const char* term = os::environmentValue("TERM");
  return term != nullptr && *term != '\0' &&
         std::string_view(term) != kDumbTerminal;
}

TextConsole openConsole(int descriptor) {
  keepTaken(descriptor);
  return TextConsole{descriptor, isSmartTerminal(descriptor), 1};
}

void clearScreen(TextConsole& console) {
  if (console.smart) writeBytes(console, kClearScreenAndHome);
  console.row = 1;
}

void moveCursor(TextConsole& console, int row, int column) {
  row = std::max(row, 1);
  column = std::max(column, 1);
  if (console.smart) {
    char sequence[kMoveSequenceRoom];
    int length =
        std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row, column);
    writeBytes(console,
               std::string_view(sequence, static_cast<std::size_t>(length)));
  } else {
    // A log has no cursor: only going down can be shown, by empty lines.
    for (int at = console.row; at < row; ++at) {
      writeBytes(console, kPlainLineEnd);
    }
  }
  console.row = row;
}

void writeScreenLine(TextConsole& console, std::string_view text) {
  const std::string_view lineEnd =
      console.smart ? kSmartLineEnd : kPlainLineEnd;
  // A line and its end in one write: a log then gets each line whole.
  if (text.size() + lineEnd.size() <= kOneWriteRoom) {
    char line[kOneWriteRoom];
    char* end = std::copy(text.begin(), text.end(), line);
    end = std::copy(lineEnd.begin(), lineEnd.end(), end);
    writeBytes(console,
               std::string_view(line, static_cast<std::size_t>(end - line)));
  } else {
    writeBytes(console, text);
    writeBytes(console, lineEnd);
  }
  ++console.row;
}

}  // namespace kestran
