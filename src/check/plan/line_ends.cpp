#include "check/plan/line_ends.h"

#include <algorithm>

#include "runtime/line_scan.h"
#include "runtime/os_file.h"
#include "runtime/text_file.h"

namespace kestran {
namespace {

using line_scan::kCr;
using line_scan::kCtrlZ;
using line_scan::kLf;

constexpr std::size_t kScanBlock = 65536;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A line can hold up to this many bytes, dropped NUL bytes not counted.
constexpr auto kLongestLine = static_cast<std::int64_t>(kMaxLineLength);

void note(WrongEnds& wrong, std::int64_t line) {
  ++wrong.count;
  if (wrong.lines.size() < kNamedWrongEnds) wrong.lines.push_back(line);
}

// Finds the wrong line ends, numbering the lines as they are meant: a run
// of CRs before an LF ends one line, and so does an LF that a CR LF follows.
void feedMeant(LineEndCount& c, unsigned char byte) {
  LineEnds& ends = c.ends;
  if (c.afterLf == LineEndCount::kAfterLfCr) {
    c.afterLf = LineEndCount::kInLine;
    if (byte == kLf) {
      note(ends.lfCrLf, c.meantLine - 1);
      return;
    }
    note(ends.lfAloneEnds, c.meantLine - 1);
    c.crRun = 1;
  } else if (c.afterLf == LineEndCount::kAfterLf) {
    if (byte == kCr) {
      c.afterLf = LineEndCount::kAfterLfCr;
      return;
    }
    c.afterLf = LineEndCount::kInLine;
    note(ends.lfAloneEnds, c.meantLine - 1);
  }
  const bool first = !c.started;
  c.started = true;
  if (byte == kCr) {
    ++c.crRun;
  } else if (byte == kLf) {
    if (c.crRun == 0 && !first) {
      c.afterLf = LineEndCount::kAfterLf;
    } else if (c.crRun == 0) {
      note(ends.lfAloneEnds, c.meantLine);
    } else if (c.crRun > 1) {
      note(ends.crCrLf, c.meantLine);
    }
    ++c.meantLine;
    c.crRun = 0;
  } else {
    c.meantLine += c.crRun;  // lone CRs end lines
    c.crRun = 0;
  }
}

// The lines as the reader gives them, numbered from 1: those too long to
// read, those that hold an LF, and where the NUL bytes are.
void inReaderLine(LineEndCount& c, unsigned char byte) {
  if (byte == 0) {
    if (c.ends.nulBytes++ == 0) c.ends.firstNulLine = c.readerLine;
    return;
  }
  ++c.lineBytes;
  if (byte == kLf && c.lastLfLine != c.readerLine) {
    note(c.ends.lfInLines, c.readerLine);
    c.lastLfLine = c.readerLine;
  }
}

void endReaderLine(LineEndCount& c) {
  if (c.lineBytes > kLongestLine) note(c.ends.tooLongLines, c.readerLine);
  ++c.readerLine;
  c.lineBytes = 0;
}

}  // namespace

void countBytes(LineEndCount& c, std::string_view bytes) {
  LineEnds& ends = c.ends;
  const auto* const begin =
      reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = begin + bytes.size();
  for (const unsigned char* at = begin; at != end; ++at) {
    // Most bytes are plain ones inside a line, and most lines end in CR
    // LF: with no end pending, they only add to the counts.
    while (!c.endingCr && c.crRun == 0 && c.afterLf == LineEndCount::kInLine &&
           c.started && c.offset >= std::ssize(kByteOrderMark) &&
           ends.ctrlZAt < 0) {
      const unsigned char* stop = line_scan::findLineStop<true>(at, end);
      if (stop != at) {
        const std::int64_t run = stop - at;
        c.offset += run;
        ends.bytes += run;
        c.lineBytes += run;
        c.lfInLine = false;
        at = stop;
      }
      if (at == end || end - at < 2 || at[0] != kCr || at[1] != kLf ||
          c.lfInLine) {
        break;
      }
      c.offset += 2;
      ends.bytes += 2;
      ++ends.crLf;
      ++c.meantLine;
      endReaderLine(c);
      at += 2;
    }
    if (at == end) break;
    const unsigned char byte = *at;
    const std::int64_t offset = c.offset++;
    if (offset < static_cast<std::int64_t>(kByteOrderMark.size())) {
      const bool matches = static_cast<char>(byte) ==
                           kByteOrderMark[static_cast<std::size_t>(offset)];
      ends.byteOrderMark = matches && (offset == 0 || ends.byteOrderMark);
    }
    if (ends.ctrlZAt >= 0) continue;
    if (byte == kCtrlZ) {
      ends.ctrlZAt = offset;
      ends.ctrlZLine = c.readerLine + (c.endingCr ? 1 : 0);
      continue;
    }
    ++ends.bytes;
    feedMeant(c, byte);
    if (c.endingCr) {
      c.endingCr = false;
      endReaderLine(c);
      if (byte == kLf) {
        ++ends.crLf;
        continue;
      }
      ++ends.loneCr;
    }
    if (byte == kCr) {
      // LF CR (and so LF CR LF) stays inside the line.
      if (c.lfInLine) {
        ++ends.crAfterLf;
        inReaderLine(c, byte);
      } else {
        c.endingCr = true;
      }
      c.lfInLine = false;
    } else if (byte == kLf) {
      ++ends.lfAlone;
      c.lfInLine = true;
      inReaderLine(c, byte);
    } else {
      c.lfInLine = false;  // NUL too: it is dropped, but stands between
      inReaderLine(c, byte);
    }
  }
}

std::int64_t linesGiven(const LineEndCount& c) {
  // A last line with no end counts when it holds a byte.
  return c.readerLine - 1 + (c.endingCr || c.lineBytes > 0 ? 1 : 0);
}

void finishCount(LineEndCount& c, std::int64_t size) {
  LineEnds& ends = c.ends;
  if (ends.byteOrderMark &&
      c.offset < static_cast<std::int64_t>(kByteOrderMark.size())) {
    ends.byteOrderMark = false;
  }
  if (ends.ctrlZAt >= 0) {
    ends.bytesAfterCtrlZ = std::max(size, c.offset) - ends.ctrlZAt - 1;
  }
  if (c.endingCr) ++ends.loneCr;
  ends.lineCount = linesGiven(c);
  endReaderLine(c);
  if (c.afterLf != LineEndCount::kInLine) {
    note(ends.lfAloneEnds, c.meantLine - 1);
  }
  ends.counted = true;
}

void countRestOf(LineEndCount& count, int descriptor, std::int64_t from) {
  std::vector<char> block(kScanBlock);
  for (;;) {
    const ssize_t got =
        os::readFileAt(descriptor, block.data(), block.size(), from);
    if (got <= 0) break;
    countBytes(count,
               std::string_view(block.data(), static_cast<std::size_t>(got)));
    from += got;
  }
}

void countLineEnds(int descriptor, LineEnds& ends) {
  LineEndCount count;
  countRestOf(count, descriptor, 0);
  finishCount(count, count.offset);
  ends = std::move(count.ends);
}

std::string lineEndKinds(const LineEnds& ends) {
  std::string kinds;
  auto add = [&kinds](std::int64_t count, std::string_view kind) {
    if (count == 0) return;
    if (!kinds.empty()) kinds += ", ";
    kinds += std::to_string(count) + " " + std::string(kind);
  };
  add(ends.crLf, "CR LF");
  add(ends.loneCr, "lone CR");
  add(ends.lfAlone, "LF only (not a line end)");
  add(ends.crAfterLf, "CR after an LF (not a line end)");
  return kinds.empty() ? "none" : kinds;
}

bool endsInLfAlone(const LineEnds& ends) {
  return ends.lfAlone > 0 && ends.crLf == 0 && ends.loneCr == 0;
}

std::string wrongLinesText(const WrongEnds& wrong) {
  const std::vector<std::int64_t>& lines = wrong.lines;
  std::vector<std::string> runs;
  for (std::size_t k = 0; k < lines.size();) {
    std::size_t last = k;
    while (last + 1 < lines.size() && lines[last + 1] == lines[last] + 1) {
      ++last;
    }
    // Two lines in a row are named as two.
    if (last == k + 1) last = k;
    runs.push_back(last == k ? std::to_string(lines[k])
                             : std::to_string(lines[k]) + " to " +
                                   std::to_string(lines[last]));
    k = last + 1;
  }
  const std::int64_t more =
      wrong.count - static_cast<std::int64_t>(lines.size());
  if (more > 0) runs.push_back(std::to_string(more) + " more");
  std::string text = wrong.count == 1 ? "line " : "lines ";
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (k > 0) text += k + 1 == runs.size() ? " and " : ", ";
    text += runs[k];
  }
  return text;
}

std::string crLfFix(std::string_view file, const LineEnds& ends) {
  const std::string name(file);
  // Each run of CRs before an LF, or none, becomes one CR.
  const std::string sed = "sed -i 's/\\r*$/\\r/' " + name;
  if (ends.lfCrLf.count > 0) {
    // An LF that a CR LF follows ends the line with it.
    return "sed -i -z 's/\\([^\\r]\\)\\n\\r\\n/\\1\\r\\n/g; "
           "s/\\r*\\n/\\r\\n/g' " +
           name;
  }
  if (ends.crLf > 0 || ends.loneCr > 0) return sed;
  return "unix2dos " + name +
         " (Debian package dos2unix), or with nothing to install: " + sed;
}

}  // namespace kestran
