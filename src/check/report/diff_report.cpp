/*
 * Tells a person how tonight's list differs from the one there now. diffSection first states what
 * both lists are, and hands them to compared only when there is a list for tonight and the old one
 * is Kestran's own; in the other cases it ends with a sentence or a note. compared asks
 * compareLists for the differences and prints the lost, changed and new boards, then the other
 * lines and a closing count. Shown formats the texts, and changeText offers its form of a change
 * to other code.
 */
#include "check/report/diff_report.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "check/findings/findings.h"
#include "check/judgement/list_diff.h"
#include "check/lists/entry_fields.h"
#include "check/report/check_report.h"
#include "check/report/visible_text.h"
#include "core/board_list.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

using std::to_string;

constexpr std::string_view kPrefix = "diff: ";
// Heading positions shown one by one up to this many.
constexpr std::size_t kShownHeadings = 8;
// A line of one character this long is shown as the character and a count.
constexpr std::size_t kShortestRun = 8;

std::string counted(std::int64_t count, std::string_view one,
                    std::string_view more) {
  return to_string(count) + " " + std::string(count == 1 ? one : more);
}

struct Shown {
  const Cp437Table& table;

  // A line of one character over and over, a rule, as the count and the
  // character.
  std::string text(std::string_view text) const {
    // The length test comes first, so front() is not asked of an empty text. A line of 77 dashes
    // is shown as 77 x "-", while seven dashes are quoted in full.
    if (text.size() >= kShortestRun &&
        std::all_of(text.begin(), text.end(),
                    [&](char c) { return c == text.front(); })) {
      return to_string(text.size()) + " x " +
             quotedForTerminal(text.substr(0, 1), table);
    }
    return quotedForTerminal(text, table);
  }

  // The word none stands without quotes, so a side that lacks the text differs from one that has
  // it empty, which shows as "".
  std::string maybe(const std::optional<Text>& text) const {
    return text ? this->text(*text) : std::string("none");
  }

  std::string change(const TextChange& change) const {
    return change.what + ": before " + maybe(change.before) + ", after " +
           maybe(change.after);
  }

  // Quotes the name directly and not through text(), so a name made of one repeated character is
  // still shown whole.
  std::string board(const ListBoard& board) const {
    return quotedForTerminal(entryNameOf(board.entry), table);
  }
};

// Prints the places as they are, without adding 1, unlike the board indexes in compared. Each
// place counts as one heading block here.
std::string headingPlaces(const std::vector<std::int64_t>& places) {
  if (places.empty()) return "not repeated";
  std::string out =
      places.size() > 1 ? "repeated before boards " : "repeated before board ";
  for (std::size_t k = 0; k < places.size() && k < kShownHeadings; ++k) {
    if (k > 0) out += ", ";
    out += to_string(places[k]);
  }
  if (places.size() > kShownHeadings) {
    out += ", ... " + to_string(places.back());
  }
  return out + " (" +
         counted(static_cast<std::int64_t>(places.size()), "heading block",
                 "heading blocks") +
         ")";
}

std::string note(std::string message) {
  return findingLine({std::string(kListFileName), 0,
                      FindingType::kListNotCompared, std::move(message)});
}

