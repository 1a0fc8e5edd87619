#include "check/lists/list_reader.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "check/lists/entry_fields.h"
#include "core/board_list.h"
#include "settings/list_settings.h"

namespace kestran {
namespace {

constexpr std::size_t kOpeningLines = std::size(kOpeningBlock);
// The opening block's lines by their place, as the list writer puts them.
constexpr std::size_t kFirstRuleAt = openingLineAt(OpeningLine::kFirstRule);
constexpr std::size_t kTitleAt = openingLineAt(OpeningLine::kTitle);
constexpr std::size_t kRuleAt = openingLineAt(OpeningLine::kRule);
constexpr std::size_t kLegendAt = openingLineAt(OpeningLine::kLegend);
constexpr std::size_t kHeadingAt = openingLineAt(OpeningLine::kHeading);
// The closing block after its first, empty line: rule, instruction, lower
// rule, credit, rule, empty; text-only rule, credit, rule, empty.
constexpr std::size_t kCodedClosingTail = 6;
constexpr std::size_t kTextClosingTail = 4;
constexpr std::size_t kHeadingBlockLines = 3;
constexpr auto kEntryColours = static_cast<std::size_t>(kEntryColourCount);
constexpr std::size_t kLabelWidth = kInfoLabel.size();
static_assert(kInfoNoLabel.size() == kLabelWidth);

std::string lineName(std::int64_t number) {
  return "line " + std::to_string(number);
}

void notKestran(ListReader& reader, std::string why) {
  if (reader.list.verdict != ListVerdict::kKestran) return;
  reader.list.verdict = ListVerdict::kNotKestran;
  reader.list.why = std::move(why);
}

// A colour code at the start of `line`: "@0", its text, "@".
std::size_t colourCodeLength(std::string_view line) {
  if (!line.starts_with(kColourCodeStart)) return 0;
  const std::size_t end = line.find(kCodeMark, kColourCodeStart.size());
  return end == std::string_view::npos ? 0 : end + 1;
}

// The rule a line ends in: kListWidth copies of one character.
bool endsInRule(std::string_view line, std::string_view& rule) {
  const auto width = static_cast<std::size_t>(kListWidth);
  if (line.size() < width) return false;
  rule = line.substr(line.size() - width);
  return std::all_of(rule.begin(), rule.end(),
                     [&](char c) { return c == rule.front(); });
}

bool isLabel(std::string_view label) {
  return label == kInfoLabel || label == kInfoNoLabel;
}

struct InfoParts {
  std::string_view code;  // between the label and the text
  std::string_view text;
};

// An information line: in display-code mode the information colour, the
// label, the information code and the text; text-only the label and the
// text.
std::optional<InfoParts> infoOf(std::string_view line, bool textOnly) {
  if (!textOnly) {
    if (!line.starts_with(kInfoColourCode)) return std::nullopt;
    line.remove_prefix(kInfoColourCode.size());
  }
  if (line.size() < kLabelWidth || !isLabel(line.substr(0, kLabelWidth))) {
    return std::nullopt;
  }
  line.remove_prefix(kLabelWidth);
  const std::size_t code = textOnly ? 0 : colourCodeLength(line);
  return InfoParts{line.substr(0, code), line.substr(code)};
}

// Where an entry line's fields start: after the entry colour (display
// codes), unless only the line's start looks like one; none when the line
// is no entry line.
std::optional<std::size_t> entryStart(std::string_view line, bool textOnly) {
  const std::size_t code = textOnly ? 0 : colourCodeLength(line);
  if (isEntryLine(line.substr(code))) return code;
  if (code != 0 && isEntryLine(line)) return 0;
  return std::nullopt;
}

void takeEntry(ListReader& reader, std::string_view line) {
  ReadList& list = reader.list;
  const auto number = static_cast<std::size_t>(list.boardCount++);
  const bool colourShown = list.entryCodes.size() < kEntryColours;
  if (reader.keeping == BoardKeeping::kCount && !colourShown) return;
  // A line the writer made that the layout cannot split (a refused part)
  // stands for the board whole.
  const std::size_t start = entryStart(line, list.textOnly).value_or(0);
  if (colourShown) list.entryCodes.emplace_back(line.substr(0, start));
  if (reader.keeping == BoardKeeping::kCount) return;
  ListBoard& board = list.boards.emplace_back();
  board.number = number;
  board.code = line.substr(0, start);
  board.entry = line.substr(start);
}

void takeInfo(ListReader& reader, std::string_view line) {
  ReadList& list = reader.list;
  const std::optional<InfoParts> parts = infoOf(line, list.textOnly);
  const std::string_view text = parts ? parts->text : line;
  if (parts && !list.infoSeen) {
    list.infoCode = parts->code;
    list.infoSeen = true;
  }
  if (list.boardCount == 0) {
    list.infoBeforeFirstBoard.emplace_back(text);
  } else if (reader.keeping == BoardKeeping::kKeep) {
    std::vector<Text>& info = list.boards.back().info;
    // A board has at most four: room for them once, not grown line by line.
    if (info.empty()) info.reserve(kMaxInfoLines);
    info.emplace_back(text);
  }
}

// Every line of a list goes through here, with its kind.
void takeLine(ListReader& reader, ListLineKind kind, std::string_view line) {
  ReadList& list = reader.list;
  switch (kind) {
    case ListLineKind::kOpening:
      if (list.opening.empty()) {
        list.textOnly = !line.starts_with(kClearScreenCode);
      }
      list.opening.emplace_back(line);
      break;
    case ListLineKind::kHeading:
      if (reader.headingLine == 0) {
        list.headingsBefore.push_back(list.boardCount + 1);
      }
      reader.headingLine =
          (reader.headingLine + 1) % static_cast<int>(kHeadingBlockLines);
      break;
    case ListLineKind::kEntry:
      takeEntry(reader, line);
      break;
    case ListLineKind::kInfo:
      takeInfo(reader, line);
      break;
    case ListLineKind::kClosing:
      list.closing.emplace_back(line);
      break;
    case ListLineKind::kAdPause:
    case ListLineKind::kAdvertisement:
      list.ads.emplace_back(line);
      break;
  }
}

// The opening block of a list file: the rules, the title, the legend and
// the heading where Kestran writes them, in one mode or the other.
bool isOpeningBlock(const std::vector<Text>& opening, bool& textOnly) {
  std::string_view rule;
  if (!endsInRule(opening[kRuleAt], rule)) return false;
  const std::string_view first = opening[kFirstRuleAt];
  textOnly = opening[kRuleAt].size() == rule.size() && first == rule;
  if (!textOnly &&
      !(first.starts_with(kClearScreenCode) &&
        first.substr(kClearScreenCode.size()) == opening[kRuleAt])) {
    return false;
  }
  for (std::size_t at = 0; at < kOpeningLines; ++at) {
    if (kOpeningBlock[at] == OpeningLine::kEmpty && !opening[at].empty()) {
      return false;
    }
  }
  const CodedLine legend = codedLine(opening[kLegendAt]);
  const CodedLine heading = codedLine(opening[kHeadingAt]);
  return opening[kTitleAt].ends_with(kTitleSuffix) &&
         legend.text.starts_with(kLegendStart) &&
         heading.text.starts_with(kHeadingText) &&
         (!textOnly || (legend.codes.empty() && heading.codes.empty()));
}

// The closing block of a list file after its first line.
bool isClosingBlock(const ReadList& list, const std::vector<Text>& closing) {
  const Text& rule = list.opening[kRuleAt];
  if (list.textOnly) {
    return closing[0] == rule && closing[1].starts_with(kCreditStart) &&
           closing[2] == rule && closing[3].empty();
  }
  std::string_view lowerRule;
  return closing[0] == rule &&
         codedLine(closing[1]).text.starts_with(kInstructionLine) &&
         endsInRule(closing[2], lowerRule) &&
         static_cast<unsigned char>(lowerRule.front()) == kLowerRuleCharCode &&
         codedLine(closing[3]).text.starts_with(kCreditStart) &&
         closing[4] == rule && closing[5].empty();
}

// A body line of a list file: an entry line, else an information line. An
// entry line is told by its whole layout, so that a blank name is no label.
std::optional<ListLineKind> bodyLineKind(std::string_view line, bool textOnly) {
  if (entryStart(line, textOnly)) return ListLineKind::kEntry;
  if (infoOf(line, textOnly)) return ListLineKind::kInfo;
  return std::nullopt;
}

void readBodyLine(ListReader& reader, std::string_view line,
                  std::int64_t number) {
  if (line.empty()) {
    // The closing block's first line: no body line is empty.
    takeLine(reader, ListLineKind::kClosing, line);
    reader.bodyEnded = true;
    return;
  }
  const std::optional<ListLineKind> kind =
      bodyLineKind(line, reader.list.textOnly);
  if (!kind) {
    notKestran(reader, lineName(number) +
                           " is neither an entry line nor an information "
                           "line");
    return;
  }
  takeLine(reader, *kind, line);
}

// The body lines that were waiting as the start of a heading block, which
// they turned out not to be.
void readPendingAsBody(ListReader& reader) {
  std::vector<Text> pending;
  pending.swap(reader.pending);
  std::int64_t number = reader.pendingFrom;
  for (const Text& line : pending) readBodyLine(reader, line, number++);
}

// Display codes: a heading block repeats the opening block's legend and
// heading lines, then an empty line.
bool continuesHeadingBlock(const ListReader& reader, std::string_view line) {
  const std::vector<Text>& opening = reader.list.opening;
  switch (reader.pending.size()) {
    case 0:
      return line == opening[kLegendAt];
    case 1:
      return line == opening[kHeadingAt];
    default:
      return line.empty();
  }
}

}  // namespace

const ListBoard& boardAt(const ReadList& list, std::size_t number) {
  // The boards stand in order of their places.
  const auto at = std::lower_bound(
      list.boards.begin(), list.boards.end(), number,
      [](const ListBoard& board, std::size_t k) { return board.number < k; });
  return *at;
}

ListBoard& boardAt(ReadList& list, std::size_t number) {
  return const_cast<ListBoard&>(boardAt(std::as_const(list), number));
}

CodedLine codedLine(std::string_view line) {
  std::size_t codes =
      line.starts_with(kClearScreenCode) ? kClearScreenCode.size() : 0;
  codes += colourCodeLength(line.substr(codes));
  return {line.substr(0, codes), line.substr(codes)};
}

void startListReading(ListReader& reader, BoardKeeping keeping) {
  reader = ListReader{};
  reader.keeping = keeping;
  reader.list.verdict = ListVerdict::kKestran;
}

void readHeldLine(ListReader& reader, const ListLine& line) {
  ++reader.lineNumber;
  takeLine(reader, line.kind, line.text);
}

void readListFileLine(ListReader& reader, std::string_view line) {
  ReadList& list = reader.list;
  if (list.verdict != ListVerdict::kKestran) return;
  const std::int64_t number = ++reader.lineNumber;
  if (list.opening.size() < kOpeningLines) {
    list.opening.emplace_back(line);
    if (list.opening.size() == kOpeningLines &&
        !isOpeningBlock(list.opening, list.textOnly)) {
      notKestran(reader, "its first lines are not the opening block of one");
    }
    return;
  }
  if (reader.bodyEnded) {
    reader.tail.emplace_back(line);
    return;
  }
  if (!list.textOnly && continuesHeadingBlock(reader, line)) {
    if (reader.pending.empty()) reader.pendingFrom = number;
    reader.pending.emplace_back(line);
    if (reader.pending.size() == kHeadingBlockLines) {
      for (const Text& heading : reader.pending) {
        takeLine(reader, ListLineKind::kHeading, heading);
      }
      reader.pending.clear();
    }
    return;
  }
  // Neither an empty line nor a heading line ends the body, so the body
  // goes on after the lines that waited.
  readPendingAsBody(reader);
  if (list.verdict == ListVerdict::kKestran) readBodyLine(reader, line, number);
}

void finishListFile(ListReader& reader) {
  ReadList& list = reader.list;
  if (list.verdict != ListVerdict::kKestran) return;
  if (list.opening.size() < kOpeningLines) {
    notKestran(reader, "it is shorter than the opening block of one");
    return;
  }
  readPendingAsBody(reader);
  if (list.verdict != ListVerdict::kKestran) return;
  const std::size_t closingTail =
      list.textOnly ? kTextClosingTail : kCodedClosingTail;
  if (!reader.bodyEnded || reader.tail.size() < closingTail) {
    notKestran(reader, "it ends before its closing block");
    return;
  }
  const auto closingStart =
      reader.tail.end() - static_cast<std::ptrdiff_t>(closingTail);
  const std::vector<Text> closing(closingStart, reader.tail.end());
  reader.tail.erase(closingStart, reader.tail.end());
  if (!isClosingBlock(list, closing)) {
    notKestran(reader, "its last lines are not the closing block of one");
    return;
  }
  // Advertisements stand only in a list with display codes, between pauses.
  const std::vector<Text>& ads = reader.tail;
  if (!ads.empty() && (list.textOnly || ads.front() != kPauseCode ||
                       ads.back() != kPauseCode)) {
    notKestran(reader, "lines stand between its body and its closing block");
    return;
  }
  for (const Text& line : ads) {
    takeLine(reader,
             line == kPauseCode ? ListLineKind::kAdPause
                                : ListLineKind::kAdvertisement,
             line);
  }
  for (const Text& line : closing)
    takeLine(reader, ListLineKind::kClosing, line);
  reader.tail.clear();
}

}  // namespace kestran
