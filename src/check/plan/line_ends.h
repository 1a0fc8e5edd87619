#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestran {

// The lines of one kind of wrong line end, numbered from 1 as the lines
// are meant: each wrong end taken as one line end.
struct WrongEnds {
  std::int64_t count = 0;
  std::vector<std::int64_t> lines;  // the first kNamedWrongEnds of them
};

inline constexpr std::size_t kNamedWrongEnds = 64;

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
  bool byteOrderMark = false;        // the file starts with EF BB BF
  // The ends no editor writes for the file's own lines: CRs more than one
  // before an LF, an LF with no CR before it, an LF that a CR LF follows.
  WrongEnds crCrLf;
  WrongEnds lfAloneEnds;
  WrongEnds lfCrLf;
  // The lines as Kestran reads them that hold an LF, and those too long to
  // read; the NUL bytes, dropped, and the line of the first; the line of
  // the Ctrl-Z.
  WrongEnds lfInLines;
  WrongEnds tooLongLines;
  std::int64_t nulBytes = 0;
  std::int64_t firstNulLine = 0;
  std::int64_t ctrlZLine = 0;
  std::int64_t lineCount = 0;  // the lines the reader gives
};

// Counts over all the bytes of the open file `descriptor`, read where they
// lie: the reader's own position does not move.
void countLineEnds(int descriptor, LineEnds& ends);

// The count of one file's bytes as they come, block by block: the bytes the
// run's reader reads, handed on in their order.
struct LineEndCount {
  LineEnds ends;
  std::int64_t offset = 0;  // of the next byte
  bool endingCr = false;    // a CR that ends a line; an LF after it joins it
  bool lfInLine = false;    // the byte before is an LF that stays in the line
  // The wrong ends, numbered as the lines are meant.
  std::int64_t meantLine = 1;
  std::int64_t crRun = 0;
  bool started = false;
  // After an LF with no CR before it: whether a CR LF follows is not known
  // yet.
  enum { kInLine, kAfterLf, kAfterLfCr } afterLf = kInLine;
  // The lines as the reader gives them.
  std::int64_t readerLine = 1;
  std::int64_t lineBytes = 0;
  std::int64_t lastLfLine = 0;
};

// Counts the next bytes of the file.
void countBytes(LineEndCount& count, std::string_view bytes);

// Ends the count of a file of `size` bytes (the bytes after a Ctrl-Z need
// not have been handed on).
void finishCount(LineEndCount& count, std::int64_t size);

// Counts the bytes of the open file `descriptor` from byte `from` to its
// end, read where they lie: those a reader stopped short of.
void countRestOf(LineEndCount& count, int descriptor, std::int64_t from);

// The lines the reader has given from the bytes counted so far, the last
// one counted when it has a byte or an end.
std::int64_t linesGiven(const LineEndCount& count);

// "21 CR LF, 1 lone CR", or "none".
std::string lineEndKinds(const LineEnds& ends);

// LF in the file, and no byte that ends a line.
bool endsInLfAlone(const LineEnds& ends);

// "lines 1 to 3, 7 and 9": the lines of `wrong`, runs written as ranges.
std::string wrongLinesText(const WrongEnds& wrong);

// How to give `file`, whose line ends are `ends`, CR LF line ends: a
// command that is right for that file, and harmless when run again.
std::string crLfFix(std::string_view file, const LineEnds& ends);

}  // namespace kestran
