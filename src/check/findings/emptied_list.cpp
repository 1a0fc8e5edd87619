/*
 * Reports the opened answer files that give no board. An empty file gets its finding at once,
 * while a file with bytes but no board is set aside for a second loop, which words it by whether
 * the plan has any entry line. The findings on empty files therefore come before the others.
 */
#include "check/findings/emptied_list.h"

#include <string>

#include "answers/answer_grammar.h"
#include "check/report/visible_text.h"
#include "core/board_list.h"

namespace kestran {
namespace {

using std::to_string;

bool opened(const NodePlan& node) {
  // The list read back as answers is an error of its own.
  return node.read && !node.openedName.empty() && !node.isTheList;
}

bool holdsBytes(const NodePlan& node) { return node.ends.bytes > 0; }

}  // namespace

std::vector<Finding> emptiedListFindings(const RunPlan& plan,
                                         const Cp437Table& table) {
  std::vector<Finding> out;
  std::vector<const NodePlan*> boardless;  // bytes, no board, CR line ends
  for (const NodePlan& node : plan.nodes) {
    if (!opened(node)) continue;
    if (!holdsBytes(node)) {
      out.push_back({shownName(node.openedName, table), 0,
                     FindingType::kAnswerFileEmpty,
                     "the file is empty: node " + to_string(node.node) +
                         " gives no board, as on a new board"});
    } else if (node.boards == 0 && !endsInLfAlone(node.ends)) {
      // Files that end in LF alone are left out, since they read as one line and that is an error
      // of its own.
      boardless.push_back(&node);
    }
  }
  // entryLines belongs to the whole plan, so all files set aside get the same type. With two such
  // files and no entry line both are errors; with one entry line from a third file both are
  // warnings.
  for (const NodePlan* node : boardless) {
    const std::string bytes = to_string(node->ends.bytes) + " bytes";
    out.push_back(
        {shownName(node->openedName, table), 0,
         plan.entryLines == 0 ? FindingType::kAnswersGiveNoBoard
                              : FindingType::kAnswerFileClosesNoBoard,
         plan.entryLines == 0
             ? "the file holds " + bytes +
                   " but no answer file gives a board: the list would hold "
                   "none; no \"" +
                   tagText(kEntryTag) + "\" line counts (does a \"" +
                   tagText(kNameTag) + "\" name come first?)"
             : "the file holds " + bytes +
                   " but closes no board; a board it begins may run on "
                   "into the next node's file"});
  }
  return out;
}

}  // namespace kestran
