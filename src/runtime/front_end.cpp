/*
 * Lays out one program's rows of kExitStatusRows as wrapped help text, ignores SIGPIPE before
 * handing out the arguments, and writes error lines from a stack buffer.
 */
#include "runtime/front_end.h"

#include <csignal>
#include <cstring>

#include "runtime/os_file.h"

namespace kestran {
namespace {

// Where a status's meaning starts, and the widest line of the list.
constexpr std::size_t kMeaningColumn = 7;
constexpr std::size_t kLineWidth = 76;

// Appends `text` from `column` on, broken at blanks before kLineWidth, the
// further lines indented to kMeaningColumn.
void appendWrapped(std::string_view text, std::size_t column,
                   std::string& out) {
  while (column + text.size() > kLineWidth) {
    // A blank may stand just past the last column: from column 7 the search starts at index 69, so
    // up to 69 characters fill the line to 76.
    std::size_t cut = text.rfind(' ', kLineWidth - column);
    // A word too long for the line is never split; it overruns up to the next blank, or to the end
    // of the text.
    if (cut == std::string_view::npos || cut == 0) cut = text.find(' ');
    if (cut == std::string_view::npos) break;
    out += text.substr(0, cut);
    out += '\n';
    out.append(kMeaningColumn, ' ');
    column = kMeaningColumn;
    text.remove_prefix(cut + 1);
  }
  out += text;
}

}  // namespace

std::string exitStatusText(Program program) {
  std::string out = "Exit status:\n";
  for (const ExitStatusRow& row : kExitStatusRows) {
    if (row.program != program) continue;
    std::string start = "  " + std::to_string(static_cast<int>(row.status));
    // Pads "  0" with four blanks and "  130" with two, so meanings line up.
    start.resize(kMeaningColumn, ' ');
    out += start;
    appendWrapped(row.meaning, kMeaningColumn, out);
    out += '\n';
  }
  return out;
}

std::span<char* const> startProgram(int argc, char** argv) {
  os::ignoreSignal(SIGPIPE);
  // With argc 0, the size argc - 1 would wrap to a huge value.
  if (argc < 1 || argv == nullptr) return {};
  return {argv + 1, static_cast<std::size_t>(argc - 1)};
}

void reportError(std::string_view program, std::string_view message) {
  char line[4096];
  // The 3 counts the colon, blank and line feed; no NUL is stored.
  if (program.size() + message.size() + 3 <= sizeof line) {
    std::size_t size = 0;
    for (std::string_view piece :
         {program, std::string_view(": "), message, std::string_view("\n")}) {
      std::memcpy(line + size, piece.data(), piece.size());
      size += piece.size();
    }
    os::writeErrorLine(line, size);
    return;
  }
  for (std::string_view piece :
       {program, std::string_view(": "), message, std::string_view("\n")}) {
    os::writeErrorLine(piece.data(), piece.size());
  }
}

}  // namespace kestran
