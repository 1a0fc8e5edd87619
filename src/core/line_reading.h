#pragma once

#include "core/failure_policy.h"
#include "runtime/error_code.h"
#include "runtime/text.h"
#include "runtime/text_file.h"

namespace kestran {

// What one step of reading a file line by line gave.
enum class LineRead {
  kEnded,       // the file is at its end, or not open
  kRead,        // `line` holds the next line
  kUnreadable,  // the read failed; `line` is as it was, and a line too long
                // to read has been skipped
};

// The read alone, for a file read without an end test first; never kEnded.
// Every failure goes through the failure policy, so memory exhaustion ends
// the run from here. Inline, as both are: they run for every line.
inline LineRead readWithoutEndTest(TextFile& file, Text& line) {
  const ErrorCode read = readLine(file, line);
  applyFailurePolicy(read);
  return read == ErrorCode::kNone ? LineRead::kRead : LineRead::kUnreadable;
}

// End test, then read: how settings, answers and advertisements are read.
inline LineRead readNextLine(TextFile& file, Text& line) {
  // A file that is not open fails the test and so counts as at its end.
  bool ended = true;
  applyFailurePolicy(atEnd(file, ended));
  if (ended) return LineRead::kEnded;
  return readWithoutEndTest(file, line);
}

}  // namespace kestran
