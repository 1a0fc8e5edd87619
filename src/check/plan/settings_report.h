#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "check/plan/line_ends.h"
#include "runtime/link_trust.h"
#include "runtime/text.h"
#include "runtime/text_file.h"
#include "settings/list_settings.h"

namespace kestran {

enum class SettingsLineState {
  kRead,            // read and applied
  kTooLong,         // 32,767 bytes or more: counted, not read, not applied
  kNotRead,         // in the file after a line 16 that ended the reading
  kNotReadTooLong,  // the same, and too long to read
  kMissing,         // the file has fewer lines
};

struct SettingsLine {
  SettingsLineState state = SettingsLineState::kMissing;
  Text text;  // as the line reader gives it (kRead, kNotRead)
};

// The settings file as Kestran reads it, line by line, with what it makes
// of it.
struct SettingsReport {
  bool found = false;
  Text openedName;  // the name the file was found under
  // Not found because the link in its place is not followed.
  std::optional<RefusedLink> refusedLink;
  std::array<SettingsLine, kSettingsLineCount> lines;
  bool endedByRuleLine = false;  // line 16 ended the reading
  bool linesAfterLast = false;   // the file goes on after line 21
  LineEnds ends;
  ListSettings settings;  // as understood
};

// Reads the settings file of the current directory through `settingsFile`
// with the run's own loader, and then the lines that it does not read.
// Writes nothing; `settingsFile` is left open.
void readSettingsReport(SettingsReport& report, TextFile& settingsFile);

// The lines end in LF alone, so the whole file is line 1.
bool readsAsOneLine(const SettingsReport& report);

}  // namespace kestran
