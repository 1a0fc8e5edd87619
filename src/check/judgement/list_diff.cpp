/*
 * Finds what differs between two lists of boards: boards lost, added or changed, and changes in
 * the lines around them. BoardMatcher pairs boards by name in order; `taken_`, `waiting_` and the
 * two counts of released boards carry its state from one call to the next, so matchWhole may run
 * many times while both lists grow, and finish must come last. A pair found the same is emptied at
 * once and swept out of `boards` later, while a pair that differs stays for the caller to quote.
 * The lines around the boards are compared in finish, through Changes, which drops repeated
 * changes and merges colour changes alike on several kinds of line.
 */
#include "check/judgement/list_diff.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

#include "check/lists/entry_fields.h"
#include "core/board_list.h"

namespace kestran {
namespace {

using std::to_string;

// The lines of the opening and the closing block by what they are; the
// empty ones are left out. The closing block holds the instruction and
// the lower rule only with display codes.
constexpr std::string_view kRule = "rule";
// A line's index in its block picks its role here, so a name must stay at its line's place. "rule"
// stands twice here and twice in either closing block: the rules of a full list are numbers 0 and
// 1 from the opening, 2 and 3 from the closing.
constexpr std::array<std::string_view, 8> kOpeningRoles = {
    kRule, "title", kRule, "", "legend", "", "column heading", ""};
constexpr std::array<std::string_view, 7> kCodedClosingRoles = {
    "", kRule, "instruction line", "lower rule", "credit line", kRule, ""};
constexpr std::array<std::string_view, 5> kTextClosingRoles = {
    "", kRule, "credit line", kRule, ""};
// The order in which changes are reported. "rule" stands once, as compareRoles goes through all
// the rules under that one name.
constexpr std::array<std::string_view, 7> kRolesInOrder = {
    kRule,        "title",      "legend", "column heading", "instruction line",
    "lower rule", "credit line"};

// Codes and text are kept apart so that a new colour on an unchanged text is reported as a colour
// alone.
struct RoleLine {
  std::optional<Text> codes;  // none for a line without a colour code
  Text text;
};

// An empty code counts as no code, so a line that gains its first colour shows as going from none
// to that code.
std::optional<Text> maybe(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return Text(text);
}

// A line's codes without the clear-screen code, which only the first line
// has, in every list with display codes.
RoleLine roleLine(std::string_view line) {
  const CodedLine coded = codedLine(line);
  std::string_view codes = coded.codes;
  // Left in, the clear-screen code would set the first rule's colour apart from that of the other
  // rules, and one change of setting would be reported as two.
  if (codes.starts_with(kClearScreenCode)) {
    codes.remove_prefix(kClearScreenCode.size());
  }
  return {maybe(codes), Text(coded.text)};
}

template <std::size_t N>
void addRoles(std::map<std::string_view, std::vector<RoleLine>>& roles,
              const std::vector<Text>& lines,
              const std::array<std::string_view, N>& names) {
  // Stops at the shorter of the two: lines beyond the known roles are not compared here, and a
  // block cut short gives fewer lines for its roles, which compareRoles then reports as missing.
  for (std::size_t k = 0; k < lines.size() && k < N; ++k) {
    if (!names[k].empty()) roles[names[k]].push_back(roleLine(lines[k]));
  }
}

// The opening goes in before the closing, which fixes the order of the lines under a shared role.
// The keys are views of string constants and so outlive the map.
std::map<std::string_view, std::vector<RoleLine>> rolesOf(
    const ReadList& list) {
  std::map<std::string_view, std::vector<RoleLine>> roles;
  addRoles(roles, list.opening, kOpeningRoles);
  if (list.textOnly) {
    addRoles(roles, list.closing, kTextClosingRoles);
  } else {
    addRoles(roles, list.closing, kCodedClosingRoles);
  }
  return roles;
}

// One colour changed the same way on lines of several kinds: a colour
// setting serves more than one kind of line.
struct ColourChange {
  std::vector<std::string_view> of;
  std::optional<Text> before;
  std::optional<Text> after;
};

// Gathers changes for one report. Text changes go straight into the caller's vector behind `out`;
// colour changes wait in `colours` until putColours words them, so without that call they are
// lost.
struct Changes {
  std::vector<TextChange>& out;
  std::vector<ColourChange> colours;

