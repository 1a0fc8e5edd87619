#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/line_reading.h"
#include "runtime/text.h"
#include "runtime/text_file.h"

namespace kestran {

inline constexpr std::string_view kSettingsFileName = "vazuvo.cfg";
// The flag columns, each with its name and letter.
inline constexpr std::size_t kFlagCount = 4;
using FlagTexts = std::array<Text, kFlagCount>;
// The most information lines a board may have.
inline constexpr int kMaxInfoLines = 4;
// Lines of the settings file that carry a setting; later lines are ignored.
inline constexpr int kSettingsLineCount = 21;
// The four flag names joined may be at most this long.
inline constexpr std::size_t kMaxFlagNamesLength = 34;
inline constexpr std::string_view kFlagNamesTooLong =
    "Your flag names are to long! Reduce them to 34 characters.";

// The settings read by line number from the settings file, with the colour
// codes built from them. Every field starts at its default (0, off, empty).
struct ListSettings {
  Text boardName;
  Text answerFileName;
  bool textOnly = false;
  Text ruleCode;
  Text titleCode;
  Text legendCode;
  Text headingCode;
  Text entryCodeA;
  Text entryCodeB;
  bool adsEnabled = false;
  Text adCountText;
  FlagTexts flagName;
  FlagTexts flagLetter;
  std::int16_t nodeCount = 0;
  std::int16_t ruleCharCode = 0;
  bool repeatHeadings = false;
  std::int16_t firstPageEntries = 0;
  std::int16_t pageEntries = 0;
  std::int16_t infoLineCount = 0;
  Text infoCode;

  bool operator==(const ListSettings&) const = default;
};

// Applies settings line `lineNumber` (1 to 21) holding `line`. Gives false
// when the reading ends with this line (line 16 beginning with "-" or a
// blank), true when the next line is to be read.
bool applySettingsLine(ListSettings& settings, int lineNumber,
                       std::string_view line);

// The reading of the settings file, one line at a time.
struct SettingsReading {
  // Lines read so far: the number of the last one, 22 when the file goes on
  // after line 21.
  int lineCount = 0;
  LineRead read = LineRead::kEnded;  // what reading the last line gave
  Text line;  // the line last read (as it was, when unreadable)
  bool ended = false;
  bool endedByRuleLine = false;  // line 16 ended the reading
};

// Resets `settings` to the defaults and opens the settings file through
// `settingsFile`; a file that cannot be opened reads as an empty one.
void startSettingsReading(SettingsReading& reading, ListSettings& settings,
                          TextFile& settingsFile);

// Reads the next line and applies it to `settings`. Gives true when a line
// took its place in the count (reading.read tells whether it could be read),
// false when the reading is over: at the end of the file, at line 22, and
// after a line 16 that ends it.
bool readSettingsLine(SettingsReading& reading, ListSettings& settings,
                      TextFile& settingsFile);

// Resets `settings` to the defaults and reads the settings file through
// `settingsFile` (left open; the run closes it). A missing or unreadable file
// leaves the defaults; a line that cannot be read sets nothing but counts.
void loadSettings(ListSettings& settings, TextFile& settingsFile);

// True when the four flag names, joined untrimmed, are at most 34 long.
bool flagNamesFit(const ListSettings& settings);

}  // namespace kestran
