#pragma once

#include <array>
#include <cstdint>
#include <optional>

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

// How the lines of the file end, counted over its bytes up to a Ctrl-Z.
struct LineEnds {
  std::int64_t crLf = 0;
  std::int64_t loneCr = 0;
  std::int64_t lfAlone = 0;   // an LF with no CR before it stays in the line
  std::int64_t ctrlZAt = -1;  // offset of the Ctrl-Z that ends it
  std::int64_t bytesAfterCtrlZ = 0;  // never read
  bool counted = false;              // false when the file is not open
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

}  // namespace kestran
