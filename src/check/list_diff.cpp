#include "check/list_diff.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "check/entry_fields.h"
#include "core/board_list.h"

namespace kestran {
namespace {

using std::to_string;

// The lines of the opening and the closing block by what they are; the
// empty ones are left out. The closing block holds the instruction and
// the lower rule only with display codes.
constexpr std::string_view kRule = "rule";
constexpr std::array<std::string_view, 8> kOpeningRoles = {
    kRule, "title", kRule, "", "legend", "", "column heading", ""};
constexpr std::array<std::string_view, 7> kCodedClosingRoles = {
    "", kRule, "instruction line", "lower rule", "credit line", kRule, ""};
constexpr std::array<std::string_view, 5> kTextClosingRoles = {
    "", kRule, "credit line", kRule, ""};
constexpr std::array<std::string_view, 7> kRolesInOrder = {
    kRule,        "title",      "legend", "column heading", "instruction line",
    "lower rule", "credit line"};

struct RoleLine {
  std::optional<Text> codes;  // none for a line without a colour code
  Text text;
};

std::optional<Text> maybe(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return Text(text);
}

// A line's codes without the clear-screen code, which only the first line
// has, in every list with display codes.
RoleLine roleLine(std::string_view line) {
  const CodedLine coded = codedLine(line);
  std::string_view codes = coded.codes;
  if (codes.starts_with(kClearScreenCode)) {
    codes.remove_prefix(kClearScreenCode.size());
  }
  return {maybe(codes), Text(coded.text)};
}

template <std::size_t N>
void addRoles(std::map<std::string_view, std::vector<RoleLine>>& roles,
              const std::vector<Text>& lines,
              const std::array<std::string_view, N>& names) {
  for (std::size_t k = 0; k < lines.size() && k < N; ++k) {
    if (!names[k].empty()) roles[names[k]].push_back(roleLine(lines[k]));
  }
}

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

struct Changes {
  std::vector<TextChange>& out;
  std::vector<ColourChange> colours;

  void add(std::string what, const std::optional<Text>& before,
           const std::optional<Text>& after) {
    if (before == after) return;
    const bool known = std::any_of(out.begin(), out.end(), [&](auto& c) {
      return c.what == what && c.before == before && c.after == after;
    });
    if (!known) out.push_back({std::move(what), before, after});
  }

  // The k-th of each, none beyond the end, named with their number.
  void addLines(const std::string& what, std::string_view where,
                const std::vector<Text>& before,
                const std::vector<Text>& after) {
    for (std::size_t k = 0; k < std::max(before.size(), after.size()); ++k) {
      add(what + " " + to_string(k + 1) + std::string(where),
          k < before.size() ? std::optional<Text>(before[k]) : std::nullopt,
          k < after.size() ? std::optional<Text>(after[k]) : std::nullopt);
    }
  }

  void addColour(std::string_view of, const std::optional<Text>& before,
                 const std::optional<Text>& after) {
    if (before == after) return;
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
    if (k < now.boards.size() && k < tonight.boards.size()) {
      changes.addColour(kEntryLines[k], maybe(now.boards[k].code),
                        maybe(tonight.boards[k].code));
    }
  }
  if (now.infoSeen && tonight.infoSeen) {
    changes.addColour("information text", maybe(now.infoCode),
                      maybe(tonight.infoCode));
  }
}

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
  changes.addLines("information line", "", now.info, tonight.info);
  return out;
}

// The boards there now by name, and for each name the next that tonight's
// boards have not taken, in order: a table open to probing, one slot for
// each name, and each board linked to the next of its name.
struct BoardsByName {
  static constexpr std::uint32_t kNone = 0xffffffff;
  std::vector<std::string_view> names;  // of each board there now
  std::vector<std::uint32_t> nextOfName;
  std::vector<std::uint32_t> first;  // a slot's name: its first board
  std::vector<std::uint32_t> next;   // a slot's next board not taken
  std::size_t mask = 0;

  explicit BoardsByName(const ReadList& now)
      : names(now.boards.size()), nextOfName(now.boards.size(), kNone) {
    std::size_t size = 16;
    while (size < 2 * names.size()) size *= 2;
    first.assign(size, kNone);
    next.assign(size, kNone);
    mask = size - 1;
    std::vector<std::uint32_t> last(size, kNone);
    for (std::size_t k = 0; k < now.boards.size(); ++k) {
      names[k] = entryNameOf(now.boards[k].entry);
      const std::size_t slot = slotOf(names[k]);
      const auto board = static_cast<std::uint32_t>(k);
      if (first[slot] == kNone) {
        first[slot] = board;
        next[slot] = board;
      } else {
        nextOfName[last[slot]] = board;
      }
      last[slot] = board;
    }
  }

  // The slot of `name`, or the free one where it would go.
  std::size_t slotOf(std::string_view name) const {
    std::size_t slot = std::hash<std::string_view>{}(name)&mask;
    while (first[slot] != kNone && names[first[slot]] != name) {
      slot = (slot + 1) & mask;
    }
    return slot;
  }

  // The next board there now of `name` not yet taken.
  std::optional<std::size_t> take(std::string_view name) {
    const std::size_t slot = slotOf(name);
    const std::uint32_t board = next[slot];
    if (board == kNone) return std::nullopt;
    next[slot] = nextOfName[board];
    return board;
  }
};

}  // namespace

struct BoardMatcher::Index : BoardsByName {
  using BoardsByName::BoardsByName;
};

BoardMatcher::BoardMatcher(const ReadList& now)
    : now_(now),
      index_(std::make_unique<Index>(now)),
      matched_(now.boards.size(), false) {}

BoardMatcher::~BoardMatcher() = default;

bool BoardMatcher::match(const ListBoard& board, std::size_t k) {
  const std::optional<std::size_t> before =
      index_->take(entryNameOf(board.entry));
  if (!before) {
    diff_.added.push_back(k);
    return false;
  }
  matched_[*before] = true;
  std::vector<TextChange> changes = boardChanges(now_.boards[*before], board);
  if (changes.empty()) return true;
  diff_.changed.push_back({*before, k, std::move(changes)});
  return false;
}

void BoardMatcher::matchUpTo(ReadList& tonight, std::size_t end) {
  for (; matchedUpTo_ < end; ++matchedUpTo_) {
    ListBoard& board = tonight.boards[matchedUpTo_];
    if (match(board, matchedUpTo_)) {
      Text().swap(board.entry);
      std::vector<Text>().swap(board.info);
    }
  }
}

ListDiff BoardMatcher::finish(const ReadList& tonight) {
  for (; matchedUpTo_ < tonight.boards.size(); ++matchedUpTo_) {
    match(tonight.boards[matchedUpTo_], matchedUpTo_);
  }
  ListDiff diff = std::move(diff_);
  for (std::size_t k = 0; k < matched_.size(); ++k) {
    if (!matched_[k]) diff.lost.push_back(k);
  }
  Changes changes{diff.otherLines, {}};
  compareRoles(now_, tonight, changes);
  compareCodes(now_, tonight, changes);
  changes.putColours();
  changes.addLines("information line", " above the first board",
                   now_.infoBeforeFirstBoard, tonight.infoBeforeFirstBoard);
  changes.addLines("line", " of the advertisements", now_.ads, tonight.ads);
  diff.headingsChange = now_.headingsBefore != tonight.headingsBefore;
  return diff;
}

ListDiff compareLists(const ReadList& now, const ReadList& tonight) {
  return BoardMatcher(now).finish(tonight);
}

}  // namespace kestran
