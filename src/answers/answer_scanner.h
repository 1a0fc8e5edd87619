#pragma once

#include "answers/node_sequence.h"
#include "core/line_reading.h"
#include "list/board_entry.h"
#include "settings/list_settings.h"
#include "text/text.h"
#include "text/text_console.h"
#include "text/text_file.h"

namespace kestran {

// What an answer line meant. The scanner takes the fields into the
// BoardEntry itself; the caller decides what a closed board or an
// information answer leads to.
enum class AnswerKind {
  kNothing,      // no tag, or one that does not count yet
  kFieldTaken,   // a field of the BoardEntry was set
  kBoardClosed,  // "[Ref:017]": the entry is complete; whoever takes it
                 // empties it after (emptyFieldsButName)
  kInfoAnswer,   // an information answer that infoLineCount admits
};

// One record serves a whole scan: an information answer's text moves
// between it and the answer line with no copy and no allocation.
struct Answer {
  AnswerKind kind = AnswerKind::kNothing;
  Text infoText;  // kInfoAnswer only: the answer, at most 69 characters
};

// Examines one answer line and says in `answer` what it meant: takes a
// field into `entry`, or tells of a closed board or an information answer.
// Empties `answerLine` after an information answer, whose text moves into
// `answer`.
void examineAnswerLine(Text& answerLine, const ListSettings& settings,
                       BoardEntry& entry, Answer& answer);

// The answer files of every node, read one line after the other.
struct AnswerScan {
  NodeCursor nodes;
  TextFile file;    // the answer file in use; left open at the end
  Text answerLine;  // the line last read
};

// Puts the cursor at node 1 and opens its answer file.
void startAnswerScan(AnswerScan& scan, const ListSettings& settings);

// What nextAnswerLine does when the plain read gave no line.
bool nextAnswerLineAfter(LineRead read, AnswerScan& scan, TextConsole& console);

// Reads the next line into scan.answerLine, moving on to the next node's
// file (nextNode) at every end of a file. A node file just opened is read
// without an end test; a line that cannot be read is passed over. Gives
// false when all nodes are done. Inline, since it runs for every line; the
// rest is out of line.
inline bool nextAnswerLine(AnswerScan& scan, TextConsole& console) {
  const LineRead read = readNextLine(scan.file, scan.answerLine);
  return read == LineRead::kRead || nextAnswerLineAfter(read, scan, console);
}

}  // namespace kestran
