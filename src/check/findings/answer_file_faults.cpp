/*
 * Turns the byte-level facts that the plan holds on each answer file into findings on that file.
 * answerFileFaults picks the files and hands each to four checks that append to one vector, so the
 * findings come file by file and, within a file, in the order of the calls. A check whose fault is
 * absent returns without adding anything.
 */
#include "check/findings/answer_file_faults.h"

#include <algorithm>
#include <limits>
#include <string>

#include "answers/answer_grammar.h"
#include "check/plan/line_ends.h"
#include "check/report/visible_text.h"

namespace kestran {
namespace {

using std::to_string;

// Lines are counted in 64 bits but Finding::line is an int, so a number too large for it is held
// at the largest int instead of being cut to a wrong one.
int lineOf(std::int64_t line) {
  return static_cast<int>(
      std::min<std::int64_t>(line, std::numeric_limits<int>::max()));
}

void lfInLines(std::vector<Finding>& found, const std::string& name,
               const LineEnds& ends) {
  const WrongEnds& lines = ends.lfInLines;
  // A file of LF ends alone reads as one line: an error of its own.
  if (lines.count == 0 || endsInLfAlone(ends)) return;
  const bool one = lines.count == 1;
  // The finding points at the first such line; front() needs the line list to hold an entry
  // whenever count is not zero.
  found.push_back(
      {name, lineOf(lines.lines.front()), FindingType::kAnswerLfInLine,
       wrongLinesText(lines) + (one ? " holds" : " hold") +
           " an LF alone, which does not end a line: Kestran reads what "
           "follows it as part of the line, so a tag after it starts no "
           "line, and its answer is lost; end every line with CR LF: " +
           crLfFix(name, ends)});
}

void tooLongLines(std::vector<Finding>& found, const std::string& name,
                  const LineEnds& ends) {
  const WrongEnds& lines = ends.tooLongLines;
  if (lines.count == 0) return;
  const bool one = lines.count == 1;
  found.push_back(
      {name, lineOf(lines.lines.front()), FindingType::kAnswerLineTooLong,
       wrongLinesText(lines) + (one ? " is" : " are") +
           " 32,767 bytes or longer: Kestran cannot read " +
           (one ? "it and skips it" : "them and skips them") +
           ", so the answer of a tag there is lost, and a board whose \"" +
           tagText(kEntryTag) +
           "\" line it is gets no entry line; shorten the answer"});
}

void ctrlZ(std::vector<Finding>& found, const std::string& name,
           const LineEnds& ends) {
  // A negative offset stands for a file without a Ctrl-Z. One that is the last byte cuts nothing
  // off, so it gives no finding either.
  if (ends.ctrlZAt < 0 || ends.bytesAfterCtrlZ == 0) return;
  // The offset counts from 0 and the message from 1: a Ctrl-Z at offset 0 is shown as byte 1.
  found.push_back(
      {name, lineOf(ends.ctrlZLine), FindingType::kAnswerCtrlZ,
       "a Ctrl-Z at byte " + to_string(ends.ctrlZAt + 1) +
           " ends the file for Kestran: the " +
           to_string(ends.bytesAfterCtrlZ) +
           " bytes after it are never read, with the boards and answers "
           "they hold; take it out to have them read: sed -i 's/\\x1a//g' " +
           name});
}

void nulBytes(std::vector<Finding>& found, const std::string& name,
              const LineEnds& ends) {
  if (ends.nulBytes == 0) return;
  found.push_back(
      {name, lineOf(ends.firstNulLine), FindingType::kAnswerNulBytes,
       "the file holds " + to_string(ends.nulBytes) +
           (ends.nulBytes == 1 ? " NUL byte" : " NUL bytes") +
           ", the first on this line: Kestran drops NUL bytes, so an answer "
           "reads without them, and a NUL between a CR and an LF makes two "
           "line ends of one (as in a file saved as UTF-16); take them out: "
           "sed -i 's/\\x00//g' " +
           name});
}

}  // namespace

std::vector<Finding> answerFileFaults(const RunPlan& plan,
                                      const Cp437Table& table) {
  std::vector<Finding> found;
  for (const NodePlan& node : plan.nodes) {
    // Only files opened and read have bytes to judge, and the list read back as answers is
    // reported by checkAnswerFiles instead.
    if (!node.read || node.isTheList || node.openedName.empty()) continue;
    const std::string name = shownName(node.openedName, table);
    lfInLines(found, name, node.ends);
    tooLongLines(found, name, node.ends);
    ctrlZ(found, name, node.ends);
    nulBytes(found, name, node.ends);
  }
  return found;
}

}  // namespace kestran
