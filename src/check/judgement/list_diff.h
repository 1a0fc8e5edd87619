#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "check/lists/list_reader.h"
#include "runtime/text.h"

namespace kestran {

// One thing of a list in two versions: the text of a field, a line or a
// code before and after; none where one side lacks it.
struct TextChange {
  std::string what;  // "phone", "information line 2", "title colour", ...
  std::optional<Text> before;
  std::optional<Text> after;
  bool informationLine = false;  // a board's information line, not a field
};

// A board in both lists whose fields or information lines differ.
struct ChangedBoard {
  std::size_t before = 0;  // its index in the list there now
  std::size_t after = 0;   // its index in tonight's list
  std::vector<TextChange> changes;
};

// Tonight's list against the list there now. Boards are matched by name in
// order: the k-th board of a name tonight is the k-th of that name there
// now. The list's own codes in front of the lines are compared apart from
// the boards, as its other lines are.
struct ListDiff {
  std::vector<std::size_t> lost;  // indexes in the list there now
  std::vector<ChangedBoard> changed;
  std::vector<std::size_t> added;  // indexes in tonight's list
  // The other lines: the title, the rules, the legend and heading, the
  // colours, the information lines above the first board, the closing
  // block and the advertisements; each change once.
  std::vector<TextChange> otherLines;
  bool headingsChange = false;  // heading blocks before other boards
};

// Both lists must be lists Kestran made, read with their boards kept; the
// boards found the same are let go, as BoardMatcher does.
ListDiff compareLists(ReadList& now, ReadList& tonight);

// The comparison while both lists are being read: boards are matched as
// they are whole, and each pair found the same is let go from both lists
// (its codes stay in entryCodes), so that only the boards that differ, or
// whose match has not come yet, are held.
class BoardMatcher {
 public:
  // Matches the boards of both lists that are whole: all but the last.
  void matchWhole(ReadList& now, ReadList& tonight);
  // Matches the rest, takes the boards let go out of both lists and
  // compares the other lines.
  ListDiff finish(ReadList& now, ReadList& tonight);

 private:
  // The boards of one name that wait for their match, from one list only:
  // two that could match are matched at once.
  struct Waiting {
    bool fromNow = false;
    std::vector<std::size_t> numbers;
    std::size_t next = 0;  // the first of `numbers` still waiting
  };
  // Matches the boards of both in step, place by place, up to the end of
  // either.
  void matchUpTo(ReadList& now, ReadList& tonight, std::size_t nowEnd,
                 std::size_t tonightEnd);
  // Matches board `number` of one list with the first of its name waiting
  // from the other, or lets it wait.
  void take(ReadList& now, ReadList& tonight, bool fromNow, std::size_t number);
  void release(ReadList& list, std::size_t number, std::size_t& released);

  // Boards' names, looked up without a copy.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  std::unordered_map<Text, Waiting, NameHash, std::equal_to<>> waiting_;
  // The boards of both lists matched in step, or waiting, by their places.
  std::size_t taken_ = 0;
  std::size_t nowReleased_ = 0;  // boards let go, still in `boards`
  std::size_t tonightReleased_ = 0;
  ListDiff diff_;
};

}  // namespace kestran
