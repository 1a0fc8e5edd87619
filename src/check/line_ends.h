#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestran {

// How the lines of a file end, counted over its bytes up to a Ctrl-Z by the
// line reader's own rules.
struct LineEnds {
  std::int64_t crLf = 0;
  std::int64_t loneCr = 0;
  std::int64_t lfAlone = 0;    // an LF with no CR before it stays in the line
  std::int64_t crAfterLf = 0;  // a CR right after such an LF stays too
  std::int64_t ctrlZAt = -1;   // offset of the Ctrl-Z that ends it
  std::int64_t bytesAfterCtrlZ = 0;  // never read
  std::int64_t bytes = 0;            // up to the Ctrl-Z or the end
  bool counted = false;              // false when the file is not open
};

// Counts over the bytes of the open file `descriptor`, read where they lie:
// the reader's own position does not move.
void countLineEnds(int descriptor, LineEnds& ends);

// "21 CR LF, 1 lone CR", or "none".
std::string lineEndKinds(const LineEnds& ends);

// LF in the file, and no byte that ends a line.
bool endsInLfAlone(const LineEnds& ends);

// How to give `file` CR LF line ends, with the Debian package or without.
std::string crLfFix(std::string_view file);

}  // namespace kestran
