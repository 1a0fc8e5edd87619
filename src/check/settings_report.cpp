/*
 * Fills a SettingsReport in one pass over the file's bytes and one over its lines. The byte pass
 * reads by offset, so the line reader that shares the descriptor still starts at the first line.
 * The loader then applies the settings while each line is kept under its number minus one. If the
 * rule line stops the loader, the rest is read from where it stopped and is kept without being
 * applied.
 */
#include "check/settings_report.h"

#include "core/line_reading.h"
#include "runtime/line_scan.h"
#include "runtime/os_file.h"

namespace kestran {
namespace {

using line_scan::kCr;
using line_scan::kCtrlZ;
using line_scan::kLf;

constexpr std::size_t kScanBlock = 65536;
// Far beyond any settings file; a huge file is not scanned to its end.
constexpr std::int64_t kScanLimit = std::int64_t{16} << 20;

// Counts over the file's bytes, read where they lie: the reader's own
// position does not move.
void countLineEnds(int descriptor, LineEnds& ends) {
  unsigned char block[kScanBlock];
  std::int64_t offset = 0;
  bool afterCr = false;
  while (offset < kScanLimit) {
    const ssize_t got = os::readFileAt(descriptor, block, sizeof block, offset);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      const unsigned char byte = block[i];
      if (ends.ctrlZAt >= 0) {
        ++ends.bytesAfterCtrlZ;
        continue;
      }
      // CR CR LF counts as one lone CR and one CR LF: the second CR settles the first, and the LF
      // settles the second. Since afterCr outlives the block, a pair split between two blocks
      // still counts as one.
      if (afterCr && byte != kLf) ++ends.loneCr;
      if (byte == kLf) {
        if (afterCr) {
          ++ends.crLf;
        } else {
          ++ends.lfAlone;
        }
      }
      // The offset is that of the whole file, not of the block. For "abc", Ctrl-Z, "12" it is 3,
      // and bytesAfterCtrlZ becomes 2.
      if (byte == kCtrlZ) ends.ctrlZAt = offset + i;
      afterCr = byte == kCr;
    }
    offset += got;
  }
  // A CR as the last byte scanned has no following byte to settle it.
  if (afterCr) ++ends.loneCr;
  ends.counted = true;
}

void takeLine(SettingsLine& line, LineRead read, const Text& text,
              SettingsLineState readState, SettingsLineState tooLong) {
  if (read == LineRead::kRead) {
    line.state = readState;
    line.text = text;
  } else {
    line.state = tooLong;
  }
}

}  // namespace

void readSettingsReport(SettingsReport& report, TextFile& settingsFile) {
  SettingsReading reading;
  startSettingsReading(reading, report.settings, settingsFile);
  report.found = isOpen(settingsFile);
  if (report.found) {
    report.openedName = settingsFile.name;
    countLineEnds(settingsFile.descriptor, report.ends);
  } else {
    report.refusedLink = settingsFile.refusedLink;
  }
  while (readSettingsLine(reading, report.settings, settingsFile)) {
    takeLine(report.lines[static_cast<std::size_t>(reading.lineCount - 1)],
             reading.read, reading.line, SettingsLineState::kRead,
             SettingsLineState::kTooLong);
  }
  report.endedByRuleLine = reading.endedByRuleLine;
  report.linesAfterLast = reading.lineCount > kSettingsLineCount;
  if (!report.endedByRuleLine) return;
  // What stands after it, shown but never applied.
  Text line;
  for (int number = reading.lineCount + 1;; ++number) {
    const LineRead read = readNextLine(settingsFile, line);
    if (read == LineRead::kEnded) break;
    if (number > kSettingsLineCount) {
      report.linesAfterLast = true;
      break;
    }
    takeLine(report.lines[static_cast<std::size_t>(number - 1)], read, line,
             SettingsLineState::kNotRead, SettingsLineState::kNotReadTooLong);
  }
}

}  // namespace kestran
