#pragma once

#include "check/list_reader.h"

namespace kestran {

// The list file in the current directory, as a run before wrote it, read
// as the viewer reads lists (CR LF or a lone CR ends a line, a Ctrl-Z ends
// the file, no line is longer than a run writes) and into boards as the
// layout shows them. Nothing under the list's name, or a directory there,
// is no list.
ReadList readCurrentList(BoardKeeping keeping);

}  // namespace kestran
