/*
 * Words the finding for a plan in which node 1's answer file is missing. The file of another node,
 * if otherNodeFile finds one, decides both the text and the finding's type, so the two agree.
 */
#include "check/findings/first_node_missing.h"

#include <string>

#include "check/report/visible_text.h"
#include "settings/settings_table.h"

namespace kestran {
namespace {

// A node file there besides node 1's: a node read or one beyond the count.
const NodePlan* otherNodeFile(const RunPlan& plan) {
  // Counted nodes go before those beyond the count: with node 3 opened and node 5 beyond, node 3
  // is named. The pointer returned points into the plan and is valid only as long as that is.
  for (const NodePlan& node : plan.nodes) {
    if (node.node > 1 && !node.openedName.empty()) return &node;
  }
  return plan.nodesBeyond.empty() ? nullptr : &plan.nodesBeyond.front();
}

}  // namespace

Finding firstNodeMissingFinding(const RunPlan& plan, const Cp437Table& table) {
  const NodePlan* other = otherNodeFile(plan);
  // The plan must hold at least one node, for front() of an empty vector is undefined.
  std::string message =
      "the answer file " + quotedForTerminal(plan.nodes.front().name, table) +
      " is not there or cannot be read: the list gets no boards from node 1, ";
  message += other
                 ? "although the file of node " + std::to_string(other->node) +
                       " (" + shownName(other->openedName, table) +
                       ") is there; put node 1's file back, or write its "
                       "name here"
                 : std::string("as on a new board");
  return {std::string(kSettingsFileName),
          settingsRowOf(&ListSettings::answerFileName).line,
          other ? FindingType::kFirstNodeMissingBesideOthers
                : FindingType::kFirstNodeMissing,
          std::move(message)};
}

}  // namespace kestran
