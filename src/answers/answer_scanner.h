#pragma once

#include "answers/answer_grammar.h"
#include "answers/node_sequence.h"
#include "list/board_entry.h"
#include "runtime/text.h"
#include "runtime/text_console.h"
#include "runtime/text_file.h"
#include "settings/list_settings.h"

namespace kestran {

// What an answer line meant. The scanner takes the fields into the
// BoardEntry itself; the caller decides what a closed board or an
// information answer leads to.
enum class AnswerKind {
  kNothing,      // no tag, or one that does not count yet
  kFieldTaken,   // a field of the BoardEntry was set
  kBoardClosed,  // "[Ref:017]": the entry is complete
  kInfoAnswer,   // an information answer that infoLineCount admits
};

// One record serves a whole scan: an information answer's text moves
// between it and the answer line with no copy and no allocation.
struct Answer {
  AnswerKind kind = AnswerKind::kNothing;
  const AnswerField* field = nullptr;  // kFieldTaken only: the field set
  Text infoText;  // kInfoAnswer only: the answer, at most kInfoAnswerWidth
                  // characters (answers/answer_grammar.h)
};

// Examines one answer line and says in `answer` what it meant: takes a
// field into `entry`, or tells of a closed board or an information answer.
// Empties `answerLine` after an information answer, whose text moves into
// `answer`.
void examineAnswerLine(Text& answerLine, const ListSettings& settings,
                       BoardEntry& entry, Answer& answer);

// The answer files of every node, read one line after the other, and the
// board they build.
struct AnswerScan {
  NodeCursor nodes;
  TextFile file;     // the answer file in use; left open at the end
  Text answerLine;   // the line last read
  BoardEntry entry;  // never reset: the name carries on to the next board
  Answer answer;     // what the line last examined meant
  // The file was switched to at the last read, and is read next without an
  // end test.
  bool switched = false;
};

// Puts the cursor at node 1 and opens its answer file.
void startAnswerScan(AnswerScan& scan, const ListSettings& settings);

// What one read of the scan gave.
enum class ScanRead {
  kLine,      // scan.answerLine holds the next line, not yet examined
  kNoLine,    // a read that gave no line: a line too long to read, skipped,
              // or a failed read of a file just switched to
  kNextNode,  // the file in use ended: the next node's is open now
  kDone,      // all nodes are done
};

// One read of the scan: the next line of the file in use, or the step to
// the next node's file at its end (nextNode, its message on `console`).
ScanRead readAnswerLine(AnswerScan& scan, TextConsole& console);

// What the list must get next.
enum class ListEvent {
  kEntryLine,  // a board closed: scan.entry holds it, and whoever lists it
               // empties it after (emptyFieldsButName)
  kInfoLine,   // an information line: its text is scan.answer.infoText
};

// Whether the list gets a line for an answer line that meant `kind`, and
// which: sets `event` when it does.
bool listEventOf(AnswerKind kind, ListEvent& event);

// Reads and examines answer lines up to the next one the list must get
// something for, and sets `event` to it. At every end of a file the scan
// moves on to the next node's file (nextNode, its message on `console`),
// which is read without an end test; a line that cannot be read is passed
// over. Gives false, leaving `event` as it was, when all nodes are done.
bool nextListEvent(AnswerScan& scan, const ListSettings& settings,
                   TextConsole& console, ListEvent& event);

}  // namespace kestran