std::string compared(ReadList& now, ReadList& tonight, const Shown& s) {
  // Must run before anything is printed: the loops below look boards up by the indexes it returns,
  // and only boards that it names as lost, changed or new.
  const ListDiff diff = compareLists(now, tonight);
  std::string out;
  for (const std::size_t k : diff.lost) {
    out += std::string(kPrefix) + "lost: " + s.board(boardAt(now, k)) +
           " (board " + to_string(k + 1) + " there now)\n";
  }
  // Each change holds two indexes: before belongs to the old list and after to tonight's. The
  // board's name is taken from tonight's list, and both indexes are shown counted from 1.
  for (const ChangedBoard& changed : diff.changed) {
    out += std::string(kPrefix) +
           "changed: " + s.board(boardAt(tonight, changed.after)) + " (board " +
           to_string(changed.before + 1) + " there now, board " +
           to_string(changed.after + 1) + " tonight)\n";
    for (const TextChange& change : changed.changes) {
      out += std::string(kPrefix) + "  " + s.change(change) + "\n";
    }
  }
  for (const std::size_t k : diff.added) {
    out += std::string(kPrefix) + "new: " + s.board(boardAt(tonight, k)) +
           " (board " + to_string(k + 1) + " tonight)\n";
  }
  for (const TextChange& change : diff.otherLines) {
    out += std::string(kPrefix) + s.change(change) + "\n";
  }
  if (diff.headingsChange) {
    out += std::string(kPrefix) + "headings: before " +
           headingPlaces(now.headingsBefore) + ", after " +
           headingPlaces(tonight.headingsBefore) + "\n";
  }
  // A change of the headings counts as one more line change, however many places moved: two other
  // lines and the headings make 3.
  const std::size_t others =
      diff.otherLines.size() + (diff.headingsChange ? 1 : 0);
  // Every kind of difference above adds text, so an empty string means the lists agree.
  if (out.empty()) {
    return out + std::string(kPrefix) + "no change (" +
           counted(tonight.boardCount, "board", "boards") + ")\n";
  }
  // Lost boards are not in tonight's list and so are not taken off: 10 boards tonight with 1 new
  // and 2 changed leave 7 the same. The count is unsigned, so boardCount must cover at least the
  // new and the changed.
  const std::size_t same = static_cast<std::size_t>(tonight.boardCount) -
                           diff.added.size() - diff.changed.size();
  return out + std::string(kPrefix) + "boards: " + to_string(diff.lost.size()) +
         " lost, " + to_string(diff.changed.size()) + " changed, " +
         to_string(diff.added.size()) + " new, " + to_string(same) +
         " the same; other lines: " +
         counted(static_cast<std::int64_t>(others), "change", "changes") + "\n";
}

}  // namespace

std::string changeText(const TextChange& change, const Cp437Table& table) {
  return Shown{table}.change(change);
}

std::string diffSection(ReadList& now, ReadList* tonight,
                        const Cp437Table& table) {
  const Shown s{table};
  std::string out = std::string(kPrefix) + "the list there now: ";
  switch (now.verdict) {
    case ListVerdict::kMissing:
      out += "none";
      break;
    case ListVerdict::kKestran:
      out += counted(now.boardCount, "board", "boards");
      break;
    case ListVerdict::kNotKestran:
      out += "not one Kestran made";
      break;
    case ListVerdict::kUnreadable:
      out += "cannot be read";
      break;
  }
  out += "; tonight's list: ";
  // Tested before tonight is used at all; every path after this return relies on the pointer.
  if (tonight == nullptr) {
    const SettingsRow& flags = settingsRowOf(&ListSettings::flagName);
    return out +
           "none: Kestran deletes the list there now, then stops, as "
           "the flag names (" +
           std::string(kSettingsFileName) + " lines " + to_string(flags.line) +
           " to " + to_string(flags.line + static_cast<int>(kFlagCount) - 1) +
           ") are too long\n";
  }
  out += counted(tonight->boardCount, "board", "boards") + "\n";
  switch (now.verdict) {
    case ListVerdict::kMissing:
      return out + std::string(kPrefix) +
             "no list there now: every board of tonight's list is new, as "
             "on a new board\n";
    case ListVerdict::kKestran:
      return out + compared(now, *tonight, s);
    case ListVerdict::kNotKestran:
      return out + note("the list there now is not one Kestran made (" +
                        now.why + "): nothing is compared");
    case ListVerdict::kUnreadable:
      return out + note("the list there now cannot be read (" + now.why +
                        "): nothing is compared");
  }
  return out;
}

}  // namespace kestran