  void add(std::string what, const std::optional<Text>& before,
           const std::optional<Text>& after, bool informationLine = false) {
    if (before == after) return;
    // The same change under the same name is kept once: four rules that all go from one pattern to
    // another give one "rule" change, not four.
    const bool known = std::any_of(out.begin(), out.end(), [&](auto& c) {
      return c.what == what && c.before == before && c.after == after;
    });
    if (!known)
      out.push_back({std::move(what), before, after, informationLine});
  }

  // The k-th of each, none beyond the end, named with their number.
  void addLines(const std::string& what, std::string_view where,
                const std::vector<Text>& before, const std::vector<Text>& after,
                bool informationLines = false) {
    for (std::size_t k = 0; k < std::max(before.size(), after.size()); ++k) {
      add(what + " " + to_string(k + 1) + std::string(where),
          k < before.size() ? std::optional<Text>(before[k]) : std::nullopt,
          k < after.size() ? std::optional<Text>(after[k]) : std::nullopt,
          informationLines);
    }
  }

  void addColour(std::string_view of, const std::optional<Text>& before,
                 const std::optional<Text>& after) {
    if (before == after) return;
    // Changes with the same code before and the same code after join one entry, whatever line they
    // are on. The search of `of` keeps a role with several lines, such as the rules, from being
    // named twice.
    for (ColourChange& colour : colours) {
      if (colour.before != before || colour.after != after) continue;
      if (std::find(colour.of.begin(), colour.of.end(), of) ==
          colour.of.end()) {
        colour.of.push_back(of);
      }
      return;
    }
    colours.push_back({{of}, before, after});
  }

