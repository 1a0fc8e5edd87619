#include "check/plan/line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The same bytes counted a byte at a time, as the check hands the count the
// bytes of each line the run reads: an end split between two pieces counts
// as it does whole.
LineEnds countedInPieces(std::string_view bytes) {
  LineEndCount count;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    countBytes(count, bytes.substr(at, 1));
  }
  finishCount(count, count.offset);
  return count.ends;
}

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
    const LineEnds pieces = countedInPieces(ends.bytes);
    EXPECT_EQ(lineEndKinds(pieces), ends.kinds);
    EXPECT_EQ(endsInLfAlone(pieces), ends.lfAlone);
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

// The lines of each wrong kind of end, numbered as the lines are meant.
struct WrongEndsCase {
  std::string bytes;
  std::string crCrLf;  // the lines, as the finding names them; "" for none
  std::string lfAlone;
  std::string lfCrLf;
  bool byteOrderMark = false;
};

std::string repeated(const std::string& line, int times) {
  std::string bytes;
  for (int k = 0; k < times; ++k) bytes += line;
  return bytes;
}

// Past 16 MiB of good lines, the first wrong end.
constexpr int kLinesPast16MiB = (16 << 20) / 3 + 1;

// Built on first use: one of them is large.
const std::vector<WrongEndsCase>& wrongEndsCases() {
  static const std::vector<WrongEndsCase> cases = {
      {"A\r\nB\rC\r\rD", "", "", ""},  // lone CRs end lines too
      {"A\r\r\nB\r\r\r\nC\r\n", "lines 1 and 2", "", ""},
      {"A\nB\r\nC\n\nD", "", "lines 1, 3 and 4", ""},
      {"A\n\r\nB\n\r\n\r\nC\nD\r\r\n", "line 5", "line 4", "lines 1 and 2"},
      // At the top, the CR LF after the LF ends a line of its own.
      {"\n\r\nA\r\n", "", "line 1", ""},
      {"\xEF\xBB\xBF"
       "A\r\n",
       "", "", "", true},
      {repeated("A\r\r\n", 70), "lines 1 to 64 and 6 more", "", ""},
      {repeated("A\r\n", kLinesPast16MiB) + "B\r\r\n",
       "line " + std::to_string(kLinesPast16MiB + 1), "", ""},
  };
  return cases;
}

std::string namedLines(const WrongEnds& wrong) {
  return wrong.count == 0 ? "" : wrongLinesText(wrong);
}

TEST(LineEndsTest, NamesTheLinesWhoseEndsAreWrong) {
  for (const WrongEndsCase& wrong : wrongEndsCases()) {
    SCOPED_TRACE(::testing::PrintToString(wrong.bytes.substr(0, 40)));
    TempDir dir;
    writeFile(dir.file("f"), wrong.bytes);
    InDirectory in(dir.path());
    TextFile file;
    ASSERT_EQ(openForReading(file, "f"), ErrorCode::kNone);
    LineEnds counted;
    countLineEnds(file.descriptor, counted);
    EXPECT_EQ(namedLines(counted.crCrLf), wrong.crCrLf);
    EXPECT_EQ(namedLines(counted.lfAloneEnds), wrong.lfAlone);
    EXPECT_EQ(namedLines(counted.lfCrLf), wrong.lfCrLf);
    EXPECT_EQ(counted.byteOrderMark, wrong.byteOrderMark);
    EXPECT_EQ(closeFile(file), ErrorCode::kNone);
  }
}

// The lines as the reader gives them: those that hold an LF, those too
// long to read, the first NUL's and the Ctrl-Z's.
struct ReaderLinesCase {
  std::string bytes;
  std::string lfInLines;  // "" for none
  std::string tooLong;
  std::int64_t firstNulLine;  // 0 for none
  std::int64_t ctrlZLine;     // 0 for none
};

const ReaderLinesCase kReaderLinesCases[] = {
    {"A\rB\nC\r\nD\n\nE", "lines 2 and 3", "", 0, 0},
    {"A\r\n" + std::string(32767, 'x') + "\r\n" + std::string(32766, 'y') +
         "\r" + std::string(32767, 'z'),
     "", "lines 2 and 4", 0, 0},
    // Dropped, a NUL takes no room in the line.
    {std::string(32766, 'x') + std::string(3, '\0') + "\rA\0", "", "", 1, 0},
    {"A\r\nB\r\x1a"
     "C",
     "", "", 0, 3},
    {"A\r\nB\x1a"
     "C",
     "", "", 0, 2},
};

TEST(LineEndsTest, NumbersTheLinesAsTheReaderGivesThem) {
  for (const ReaderLinesCase& lines : kReaderLinesCases) {
    SCOPED_TRACE(::testing::PrintToString(lines.bytes.substr(0, 40)));
    TempDir dir;
    writeFile(dir.file("f"), lines.bytes);
    InDirectory in(dir.path());
    TextFile file;
    ASSERT_EQ(openForReading(file, "f"), ErrorCode::kNone);
    LineEnds counted;
    countLineEnds(file.descriptor, counted);
    EXPECT_EQ(namedLines(counted.lfInLines), lines.lfInLines);
    EXPECT_EQ(namedLines(counted.tooLongLines), lines.tooLong);
    EXPECT_EQ(counted.firstNulLine, lines.firstNulLine);
    EXPECT_EQ(counted.ctrlZLine, lines.ctrlZLine);
    const LineEnds pieces = countedInPieces(lines.bytes);
    EXPECT_EQ(namedLines(pieces.lfInLines), lines.lfInLines);
    EXPECT_EQ(namedLines(pieces.tooLongLines), lines.tooLong);
    EXPECT_EQ(pieces.firstNulLine, lines.firstNulLine);
    EXPECT_EQ(pieces.ctrlZLine, lines.ctrlZLine);
    // Each line named too long is one the reader cannot read.
    std::int64_t unreadable = 0;
    Text line;
    LineRead read;
    while ((read = readNextLine(file, line)) != LineRead::kEnded) {
      if (read == LineRead::kUnreadable) ++unreadable;
    }
    EXPECT_EQ(unreadable, counted.tooLongLines.count);
    EXPECT_EQ(closeFile(file), ErrorCode::kNone);
  }
}

}  // namespace
}  // namespace kestran::testing
