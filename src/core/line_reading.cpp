#include "core/line_reading.h"

#include "core/failure_policy.h"

namespace kestran {

LineRead readNextLine(TextFile& file, Text& line) {
  // A file that is not open fails the test and so counts as at its end.
  bool ended = true;
  passOver(atEnd(file, ended));
  if (ended) return LineRead::kEnded;
  return readWithoutEndTest(file, line);
}

LineRead readWithoutEndTest(TextFile& file, Text& line) {
  const ErrorCode read = readLine(file, line);
  passOver(read);
  return read == ErrorCode::kNone ? LineRead::kRead : LineRead::kUnreadable;
}

}  // namespace kestran
