#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text.h"

namespace kestran {

// Where an answer file names a board: the line of its "[Ref:009]" answer
// and the byte that line starts at, both counted from 1.
struct BoardPlace {
  Text file;
  std::int64_t line = 0;
  std::int64_t byte = 0;
};

// The first thing in a file that makes a run read it otherwise than an
// editor shows it: a line too long to read, an LF alone, a Ctrl-Z with
// bytes after it.
struct MisreadPlace {
  Text file;
  std::int64_t line = 0;
  std::string what;
};

struct BoardSearch {
  std::vector<std::optional<BoardPlace>> places;  // one for each name
  std::vector<MisreadPlace> misread;              // at most one for each file
};

// For each of `names` (as an entry line shows them, without trailing
// blanks) the first of `files` that names it, and where; none when no file
// does. Each file is read whole, past any Ctrl-Z and line of any length,
// with CR, LF and CR LF each ending a line: it finds what a run passes
// over, and what makes the run pass over it. A file that does not open is
// passed over.
BoardSearch findBoardNames(const std::vector<std::string_view>& names,
                           const std::vector<Text>& files);

}  // namespace kestran
