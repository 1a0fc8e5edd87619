#include "list/list_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>

#include "core/failure_policy.h"
#include "list/advertisements.h"
#include "runtime/os_file.h"
#include "runtime/text_ops.h"

namespace kestran {
namespace {

constexpr std::string_view kFlagEquals = " = ";
constexpr std::string_view kLegendGap = "   ";
constexpr std::string_view kLetterGap = "  ";
constexpr std::string_view kColumnGap = "  ";
// Enough blanks to fill the widest padded field.
constexpr std::string_view kBlanks = "                        ";
static_assert(kBlanks.size() >= kNameWidth &&
              kBlanks.size() >= kSoftwareWidth && kBlanks.size() >= kBaudWidth);
static_assert(kInfoColourCode.size() == kColourCodeLength &&
              kInfoColourCode.starts_with(kColourCodeStart) &&
              kInfoColourCode.ends_with(kColourCodeEnd));

// Writes the parts as one line of `kind`; a line too long to compose is
// not written, in the file or in memory.
void writeJoined(ListFile& list, ListLineKind kind,
                 std::initializer_list<std::string_view> parts) {
  if (!list.inMemory) {
    applyFailurePolicy(writeLineParts(list.file, parts));
    return;
  }
  ListLine line{.kind = kind, .text = {}};
  if (joinTexts(parts, line.text) != ErrorCode::kNone) return;
  list.held.push_back(std::move(line));
}

// A file under the list's name that this run did not make is someone
// else's, unless it is the old list that could not be deleted.
AppendTarget listTarget(const ListFile& list) {
  return list.oldListStays ? AppendTarget::kExistingOrNew
                           : AppendTarget::kNewFile;
}

// Closing completes on disk what was written; the reopen continues after
// the last byte, since the run's own rule lines may hold Ctrl-Z bytes that
// the end-mark search would take for the end of the file.
void reopen(ListFile& list) {
  if (list.inMemory) return;
  applyFailurePolicy(closeFile(list.file));
  applyFailurePolicy(openForAppending(
      list.file, kListFileName, AppendStart::kAfterLastByte, listTarget(list)));
}

// A counter that would leave the 16-bit range keeps its value.
void advance(std::int16_t& counter) {
  if (counter < std::numeric_limits<std::int16_t>::max()) ++counter;
}

// The blanks that fill `field` to `width`; none for a field that wide.
std::string_view fillFor(std::string_view field, std::size_t width) {
  return field.size() < width ? kBlanks.substr(0, width - field.size())
                              : std::string_view();
}

// Composes the entry line into `line`, cut to its first kListWidth bytes,
// and gives its length.
std::size_t composeEntryLine(const BoardEntry& entry,
                             std::array<char, kListWidth>& line) {
  std::size_t length = 0;
  for (const std::string_view part :
       {std::string_view(entry.name), fillFor(entry.name, kNameWidth),
        kColumnGap, std::string_view(entry.phone), kColumnGap,
        std::string_view(entry.software),
        fillFor(entry.software, kSoftwareWidth), kColumnGap,
        std::string_view(entry.baud), fillFor(entry.baud, kBaudWidth),
        kColumnGap, std::string_view(entry.flag1), kColumnGap,
        std::string_view(entry.flag2), kColumnGap,
        std::string_view(entry.flag3), kColumnGap,
        std::string_view(entry.flag4)}) {
    const std::size_t count = std::min(part.size(), line.size() - length);
    std::copy_n(part.data(), count, line.data() + length);
    length += count;
  }
  return length;
}

void writeHeadingBlock(ListFile& list, const ListSettings& settings) {
  constexpr ListLineKind kHeading = ListLineKind::kHeading;
  writeJoined(list, kHeading, {settings.legendCode, list.legend});
  writeJoined(list, kHeading, {settings.headingCode, list.heading});
  writeJoined(list, kHeading, {});
}

void buildListStrings(ListFile& list, const ListSettings& settings) {
  applyFailurePolicy(repeatChar(kListWidth, settings.ruleCharCode, list.rule));
  applyFailurePolicy(joinTexts({settings.boardName, kTitleSuffix}, list.title));
  FlagTexts letters;
  FlagTexts names;
  for (std::size_t k = 0; k < letters.size(); ++k) {
    letters[k] = upperCase(settings.flagLetter[k]);
    names[k] = trimTrailing(settings.flagName[k]);
  }
  applyFailurePolicy(joinTexts(
      {kLegendStart, letters[0], kFlagEquals, names[0], kLegendGap, letters[1],
       kFlagEquals, names[1], kLegendGap, letters[2], kFlagEquals, names[2],
       kLegendGap, letters[3], kFlagEquals, names[3]},
      list.legend));
  applyFailurePolicy(joinTexts({letters[0], kLetterGap, letters[1], kLetterGap,
                                letters[2], kLetterGap, letters[3]},
                               list.headingLetters));
  applyFailurePolicy(
      joinTexts({kHeadingText, list.headingLetters}, list.heading));
}

}  // namespace

void deleteOldList(ListFile& list) {
  const ErrorCode deleted = deleteFiles(kListFileName);
  applyFailurePolicy(deleted);
  list.oldListStays =
      deleted != ErrorCode::kNone && deleted != ErrorCode::kFileNotFound;
}

ErrorCode openListFile(ListFile& list) {
  // An old list that could not be deleted may end in a Ctrl-Z mark; the new
  // list goes over it, when the old one is the running user's. Otherwise a
  // file that appears under the name since the deletion is taken away
  // again: a board directory may be writable by others, who must not supply
  // the night's list.
  const ErrorCode opened =
      openForAppending(list.file, kListFileName, AppendStart::kAtEndMark,
                       list.oldListStays ? AppendTarget::kExistingOrNew
                                         : AppendTarget::kNewFileClearingName);
  applyFailurePolicy(opened);
  return opened;
}

ListBlock listBlockAfterFailure() {
  return blockAfterFailedCreation(kListFileName);
}

std::string listBlockText(const ListBlock& block) {
  const std::string owner =
      block.owner ? "uid " + std::to_string(*block.owner) : "an unknown owner";
  const std::string runner =
      "this run (uid " + std::to_string(os::effectiveUser()) + ")";
  const std::string name(kListFileName);
  switch (block.kind) {
    case FileBlock::Kind::kInTheWay:
      return name + " is " + std::string(block.what) + " of " + owner +
             ", which " + runner + " may neither replace nor add to";
    case FileBlock::Kind::kNoCreation:
      return "the board directory, of " + owner + ", does not let " + runner +
             " create " + name;
    case FileBlock::Kind::kRefused:
      break;
  }
  return "the system refused " + runner + " the file " + name +
         " in the board directory of " + owner;
}

void reportListNotMade(const ListBlock& block) {
  reportError(
      programName(Program::kKestran),
      "no list was made: " + listBlockText(block) + "; nothing was written");
}

void writeOpeningBlock(ListFile& list, const ListSettings& settings) {
  buildListStrings(list, settings);
  constexpr ListLineKind kOpening = ListLineKind::kOpening;
  // A text-only list has no codes: every code below is then empty.
  const bool coded = !settings.textOnly;
  auto code = [coded](std::string_view text) {
    return coded ? text : std::string_view();
  };
  for (const OpeningLine what : kOpeningBlock) {
    switch (what) {
      case OpeningLine::kFirstRule:
        writeJoined(
            list, kOpening,
            {code(kClearScreenCode), code(settings.ruleCode), list.rule});
        break;
      case OpeningLine::kTitle:
        writeJoined(list, kOpening, {code(settings.titleCode), list.title});
        break;
      case OpeningLine::kRule:
        writeJoined(list, kOpening, {code(settings.ruleCode), list.rule});
        break;
      case OpeningLine::kEmpty:
        writeJoined(list, kOpening, {});
        break;
      case OpeningLine::kLegend:
        writeJoined(list, kOpening, {code(settings.legendCode), list.legend});
        break;
      case OpeningLine::kHeading:
        writeJoined(list, kOpening, {code(settings.headingCode), list.heading});
        break;
    }
  }
}

EntryLinePlace placeEntryLine(const ListSettings& settings,
                              ListCounters& counters) {
  EntryLinePlace place;
  ++counters.entryParity;
  if (counters.entryParity > kEntryColourCount) counters.entryParity = 1;
  if (settings.repeatHeadings) advance(counters.entriesSincePage);
  if (settings.textOnly || !settings.repeatHeadings) return place;
  // The later-page test sees what the first-page test has just set.
  if (counters.entriesSincePage == settings.firstPageEntries &&
      counters.onFirstPage != 0) {
    ++place.headingBlocks;
    counters.entriesSincePage = 1;
    counters.onFirstPage = 0;
  }
  if (counters.entriesSincePage == settings.pageEntries &&
      counters.onFirstPage == 0) {
    ++place.headingBlocks;
    counters.entriesSincePage = 1;
  }
  return place;
}

EntryLinePlace writeEntryLine(ListFile& list, const ListSettings& settings,
                              ListCounters& counters, BoardEntry& entry) {
  const EntryLinePlace place = placeEntryLine(settings, counters);

  std::array<char, kListWidth> composed;
  const std::string_view line(composed.data(),
                              composeEntryLine(entry, composed));
  reopen(list);

  if (settings.textOnly) {
    writeJoined(list, ListLineKind::kEntry, {line});
  } else {
    const Text& entryCode =
        counters.entryParity == 1 ? settings.entryCodeA : settings.entryCodeB;
    for (int block = 0; block < place.headingBlocks; ++block) {
      writeHeadingBlock(list, settings);
    }
    writeJoined(list, ListLineKind::kEntry, {entryCode, line});
  }

  emptyFieldsButName(entry);
  return place;
}

void writeInfoLine(ListFile& list, const ListSettings& settings,
                   ListCounters& counters, std::string_view infoText) {
  reopen(list);
  // The cycle runs over every information line of the run, not per board.
  advance(counters.infoIndex);
  if (counters.infoIndex == settings.infoLineCount) counters.infoIndex = 0;
  if (settings.infoLineCount == 1) counters.infoIndex = 1;
  const std::string_view label =
      counters.infoIndex == 1 ? kInfoLabel : kInfoNoLabel;
  const std::string_view text = infoText.substr(0, kInfoTextWidth);
  if (settings.textOnly) {
    writeJoined(list, ListLineKind::kInfo, {label, text});
  } else {
    writeJoined(list, ListLineKind::kInfo,
                {kInfoColourCode, label, settings.infoCode, text});
  }
}

void writeListLine(ListFile& list, ListLineKind kind, std::string_view line) {
  if (!list.inMemory) {
    applyFailurePolicy(writeLine(list.file, line));
    return;
  }
  list.held.push_back({.kind = kind, .text = Text(line)});
}

bool writeClosingStart(ListFile& list, const ListSettings& settings) {
  constexpr ListLineKind kClosing = ListLineKind::kClosing;
  writeJoined(list, kClosing, {});
  if (settings.textOnly) {
    writeJoined(list, kClosing, {list.rule});
    writeJoined(list, kClosing, {kCreditLine});
    writeJoined(list, kClosing, {list.rule});
    writeJoined(list, kClosing, {});
    return false;
  }
  return true;
}

void writeClosingEnd(ListFile& list, const ListSettings& settings,
                     std::string_view questionnaireNumber) {
  constexpr ListLineKind kClosing = ListLineKind::kClosing;
  Text lowerRule;
  applyFailurePolicy(repeatChar(kListWidth, kLowerRuleCharCode, lowerRule));
  writeJoined(list, kClosing, {settings.ruleCode, list.rule});
  writeJoined(list, kClosing,
              {settings.titleCode, kInstructionLine, questionnaireNumber});
  writeJoined(list, kClosing, {settings.ruleCode, lowerRule});
  writeJoined(list, kClosing, {settings.titleCode, kCreditLine});
  writeJoined(list, kClosing, {settings.ruleCode, list.rule});
  writeJoined(list, kClosing, {});
}

void writeClosingBlock(ListFile& list, const ListSettings& settings,
                       std::string_view questionnaireNumber, TextFile& adFile,
                       TextConsole& console) {
  if (!writeClosingStart(list, settings)) return;
  if (settings.adsEnabled) {
    writeAdvertisements(list, settings, adFile, console);
  }
  writeClosingEnd(list, settings, questionnaireNumber);
}

}  // namespace kestran
