#pragma once

#include <cstdint>

#include "check/lists/list_reader.h"
#include "runtime/text_file.h"

namespace kestran {

// The list file in the current directory, as a run before wrote it, read
// as the viewer reads lists (CR LF or a lone CR ends a line, a Ctrl-Z ends
// the file, no line is longer than a run writes) and into boards as the
// layout shows them. Nothing under the list's name, or a directory there,
// is no list. It is read as far as a comparison needs it.
struct CurrentList {
  TextFile file;
  ListReader reader;     // reader.list: the list as far as it is read
  bool reading = false;  // the file is open and not read to its end
  Text line;             // the line being read, its room kept
};

// Opens the list file and starts its reading.
void startCurrentList(CurrentList& current, BoardKeeping keeping);

// Reads on until the list holds more than `boards` boards, or to its end.
void readCurrentListPast(CurrentList& current, std::int64_t boards);

// Reads the rest and ends the reading: reader.list is then the whole list.
void finishCurrentList(CurrentList& current);

// The whole list at once.
ReadList readCurrentList(BoardKeeping keeping);

}  // namespace kestran
