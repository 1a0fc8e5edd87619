/*
 * Loads the settings through the run's own loader and keeps the lines, with a state that tells
 * whether they were applied. If a rule line ended the loader's reading, the lines after it are
 * read from the same open file. The line ends are counted last, from the bytes kept meanwhile and
 * those not reached.
 */
#include "check/plan/settings_report.h"

#include "core/line_reading.h"

namespace kestran {
namespace {

// Far beyond any settings file.
constexpr std::size_t kSettingsReadBlock = 65536;

void takeLine(SettingsLine& line, LineRead read, const Text& text,
              SettingsLineState readState, SettingsLineState tooLong) {
  if (read == LineRead::kRead) {
    line.state = readState;
    line.text = text;
  } else {
    // The text stays empty here; only the state tells of the line.
    line.state = tooLong;
  }
}

// The line ends over the whole file: the bytes read, then those the
// reading stopped short of.
void countSettingsLineEnds(SettingsReport& report, TextFile& settingsFile) {
  if (!report.found) return;
  LineEndCount count;
  countBytes(count, settingsFile.keptBytes);
  settingsFile.keptBytes.clear();
  if (settingsFile.readOffset < settingsFile.readLimit) {
    countRestOf(count, settingsFile.descriptor, settingsFile.readOffset);
  }
  finishCount(count, count.offset);
  report.ends = std::move(count.ends);
}

}  // namespace

void readSettingsReport(SettingsReport& report, TextFile& settingsFile) {
  SettingsReading reading;
  // Its bytes are counted as they are read, in one block for most files.
  settingsFile.keepsBytes = true;
  settingsFile.leastReadBlock = kSettingsReadBlock;
  startSettingsReading(reading, report.settings, settingsFile);
  report.found = isOpen(settingsFile);
  if (report.found) {
    report.openedName = settingsFile.name;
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
  if (!report.endedByRuleLine) {
    countSettingsLineEnds(report, settingsFile);
    return;
  }
  // What stands after it, shown but never applied.
  Text line;
  for (int number = reading.lineCount + 1;; ++number) {
    const LineRead read = readNextLine(settingsFile, line);
    if (read == LineRead::kEnded) break;
    // The array has no place beyond kSettingsLineCount, and one such line is enough to know that
    // the file goes on.
    if (number > kSettingsLineCount) {
      report.linesAfterLast = true;
      break;
    }
    takeLine(report.lines[static_cast<std::size_t>(number - 1)], read, line,
             SettingsLineState::kNotRead, SettingsLineState::kNotReadTooLong);
  }
  countSettingsLineEnds(report, settingsFile);
}

bool readsAsOneLine(const SettingsReport& report) {
  return report.ends.counted &&
         report.lines[1].state == SettingsLineState::kMissing &&
         report.lines[0].text.find('\n') != Text::npos;
}

}  // namespace kestran
