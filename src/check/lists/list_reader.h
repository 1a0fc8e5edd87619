#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "list/list_file.h"
#include "runtime/text.h"

namespace kestran {

// A board of a list: its entry line and the information lines under it,
// with the list's own codes set apart.
struct ListBoard {
  std::size_t number = 0;  // its place among the list's boards, from 0
  // Let go once found the same in both lists: its texts are gone, and it
  // waits only to be taken out of `boards`.
  bool released = false;
  Text code;   // the entry colour in front of the entry line; none text-only
  Text entry;  // the rest of the entry line, its fields (entry_fields.h)
  std::vector<Text> info;  // the information lines' texts, after the label
                           // and the codes in front of them
};

// What stands under a list's name.
enum class ListVerdict {
  kMissing,     // nothing: no list there
  kKestran,     // a list Kestran made
  kNotKestran,  // a file that is no list Kestran made
  kUnreadable,  // a file that cannot be read
};

// A list read into boards and the lines around them.
struct ReadList {
  ListVerdict verdict = ListVerdict::kMissing;
  Text why;  // kNotKestran, kUnreadable: what shows it, for a person
  bool textOnly = false;
  std::vector<Text> opening;  // the opening block's lines
  std::int64_t boardCount = 0;
  // When they are kept: in order, all of them, or those a comparison has
  // not let go.
  std::vector<ListBoard> boards;
  // The codes of the first two entry lines, kept or not: the entry colours
  // alternate from there.
  std::vector<Text> entryCodes;
  std::vector<Text> infoBeforeFirstBoard;
  // Display codes: the code between the label and the text of the first
  // information line, and whether there was one.
  Text infoCode;
  bool infoSeen = false;
  // The board numbers that heading blocks stand before, once per block.
  std::vector<std::int64_t> headingsBefore;
  std::vector<Text> ads;      // the advertisement section, pauses included
  std::vector<Text> closing;  // the closing block's own lines
};

// Whether a reading keeps the boards, or only counts them.
enum class BoardKeeping { kCount, kKeep };

// A list being read line by line, from tonight's held lines, whose kinds
// are known, or from a list file, whose kinds are inferred from the layout
// Kestran writes. Both go through the same reading of each kind.
struct ListReader {
  ReadList list;
  BoardKeeping keeping = BoardKeeping::kKeep;
  std::int64_t lineNumber = 0;
  int headingLine = 0;  // the line of the heading block being read, 0 to 2
  // A list file: the lines of the body that may begin a heading block, and
  // whether the body has ended, after which every line waits in `tail`
  // until the end shows which are the closing block.
  std::vector<Text> pending;
  std::int64_t pendingFrom = 0;  // the number of the first of them
  bool bodyEnded = false;
  std::vector<Text> tail;
};

// Starts a reading: a list Kestran made until a line shows otherwise.
void startListReading(ListReader& reader, BoardKeeping keeping);

// Takes the next line of tonight's list, held with its kind.
void readHeldLine(ListReader& reader, const ListLine& line);

// Takes the next line of a list file. A line that is none of the lines a
// Kestran list holds where it stands makes the file no list Kestran made.
void readListFileLine(ListReader& reader, std::string_view line);

// Ends the reading of a list file: the lines after its body are its
// advertisements and its closing block, or the file is none of Kestran's.
void finishListFile(ListReader& reader);

// The kept board whose place among the list's boards is `number`.
const ListBoard& boardAt(const ReadList& list, std::size_t number);
ListBoard& boardAt(ReadList& list, std::size_t number);

// The codes a list line starts with, set apart from its text: the clear
// screen code and one colour code, as the list writer puts them in front.
struct CodedLine {
  std::string_view codes;
  std::string_view text;
};
CodedLine codedLine(std::string_view line);

}  // namespace kestran