  // "colour of the title, the instruction line and the credit line".
  void putColours() {
    for (const ColourChange& colour : colours) {
      std::string what = "colour of";
      for (std::size_t k = 0; k < colour.of.size(); ++k) {
        // The test for the first name comes before the one for the last, so a single name reads
        // "colour of the title" with no "and" in front.
        what += k == 0                      ? " the "
                : k + 1 == colour.of.size() ? " and the "
                                            : ", the ";
        what += colour.of[k];
      }
      out.push_back({std::move(what), colour.before, colour.after});
    }
    colours.clear();
  }
};

void compareRoles(const ReadList& now, const ReadList& tonight,
                  Changes& changes) {
  auto before = rolesOf(now);
  auto after = rolesOf(tonight);
  for (const std::string_view role : kRolesInOrder) {
    // Indexing the map makes an empty vector for a role that a list lacks. An instruction line on
    // one side alone therefore reaches the loop below and is reported against none, and its colour
    // is not compared.
    const std::vector<RoleLine>& a = before[role];
    const std::vector<RoleLine>& b = after[role];
    for (std::size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
      if (k >= a.size() || k >= b.size()) {
        changes.add(
            std::string(role),
            k < a.size() ? std::optional<Text>(a[k].text) : std::nullopt,
            k < b.size() ? std::optional<Text>(b[k].text) : std::nullopt);
        continue;
      }
      changes.add(std::string(role), a[k].text, b[k].text);
      changes.addColour(role, a[k].codes, b[k].codes);
    }
  }
}

// The entry colours alternate from the first entry line on; the
// information code colours the text of every information line.
void compareCodes(const ReadList& now, const ReadList& tonight,
                  Changes& changes) {
  constexpr std::array<std::string_view, 2> kEntryLines = {"odd entry lines",
                                                           "even entry lines"};
  for (std::size_t k = 0; k < kEntryLines.size(); ++k) {
    // A colour is compared where both lists have a code for it. A list that has none at this index
    // says nothing of the setting, so that is no change.
    if (k < now.entryCodes.size() && k < tonight.entryCodes.size()) {
      changes.addColour(kEntryLines[k], maybe(now.entryCodes[k]),
                        maybe(tonight.entryCodes[k]));
    }
  }
  if (now.infoSeen && tonight.infoSeen) {
    changes.addColour("information text", maybe(now.infoCode),
                      maybe(tonight.infoCode));
  }
}

// What differs between two boards already matched by name; an empty result tells take that they
// are the same. The name itself is therefore not among the fields compared.
std::vector<TextChange> boardChanges(const ListBoard& now,
                                     const ListBoard& tonight) {
  std::vector<TextChange> out;
  Changes changes{out, {}};
  if (now.entry != tonight.entry) {
    const EntryFields before = entryFieldsOrName(now.entry);
    const EntryFields after = entryFieldsOrName(tonight.entry);
    changes.add("phone", before.phone, after.phone);
    changes.add("software", before.software, after.software);
    changes.add("baud", before.baud, after.baud);
    for (std::size_t k = 0; k < before.flags.size(); ++k) {
      changes.add("flag " + to_string(k + 1), before.flags[k], after.flags[k]);
    }
  }
  changes.addLines("information line", "", now.info, tonight.info, true);
  return out;
}

// The same board byte for byte, its codes aside.
bool sameBoard(const ListBoard& now, const ListBoard& tonight) {
  return now.entry == tonight.entry && now.info == tonight.info;
}

// Takes the boards let go out of `boards`, once they are half of it.
void dropReleased(ReadList& list, std::size_t& released, bool all) {
  constexpr std::size_t kFewBoards = 64;
  if (released == 0 ||
      (!all && (released < kFewBoards || 2 * released < list.boards.size()))) {
    return;
  }
  std::erase_if(list.boards,
                [](const ListBoard& board) { return board.released; });
  released = 0;
}

}  // namespace

void BoardMatcher::release(ReadList& list, std::size_t number,
                           std::size_t& released) {
  ListBoard& board = boardAt(list, number);
  board.released = true;
  // Swapping with an empty temporary gives the memory back now, where clear() could keep it until
  // the sweep. The entry is empty afterwards, so the board's name must be read before this call.
  Text().swap(board.code);
  Text().swap(board.entry);
  std::vector<Text>().swap(board.info);
  ++released;
}

// With A, B, C there now and A, C tonight, A pairs in step, then B and C wait. When C there now is
// taken it finds tonight's C waiting, and B is left over as lost.
void BoardMatcher::take(ReadList& now, ReadList& tonight, bool fromNow,
                        std::size_t number) {
  const ListBoard& board = boardAt(fromNow ? now : tonight, number);
  const std::string_view name = entryNameOf(board.entry);
  const auto found = waiting_.find(name);
  if (found == waiting_.end() || found->second.fromNow == fromNow) {
    // The name is copied into a key when it starts to wait; the lookup above works on a view of
    // the board's entry.
    Waiting& wait = found != waiting_.end()
                        ? found->second
                        : waiting_.try_emplace(Text(name)).first->second;
    wait.fromNow = fromNow;
    wait.numbers.push_back(number);
    return;
  }
  Waiting& wait = found->second;
  // The oldest waiting board goes first, which pairs the k-th of a name with the k-th. The number
  // is copied out before the erase below, which ends `wait`. That erase also keeps the rule that a
  // name in `waiting_` has at least one board waiting, on which the shortcut in matchUpTo rests.
  const std::size_t other = wait.numbers[wait.next++];
  if (wait.next == wait.numbers.size()) waiting_.erase(found);
  const std::size_t before = fromNow ? number : other;
  const std::size_t after = fromNow ? other : number;
  std::vector<TextChange> changes =
      boardChanges(boardAt(now, before), boardAt(tonight, after));
  if (!changes.empty()) {
    // A changed pair is not released: its fields and information lines are still needed to name it
    // and explain the change.
    diff_.changed.push_back({before, after, std::move(changes)});
    return;
  }
  release(now, before, nowReleased_);
  release(tonight, after, tonightReleased_);
}

void BoardMatcher::matchUpTo(ReadList& now, ReadList& tonight,
                             std::size_t nowEnd, std::size_t tonightEnd) {
  // In step: a board the same as the one in its place pairs with it when
  // no other board of its name waits, as the boards before were matched
  // alike; any other pair is taken one board at a time.
  for (; taken_ < std::min(nowEnd, tonightEnd); ++taken_) {
    const ListBoard& before = boardAt(now, taken_);
    // Being the same is not enough while the name waits. With B, A there now and A, A tonight,
    // tonight's first A waits when the second place is reached, so the A there now must pair with
    // that one, and tonight's second A is the one added.
    if (sameBoard(before, boardAt(tonight, taken_)) &&
        (waiting_.empty() || !waiting_.contains(entryNameOf(before.entry)))) {
      release(now, taken_, nowReleased_);
      release(tonight, taken_, tonightReleased_);
      continue;
    }
    take(now, tonight, true, taken_);
    take(now, tonight, false, taken_);
  }
  // Swept after the loop, since erasing can move the boards that the references in the loop point
  // to.
  dropReleased(now, nowReleased_, false);
  dropReleased(tonight, tonightReleased_, false);
}

void BoardMatcher::matchWhole(ReadList& now, ReadList& tonight) {
  const auto whole = [](const ReadList& list) {
    // The last board read may still gain information lines, so it is held back. An empty list
    // would give -1, which as an unsigned number would be a huge end, hence the 0.
    return static_cast<std::size_t>(
        std::max<std::int64_t>(list.boardCount - 1, 0));
  };
  matchUpTo(now, tonight, whole(now), whole(tonight));
}

ListDiff BoardMatcher::finish(ReadList& now, ReadList& tonight) {
  const auto nowEnd = static_cast<std::size_t>(now.boardCount);
  const auto tonightEnd = static_cast<std::size_t>(tonight.boardCount);
  matchUpTo(now, tonight, nowEnd, tonightEnd);
  // The longer list's boards beyond the other's end.
  for (std::size_t k = taken_; k < nowEnd; ++k) take(now, tonight, true, k);
  for (std::size_t k = taken_; k < tonightEnd; ++k) {
    take(now, tonight, false, k);
  }
  ListDiff diff = std::move(diff_);
  for (const auto& [name, wait] : waiting_) {
    std::vector<std::size_t>& into = wait.fromNow ? diff.lost : diff.added;
    // Numbers before `next` have found their match already; those from `next` on never did.
    into.insert(into.end(),
                wait.numbers.begin() + static_cast<std::ptrdiff_t>(wait.next),
                wait.numbers.end());
  }
  waiting_.clear();
  // The map gives names in no set order, so the indexes are sorted back into the order of the
  // lists.
  std::sort(diff.lost.begin(), diff.lost.end());
  std::sort(diff.added.begin(), diff.added.end());
  std::sort(diff.changed.begin(), diff.changed.end(),
            [](const ChangedBoard& a, const ChangedBoard& b) {
              return a.after < b.after;
            });
  dropReleased(now, nowReleased_, true);
  dropReleased(tonight, tonightReleased_, true);
  Changes changes{diff.otherLines, {}};
  compareRoles(now, tonight, changes);
  compareCodes(now, tonight, changes);
  // Comes after both comparisons, so that a colour shared by a heading line and the entry lines
  // ends up in one change.
  changes.putColours();
  changes.addLines("information line", " above the first board",
                   now.infoBeforeFirstBoard, tonight.infoBeforeFirstBoard);
  changes.addLines("line", " of the advertisements", now.ads, tonight.ads);
  diff.headingsChange = now.headingsBefore != tonight.headingsBefore;
  return diff;
}

ListDiff compareLists(ReadList& now, ReadList& tonight) {
  // A new matcher has taken nothing yet, so finish alone matches the two lists from their first
  // boards.
  return BoardMatcher().finish(now, tonight);
}

}  // namespace kestran
