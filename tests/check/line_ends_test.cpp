#include "check/line_ends.h"

#include <gtest/gtest.h>

#include <string>

#include "core/line_reading.h"
#include "support/test_support.h"

namespace kestran::testing {
namespace {

struct EndsCase {
  std::string bytes;
  std::string kinds;  // as the report shows them
  bool lfAlone;       // reads as one line for that reason
};

const EndsCase kEndsCases[] = {
    {"A\r\nB\r\n", "2 CR LF", false},
    {"A\rB\r", "2 lone CR", false},
    {"A\nB\n", "2 LF only (not a line end)", true},
    {"A\r\r\n", "1 CR LF, 1 lone CR", false},
    // LF CR stays inside the line, and so does the LF after it.
    {"A\n\r\nB\r\n",
     "1 CR LF, 2 LF only (not a line end), 1 CR after an LF (not a line end)",
     false},
    {"A\n\r\n", "2 LF only (not a line end), 1 CR after an LF (not a line end)",
     true},
    // A dropped NUL stands between the LF and the CR.
    {std::string("A\n\0\rB", 5), "1 lone CR, 1 LF only (not a line end)",
     false},
    // Nothing after a Ctrl-Z counts.
    {"A\r\n\x1a\r\nB\n", "1 CR LF", false},
    {"", "none", false},
};

TEST(LineEndsTest, CountsWhatTheLineReaderEndsLinesAt) {
  for (const EndsCase& ends : kEndsCases) {
    SCOPED_TRACE(::testing::PrintToString(ends.bytes));
    TempDir dir;
    writeFile(dir.file("f"), ends.bytes);
    InDirectory in(dir.path());
    TextFile file;
    ASSERT_EQ(openForReading(file, "f"), ErrorCode::kNone);
    LineEnds counted;
    countLineEnds(file.descriptor, counted);
    EXPECT_EQ(lineEndKinds(counted), ends.kinds);
    EXPECT_EQ(endsInLfAlone(counted), ends.lfAlone);
    // Every end counted ends a line the reader gives, and only those.
    std::int64_t lines = 0;
    Text line;
    while (readNextLine(file, line) != LineRead::kEnded) ++lines;
    const std::int64_t ended = counted.crLf + counted.loneCr;
    EXPECT_TRUE(lines == ended || lines == ended + 1)  // a last line unended
        << lines << " lines read, " << ended << " line ends counted";
    EXPECT_EQ(closeFile(file), ErrorCode::kNone);
  }
}

}  // namespace
}  // namespace kestran::testing
