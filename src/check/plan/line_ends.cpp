#include "check/plan/line_ends.h"

#include "runtime/line_scan.h"
#include "runtime/os_file.h"

namespace kestran {
namespace {

using line_scan::kCr;
using line_scan::kCtrlZ;
using line_scan::kLf;

constexpr std::size_t kScanBlock = 65536;
// Far beyond any settings or answer file; a huge file is not scanned to its
// end.
constexpr std::int64_t kScanLimit = std::int64_t{16} << 20;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void note(WrongEnds& wrong, std::int64_t line) {
  ++wrong.count;
  if (wrong.lines.size() < kNamedWrongEnds) wrong.lines.push_back(line);
}

// Finds the wrong line ends, numbering the lines as they are meant: a run
// of CRs before an LF ends one line, and so does an LF that a CR LF follows.
struct WrongEndScan {
  LineEnds& ends;
  std::int64_t line = 1;
  std::int64_t crRun = 0;
  bool started = false;
  // After an LF with no CR before it: whether a CR LF follows is not known
  // yet.
  enum { kInLine, kAfterLf, kAfterLfCr } state = kInLine;

  void feed(unsigned char byte) {
    if (state == kAfterLfCr) {
      state = kInLine;
      if (byte == kLf) {
        note(ends.lfCrLf, line - 1);
        return;
      }
      note(ends.lfAloneEnds, line - 1);
      crRun = 1;
    } else if (state == kAfterLf) {
      if (byte == kCr) {
        state = kAfterLfCr;
        return;
      }
      state = kInLine;
      note(ends.lfAloneEnds, line - 1);
    }
    const bool first = !started;
    started = true;
    if (byte == kCr) {
      ++crRun;
    } else if (byte == kLf) {
      if (crRun == 0 && !first) {
        state = kAfterLf;
      } else if (crRun == 0) {
        note(ends.lfAloneEnds, line);
      } else if (crRun > 1) {
        note(ends.crCrLf, line);
      }
      ++line;
      crRun = 0;
    } else {
      line += crRun;  // lone CRs end lines
      crRun = 0;
    }
  }

  void finish() {
    if (state != kInLine) note(ends.lfAloneEnds, line - 1);
  }
};

// The lines as the reader gives them, numbered from 1: those too long to
// read, those that hold an LF, and where the NUL bytes are.
struct ReaderLines {
  // A line can hold up to this many bytes, dropped NUL bytes not counted.
  static constexpr std::int64_t kLongest = 32766;
  LineEnds& ends;
  std::int64_t line = 1;
  std::int64_t bytes = 0;
  std::int64_t lastLfLine = 0;

  void inLine(unsigned char byte) {
    if (byte == 0) {
      if (ends.nulBytes++ == 0) ends.firstNulLine = line;
      return;
    }
    ++bytes;
    if (byte == kLf && lastLfLine != line) {
      note(ends.lfInLines, line);
      lastLfLine = line;
    }
  }
  void end() {
    if (bytes > kLongest) note(ends.tooLongLines, line);
    ++line;
    bytes = 0;
  }
};

}  // namespace

void countLineEnds(int descriptor, LineEnds& ends) {
  unsigned char block[kScanBlock];
  std::int64_t offset = 0;
  bool endingCr = false;  // a CR that ends a line; an LF after it joins it
  bool lfInLine = false;  // the byte before is an LF that stays in the line
  WrongEndScan wrong{ends};
  ReaderLines lines{ends};
  while (offset < kScanLimit) {
    const ssize_t got = os::readFileAt(descriptor, block, sizeof block, offset);
    if (got <= 0) break;
    if (offset == 0) {
      ends.byteOrderMark =
          std::string_view(reinterpret_cast<const char*>(block),
                           static_cast<std::size_t>(got))
              .starts_with(kByteOrderMark);
    }
    for (ssize_t i = 0; i < got; ++i) {
      const unsigned char byte = block[i];
      if (ends.ctrlZAt >= 0) {
        ++ends.bytesAfterCtrlZ;
        continue;
      }
      if (byte == kCtrlZ) {
        ends.ctrlZAt = offset + i;
        ends.ctrlZLine = lines.line + (endingCr ? 1 : 0);
        continue;
      }
      ++ends.bytes;
      wrong.feed(byte);
      if (endingCr) {
        endingCr = false;
        lines.end();
        if (byte == kLf) {
          ++ends.crLf;
          continue;
        }
        ++ends.loneCr;
      }
      if (byte == kCr) {
        // LF CR (and so LF CR LF) stays inside the line.
        if (lfInLine) {
          ++ends.crAfterLf;
          lines.inLine(byte);
        } else {
          endingCr = true;
        }
        lfInLine = false;
      } else if (byte == kLf) {
        ++ends.lfAlone;
        lfInLine = true;
        lines.inLine(byte);
      } else {
        lfInLine = false;  // NUL too: it is dropped, but stands between
        lines.inLine(byte);
      }
    }
    offset += got;
  }
  if (endingCr) ++ends.loneCr;
  // A last line with no end counts when it holds a byte.
  ends.lineCount = lines.line - 1 + (endingCr || lines.bytes > 0 ? 1 : 0);
  lines.end();
  wrong.finish();
  ends.counted = true;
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
