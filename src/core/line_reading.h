#pragma once

#include "text/text.h"
#include "text/text_file.h"

namespace kestran {

// What one step of reading a file line by line gave.
enum class LineRead {
  kEnded,       // the file is at its end, or not open
  kRead,        // `line` holds the next line
  kUnreadable,  // the read failed; `line` is as it was, and a line too long
                // to read has been skipped
};

// End test, then read: how settings, answers and advertisements are read.
// Every failure goes through the failure policy, so memory exhaustion ends
// the run from here.
LineRead readNextLine(TextFile& file, Text& line);

// The read alone, for a file read without an end test first; never kEnded.
LineRead readWithoutEndTest(TextFile& file, Text& line);

}  // namespace kestran
