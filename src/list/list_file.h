#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/board_list.h"
#include "list/board_entry.h"
#include "runtime/front_end.h"
#include "runtime/text.h"
#include "runtime/text_console.h"
#include "runtime/text_file.h"
#include "settings/list_settings.h"

namespace kestran {

// The width of a rule line and of the longest entry line.
inline constexpr int kListWidth = 77;
inline constexpr int kInfoTextWidth = 72;
inline constexpr int kLowerRuleCharCode = 196;
// Entry lines alternate between entryCodeA and entryCodeB.
inline constexpr std::int16_t kEntryColourCount = 2;
// White on black, in front of every information label.
inline constexpr std::string_view kInfoColourCode = "@0F@";
inline constexpr std::string_view kInfoLabel = " Info -";
inline constexpr std::string_view kInfoNoLabel = "       ";
inline constexpr std::string_view kCreditStart = "List made by Kestran";
inline constexpr std::string_view kCreditLine =
    "List made by Kestran, the board list builder  v" KESTRAN_VERSION;
static_assert(kCreditLine.starts_with(kCreditStart));
// The start of the legend, the column heading before the flag letters, and
// the closing block's instruction before the questionnaire number.
inline constexpr std::string_view kLegendStart = "Flags: B = Baud   ";
inline constexpr std::string_view kHeadingText =
    "BBS Name                  Phone #       Software            B      ";
inline constexpr std::string_view kInstructionLine =
    "SysOp's... Press <Q> on the Main Menu, then fill out questionnair number ";

// What a line of the list is, for a list held in memory.
// The opening block, line by line: what each line holds. The first rule
// starts with the clear-screen code when the list has display codes.
enum class OpeningLine : std::uint8_t {
  kFirstRule,
  kTitle,
  kRule,
  kEmpty,
  kLegend,
  kHeading,
};
inline constexpr OpeningLine kOpeningBlock[] = {
    OpeningLine::kFirstRule, OpeningLine::kTitle,  OpeningLine::kRule,
    OpeningLine::kEmpty,     OpeningLine::kLegend, OpeningLine::kEmpty,
    OpeningLine::kHeading,   OpeningLine::kEmpty,
};
// The place of the first line of the opening block that holds `what`.
constexpr std::size_t openingLineAt(OpeningLine what) {
  std::size_t at = 0;
  while (kOpeningBlock[at] != what) ++at;
  return at;
}

enum class ListLineKind : std::uint8_t {
  kOpening,        // the eight lines of the opening block
  kHeading,        // a heading block repeated before an entry line
  kEntry,          // a board's entry line
  kInfo,           // an information line
  kClosing,        // the closing block's own lines
  kAdPause,        // the pause before the advertisements and after each
  kAdvertisement,  // a line copied from an advertisement file
};

// One line of a list held in memory, without its line end.
struct ListLine {
  ListLineKind kind = ListLineKind::kOpening;
  Text text;
};

// The list file and the strings its lines are built from, made once by
// writeOpeningBlock and kept for the run.
struct ListFile {
  TextFile file;
  // The old list could not be deleted, so the list goes on after its lines;
  // otherwise the list is only ever a file this run creates.
  bool oldListStays = false;
  // Held in memory: every line the file would get goes to `held` instead,
  // in order, and the file is never opened, reopened or written. Whoever
  // holds the list may take lines out of `held` as they come.
  bool inMemory = false;
  std::vector<ListLine> held;
  Text rule;            // 77 rule characters
  Text title;           // board name + "  List of BBS's"
  Text legend;          // "Flags: B = Baud   " + the four flag items
  Text headingLetters;  // the four flag letters, two blanks apart
  Text heading;         // the 67-character column heading + headingLetters
};

// The page and entry counters of the list writer. They live for the whole
// run and run on across every node's answer file; signed 16-bit, as the
// board host's own tools kept them.
struct ListCounters {
  std::int16_t entryParity = 0;       // 1 for odd entry lines, 2 for even
  std::int16_t entriesSincePage = 0;  // entry lines towards the next heading
  std::int16_t onFirstPage = 1;       // no first-page heading written yet
  std::int16_t infoIndex = 0;         // place in the information-label cycle
};

// Deletes the list of the run before, noting whether it stays.
void deleteOldList(ListFile& list);

// Opens the list file for appending (the first opening of the run). Gives
// kNone, or why the list cannot be made: nothing may then be written. Throws
// std::bad_alloc as the failure policy does.
[[nodiscard]] ErrorCode openListFile(ListFile& list);

// What keeps a run from making its list.
using ListBlock = FileBlock;

// Why the list's opening just failed, as far as the names show it.
ListBlock listBlockAfterFailure();

// The cause and the owner, for a message: "kestran.lst is a directory of
// uid 65534, which this run (uid 0) may neither replace nor add to".
std::string listBlockText(const ListBlock& block);

// The one line on standard error of a run that could not make its list.
void reportListNotMade(const ListBlock& block);

// Builds the kept strings from `settings` and writes the eight-line opening
// block.
void writeOpeningBlock(ListFile& list, const ListSettings& settings);

// Where an entry line stands among the pages.
struct EntryLinePlace {
  int headingBlocks = 0;  // heading blocks written right before it, 0 to 2
};

// Advances the counters for one more entry line and says how many heading
// blocks precede it (none in a text-only list).
EntryLinePlace placeEntryLine(const ListSettings& settings,
                              ListCounters& counters);

// Reopens the list file, writes `entry`'s line (after a repeated heading
// block when a page count is reached), then empties every field but name.
// Gives the heading blocks written before it.
EntryLinePlace writeEntryLine(ListFile& list, const ListSettings& settings,
                              ListCounters& counters, BoardEntry& entry);

// Reopens the list file and writes one information line, labelled " Info -"
// at the start of each cycle of infoLineCount lines.
void writeInfoLine(ListFile& list, const ListSettings& settings,
                   ListCounters& counters, std::string_view infoText);

// Writes `line` as it is, a line of `kind`: an advertisement's line or a
// pause, which need no composing.
void writeListLine(ListFile& list, ListLineKind kind, std::string_view line);

// The closing block in its two parts around the advertisement section,
// for a reader that copies the advertisements itself: the start, which is
// the whole block and gives false in text-only mode, and the end.
bool writeClosingStart(ListFile& list, const ListSettings& settings);
void writeClosingEnd(ListFile& list, const ListSettings& settings,
                     std::string_view questionnaireNumber);

// Writes the closing block; in display-code mode with advertisements
// wanted, the advertisement section stands inside it.
void writeClosingBlock(ListFile& list, const ListSettings& settings,
                       std::string_view questionnaireNumber, TextFile& adFile,
                       TextConsole& console);

}  // namespace kestran
