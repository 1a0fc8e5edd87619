#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/list_reader.h"
#include "runtime/text.h"

namespace kestran {

// One thing of a list in two versions: the text of a field, a line or a
// code before and after; none where one side lacks it.
struct TextChange {
  std::string what;  // "phone", "information line 2", "title colour", ...
  std::optional<Text> before;
  std::optional<Text> after;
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

// Both lists must be lists Kestran made, read with their boards kept.
ListDiff compareLists(const ReadList& now, const ReadList& tonight);

// The same comparison while tonight's list is being read: its boards are
// matched as they are whole, and the text of each that is the same as its
// board there now is let go (its code stays, for the entry colours), so
// that only the boards that differ are held. `now` must outlive it.
class BoardMatcher {
 public:
  explicit BoardMatcher(const ReadList& now);
  ~BoardMatcher();
  BoardMatcher(const BoardMatcher&) = delete;
  BoardMatcher& operator=(const BoardMatcher&) = delete;

  // Matches tonight's boards before `end`, which are whole.
  void matchUpTo(ReadList& tonight, std::size_t end);
  // Matches the rest and compares the other lines.
  ListDiff finish(const ReadList& tonight);

 private:
  struct Index;
  // Whether `board`, tonight's k-th, is the same as its board there now.
  bool match(const ListBoard& board, std::size_t k);

  const ReadList& now_;
  std::unique_ptr<Index> index_;
  std::vector<bool> matched_;
  std::size_t matchedUpTo_ = 0;
  ListDiff diff_;
};

}  // namespace kestran
