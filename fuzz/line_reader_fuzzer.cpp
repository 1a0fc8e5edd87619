// The line reader over arbitrary file bytes: every line it delivers is
// checked against the byte rules written out once more below, and against
// the properties any reader of these files must have.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "runtime/text_file.h"

namespace kestran::fuzz {
namespace {

constexpr char kCtrlZ = 26;
constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kNul = 0;
// The longest line a read delivers; one byte more fails with 5.
constexpr std::size_t kLongestLine = kMaxTextLength - 1;
// How far before the end appending looks for a Ctrl-Z.
constexpr std::size_t kEndMarkWindow = 128;

// An input that starts with this is repeated until the file holds lines too
// long to read, which a small input could not reach; an input whose lines
// stay short that way is read as it stands.
constexpr std::string_view kLongFileMark = "\xFF\xFE";
constexpr std::size_t kLongFileSize = kMaxTextLength + 100;

struct ExpectedRead {
  ErrorCode code = ErrorCode::kNone;
  Text line;  // when the read succeeds
  bool atEndAfter = false;
};

// The reads of a file, straight from the byte rules. The bytes between one
// NUL or CR and the next go into a line whole.
std::vector<ExpectedRead> expectedReads(std::string_view file) {
  const std::string_view text = file.substr(0, file.find(kCtrlZ));
  const std::size_t end = text.size();
  // Where the next NUL and the next CR are, from `pos` on.
  const auto nextOf = [&text](char byte, std::size_t from) {
    return std::min(text.find(byte, from), text.size());
  };
  std::size_t nextNul = nextOf(kNul, 0);
  std::size_t nextCr = nextOf(kCr, 0);
  std::vector<ExpectedRead> reads;
  std::size_t pos = 0;
  while (pos < end) {
    Text line;
    // A CR stays in the line only right after an LF that is in it.
    bool afterLineLf = false;
    while (pos < end) {
      const std::size_t stop = std::min(nextNul, nextCr);
      if (stop > pos) {
        line.append(text.substr(pos, stop - pos));
        afterLineLf = text[stop - 1] == kLf;
        pos = stop;
        if (pos == end) break;
      }
      const char b = text[pos++];
      if (b == kNul) {
        nextNul = nextOf(kNul, pos);
        afterLineLf = false;
        continue;
      }
      nextCr = nextOf(kCr, pos);
      if (!afterLineLf) {
        if (pos < end && text[pos] == kLf) ++pos;
        break;
      }
      line += b;
      afterLineLf = false;
    }
    ExpectedRead read;
    if (line.size() > kLongestLine) {
      read.code = ErrorCode::kIllegalFunctionCall;
    } else {
      read.line = std::move(line);
    }
    read.atEndAfter = pos >= end;
    reads.push_back(std::move(read));
  }
  return reads;
}

// True when the file made of `unit` over and over ends a line in each unit,
// or ends inside the first: then every line is shorter than the unit and
// none too long, so repeating the unit reaches nothing a short file does
// not. A CR ends a line where the byte before it is no LF.
bool endsLinesItself(std::string_view unit) {
  if (unit.size() > kLongestLine) return false;
  if (unit.find(kCtrlZ) != std::string_view::npos) return true;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    const char before = unit[(i + unit.size() - 1) % unit.size()];
    if (unit[i] == kCr && before != kLf) return true;
  }
  return false;
}

// What any delivered line must look like, whatever the rules' details.
// LF CR LF stays whole inside a line, so a CR LF in a line is no fault; a
// CR with no LF right before it is.
void checkLineShape(std::string_view line) {
  require(line.size() <= kLongestLine, "a line fits in a text");
  require(line.find(kNul) == std::string_view::npos, "no NUL in a line");
  require(line.find(kCtrlZ) == std::string_view::npos, "no Ctrl-Z in a line");
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == kCr) {
      require(i > 0 && line[i - 1] == kLf, "a CR in a line follows an LF");
    }
  }
}

bool endTest(TextFile& file) {
  bool ended = false;
  require(atEnd(file, ended) == ErrorCode::kNone, "end test on an open file");
  bool again = !ended;
  require(atEnd(file, again) == ErrorCode::kNone && again == ended,
          "the end test consumes nothing");
  return ended;
}

// Reads with an end test before each line, as the program does.
std::vector<Text> readWithEndTests(const std::string& path,
                                   const std::vector<ExpectedRead>& expected) {
  TextFile file;
  require(openForReading(file, path) == ErrorCode::kNone, "file opens");
  std::vector<Text> lines;
  Text line = "kept";
  for (const ExpectedRead& read : expected) {
    require(!endTest(file), "not at the end while lines remain");
    const Text before = line;
    const ErrorCode code = readLine(file, line);
    require(code == read.code, "read gives the expected code");
    if (code == ErrorCode::kNone) {
      require(line == read.line, "read gives the expected line");
      checkLineShape(line);
      lines.push_back(line);
    } else {
      require(line == before, "a failed read leaves the line as it was");
    }
    require(endTest(file) == read.atEndAfter, "end test after the line");
  }
  require(endTest(file), "at the end after the last line");
  for (int i = 0; i < 2; ++i) {
    const Text before = line;
    require(readLine(file, line) == ErrorCode::kInputPastEnd,
            "no read succeeds after the end");
    require(line == before, "a read past the end leaves the line");
    require(endTest(file), "the end stays");
  }
  require(closeFile(file) == ErrorCode::kNone && !isOpen(file),
          "reading file closes");
  return lines;
}

// Reads until the first failure past the end, with no end test at all.
std::vector<Text> readToFailure(const std::string& path,
                                std::size_t readCount) {
  TextFile file;
  require(openForReading(file, path) == ErrorCode::kNone, "file reopens");
  std::vector<Text> lines;
  for (std::size_t i = 0;; ++i) {
    require(i <= readCount, "reading ends");
    Text line;
    const ErrorCode code = readLine(file, line);
    if (code == ErrorCode::kInputPastEnd) break;
    if (code == ErrorCode::kNone) lines.push_back(line);
  }
  require(closeFile(file) == ErrorCode::kNone, "file closes again");
  return lines;
}

// Appending one line: after the first Ctrl-Z of the last 128 bytes (what
// follows it is cut), or after the whole file.
void checkAppending(const std::string& path, std::string_view bytes,
                    AppendStart start) {
  require(writeBytes(path, bytes), "appending file is written");
  std::size_t keep = bytes.size();
  if (start == AppendStart::kAtEndMark) {
    const std::size_t window =
        bytes.size() > kEndMarkWindow ? bytes.size() - kEndMarkWindow : 0;
    keep = std::min(bytes.find(kCtrlZ, window), bytes.size());
  }
  TextFile file;
  require(openForAppending(file, path, start) == ErrorCode::kNone,
          "file opens for appending");
  require(writeLine(file, "X") == ErrorCode::kNone, "line is appended");
  require(closeFile(file) == ErrorCode::kNone, "appended file closes");
  std::string after;
  require(readBytes(path, after), "appended file reads back");
  require(after == Text(bytes.substr(0, keep)) + "X\r\n",
          "appending starts where the rule says");
}

}  // namespace
}  // namespace kestran::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace kestran;
  using namespace kestran::fuzz;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const bool longFile =
      bytes.starts_with(kLongFileMark) && bytes.size() > kLongFileMark.size() &&
      !endsLinesItself(std::string_view(bytes).substr(kLongFileMark.size()));
  if (longFile) {
    const std::string unit = bytes.substr(kLongFileMark.size());
    bytes.clear();
    while (bytes.size() < kLongFileSize) bytes += unit;
  }
  const std::string path = scratchDir() + "/lines.txt";
  require(writeBytes(path, bytes), "input file is written");
  const int descriptors = lowestFreeDescriptor();

  const std::vector<ExpectedRead> expected = expectedReads(bytes);
  const std::vector<Text> first = readWithEndTests(path, expected);
  require(first.size() <= bytes.size() + 1, "at most one line per byte");
  require(readToFailure(path, expected.size()) == first,
          "the same bytes give the same lines");

  // Appending looks at the last 128 bytes only: a long file adds nothing.
  if (!longFile) {
    checkAppending(path, bytes, AppendStart::kAtEndMark);
    checkAppending(path, bytes, AppendStart::kAfterLastByte);
  }
  require(lowestFreeDescriptor() == descriptors, "every file is closed");
  return 0;
}
